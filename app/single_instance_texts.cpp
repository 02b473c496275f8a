// What a start of Quorvel tells the player when another copy, or another program, holds its name.
#include "app/single_instance.h"

#include <windows.h>

// Each function here fills a fresh PlayerMessage with one situation and its remedy, in Chinese and
// in English, and returns it without showing anything, so wording and display can change apart.
framework::PlayerMessage AlreadyRunsWithHigherRightsMessage() {
    framework::PlayerMessage message;
    message.chineseWhat = "Quorvel 已经在运行（以管理员身份），Windows 不让这次启动请它显示面板。";
    message.chineseAdvice = "正在运行的 Quorvel 面板仍在屏幕上（停靠时在屏幕边缘）。要以普通权限运行 Quorvel，请先关闭它。";
    message.englishWhat = "Quorvel already runs (as administrator), and Windows does not let this start ask it to show "
                          "its panel.";
    message.englishAdvice = "The running Quorvel's panel is still on the screen (at a screen edge when docked). To run "
                            "Quorvel without administrator rights, close that one first.";
    // A fixed code, not GetLastError(): the message reports a refusal by Windows whatever call ran
    // last before it was built.
    message.systemError = ERROR_ACCESS_DENIED;
    return message;
}

// Leaves systemError unset, since running out of time is not a refusal by Windows and has no error
// code to report.
framework::PlayerMessage LowerCopyDidNotEndMessage() {
    framework::PlayerMessage message;
    message.chineseWhat = "Quorvel 已经在以普通权限运行，请它退出后它没有及时退出，所以这次以管理员身份的启动不运行。";
    message.chineseAdvice = "请关闭正在运行的 Quorvel（面板上的 X），然后再以管理员身份启动 Quorvel。";
    message.englishWhat = "Quorvel already runs without administrator rights and did not end in time when asked to, so "
                          "this start as administrator does not run.";
    message.englishAdvice = "Close the running Quorvel (the X on its panel), then start Quorvel as administrator again.";
    return message;
}

framework::PlayerMessage NameHeldByAnotherProgramMessage(const wchar_t* name) {
    framework::PlayerMessage message;
    // Both languages end in a colon because the name, kept apart in subject, completes the
    // sentence; rewording one means keeping that ending in both.
    message.chineseWhat = "另一个程序占用了 Quorvel 的名称，Quorvel 无法确保自己只运行一个：";
    message.chineseAdvice = "请关闭那个程序，然后重新启动 Quorvel。";
    message.englishWhat = "Another program holds Quorvel's name, so Quorvel cannot make sure that it runs only once:";
    message.englishAdvice = "Close that program, then start Quorvel again.";
    message.subject = name;
    return message;
}
