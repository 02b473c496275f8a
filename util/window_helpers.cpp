#include "util/window_helpers.h"

#include <sddl.h>

#include "framework/handles.h"
#include "framework/worker.h"

namespace {

// One kind of information from this process's token, into the caller's buffer: ERROR_SUCCESS, or the
// system's error.
DWORD ReadOwnToken(TOKEN_INFORMATION_CLASS kind, void* buffer, DWORD size) {
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return GetLastError();
    const framework::UniqueHandle token(opened);
    DWORD needed = 0;
    return GetTokenInformation(token.get(), kind, buffer, size, &needed) ? ERROR_SUCCESS : GetLastError();
}

}  // namespace

void TrimWorkingSet(std::int32_t processId) {
    constexpr DWORD kAllAccess = 0x1F0FFF;
    // This value for both limits is the system's request to empty the working set, not a size.
    constexpr auto kTrimAll = static_cast<SIZE_T>(-1);
    if (processId == -1) {
        SetProcessWorkingSetSize(GetCurrentProcess(), kTrimAll, kTrimAll);
        return;
    }
    // A handle of our own opening is ours to close.
    framework::UniqueHandle process(OpenProcess(kAllAccess, FALSE, static_cast<DWORD>(processId)));
    if (process) SetProcessWorkingSetSize(process.get(), kTrimAll, kTrimAll);
}

HWND FindTopWindow(HWND parent, HWND childAfter, const char* className, const char* title) {
    return FindWindowExA(parent, childAfter, className, title);
}

void SetWindowTransparency(HWND window, std::optional<std::int32_t> alpha, std::optional<COLORREF> colourKey,
                           bool clickThrough) {
    const LONG style = clickThrough ? GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_TRANSPARENT | WS_EX_LAYERED
                                    : WS_EX_LAYERED;
    // The layered style has to be in place first, as SetLayeredWindowAttributes fails on a window
    // without it.
    SetWindowLongA(window, GWL_EXSTYLE, style);
    DWORD flags = LWA_ALPHA;
    if (colourKey) flags = alpha ? LWA_COLORKEY | LWA_ALPHA : LWA_COLORKEY;
    // With neither argument given, alpha 0 applies and the window becomes fully transparent. Only
    // the low byte counts, so 256 acts as 0.
    SetLayeredWindowAttributes(window, colourKey.value_or(0), static_cast<BYTE>(alpha.value_or(0) & 0xFF), flags);
}

bool WindowExists(HWND window) { return IsWindow(window) != FALSE; }

DWORD StartThread(LPTHREAD_START_ROUTINE routine, std::uintptr_t parameter, HANDLE* handleOut) {
    return framework::StartThread(routine, reinterpret_cast<void*>(parameter), handleOut);
}

std::int32_t GetWindowProcessId(HWND window) {
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // TrimWorkingSet takes -1 for this process, so test the result before passing it on.
    return processId == 0 ? -1 : static_cast<std::int32_t>(processId);
}

bool QueryKeyState(std::int32_t keyCode, bool toggled) {
    const auto b = static_cast<unsigned>(GetKeyState(keyCode & 0xFF)) & 0xFF;
    // A low byte of 0x81 is true either way, 0x01 only with toggled.
    return toggled ? (b & 1) != 0 : b >= 0x80;
}

DWORD SendWithin(HWND window, UINT message, UINT timeoutMs) {
    DWORD_PTR result = 0;
    SetLastError(ERROR_SUCCESS);
    if (SendMessageTimeoutW(window, message, 0, 0, SMTO_ABORTIFHUNG, timeoutMs, &result)) return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? static_cast<DWORD>(ERROR_TIMEOUT) : error;
}

DWORD QueryOwnIntegrity(DWORD& level) {
    // A mandatory label's SID has one sub-authority: the label and its SID fit with room to spare.
    alignas(TOKEN_MANDATORY_LABEL) BYTE label[64] = {};
    if (const DWORD error = ReadOwnToken(TokenIntegrityLevel, label, sizeof label)) return error;
    const PSID sid = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(label)->Label.Sid;
    if (!sid || !IsValidSid(sid) || *GetSidSubAuthorityCount(sid) == 0) return ERROR_INVALID_SID;
    level = *GetSidSubAuthority(sid, *GetSidSubAuthorityCount(sid) - 1u);
    return ERROR_SUCCESS;
}

std::wstring OwnUserSid() {
    alignas(TOKEN_USER) BYTE user[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE] = {};
    if (ReadOwnToken(TokenUser, user, sizeof user) != ERROR_SUCCESS) return {};
    LPWSTR text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(user)->User.Sid, &text)) return {};
    const framework::LocalMemory<LPWSTR> owned(text);
    return text;
}
