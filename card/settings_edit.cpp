#include "card/settings_edit.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace {

enum class Encoding { Bytes, Utf16Little, Utf16Big };

// The file as code units: bytes, or UTF-16 units read in the file's byte order. What comes before
// them (the byte-order mark) and after them (a UTF-16 file's odd last byte) is kept as it is.
struct Units {
    Encoding encoding = Encoding::Bytes;
    std::string_view mark, odd;
    std::u16string text;
};

Units Decode(std::string_view file) {
    Units units;
    auto starts = [&](std::string_view mark) { return file.substr(0, mark.size()) == mark; };
    if (starts("\xFF\xFE")) units.encoding = Encoding::Utf16Little;
    if (starts("\xFE\xFF")) units.encoding = Encoding::Utf16Big;
    if (units.encoding == Encoding::Bytes) {
        // UTF-8's mark is no part of the first line.
        if (starts("\xEF\xBB\xBF")) units.mark = file.substr(0, 3);
        for (char byte : file.substr(units.mark.size())) units.text.push_back(static_cast<unsigned char>(byte));
        return units;
    }
    units.mark = file.substr(0, 2);
    const std::string_view body = file.substr(2);
    const bool little = units.encoding == Encoding::Utf16Little;
    for (std::size_t i = 0; i + 1 < body.size(); i += 2) {
        const auto first = static_cast<unsigned char>(body[i]), second = static_cast<unsigned char>(body[i + 1]);
        units.text.push_back(static_cast<char16_t>(little ? first | second << 8 : first << 8 | second));
    }
    units.odd = body.substr(body.size() - body.size() % 2);
    return units;
}

std::string Encode(const Units& units) {
    std::string file(units.mark);
    for (char16_t unit : units.text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        switch (units.encoding) {
        case Encoding::Bytes: file += low; break;
        case Encoding::Utf16Little: file += {low, high}; break;
        case Encoding::Utf16Big: file += {high, low}; break;
        }
    }
    return file += units.odd;
}

std::u16string Units16(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; }

std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// ASCII letters without regard to case, as the profile API compares names.
bool SameName(std::u16string_view a, std::u16string_view b) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) {
               return lower(x) == lower(y);
           });
}

// One line: where it starts, where its text ends (before "\r\n" or "\n") and where the next starts.
struct Line {
    std::size_t start, end, next;
};

std::vector<Line> Lines(const std::u16string& text) {
    std::vector<Line> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t feed = text.find(u'\n', start);
        const std::size_t next = feed == std::u16string::npos ? text.size() : feed + 1;
        std::size_t end = feed == std::u16string::npos ? text.size() : feed;
        if (end > start && text[end - 1] == u'\r') --end;
        lines.push_back({start, end, next});
        start = next;
    }
    return lines;
}

// The name of a "[name]" line; none for any other line.
std::optional<std::u16string_view> SectionName(std::u16string_view line) {
    line = Trimmed(line);
    if (line.empty() || line.front() != u'[') return std::nullopt;
    const std::size_t close = line.rfind(u']');
    if (close == std::u16string_view::npos) return std::nullopt;
    return Trimmed(line.substr(1, close - 1));
}

bool IsKeyLine(std::u16string_view line) {
    line = Trimmed(line);
    return !line.empty() && line.front() != u';' && line.find(u'=') != std::u16string_view::npos;
}

}  // namespace

std::string WithSectionKeys(std::string_view file, std::string_view section,
                            const std::vector<std::pair<std::string, std::string>>& keys) {
    Units units = Decode(file);
    std::u16string& text = units.text;
    const std::vector<Line> lines = Lines(text);
    auto lineText = [&](const Line& line) { return std::u16string_view(text).substr(line.start, line.end - line.start); };

    std::u16string lineEnd = u"\r\n";
    if (!lines.empty() && lines.front().next > lines.front().end) {
        lineEnd = text.substr(lines.front().end, lines.front().next - lines.front().end);
    }

    // Edits as (start, length, replacement), applied from the file's end so earlier places hold.
    struct Edit {
        std::size_t start, length;
        std::u16string replacement;
    };
    std::vector<Edit> edits;
    const auto header = std::find_if(lines.begin(), lines.end(), [&](const Line& line) {
        const auto name = SectionName(lineText(line));
        return name && SameName(*name, Units16(section));
    });
    std::u16string missing;
    if (header == lines.end()) {
        missing = Units16("[" + std::string(section) + "]") + lineEnd;
    }
    // The section's lines, and the last of them that holds a key (the header when none does): the
    // comments, blank lines and whatever else follow it stay after it.
    auto last = header;
    auto end = header == lines.end() ? lines.end() : header + 1;
    while (end != lines.end() && !SectionName(lineText(*end))) {
        if (IsKeyLine(lineText(*end))) last = end;
        ++end;
    }
    for (const auto& keyValue : keys) {
        const std::string& key = keyValue.first;  // a name a lambda can capture (a binding is not, in clang 14)
        const std::string& value = keyValue.second;
        const auto found = header == lines.end() ? end : std::find_if(header + 1, end, [&](const Line& line) {
            const std::u16string_view content = lineText(line);
            const std::size_t equals = content.find(u'=');
            return equals != std::u16string_view::npos && SameName(Trimmed(content.substr(0, equals)), Units16(key));
        });
        if (found == end) {
            missing += Units16(key + "=" + value) + lineEnd;
            continue;
        }
        // The value goes where the old one began, after the '=' and the spaces that follow it.
        const std::u16string_view content = lineText(*found);
        std::size_t valueStart = content.find(u'=') + 1;
        while (valueStart < content.size() && IsSpace(content[valueStart])) ++valueStart;
        edits.push_back({found->start + valueStart, content.size() - valueStart, Units16(value)});
    }
    if (!missing.empty()) {
        std::size_t at = text.size();
        if (header != lines.end()) at = last->next;
        // A file whose last line has no line end gets one before the lines that follow it.
        if (at == text.size() && !text.empty() && text.back() != u'\n') missing.insert(0, lineEnd);
        edits.push_back({at, 0, missing});
    }
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start > b.start; });
    for (const Edit& edit : edits) text.replace(edit.start, edit.length, edit.replacement);
    return Encode(units);
}
