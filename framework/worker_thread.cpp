#include "framework/worker_thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "framework/component.h"
#include "framework/job_inbox.h"
#include "framework/worker.h"

namespace framework {

struct WorkerThread::Shared {
    std::mutex lock;
    std::condition_variable changed;
    WorkerThread::Work waiting;  // empty while there is none
    // Set by the destruction on the asking thread; read there by answers and by the worker.
    std::atomic<bool> ending{false};
    HWND answers = nullptr;  // a window of the asking thread, gone with the WorkerThread
};

WorkerThread::WorkerThread() : answers_(std::make_unique<JobInbox>()), shared_(std::make_shared<Shared>()) {
    shared_->answers = answers_->window();
    if (!shared_->answers) return;
    // The thread holds the shared part as long as it runs, past this object's end.
    running_ = StartWorker(Run, std::make_unique<std::shared_ptr<Shared>>(shared_));
}

WorkerThread::~WorkerThread() {
    {
        std::lock_guard lock(shared_->lock);
        shared_->ending = true;
        shared_->waiting = nullptr;
    }
    shared_->changed.notify_one();
}

void WorkerThread::Ask(Work work) {
    if (!running_) {
        if (const Answer answer = work()) answer();
        return;
    }
    {
        std::lock_guard lock(shared_->lock);
        shared_->waiting = std::move(work);
    }
    shared_->changed.notify_one();
}

DWORD WINAPI WorkerThread::Run(void* parameter) {
    const std::unique_ptr<std::shared_ptr<Shared>> held(static_cast<std::shared_ptr<Shared>*>(parameter));
    const std::shared_ptr<Shared> shared = *held;
    for (;;) {
        Work work;
        {
            std::unique_lock lock(shared->lock);
            shared->changed.wait(lock, [&] { return shared->ending || shared->waiting; });
            if (shared->ending) return 0;
            work = std::exchange(shared->waiting, nullptr);
        }
        Answer answer = work();
        if (!answer) continue;  // nothing to hand back: the asking thread is not woken
        // The answer checks for the end where it runs, on the asking thread, where the end is set.
        // Once the inbox is gone it is dropped.
        RunOnWindowThread(shared->answers, [shared, answer = std::move(answer)] {
            if (!shared->ending) answer();
        });
    }
}

}  // namespace framework
