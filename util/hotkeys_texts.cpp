// What the player is told when the key watch cannot start.
#include "util/hotkeys.h"

framework::PlayerMessage HotkeyPollNotStartedMessage(DWORD error) {
    framework::PlayerMessage message;
    message.chineseWhat = "Quorvel 无法开始监视按键 1、2、3（系统拒绝了计时器），因此无法选牌。";
    message.englishWhat = "Quorvel could not start watching the keys 1, 2 and 3 (the system refused a timer), so no card could be picked.";
    framework::AdviseClosingPrograms(message);
    message.systemError = error;
    return message;
}
