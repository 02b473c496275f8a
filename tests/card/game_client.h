#pragma once
// A stand-in for the game client: a window of its class and title whose card point shows a colour.

#include <gtest/gtest.h>

#include "card/game_client_contract.h"
#include "card/painted_window.h"

namespace desktop {

// Its client area's top-left corner at screen (100, 50), 800 x 830, so the card point the size gives,
// (347, 753), is the screen pixel (447, 803).
constexpr int kClientLeft = 100, kClientTop = 50, kClientWidth = 800, kClientHeight = 830;
constexpr game_client::ClientPoint kCardPoint = *game_client::CardPointInClient(kClientWidth, kClientHeight);
static_assert(kCardPoint == game_client::ClientPoint{347, 753});
constexpr const char* kClientTitle = game_client::kWindowTitle;
constexpr COLORREF kAroundTheCard = RGB(20, 90, 160);
constexpr COLORREF kCardYellow =
    RGB(game_client::kYellowCard.red, game_client::kYellowCard.green, game_client::kYellowCard.blue);

// The one stand-in of the process, back at its place under its own title.
inline PaintedWindow& GameClient() {
    static auto* window = new PaintedWindow(game_client::kWindowClass, kClientTitle,
                                            {kClientLeft, kClientTop, kClientLeft + kClientWidth, kClientTop + kClientHeight});
    window->SetTitle(kClientTitle);
    window->MoveTo(kClientLeft, kClientTop);
    return *window;
}

// Only the card point itself has the colour, so a read one pixel off shows.
inline void ShowCard(COLORREF colour) {
    constexpr LONG x = kCardPoint.x, y = kCardPoint.y;
    GameClient().Paint(kAroundTheCard, {Fill{{x, y, x + 1, y + 1}, colour}});
    ASSERT_TRUE(ScreenShows(kClientLeft + x, kClientTop + y, colour));
}

}  // namespace desktop
