#pragma once
// Where work from this process's other threads runs on a thread that has no form window to take it:
// a message-only window of that thread, woken through the framework's one cross-thread mechanism
// (RunOnWindowThread, framework/component.h). Made, used and destroyed on its thread; work that
// comes once it is gone is dropped.

#include <windows.h>

#include "framework/window_object.h"

namespace framework {

class JobInbox : public WindowObject<JobInbox> {
public:
    JobInbox();
    ~JobInbox();
    JobInbox(const JobInbox&) = delete;
    JobInbox& operator=(const JobInbox&) = delete;

private:
    friend class WindowObject<JobInbox>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void RunJobs();
};

// A job inbox of this process, on any of its threads.
bool IsJobInbox(HWND window);

}  // namespace framework
