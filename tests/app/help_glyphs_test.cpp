// The font chosen for the help text has a glyph for every character of it. Which font a face that
// the system lacks turns into depends on the fonts installed: a CJK font without Latin letters draws
// "Quorvel", the digits and "XP/WIN7" as boxes.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "framework/handles.h"

namespace {

std::wstring HelpTextCharacters() {
    const framework::Text help = HelpText();
    const int size = MultiByteToWideChar(936, 0, help.data(), static_cast<int>(help.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(936, 0, help.data(), static_cast<int>(help.size()), wide.data(), size);
    // Line breaks are not drawn: DrawText breaks the line there.
    std::erase_if(wide, [](wchar_t c) { return c == L'\r' || c == L'\n'; });
    return wide;
}

std::string Utf8(const std::wstring& wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

TEST(HelpTextFont, HasAGlyphForEveryCharacterOfTheHelpText) {
    const framework::WindowForm form = MainWindowForm();
    const auto label = std::find_if(form.controls.begin(), form.controls.end(),
                                    [](const framework::ControlForm& c) { return std::string(c.name) == "标签1"; });
    ASSERT_NE(label, form.controls.end());
    ASSERT_TRUE(label->font);
    const framework::FontForm& font = *label->font;
    // Made as the framework makes a control's font, and selected into a DC as its painting does.
    framework::GdiObject<HFONT> help(CreateFontW(-font.height, 0, 0, 0, font.weight, FALSE, FALSE, FALSE,
                                                 static_cast<BYTE>(font.charset), OUT_DEFAULT_PRECIS,
                                                 CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH,
                                                 font.face.c_str()));
    ASSERT_TRUE(help.get());
    framework::MemoryDC dc(nullptr);
    framework::SelectedObject selected(dc.get(), help.get());
    wchar_t chosen[LF_FACESIZE] = {};
    GetTextFaceW(dc.get(), LF_FACESIZE, chosen);

    const std::wstring text = HelpTextCharacters();
    ASSERT_GT(text.size(), 250u);
    std::vector<WORD> glyphs(text.size());
    ASSERT_EQ(GetGlyphIndicesW(dc.get(), text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                               GGI_MARK_NONEXISTING_GLYPHS),
              text.size());
    std::wstring missing;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (glyphs[i] == 0xFFFF && missing.find(text[i]) == std::wstring::npos) missing += text[i];
    EXPECT_EQ(Utf8(missing), "") << "characters without a glyph in the font chosen for "
                                 << Utf8(font.face) << ": " << Utf8(chosen);
}

}  // namespace
