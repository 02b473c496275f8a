#pragma once
// Work that may wait, done on a thread of its own so that the thread which asks for it never waits:
// a read of the screen waits about 20 ms for the compositor on a Windows desktop, and the UI thread
// that asks for the reads also polls the keys every 10 ms.
//
// Thread contract: a WorkerThread is made, asked and destroyed on one thread, the asking thread,
// which handles its messages (the UI thread). The work runs on the worker's own thread, one piece
// at a time, and touches nothing of the asking thread's: what it needs is handed to it with the
// work. What the work gives back, its answer, runs on the asking thread, handed there through the
// framework's one cross-thread mechanism (a job inbox of the asking thread's, job_inbox.h). Neither
// asking nor the destruction waits for the worker.

#include <windows.h>

#include <functional>
#include <memory>

namespace framework {

class JobInbox;

class WorkerThread {
public:
    // Runs on the asking thread, with what the work found.
    using Answer = std::function<void()>;
    // Runs on the worker's thread and gives its answer; an empty one is not handed back.
    using Work = std::function<Answer()>;

    WorkerThread();
    // The worker ends after the work under way; that work's answer is dropped.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Work asked while earlier work still waits replaces it: only the latest counts, so work that
    // takes longer than the asking's period never piles up. Answers come in the order of their work.
    // Where no thread or window could be made, the work and its answer run here and now.
    void Ask(Work work);

private:
    struct Shared;
    static DWORD WINAPI Run(void* parameter);

    std::unique_ptr<JobInbox> answers_;
    std::shared_ptr<Shared> shared_;
    bool running_ = false;
};

}  // namespace framework
