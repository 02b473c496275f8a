// Work handed across threads to a thread with no form window: a job inbox, and the worker thread whose
// answers come back through one.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "framework/component.h"
#include "framework/job_inbox.h"
#include "framework/worker_thread.h"
#include "util/pumping_delay.h"

namespace {

TEST(JobInbox, WorkFromAnotherThreadRunsOnItsThreadInOrderAndAtOnceOnItsOwn) {
    framework::JobInbox inbox;
    ASSERT_TRUE(framework::IsJobInbox(inbox.window()));
    std::vector<int> ran;
    std::vector<DWORD> threads;
    std::thread other([&] {
        for (int job = 1; job <= 3; ++job)
            framework::RunOnWindowThread(inbox.window(), [&, job] {
                ran.push_back(job);
                threads.push_back(GetCurrentThreadId());
            });
    });
    other.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs until the inbox's thread handles its messages";
    PumpingDelay(50);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    for (DWORD thread : threads) EXPECT_EQ(thread, GetCurrentThreadId());

    framework::RunOnWindowThread(inbox.window(), [&] { ran.push_back(4); });
    EXPECT_EQ(ran.back(), 4) << "on the inbox's own thread the work runs here and now";
}

TEST(JobInbox, WorkForAnInboxThatIsGoneOrForAnotherWindowNeverRuns) {
    std::atomic<int> ran{0};
    HWND gone = nullptr;
    {
        framework::JobInbox inbox;
        gone = inbox.window();
        std::thread([&] { framework::RunOnWindowThread(gone, [&] { ++ran; }); }).join();
    }  // queued, never taken
    std::thread([&] { framework::RunOnWindowThread(gone, [&] { ++ran; }); }).join();
    HWND plain = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(framework::IsJobInbox(plain));
    framework::RunOnWindowThread(plain, [&] { ++ran; });
    std::thread([&] { framework::RunOnWindowThread(plain, [&] { ++ran; }); }).join();
    // A later inbox, which may get the same handle, finds none of it.
    framework::JobInbox later;
    PumpingDelay(50);
    EXPECT_EQ(ran.load(), 0);
    DestroyWindow(plain);
}

// The worker's answers run on the asking thread; work asked while earlier work waits replaces it; an
// answer that comes after the worker's end is dropped.
TEST(WorkerThread, AnswersOnTheAskingThreadTheLatestWaitingWorkOnlyNoneAfterTheEnd) {
    std::vector<int> answered;
    std::vector<DWORD> threads;
    std::atomic<bool> started{false}, release{false};
    std::optional<framework::WorkerThread> worker(std::in_place);
    worker->Ask([&]() -> framework::WorkerThread::Answer {
        started = true;
        while (!release) Sleep(1);  // holds the worker while more is asked
        return [&] { answered.push_back(0); };
    });
    while (!started) Sleep(1);
    for (int work = 1; work <= 3; ++work)
        worker->Ask([&, work]() -> framework::WorkerThread::Answer {
            return [&, work] {
                answered.push_back(work);
                threads.push_back(GetCurrentThreadId());
            };
        });
    release = true;
    PumpingDelay(100);
    EXPECT_EQ(answered, (std::vector<int>{0, 3}));
    for (DWORD thread : threads) EXPECT_EQ(thread, GetCurrentThreadId());

    std::atomic<bool> underWay{false}, answerGiven{false};
    release = false;
    worker->Ask([&]() -> framework::WorkerThread::Answer {
        underWay = true;
        while (!release) Sleep(1);
        answerGiven = true;
        return [&] { answered.push_back(99); };
    });
    while (!underWay) Sleep(1);
    worker.reset();  // the work under way ends after this; its answer is dropped
    release = true;
    while (!answerGiven) Sleep(1);
    PumpingDelay(50);
    EXPECT_EQ(answered, (std::vector<int>{0, 3}));
}

}  // namespace
