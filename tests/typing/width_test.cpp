// Full-width and half-width forms and the typewriter's two-byte cut of them.
#include <gtest/gtest.h>

#include <string>

#include "effects/typewriter_piece.h"
#include "framework/full_width.h"

namespace {

using Text = std::string;

// A readable form of bytes for failure messages.
std::string Hex(const Text& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
        out += ' ';
    }
    return out;
}

TEST(Width, FullWidthFormAndBack) {
    struct Case {
        Text half, full;
    };
    const Case cases[] = {
        {"", ""},
        {" ", "\xA1\xA1"},
        {"!", "\xA3\xA1"},
        {"A", "\xA3\xC1"},
        {"z", "\xA3\xFA"},
        {"}", "\xA3\xFD"},
        {"~", "\xA1\xAB"},
        {"\xC4\xE3", "\xC4\xE3"},                      // a double-byte character stays
        {"\x81\x40", "\x81\x40"},                      // also when its second byte looks like "@"
        {"\r\n\t\x01\x7F", "\r\n\t\x01\x7F"},          // control bytes stay single
        {std::string("\0", 1), std::string("\0", 1)},  // so does a zero byte inside a text
        {"\x80\xFF", "\x80\xFF"},                      // single bytes outside the pairs
        {"a\xC4", "\xA3\xE1\xC4"},                     // a lead byte with nothing after it stays alone
        {"a b\xC4\xE3~", "\xA3\xE1\xA1\xA1\xA3\xE2\xC4\xE3\xA1\xAB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Hex(c.half));
        EXPECT_EQ(Hex(framework::ToFullWidth(c.half)), Hex(c.full));
        EXPECT_EQ(Hex(framework::ToHalfWidth(c.full)), Hex(c.half));
    }
}

TEST(Width, HalfWidthLeavesPairsWithoutASingleByteForm) {
    const Text unchanged[] = {
        "\xA3\xFE",      // full-width macron: "~" has a form of its own
        "\xA3\xA0",      // not the ideographic space
        "\xC4\xA3\xA1",  // the pair is C4 A3; the A1 after it is alone
        "\xA3",
    };
    for (const Text& text : unchanged) EXPECT_EQ(Hex(framework::ToHalfWidth(text)), Hex(text));
}

TEST(Width, EverySingleByteComesBackFromItsFullWidthForm) {
    for (int b = 0; b <= 0xFF; ++b) {
        if (b >= 0x81 && b <= 0xFE) continue;  // lead bytes of double-byte characters
        const Text single(1, static_cast<char>(b));
        EXPECT_EQ(framework::ToHalfWidth(framework::ToFullWidth(single)), single) << b;
    }
}

TEST(Width, TypewriterCutsTwoBytesAtATime) {
    // "a", a lone line feed, "b", "c" in full width: the line feed shifts the cut by one byte.
    const Text full = "\xA3\xE1\n\xA3\xE2\xA3\xE3";
    struct Case {
        std::size_t start;
        bool keepFullWidth;
        Text piece;
    };
    const Case cases[] = {
        {0, false, "a"},         {0, true, "\xA3\xE1"},
        {2, false, "\n\xA3"},    {4, false, "\xE2\xA3"},
        {6, false, "\xE3"},      {6, true, "\xE3"},
        {7, false, ""},          {100, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << (c.keepFullWidth ? " full" : " half"));
        EXPECT_EQ(Hex(TypewriterPiece(full, c.start, c.keepFullWidth)), Hex(c.piece));
    }
}

}  // namespace
