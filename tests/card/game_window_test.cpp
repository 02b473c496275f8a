// The game window's checks as Windows answers them. Wine keeps no integrity levels, so the test
// binary's imports of the three calls that ask are pointed at stand-ins that answer as Windows does:
// for an elevated game, and for a game whose process or token will not be opened for a normal one.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "card/card_sampler.h"
#include "card/game_window_check.h"
#include "support/child_process.h"
#include "support/import_patch.h"
#include "util/window_helpers.h"

namespace {

constexpr DWORD kMedium = SECURITY_MANDATORY_MEDIUM_RID, kHigh = SECURITY_MANDATORY_HIGH_RID;

struct WindowsAnswers {
    DWORD openProcessError = ERROR_SUCCESS;  // of OpenProcess for the game's process
    DWORD openTokenError = ERROR_SUCCESS;    // of OpenProcessToken for the game's process
    DWORD gameLevel = kMedium, ownLevel = kMedium;
};

// What the stand-ins answer, and what the code asked of them.
WindowsAnswers answers;
DWORD processAccessAsked = 0, tokenAccessAsked = 0;
HANDLE lastToken = nullptr;
bool lastTokenIsOwn = false;

template <typename Call>
Call SystemFunction(const char* library, const char* function) {
    return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(LoadLibraryA(library), function)));
}

using OpenProcessCall = HANDLE(WINAPI*)(DWORD, BOOL, DWORD);
using OpenProcessTokenCall = BOOL(WINAPI*)(HANDLE, DWORD, PHANDLE);
const auto realOpenProcess = SystemFunction<OpenProcessCall>("kernel32.dll", "OpenProcess");
const auto realOpenProcessToken = SystemFunction<OpenProcessTokenCall>("advapi32.dll", "OpenProcessToken");

HANDLE WINAPI AnsweredOpenProcess(DWORD access, BOOL inherit, DWORD processId) {
    processAccessAsked = access;
    if (answers.openProcessError != ERROR_SUCCESS) {
        SetLastError(answers.openProcessError);
        return nullptr;
    }
    return realOpenProcess(access, inherit, processId);
}

BOOL WINAPI AnsweredOpenProcessToken(HANDLE process, DWORD access, PHANDLE token) {
    const bool own = process == GetCurrentProcess();
    if (!own) {
        tokenAccessAsked = access;
        if (answers.openTokenError != ERROR_SUCCESS) {
            SetLastError(answers.openTokenError);
            return FALSE;
        }
    }
    if (!realOpenProcessToken(process, access, token)) return FALSE;
    lastToken = *token;
    lastTokenIsOwn = own;
    return TRUE;
}

// A mandatory label as Windows gives it: the label, then its SID of one sub-authority, the level.
BOOL WINAPI AnsweredGetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS kind, void* information, DWORD length,
                                        DWORD* needed) {
    if (kind != TokenIntegrityLevel) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD size = sizeof(TOKEN_MANDATORY_LABEL) + GetSidLengthRequired(1);
    *needed = size;
    if (length < size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto* label = static_cast<TOKEN_MANDATORY_LABEL*>(information);
    const PSID sid = label + 1;
    SID_IDENTIFIER_AUTHORITY mandatory = SECURITY_MANDATORY_LABEL_AUTHORITY;
    InitializeSid(sid, &mandatory, 1);
    *GetSidSubAuthority(sid, 0) = token == lastToken && lastTokenIsOwn ? answers.ownLevel : answers.gameLevel;
    label->Label.Sid = sid;
    label->Label.Attributes = SE_GROUP_INTEGRITY;
    return TRUE;
}

class WindowsRights {
public:
    explicit WindowsRights(const WindowsAnswers& given)
        : openProcess_("kernel32.dll", "OpenProcess", &AnsweredOpenProcess),
          openToken_("advapi32.dll", "OpenProcessToken", &AnsweredOpenProcessToken),
          tokenInformation_("advapi32.dll", "GetTokenInformation", &AnsweredGetTokenInformation) {
        answers = given;
        processAccessAsked = tokenAccessAsked = 0;
    }
    bool installed() const {
        return openProcess_.installed() && openToken_.installed() && tokenInformation_.installed();
    }

private:
    ImportPatch openProcess_, openToken_, tokenInformation_;
};

// A stand-in for the game's window with a client of that size; never shown, since nothing is read of
// its pixels.
class GameWindow {
public:
    GameWindow(int width, int height)
        : window_(CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "game", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                  nullptr, nullptr)) {}
    ~GameWindow() { DestroyWindow(window_); }
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    HWND get() const { return window_; }
    void Resize(int width, int height) {
        SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

private:
    HWND window_;
};

TEST(GameWindowRights, AskedWithTheLeastThereIsAndAnsweredAsWindowsWould) {
    const GameWindow game(1600, 900);
    struct Case {
        const char* name;
        WindowsAnswers answers;
        DWORD error, level;
        bool tokenAsked;
    };
    const Case cases[] = {
        {"elevated game", {ERROR_SUCCESS, ERROR_SUCCESS, kHigh, kMedium}, ERROR_SUCCESS, kHigh, true},
        {"process refused", {ERROR_ACCESS_DENIED, ERROR_SUCCESS, kHigh, kMedium}, ERROR_ACCESS_DENIED, 0, false},
        {"token refused", {ERROR_SUCCESS, ERROR_ACCESS_DENIED, kHigh, kMedium}, ERROR_ACCESS_DENIED, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowsRights rights(c.answers);
        ASSERT_TRUE(rights.installed());
        DWORD level = 0;
        EXPECT_EQ(QueryWindowIntegrity(game.get(), level), c.error);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(processAccessAsked, static_cast<DWORD>(PROCESS_QUERY_LIMITED_INFORMATION));
        EXPECT_EQ(tokenAccessAsked, c.tokenAsked ? static_cast<DWORD>(TOKEN_QUERY) : 0u);
        DWORD own = 0;
        EXPECT_EQ(QueryOwnIntegrity(own), static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(own, kMedium);
    }
}

TEST(GameWindowRights, WineAnswersTheSameLevelForTheSameProcessAndNoneForAWindowGone) {
    DWORD level = 0, own = 1;
    {
        const GameWindow game(1600, 900);
        ASSERT_EQ(QueryWindowIntegrity(game.get(), level), static_cast<DWORD>(ERROR_SUCCESS));
    }
    ASSERT_EQ(QueryOwnIntegrity(own), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(level, own);
    const GameWindow gone(100, 100);
    const HWND window = gone.get();
    DestroyWindow(window);
    EXPECT_NE(QueryWindowIntegrity(window, level), static_cast<DWORD>(ERROR_SUCCESS));
}

// A sample's note of the window, at the settings' point or, with none, the one its size gives.
void Note(HWND window, std::optional<game_client::ClientPoint> settingsPoint) {
    RECT client{};
    GetClientRect(window, &client);
    const SIZE size{client.right, client.bottom};
    NoteGameWindow(window, size, CardPointFor({settingsPoint}, window, size));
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

QUORVEL_CHILD(ElevatedGame) {
    const WindowsRights rights({ERROR_SUCCESS, ERROR_SUCCESS, kHigh, kMedium});
    const GameWindow game(1600, 900);
    return NoteTwice(game.get(), kDefaultPoint);
}

QUORVEL_CHILD(GameProcessRefused) {
    const WindowsRights rights({ERROR_ACCESS_DENIED, ERROR_SUCCESS, kMedium, kMedium});
    const GameWindow game(1600, 900);
    return NoteTwice(game.get(), kDefaultPoint);
}

QUORVEL_CHILD(GameAtOurLevel) {
    const WindowsRights rights({ERROR_SUCCESS, ERROR_SUCCESS, kHigh, kHigh});
    const GameWindow game(1600, 900);
    Note(game.get(), kDefaultPoint);
    return AwaitOwnMessageBoxRead(500) ? 3 : 0;
}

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

TEST(GameWindowRights, AnElevatedGameIsToldOnceChineseFirst) {
    const ChildResult child = RunChild("ElevatedGame");
    EXPECT_EQ(child.exitCode, 0u) << "2: no box while the sampler went on; 3: told again";
    ASSERT_EQ(child.messageBoxCount, 1);
    const std::wstring& text = child.messageBoxText;
    const std::size_t chinese = Find(text, L"\u4EE5\u7BA1\u7406\u5458\u8EAB\u4EFD\u8FD0\u884C");  // "以管理员身份运行"
    const std::size_t english = Find(text, L"The game runs as administrator");
    ASSERT_NE(chinese, std::wstring::npos) << text;
    ASSERT_NE(english, std::wstring::npos) << text;
    EXPECT_LT(chinese, english);
    EXPECT_NE(Find(text, L"start it as administrator too"), std::wstring::npos) << text;
}

TEST(GameWindowRights, AQuestionRefusedSaysTheGameMayRunAsAdministrator) {
    const ChildResult child = RunChild("GameProcessRefused");
    EXPECT_EQ(child.exitCode, 0u) << "2: no box while the sampler went on; 3: told again";
    ASSERT_EQ(child.messageBoxCount, 1);
    EXPECT_NE(Find(child.messageBoxText, L"may run as administrator"), std::wstring::npos) << child.messageBoxText;
    EXPECT_NE(Find(child.messageBoxText, L"(error 5)"), std::wstring::npos) << child.messageBoxText;

    const ChildResult same = RunChild("GameAtOurLevel");
    EXPECT_EQ(same.exitCode, 0u);
    EXPECT_EQ(same.messageBoxCount, 0) << same.messageBoxText;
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
    }
}

}  // namespace
