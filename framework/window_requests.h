#pragma once
// The one way work crosses threads to a form window or a job inbox; internal to the framework.
// Another thread of this process puts its request in an in-process queue and wakes the window with a
// message that carries nothing; the window's own thread takes out its requests and applies them. Only
// our threads fill the queue, so a wake-up that another program posts or sends finds nothing of its
// own to do.

#include <windows.h>

#include <functional>
#include <vector>

#include "framework/text.h"

namespace framework {

constexpr UINT kWakeMessage = WM_APP + 1;

struct WindowRequest {
    // Job: work to run on the window's thread (a worker's answer, framework/worker_thread.h).
    enum class Kind { TimerPeriod, AppendText, Job };
    Kind kind = Kind::TimerPeriod;
    int control = 0;
    int periodMs = 0;
    Text text;
    std::function<void()> job;
};

enum class Delivery {
    Posted,  // the caller goes on at once
    Sent,    // the caller waits until the window's thread has applied it
};

// On the window's own thread the request is applied at once; from another it is queued. A request
// for a window that is gone does nothing. A wake-up that cannot be posted is tried again for a while;
// the request stays queued meanwhile, and the window takes it at its next wake-up or timer tick.
void DeliverRequest(HWND window, WindowRequest request, Delivery delivery);

// The window's queued requests, oldest first, taken out of the queue. On the window's thread.
std::vector<WindowRequest> TakeRequests(HWND window);

// Applies a request on the window's own thread: a form window's, or a job inbox's job (framework/job_inbox.h).
void ApplyOwnRequest(HWND window, const WindowRequest& request);

}  // namespace framework
