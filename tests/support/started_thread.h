#pragma once
// A thread's processor time, and the thread that a call starts (found as the one thread of the
// process that was not there before the call), so that a test can read its time and see it end.

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <vector>

#include "framework/handles.h"

// Milliseconds of processor time, kernel and user, the thread has used so far; -1 when unreadable.
inline double ThreadCpuMs(HANDLE thread = GetCurrentThread()) {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) return -1;
    const auto ms = [](FILETIME t) { return (static_cast<double>(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) / 10000.0; };
    return ms(kernel) + ms(user);
}

inline std::vector<DWORD> ThreadsOfThisProcess() {
    std::vector<DWORD> ids;
    const framework::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot.get(), &entry); more; more = Thread32Next(snapshot.get(), &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ids.push_back(entry.th32ThreadID);
    return ids;
}

class StartedThread {
public:
    template <typename Start>
    explicit StartedThread(Start start) {
        const std::vector<DWORD> before = ThreadsOfThisProcess();
        start();
        for (DWORD id : ThreadsOfThisProcess()) {
            if (std::find(before.begin(), before.end(), id) != before.end()) continue;
            thread_.reset(OpenThread(THREAD_QUERY_INFORMATION | SYNCHRONIZE, FALSE, id));
            ++started_;
        }
    }

    // Exactly one thread was started, and it could be opened.
    bool found() const { return started_ == 1 && thread_; }

    double CpuMs() const { return ThreadCpuMs(thread_.get()); }

    bool EndsWithin(DWORD milliseconds) const { return WaitForSingleObject(thread_.get(), milliseconds) == WAIT_OBJECT_0; }
    HANDLE handle() const { return thread_.get(); }

private:
    framework::UniqueHandle thread_;
    int started_ = 0;
};
