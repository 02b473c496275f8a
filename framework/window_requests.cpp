#include "framework/window_requests.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>

namespace framework {
namespace {

// A posted message fails when the window's queue is full (10,000 messages); it drains in time.
constexpr int kWakeAttempts = 20;
constexpr DWORD kWakeRetryMs = 10;

struct QueuedRequest {
    HWND window;
    std::uint64_t number;
    WindowRequest request;
};

std::mutex queueLock;
std::vector<QueuedRequest> queue;
std::uint64_t lastNumber = 0;

std::uint64_t Queue(HWND window, WindowRequest request) {
    std::lock_guard lock(queueLock);
    queue.push_back({window, ++lastNumber, std::move(request)});
    return lastNumber;
}

// Takes a request back that its window will never see; false when the window took it already.
bool Withdraw(std::uint64_t number) {
    std::lock_guard lock(queueLock);
    const auto found = std::find_if(queue.begin(), queue.end(), [&](const QueuedRequest& q) { return q.number == number; });
    if (found == queue.end()) return false;
    queue.erase(found);
    return true;
}

bool Wake(HWND window) {
    for (int attempt = 0; attempt < kWakeAttempts; ++attempt) {
        if (PostMessageW(window, kWakeMessage, 0, 0)) return true;
        if (!IsWindow(window)) return false;
        Sleep(kWakeRetryMs);
    }
    return true;  // still queued: the window's next timer tick takes it
}

}  // namespace

void DeliverRequest(HWND window, WindowRequest request, Delivery delivery) {
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
        ApplyOwnRequest(window, request);
        return;
    }
    const std::uint64_t number = Queue(window, std::move(request));
    // Either way a window that is gone leaves nothing behind for a later window of the same handle.
    if (delivery == Delivery::Sent) {
        SendMessageW(window, kWakeMessage, 0, 0);
        Withdraw(number);
    } else if (!Wake(window)) {
        Withdraw(number);
    }
}

std::vector<WindowRequest> TakeRequests(HWND window) {
    std::vector<WindowRequest> taken;
    std::vector<QueuedRequest> others;
    std::lock_guard lock(queueLock);
    for (QueuedRequest& q : queue) {
        if (q.window == window)
            taken.push_back(std::move(q.request));
        else
            others.push_back(std::move(q));
    }
    queue.swap(others);
    return taken;
}

}  // namespace framework
