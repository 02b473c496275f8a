// The framework's words to the player.
#include "framework/runtime.h"

namespace framework {
namespace {

std::wstring WideFromUtf8(std::string_view text) { return WideFromCodePage(text, CP_UTF8); }

constexpr char kChineseEnd[] = "Quorvel 无法继续运行，现在将关闭。";
constexpr char kEnglishEnd[] = "Quorvel cannot go on and will close now.";
constexpr char kChineseCloseSomePrograms[] = "请关闭一些程序，然后重新启动 Quorvel。";
constexpr char kEnglishCloseSomePrograms[] = "Close some programs, then start Quorvel again.";

// The system's own words for an error, on one line; a "%1" in them stands for the subject.
std::wstring SystemWords(DWORD error, const std::wstring& subject) {
    wchar_t words[512] = {};
    // FORMAT_MESSAGE_IGNORE_INSERTS leaves a "%1" standing in the words, since no arguments are
    // passed to fill it. On failure the length is 0 and the text stays empty.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, words,
                                  512, nullptr);
    // System messages usually end in a line break, which would push the error number onto a line
    // of its own.
    while (length > 0 && (words[length - 1] == L'\r' || words[length - 1] == L'\n' || words[length - 1] == L' '))
        --length;
    std::wstring text(words, length);
    // The search resumes after the inserted subject, so a subject that itself holds "%1" cannot
    // keep the loop going for ever.
    for (auto at = text.find(L"%1"); at != std::wstring::npos; at = text.find(L"%1", at + subject.size()))
        text.replace(at, 2, subject);
    const std::wstring number = L"(error " + std::to_wstring(error) + L")";
    // Error 5 with the words "Access is denied." gives "Access is denied. (error 5)"; without
    // words, "(error 5)" stands alone.
    return text.empty() ? number : text + L" " + number;
}

// The break goes in front of a line, and only when text precedes it, so an empty subject or advice
// leaves no blank line.
void AppendLine(std::wstring& to, const std::wstring& line) {
    if (line.empty()) return;
    if (!to.empty()) to += L"\r\n";
    to += line;
}

// Builds one language's half of the text. The subject is already UTF-16 and goes in unconverted; a
// null end, as for a warning, adds no closing line.
std::wstring Block(const std::string& what, const std::wstring& subject, const std::string& advice, const char* end) {
    std::wstring block;
    AppendLine(block, WideFromUtf8(what));
    AppendLine(block, subject);
    AppendLine(block, WideFromUtf8(advice));
    if (end) AppendLine(block, WideFromUtf8(end));
    return block;
}

}  // namespace

void AdviseClosingPrograms(PlayerMessage& message) {
    message.chineseAdvice = kChineseCloseSomePrograms;
    message.englishAdvice = kEnglishCloseSomePrograms;
}

std::wstring PlayerMessageText(const PlayerMessage& message, bool fatal) {
    std::wstring text = Block(message.chineseWhat, message.subject, message.chineseAdvice, fatal ? kChineseEnd : nullptr);
    text += L"\r\n\r\n";
    text += Block(message.englishWhat, message.subject, message.englishAdvice, fatal ? kEnglishEnd : nullptr);
    // ERROR_SUCCESS here means that the message carries no system error, so the last paragraph is
    // left out.
    if (message.systemError != ERROR_SUCCESS)
        text += L"\r\n\r\n" + WideFromUtf8("系统说明 / The system says: ") + SystemWords(message.systemError, message.subject);
    return text;
}

PlayerMessage WindowNotCreatedMessage(const Text& title) {
    PlayerMessage message;
    message.chineseWhat = "无法创建窗口：";
    message.englishWhat = "This window could not be created:";
    AdviseClosingPrograms(message);
    // The title is code page 936 bytes, while the subject is kept as UTF-16.
    message.subject = WideFromCodePage(title);
    return message;
}

PlayerMessage OutOfMemoryMessage() {
    PlayerMessage message;
    message.chineseWhat = "内存不足：Quorvel 无法取得它所需要的内存。";
    message.englishWhat = "Quorvel ran out of memory: it could not have the memory it needs.";
    AdviseClosingPrograms(message);
    return message;
}

PlayerMessage RunDirectoryUnreadableMessage() {
    PlayerMessage message;
    message.chineseWhat = "无法读取 Quorvel.exe 所在文件夹的完整路径：路径太长。";
    // Closing programs would not shorten a path, so this failure carries its own advice.
    message.chineseAdvice = "请把 Quorvel.exe 放到路径较短的文件夹中，然后从那里启动它。";
    message.englishWhat = "The full path of the folder that holds Quorvel.exe could not be read: it is too long.";
    message.englishAdvice = "Put Quorvel.exe in a folder with a shorter path, and start it from there.";
    return message;
}

}  // namespace framework
