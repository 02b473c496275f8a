// What the player is told when the key watch cannot start.
#include "util/hotkeys.h"

// Words the message for a refused poll timer in Chinese and English. Each language falls back by
// itself: an empty key list gives a general word for hotkeys, otherwise the keys are named. The
// caller's error code travels in systemError.
framework::PlayerMessage HotkeyPollNotStartedMessage(DWORD error, const std::string& keysChinese,
                                                     const std::string& keysEnglish) {
    framework::PlayerMessage message;
    message.chineseWhat = "Quorvel 无法开始监视" + (keysChinese.empty() ? "热键" : "按键 " + keysChinese) +
                          "（系统拒绝了计时器），因此无法选牌。";
    message.englishWhat = "Quorvel could not start watching " +
                          (keysEnglish.empty() ? std::string("its hotkeys") : "the keys " + keysEnglish) +
                          " (the system refused a timer), so no card could be picked.";
    framework::AdviseClosingPrograms(message);
    message.systemError = error;
    return message;
}
