// The game window's checks. Whether the game is blocked from us is asked of its window, as Windows
// answers it: Wine keeps no integrity levels and no User Interface Privilege Isolation, so the test
// binary's import of the call that asks is pointed at a stand-in that answers as Windows does for a
// game of higher rights, one of ours and one hung; and the real call is asked of real windows.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "card/card_sampler.h"
#include "card/game_window_check.h"
#include "framework/handles.h"
#include "support/child_process.h"
#include "support/import_patch.h"
#include "util/window_helpers.h"

namespace {

// The errors SendMessageTimeoutW leaves in turn, as Windows leaves them: ERROR_SUCCESS for a window
// procedure that answered, ERROR_ACCESS_DENIED for a window of higher rights, ERROR_TIMEOUT for one
// that is hung or busy.
std::vector<DWORD> script;
int asked = 0;
// OpenProcess and OpenProcessToken of a process other than this one's own handle.
int processesOpened = 0, tokensOpened = 0;
DWORD gameProcessId = 0;

using OpenProcessCall = HANDLE(WINAPI*)(DWORD, BOOL, DWORD);
using OpenProcessTokenCall = BOOL(WINAPI*)(HANDLE, DWORD, PHANDLE);

template <typename Call>
Call SystemFunction(const char* library, const char* function) {
    // The cast goes through void* because GCC warns about a direct cast between unrelated function
    // types.
    return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(LoadLibraryA(library), function)));
}

LRESULT WINAPI AnsweredSendMessageTimeout(HWND, UINT, WPARAM, LPARAM, UINT, UINT, PDWORD_PTR result) {
    const DWORD error = asked < static_cast<int>(script.size()) ? script[static_cast<std::size_t>(asked)] : ERROR_SUCCESS;
    ++asked;
    if (result) *result = 0;
    SetLastError(error);
    return error == ERROR_SUCCESS;
}

HANDLE WINAPI CountedOpenProcess(DWORD access, BOOL inherit, DWORD processId) {
    if (processId == gameProcessId) ++processesOpened;
    return SystemFunction<OpenProcessCall>("kernel32.dll", "OpenProcess")(access, inherit, processId);
}

BOOL WINAPI CountedOpenProcessToken(HANDLE process, DWORD access, PHANDLE token) {
    if (process != GetCurrentProcess()) ++tokensOpened;
    return SystemFunction<OpenProcessTokenCall>("advapi32.dll", "OpenProcessToken")(process, access, token);
}

class WindowsAnswers {
public:
    explicit WindowsAnswers(std::vector<DWORD> errors)
        : send_("user32.dll", "SendMessageTimeoutW", &AnsweredSendMessageTimeout),
          openProcess_("kernel32.dll", "OpenProcess", &CountedOpenProcess),
          openToken_("advapi32.dll", "OpenProcessToken", &CountedOpenProcessToken) {
        script = std::move(errors);
        asked = processesOpened = tokensOpened = 0;
    }
    bool installed() const { return send_.installed() && openProcess_.installed(); }

private:
    ImportPatch send_, openProcess_, openToken_;
};

// A stand-in for the game's window with a client of that size; never shown, since nothing is read of
// its pixels.
class GameWindow {
public:
    // A popup without border or caption has a client area as large as the window, so the size
    // given is the client's size.
    GameWindow(int width, int height)
        : window_(CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "game", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                  nullptr, nullptr)) {}
    ~GameWindow() { DestroyWindow(window_); }
    // A copy would destroy the same window a second time.
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    HWND get() const { return window_; }
    void Resize(int width, int height) {
        // SWP_NOMOVE makes the call ignore the position 0, 0.
        SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

private:
    HWND window_;
};

// A sample's note of the window, at the settings' point or, with none, the one its size gives.
void Note(HWND window, std::optional<game_client::ClientPoint> settingsPoint) {
    RECT client{};
    GetClientRect(window, &client);
    const SIZE size{client.right, client.bottom};
    NoteGameWindow(window, size, CardPointFor({settingsPoint}, window, size), settingsPoint.has_value());
}

// Two samples of the same window: the box comes up while the sampling thread goes on, and the second
// sample tells nothing. 0 when so; 2: no box while the caller went on; 3: a second box.
int NoteTwice(HWND window, std::optional<game_client::ClientPoint> settingsPoint) {
    Note(window, settingsPoint);
    if (!AwaitOwnMessageBoxRead(10000)) return 2;
    Note(window, settingsPoint);
    return AwaitOwnMessageBoxRead(500) ? 3 : 0;
}

constexpr std::nullopt_t kDefaultPoint = std::nullopt;

// Samples of one game window, each answered by Windows with the script's next error, and every box
// read; the exit code counts the questions asked, plus 100 for each opening of the game's process or a
// token not our own.
int Sample(std::vector<DWORD> errors, int samples) {
    const WindowsAnswers answers(std::move(errors));
    if (!answers.installed()) return 999;
    const GameWindow game(1600, 900);
    GetWindowThreadProcessId(game.get(), &gameProcessId);
    for (int i = 0; i < samples; ++i) Note(game.get(), kDefaultPoint);
    while (AwaitOwnMessageBoxRead(1000)) {
    }
    return asked + 100 * (processesOpened + tokensOpened);
}

QUORVEL_CHILD(BlockedGame) { return Sample({ERROR_ACCESS_DENIED}, 3); }
QUORVEL_CHILD(GameOfOurs) { return Sample({ERROR_SUCCESS}, 3); }
QUORVEL_CHILD(HungGameThenBlocked) { return Sample({ERROR_TIMEOUT, ERROR_TIMEOUT, ERROR_ACCESS_DENIED}, 5); }
QUORVEL_CHILD(HungGameThenAnswering) { return Sample({ERROR_TIMEOUT, ERROR_SUCCESS}, 4); }

// A settings' point beyond a 1366 x 768 client, then the client made 1280 x 720.
QUORVEL_CHILD(PointOutsideTheClient) {
    GameWindow game(1366, 768);
    const int twice = NoteTwice(game.get(), game_client::ClientPoint{2000, 1000});
    if (twice != 0) return twice;
    game.Resize(1280, 720);
    return NoteTwice(game.get(), game_client::ClientPoint{2000, 1000});
}

// With no settings' point every client of a HUD's size has its point; one too small has none.
QUORVEL_CHILD(WorkedOutPoints) {
    GameWindow game(1366, 768);
    Note(game.get(), kDefaultPoint);
    if (AwaitOwnMessageBoxRead(500)) return 3;
    game.Resize(80, 60);
    return NoteTwice(game.get(), kDefaultPoint);
}

std::size_t Find(const std::wstring& text, const wchar_t* part) { return text.find(part); }

TEST(GameWindowPoint, TheWorkedOutPointFitsAHudsClientAndATooSmallOneIsNamed) {
    const ChildResult child = RunChild("WorkedOutPoints");
    EXPECT_EQ(child.exitCode, 0u) << "2: no box for the small client; 3: a box too many";
    ASSERT_EQ(child.messageBoxTexts.size(), 1u);
    EXPECT_NE(Find(child.messageBoxTexts[0], L"80 x 60"), std::wstring::npos) << child.messageBoxTexts[0];
    EXPECT_NE(Find(child.messageBoxTexts[0], L"too small"), std::wstring::npos) << child.messageBoxTexts[0];
}

// Asked at each sample until the window answers, told once when Windows refuses the question with
// access denied, and the game's process and token never opened.
TEST(GameWindowRights, TheBlockIsAskedOfTheWindowUntilItAnswersAndToldOnce) {
    struct Case {
        const char* child;
        DWORD asked;
        bool told;
    };
    const Case cases[] = {
        {"BlockedGame", 1, true},
        {"GameOfOurs", 1, false},
        {"HungGameThenBlocked", 3, true},
        {"HungGameThenAnswering", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        const ChildResult child = RunChild(c.child);
        EXPECT_EQ(child.exitCode, c.asked) << "past 100: the game's process or a token of it opened";
        ASSERT_EQ(child.messageBoxCount, c.told ? 1 : 0) << child.messageBoxText;
        if (!c.told) continue;
        const std::wstring& text = child.messageBoxText;
        const std::size_t chinese = Find(text, L"\u4EE5\u7BA1\u7406\u5458\u8EAB\u4EFD\u8FD0\u884C");  // "以管理员身份运行"
        const std::size_t english = Find(text, L"The game runs with higher rights than Quorvel");
        ASSERT_NE(chinese, std::wstring::npos) << text;
        ASSERT_NE(english, std::wstring::npos) << text;
        EXPECT_LT(chinese, english);
        EXPECT_NE(Find(text, L"start it as administrator too"), std::wstring::npos) << text;
        EXPECT_NE(Find(text, L"(error 5)"), std::wstring::npos) << text;
    }
}

// A window of another thread, whose thread handles its messages or is held (hung) until released.
class WindowOnAThread {
public:
    explicit WindowOnAThread(bool hung) : hung_(hung) {
        release_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        ready_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        thread_.reset(CreateThread(nullptr, 0, &Run, this, 0, nullptr));
        WaitForSingleObject(ready_.get(), 5000);
    }
    ~WindowOnAThread() {
        SetEvent(release_.get());
        PostMessageW(window_, WM_CLOSE, 0, 0);
        WaitForSingleObject(thread_.get(), 5000);
    }
    WindowOnAThread(const WindowOnAThread&) = delete;
    WindowOnAThread& operator=(const WindowOnAThread&) = delete;
    HWND get() const { return window_; }
    UINT lastMessage() const { return lastMessage_; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<WindowOnAThread*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message >= 0xC000) self->lastMessage_ = message;
        if (message == WM_CLOSE) DestroyWindow(window);
        if (message == WM_DESTROY) PostQuitMessage(0);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    static DWORD WINAPI Run(void* parameter) {
        auto* self = static_cast<WindowOnAThread*>(parameter);
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &Procedure;
        windowClass.lpszClassName = L"QuorvelTestGame";
        RegisterClassW(&windowClass);
        self->window_ = CreateWindowExW(WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"game", WS_POPUP, 0, 0, 100, 100,
                                        nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrW(self->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        SetEvent(self->ready_.get());
        if (self->hung_) WaitForSingleObject(self->release_.get(), INFINITE);
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
        return 0;
    }
    bool hung_;
    framework::UniqueHandle release_, ready_, thread_;
    HWND window_ = nullptr;
    volatile UINT lastMessage_ = 0;
};

TEST(GameWindowRights, TheRealCallIsTakenByAWindowThatAnswersAndTimesOutOnOneThatDoesNot) {
    const UINT question = RegisterWindowMessageW(L"Quorvel.Test");
    {
        const WindowOnAThread answering(false);
        EXPECT_EQ(SendWithin(answering.get(), question, 100), static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(answering.lastMessage(), question) << "the window procedure never saw it";
    }
    {
        const WindowOnAThread hung(true);
        EXPECT_EQ(SendWithin(hung.get(), question, 100), static_cast<DWORD>(ERROR_TIMEOUT));
    }
    const WindowOnAThread gone(false);
    const HWND window = gone.get();
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_NE(SendWithin(window, question, 100), static_cast<DWORD>(ERROR_SUCCESS));
}

TEST(GameWindowPoint, APointOutsideTheClientIsNamedWithTheClientsSizeAndAgainWhenItChanges) {
    const ChildResult child = RunChild("PointOutsideTheClient");
    EXPECT_EQ(child.exitCode, 0u) << "2: no box while the sampler went on; 3: told again, same size";
    ASSERT_EQ(child.messageBoxTexts.size(), 2u);
    for (const auto& [text, size] : {std::pair{child.messageBoxTexts[0], L"1366 x 768"},
                                     std::pair{child.messageBoxTexts[1], L"1280 x 720"}}) {
        EXPECT_NE(Find(text, L"Point=2000,1000"), std::wstring::npos) << text;
        EXPECT_NE(Find(text, size), std::wstring::npos) << text;
        EXPECT_NE(Find(text, L"outside the game window's client area"), std::wstring::npos) << text;
        // Quorvel.ini's point: where a calibration saves it.
        EXPECT_NE(Find(text, L"and calibrate again."), std::wstring::npos) << text;
        EXPECT_NE(Find(text, L"重新校准"), std::wstring::npos) << text;
        EXPECT_EQ(Find(text, L"Alt+空格"), std::wstring::npos) << text;
    }
}

}  // namespace
