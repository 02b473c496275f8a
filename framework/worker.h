#pragma once
// Handing an object to a thread of its own: the thread owns it only once it exists, so that no path
// leaks it or frees it twice.

#include <windows.h>

#include <memory>

namespace framework {

// Starts routine on a new thread with the object as its parameter; the routine takes it over (into a
// std::unique_ptr of its own). False when no thread could be made: the object is then freed here.
template <typename Job>
bool StartWorker(LPTHREAD_START_ROUTINE routine, std::unique_ptr<Job> job) {
    const HANDLE thread = CreateThread(nullptr, 0, routine, job.get(), 0, nullptr);
    if (!thread) return false;
    CloseHandle(thread);  // the thread runs on; no one waits for it
    job.release();
    return true;
}

}  // namespace framework
