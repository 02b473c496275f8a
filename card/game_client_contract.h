#pragma once
// What the tool knows of the game client, in one place: its window's class and title, where the W
// card icon shows at 1600 x 900, and the colours of the cards there. The tool, the practice client,
// the benchmarks and the tests all take them from here. Portable: no Windows header.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct CardColour {
    std::uint8_t red = 0, green = 0, blue = 0;
    friend constexpr bool operator==(const CardColour&, const CardColour&) = default;
};

namespace game_client {

inline constexpr char kWindowClass[] = "RiotWindowClass";
inline constexpr char kWindowTitle[] = "League of Legends (TM) Client";

// Client pixels of the card icon in a 1600 x 900 client; with no game client, the screen point read.
inline constexpr std::int32_t kCardPointX = 742, kCardPointY = 817;
// The key that cycles the cards and, pressed again, locks the one showing (virtual-key W).
inline constexpr std::int32_t kCardCycleKey = 0x57;
// A cycle runs this long after W casts it unless W locks a card first: the ability's own tooltip
// in the game client gives the 6 s.
inline constexpr std::uint32_t kCardCycleMs = 6000;
// The server shows each card for this long, counted from its taking the cycle's W, and in this
// order, blue first: read off the game client's screen (a card changes twice a second), as the
// practice client plays it. Turn k of a cycle shows the card at k mod 3.
inline constexpr std::uint32_t kCardTurnMs = 500;
inline constexpr int kTurnOfBlue = 0, kTurnOfRed = 1, kTurnOfYellow = 2;
inline constexpr int kCardsInTurn = 3;
// A cast shows yellow or red within this time (three cards); a W after which neither shows cast
// nothing: W was on cooldown.
inline constexpr std::uint32_t kCastShowsACardMs = 1500;

inline constexpr CardColour kYellowCard{255, 243, 49};
inline constexpr CardColour kRedCard{255, 48, 86};
// The tool has no colour for blue (anything else is blue to it); this is the icon's colour as the
// practice client shows it.
inline constexpr CardColour kBlueCard{52, 120, 255};

// Red, green and blue in decimal, joined with no separator: 3 to 9 characters.
struct Signature {
    char text[9]{};
    std::size_t size = 0;
    constexpr std::string_view view() const { return {text, size}; }
};

constexpr Signature SignatureOf(CardColour colour) {
    Signature signature;
    for (std::uint8_t channel : {colour.red, colour.green, colour.blue}) {
        char digits[3]{};
        std::size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + channel % 10);
            channel = static_cast<std::uint8_t>(channel / 10);
        } while (channel != 0);
        while (count > 0) signature.text[signature.size++] = digits[--count];
    }
    return signature;
}

inline constexpr Signature kYellowSignature = SignatureOf(kYellowCard);
inline constexpr Signature kRedSignature = SignatureOf(kRedCard);

struct ClientPoint {
    std::int32_t x = 0, y = 0;
    friend constexpr bool operator==(const ClientPoint&, const ClientPoint&) = default;
};

// Clients smaller than this show no HUD the tool can read.
inline constexpr std::int32_t kSmallestClientSide = 100;

// The card point in a client of that size: the game draws its HUD anchored at the bottom centre and
// scaled by the client's height, so the 1600 x 900 point is carried over as the HUD is, each
// coordinate rounded to the nearest pixel (halves up). None for a client too small for a HUD.
constexpr std::optional<ClientPoint> CardPointInClient(std::int32_t width, std::int32_t height) {
    if (width < kSmallestClientSide || height < kSmallestClientSide) return std::nullopt;
    // In 900ths of a pixel: x = W/2 - 58 H/900 and y = H - 83 H/900, plus a half before the floor.
    constexpr std::int64_t kParts = 900, kHalf = kParts / 2;
    constexpr std::int64_t kLeftOfCentre = 1600 / 2 - kCardPointX, kAboveBottom = 900 - kCardPointY;
    const std::int64_t w = width, h = height;
    const std::int64_t x = (w * kHalf - kLeftOfCentre * h + kHalf) / kParts;
    const std::int64_t y = ((kParts - kAboveBottom) * h + kHalf) / kParts;
    return ClientPoint{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

}  // namespace game_client

// The card point's signature while the yellow or the red card shows.
inline constexpr std::string_view YellowSignature = game_client::kYellowSignature.view();
inline constexpr std::string_view RedSignature = game_client::kRedSignature.view();
static_assert(YellowSignature == "25524349");
static_assert(RedSignature == "2554886");
static_assert(game_client::SignatureOf({0, 0, 0}).view() == "000");
static_assert(game_client::CardPointInClient(1600, 900) ==
              game_client::ClientPoint{game_client::kCardPointX, game_client::kCardPointY});
static_assert(game_client::SignatureOf({255, 255, 255}).view() == "255255255");
