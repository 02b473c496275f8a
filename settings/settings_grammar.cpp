#include "settings/settings_grammar.h"

#include <algorithm>

namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f'; }
bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }
// The profile reader takes such a line for a key no one asks for; to the player it is a comment.
bool IsCommentStart(char16_t c) { return c == u';' || c == u'#'; }

// Without regard to the case of ASCII letters.
bool SameName(std::u16string_view a, std::u16string_view b) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

std::u16string Units(std::string_view bytes) {
    std::u16string units;
    for (char byte : bytes) units.push_back(static_cast<unsigned char>(byte));
    return units;
}

// A NUL in bytes with no UTF-16 mark: UTF-16 without one when NULs fill a good part of the even
// places, or of the odd ones, and none of the others (as the high bytes of ASCII text do); else
// bytes that are no text.
std::optional<NotText> NulsIn(std::string_view bytes) {
    std::size_t even = 0, odd = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\0') ++(i % 2 == 0 ? even : odd);
    }
    if (even == 0 && odd == 0) return std::nullopt;
    const std::size_t quarterOfHalf = bytes.size() / 8;
    const bool oneSide = (even == 0) != (odd == 0) && std::max(even, odd) >= quarterOfHalf;
    return oneSide ? NotText::Utf16WithoutMark : NotText::Binary;
}

void AppendUtf8(std::string& text, char32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | c >> 6);
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | c >> 12);
        text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | c >> 18);
        text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

SettingsText::SettingsText(std::string_view file, std::function<std::string(std::string_view)> codePageToUtf8)
    : file_(file), codePageToUtf8_(std::move(codePageToUtf8)) {
    auto starts = [&](std::string_view mark) { return file.substr(0, mark.size()) == mark; };
    if (starts("\xFF\xFE")) {
        encoding_ = SettingsEncoding::Utf16Little;
        markSize_ = 2;
    } else if (starts("\xFE\xFF")) {
        encoding_ = SettingsEncoding::Utf16Big;
        markSize_ = 2;
    } else if (starts("\xEF\xBB\xBF")) {
        encoding_ = SettingsEncoding::Utf8;
        markSize_ = 3;
    }
    const std::string_view body = file.substr(markSize_);
    if (encoding_ == SettingsEncoding::Utf16Little || encoding_ == SettingsEncoding::Utf16Big) {
        const bool little = encoding_ == SettingsEncoding::Utf16Little;
        for (std::size_t i = 0; i + 1 < body.size(); i += 2) {
            const auto first = static_cast<unsigned char>(body[i]), second = static_cast<unsigned char>(body[i + 1]);
            units_.push_back(static_cast<char16_t>(little ? first | second << 8 : first << 8 | second));
        }
    } else {
        notText_ = NulsIn(body);
        if (notText_) return;
        for (char byte : body) units_.push_back(static_cast<unsigned char>(byte));
    }

    // Lines: each ends at "\r\n", "\r" or "\n".
    int number = 0;
    for (std::size_t start = 0; start < units_.size();) {
        Line line;
        line.number = ++number;
        line.start = start;
        line.end = start;
        while (line.end < units_.size() && !IsLineEnd(units_[line.end])) ++line.end;
        line.next = line.end;
        if (line.next < units_.size() && units_[line.next] == u'\r') ++line.next;
        if (line.next < units_.size() && units_[line.next] == u'\n') ++line.next;
        start = line.next;

        std::size_t from = line.start, to = line.end;
        while (from < to && IsSpace(units_[from])) ++from;
        while (to > from && IsSpace(units_[to - 1])) --to;
        auto trimmed = [&](std::size_t& first, std::size_t& last) {
            while (first < last && IsSpace(units_[first])) ++first;
            while (last > first && IsSpace(units_[last - 1])) --last;
        };
        if (from < to && units_[from] == u'[') {
            std::size_t close = to - 1;
            while (close > from && units_[close] != u']') --close;
            if (close > from) {
                line.kind = Line::Kind::Section;
                line.nameStart = from + 1;
                line.nameEnd = close;
                trimmed(line.nameStart, line.nameEnd);
            }
        }
        if (line.kind != Line::Kind::Section && from < to) {
            line.kind = Line::Kind::Key;
            std::size_t equals = from;
            while (equals < to && units_[equals] != u'=') ++equals;
            line.nameStart = from;
            line.nameEnd = equals;
            trimmed(line.nameStart, line.nameEnd);
            line.hasValue = equals < to;
            if (line.hasValue) {
                line.valueStart = equals + 1;
                line.valueEnd = to;
                trimmed(line.valueStart, line.valueEnd);
            }
        }
        if (line.kind == Line::Kind::Section || sections_.empty())
            sections_.push_back({line.kind == Line::Kind::Section, lines_.size(), lines_.size()});
        lines_.push_back(line);
        sections_.back().last = lines_.size();
    }
}

std::u16string_view SettingsText::Name(const Line& line) const {
    return std::u16string_view(units_).substr(line.nameStart, line.nameEnd - line.nameStart);
}

const SettingsText::Section* SettingsText::ReadSection(std::u16string_view name) const {
    for (const Section& section : sections_) {
        if (section.headed && SameName(Name(lines_[section.first]), name)) return &section;
    }
    return nullptr;
}

const SettingsText::Line* SettingsText::ReadKey(const Section& section, std::u16string_view key) const {
    for (std::size_t i = section.first + 1; i < section.last; ++i) {
        if (lines_[i].kind == Line::Kind::Key && SameName(Name(lines_[i]), key)) return &lines_[i];
    }
    return nullptr;
}

std::string SettingsText::Utf8(std::u16string_view units) const {
    std::string text;
    if (encoding_ == SettingsEncoding::Utf16Little || encoding_ == SettingsEncoding::Utf16Big) {
        for (std::size_t i = 0; i < units.size(); ++i) {
            char32_t c = units[i];
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
                c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
            else if (c >= 0xD800 && c < 0xE000)
                c = 0xFFFD;  // half of a pair
            AppendUtf8(text, c);
        }
        return text;
    }
    for (char16_t unit : units) text += static_cast<char>(unit);
    return encoding_ == SettingsEncoding::CodePage && codePageToUtf8_ ? codePageToUtf8_(text) : text;
}

std::optional<std::string> SettingsText::Value(std::string_view section, std::string_view key) const {
    const Section* read = ReadSection(Units(section));
    const Line* line = read ? ReadKey(*read, Units(key)) : nullptr;
    if (!line || !line->hasValue) return std::nullopt;
    std::u16string_view value = std::u16string_view(units_).substr(line->valueStart, line->valueEnd - line->valueStart);
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return Utf8(value);
}

std::vector<UnusedKey> SettingsText::Unused(const std::vector<std::string_view>& sections) const {
    std::vector<UnusedKey> unused;
    const auto report = [&](UnusedKey::Why why, const Line& line, std::string section, int readLine) {
        const std::u16string_view units(units_);
        const std::string value = line.hasValue ? Utf8(units.substr(line.valueStart, line.valueEnd - line.valueStart)) : "";
        unused.push_back({why, std::move(section), Utf8(Name(line)), value, line.number, readLine});
    };
    const auto isComment = [&](const Line& line) { return IsCommentStart(units_[line.nameStart]); };
    for (const Section& section : sections_) {
        const Line& header = lines_[section.first];
        const auto asked = std::find_if(sections.begin(), sections.end(), [&](std::string_view name) {
            return section.headed && SameName(Name(header), Units(name));
        });
        if (section.headed && asked == sections.end()) continue;
        const Section* read = section.headed ? ReadSection(Units(*asked)) : nullptr;
        const std::string name = section.headed ? Utf8(Name(header)) : "";
        for (std::size_t i = section.headed ? section.first + 1 : section.first; i < section.last; ++i) {
            const Line& line = lines_[i];
            if (line.kind != Line::Kind::Key || line.nameStart == line.nameEnd || isComment(line)) continue;
            if (!section.headed) {
                if (line.hasValue) report(UnusedKey::Why::NoSection, line, "", 0);
            } else if (read != &section) {
                report(UnusedKey::Why::RepeatedSection, line, name, lines_[read->first].number);
            } else if (const Line* first = ReadKey(section, Name(line)); first != &line) {
                report(UnusedKey::Why::RepeatedKey, line, name, first->number);
            } else if (!line.hasValue) {
                report(UnusedKey::Why::NoValue, line, name, 0);
            }
        }
    }
    std::sort(unused.begin(), unused.end(), [](const UnusedKey& a, const UnusedKey& b) { return a.line < b.line; });
    return unused;
}

std::string SettingsText::WithKeys(std::string_view sectionName, const KeyValues& keys) const {
    std::u16string text = units_;
    std::u16string lineEnd = u"\r\n";
    if (!lines_.empty() && lines_.front().next > lines_.front().end)
        lineEnd = text.substr(lines_.front().end, lines_.front().next - lines_.front().end);

    // Edits as (start, length, replacement), made from the end so earlier places hold.
    struct Edit {
        std::size_t start, length;
        std::u16string replacement;
    };
    std::vector<Edit> edits;
    const Section* section = ReadSection(Units(sectionName));
    std::u16string missing;
    if (!section) missing = Units("[" + std::string(sectionName) + "]") + lineEnd;
    for (const auto& keyValue : keys) {
        const std::string& key = keyValue.first;  // a name a lambda can capture (a binding is not, in clang 14)
        const std::u16string value = Units(keyValue.second);
        const Line* line = section ? ReadKey(*section, Units(key)) : nullptr;
        if (!line) {
            missing += Units(key) + u'=' + value + lineEnd;
        } else if (!line->hasValue) {
            edits.push_back({line->nameEnd, 0, u'=' + value});
        } else {
            // Inside the quotes the reader takes off, so that they stay with the spaces around them.
            std::size_t start = line->valueStart, end = line->valueEnd;
            if (end - start >= 2 && (text[start] == u'"' || text[start] == u'\'') && text[end - 1] == text[start]) {
                ++start;
                --end;
            }
            edits.push_back({start, end - start, value});
        }
    }
    if (!missing.empty()) {
        std::size_t at = text.size();
        if (section) {
            // After the section's last key: the comments, blank lines and whatever else follow it stay
            // after it.
            std::size_t last = section->first;
            for (std::size_t i = section->first + 1; i < section->last; ++i) {
                const Line& line = lines_[i];
                if (line.kind == Line::Kind::Key && !IsCommentStart(units_[line.nameStart])) last = i;
            }
            at = lines_[last].next;
        }
        // A last line with no line end gets one before the lines that follow it.
        if (at == text.size() && !text.empty() && !IsLineEnd(text.back())) missing.insert(0, lineEnd);
        edits.push_back({at, 0, missing});
    }
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start > b.start; });
    for (const Edit& edit : edits) text.replace(edit.start, edit.length, edit.replacement);

    std::string file = file_.substr(0, markSize_);
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        switch (encoding_) {
        case SettingsEncoding::CodePage:
        case SettingsEncoding::Utf8: file += low; break;
        case SettingsEncoding::Utf16Little: file += {low, high}; break;
        case SettingsEncoding::Utf16Big: file += {high, low}; break;
        }
    }
    // A UTF-16 file's odd last byte stays.
    const std::size_t odd = encoding_ == SettingsEncoding::Utf16Little || encoding_ == SettingsEncoding::Utf16Big
                                ? (file_.size() - markSize_) % 2
                                : 0;
    return file + file_.substr(file_.size() - odd);
}
