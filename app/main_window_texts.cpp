// The window's own words.
#include "app/main_window.h"

// Holds the panel's words; the label and help texts are built by ChineseText at each call. The
// title is also what single_instance.cpp searches for to find a running panel, so both uses change
// together.
const char kMainWindowTitle[] = "Quorvel";
framework::Text VipLabelText() { return framework::ChineseText("VIP至尊"); }

// The run of empty lines sets the closing key reminder apart.
framework::Text HelpText() {
    return framework::ChineseText(
        "Quorvel优势：\r\n"
        "1.老牌！经过一年多的反复测试优化，绝对稳定！快速！高效！\r\n"
        "2.创新！首创多种切牌模式功能！将来我们依然会保持活力与创新！\r\n"
        "3.用户体验好！使用简单！细节方面也一样做的最好！\r\n"
        "切牌过程中不卡顿、不掉帧！\r\n"
        "可以随意狂按快捷键！不影响脚本工作！\r\n"
        "可以随时启动脚本！不必先进游戏！\r\n"
        "4.支持面广！支持全屏！\r\n"
        "支持XP/WIN7！支持WIN8！支持64位系统！\r\n"
        "支持分辨率1600*900！支持与盒子一起用！\r\n"
        "支持台服，美服，韩服，欧服，体验服！全服可用！\r\n"
        "快速入门：黄牌1，红牌2,蓝牌3   \r\n"
        "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
        "Quorvel\r\n"
        "      黄牌1，红牌2,蓝牌3");
}
