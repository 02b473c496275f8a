#pragma once
// Starting a thread, the one way the tool does: StartThread, and StartWorker on it for a thread that
// owns an object, which it owns only once it exists, so that no path leaks it or frees it twice.

#include <windows.h>

#include <memory>

namespace framework {

// Starts routine on a new thread with the parameter: the thread's id, 0 when no thread was made.
// Given a place for it, the thread's handle goes there (nullptr when none was made) for the caller
// to close; else it is closed here and the thread runs on.
DWORD StartThread(LPTHREAD_START_ROUTINE routine, void* parameter, HANDLE* handleOut = nullptr);

// Starts routine on a new thread with the object as its parameter; the routine takes it over (into a
// std::unique_ptr of its own). False when no thread could be made: the object is then freed here.
template <typename Job>
bool StartWorker(LPTHREAD_START_ROUTINE routine, std::unique_ptr<Job> job) {
    if (StartThread(routine, job.get()) == 0) return false;
    job.release();
    return true;
}

}  // namespace framework
