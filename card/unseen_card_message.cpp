/*
 * Builds one message in Chinese and English from a single sample answer. The point, client size
 * and colour become text once and go into both languages, so the two carry the same numbers. Where
 * the point came from and whether the read failed choose between phrases, while
 * samePictureOrFailed changes only the order of the advice.
 */
#include "card/unseen_card_message.h"

#include <string>

#include "card/calibrate_advice.h"
#include "card/card_settings.h"

framework::PlayerMessage UnseenCardMessage(const SampleAnswer& answer, bool samePictureOrFailed) {
    // The answer may hold no point; a dash then fills its place in the sentence.
    const std::string point = answer.point ? NumberListText({answer.point->x, answer.point->y}) : std::string("-");
    const std::string size = std::to_string(answer.client.cx) + " x " + std::to_string(answer.client.cy);
    // Built even after a failed read, but both texts then leave it out, so no colour is shown that
    // was not read.
    const std::string colour = NumberListText({answer.colour.red, answer.colour.green, answer.colour.blue});
    // A player who saved a calibration has a Point in Quorvel.ini; one who never did has none.
    const bool calibrated = answer.pointFromSettings;

    framework::PlayerMessage message;
    message.chineseWhat =
        "选牌键按下 W 之后，Quorvel 在选牌点 " + point +
        (calibrated ? "（取自 Quorvel.ini）" : "（按游戏窗口客户区的大小算出）") + "没有看到黄牌或红牌。客户区：" + size +
        "；那里" + (answer.readFailed ? "无法读取屏幕。" : "读到的颜色：" + colour + "。") +
        "Quorvel 看不到卡牌时不猜：在这一轮卡牌结束之前，选牌键不会按 W。";
    message.englishWhat =
        "After a pick's W, Quorvel saw no yellow or red card at the card point " + point +
        (calibrated ? " (from Quorvel.ini)" : " (worked out for the game window's client size)") + ". Client: " + size +
        "; the point " + (answer.readFailed ? "could not be read on the screen." : "read the colour " + colour + ".") +
        " Quorvel does not guess where it cannot see the card: until this card cycle is over, the pick keys press "
        "no W.";
    const std::string chineseMode =
        "在游戏中把显示模式设为“无边框”或“窗口”，不要用“全屏”：游戏以独占全屏运行时，读取屏幕的程序可能只看到黑色或静止的画面。";
    // Both phrases are set into the middle of a sentence below, so they must read as clauses
    // without a closing stop.
    const CalibrateAdvice calibrate = OpenTheCalibration(calibrated);
    const std::string chineseCalibrate = "请" + calibrate.chinese + "；改变游戏的界面缩放后也请重新校准。";
    const std::string englishMode =
        "In the game, choose the display mode Borderless or Windowed rather than Fullscreen: a game in exclusive "
        "fullscreen can give programs that read the screen a black or frozen picture.";
    const std::string englishCalibrate =
        "To find the card, " + calibrate.english + "; calibrate again after changing the game's HUD scale.";
    // Both remedies are given either way, because the flag is a suspicion and not proof. Keep the
    // two languages in the same order.
    message.chineseAdvice = samePictureOrFailed ? chineseMode + "\r\n" + chineseCalibrate : chineseCalibrate + "\r\n" + chineseMode;
    message.englishAdvice = samePictureOrFailed ? englishMode + "\r\n" + englishCalibrate : englishCalibrate + "\r\n" + englishMode;
    return message;
}
