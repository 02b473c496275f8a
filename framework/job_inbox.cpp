#include "framework/job_inbox.h"

#include "framework/window_requests.h"

namespace framework {
namespace {

constexpr wchar_t kInboxClass[] = L"QuorvelJobInbox";

}  // namespace

JobInbox::JobInbox() {
    RegisterPlainClass(kInboxClass);
    WindowCreation<wchar_t> creation;
    creation.className = kInboxClass;
    creation.title = L"";
    creation.parent = HWND_MESSAGE;
    CreateWindowFor(creation);
}

JobInbox::~JobInbox() {
    if (window()) DestroyWindow(window());
}

LRESULT JobInbox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kWakeMessage: RunJobs(); return 0;
    case WM_NCDESTROY: TakeRequests(window()); return 0;  // work after the end is dropped
    }
    return DefWindowProcW(window(), message, wParam, lParam);
}

void JobInbox::RunJobs() {
    for (const WindowRequest& request : TakeRequests(window()))
        if (request.kind == WindowRequest::Kind::Job) request.job();
}

bool IsJobInbox(HWND window) { return IsOwnWindowOfClass(window, kInboxClass); }

}  // namespace framework
