#include "framework/worker_thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "framework/window_object.h"
#include "framework/window_requests.h"
#include "framework/worker.h"

namespace framework {
namespace {

constexpr wchar_t kAnswersClass[] = L"QuorvelWorkerAnswers";

}  // namespace

// Where a worker's answers arrive: a message-only window of the asking thread.
class WorkerAnswersWindow : public WindowObject<WorkerAnswersWindow> {
public:
    WorkerAnswersWindow() {
        RegisterPlainClass(kAnswersClass);
        WindowCreation<wchar_t> creation;
        creation.className = kAnswersClass;
        creation.title = L"";
        creation.parent = HWND_MESSAGE;
        CreateWindowFor(creation);
    }
    ~WorkerAnswersWindow() {
        if (window()) DestroyWindow(window());
    }
    WorkerAnswersWindow(const WorkerAnswersWindow&) = delete;
    WorkerAnswersWindow& operator=(const WorkerAnswersWindow&) = delete;

private:
    friend class WindowObject<WorkerAnswersWindow>;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case kWakeMessage: RunAnswers(); return 0;
        case WM_NCDESTROY: TakeRequests(window()); return 0;  // answers after the end are dropped
        }
        return DefWindowProcW(window(), message, wParam, lParam);
    }
    void RunAnswers() {
        for (const WindowRequest& request : TakeRequests(window()))
            if (request.kind == WindowRequest::Kind::Job) request.job();
    }
};

struct WorkerThread::Shared {
    std::mutex lock;
    std::condition_variable changed;
    WorkerThread::Work waiting;  // empty while there is none
    // Set by the destruction on the asking thread; read there by answers and by the worker.
    std::atomic<bool> ending{false};
    HWND answers = nullptr;  // a window of the asking thread, gone with the WorkerThread
};

WorkerThread::WorkerThread() : answers_(std::make_unique<WorkerAnswersWindow>()), shared_(std::make_shared<Shared>()) {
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
        WindowRequest request;
        request.kind = WindowRequest::Kind::Job;
        // The answer checks for the end where it runs, on the asking thread, where the end is set.
        request.job = [shared, answer = std::move(answer)] {
            if (!shared->ending) answer();
        };
        // Once the window is gone the request is dropped.
        DeliverRequest(shared->answers, std::move(request), Delivery::Posted);
    }
}

}  // namespace framework
