// What the player is told of a game window where the picks cannot work.
#include <string>

#include "card/game_window_check.h"

#include "card/calibrate_advice.h"

framework::PlayerMessage GameBlockedMessage() {
    framework::PlayerMessage message;
    message.chineseWhat =
        "游戏以比 Quorvel 更高的权限运行（以管理员身份）：Windows 不让 Quorvel 看到游戏收到的按键，"
        "也不让它向游戏发送按键，所以选牌不会生效。";
    message.chineseAdvice = "请关闭 Quorvel，然后右键单击 Quorvel.exe，选择“以管理员身份运行”。";
    message.englishWhat = "The game runs with higher rights than Quorvel (as administrator): Windows keeps Quorvel from "
                          "seeing the keys the game receives and from sending keys to it, so no pick will work.";
    message.englishAdvice = "Close Quorvel, then start it as administrator too: right-click Quorvel.exe and choose \"Run "
                            "as administrator\".";
    // Set by hand, not read from the system: JudgeGameAnswer gives Blocked for access denied
    // alone, so this is the error that the send came back with.
    message.systemError = ERROR_ACCESS_DENIED;
    return message;
}

// Makes no check of its own: the caller has already found that PointInClient fails for this point
// and size, or that there is no point.
framework::PlayerMessage PointOutsideClientMessage(std::optional<game_client::ClientPoint> point, SIZE client,
                                                   bool savedCalibration) {
    const std::string size = std::to_string(client.cx) + " x " + std::to_string(client.cy);
    framework::PlayerMessage message;
    // With no point, only the client's size can be named: at 80 x 60, say, CardPointInClient gives
    // none. This branch must return, since the code below dereferences point.
    if (!point) {
        message.chineseWhat = "游戏窗口的客户区（" + size + "）太小，算不出选牌点：黄牌和红牌永远不会锁定。";
        message.englishWhat = "The game window's client area (" + size +
                              ") is too small to work a card point out in: the yellow and red cards will never lock.";
        message.chineseAdvice = "请把游戏窗口调大，或者在 Quorvel.ini 中把 Point 设为客户区之内的点。";
        message.englishAdvice = "Make the game window larger, or set Point in Quorvel.ini to a point within the client area.";
        return message;
    }
    // Spelled as the setting is in Quorvel.ini, as in Point=742,817, so that the player can look
    // for it there.
    const std::string where = "Point=" + std::to_string(point->x) + "," + std::to_string(point->y);
    message.chineseWhat = "选牌点 " + where + " 在游戏窗口的客户区（" + size + "）之外：黄牌和红牌永远不会锁定。";
    // savedCalibration changes only this advice: the problem is worded the same for a point from
    // Quorvel.ini and for one worked out from the client's size.
    const CalibrateAdvice calibrate = OpenTheCalibration(savedCalibration);
    message.chineseAdvice = "请在 Quorvel.ini 中把 Point 设为客户区之内的点，或者" + calibrate.chinese + "。";
    message.englishWhat = "The card point " + where + " lies outside the game window's client area (" + size +
                          "): the yellow and red cards will never lock.";
    message.englishAdvice = "Set Point in Quorvel.ini to a point within the client area, or " + calibrate.english + ".";
    return message;
}
