/*
 * Turns the practice client's records into space-separated key=value lines and reads such lines
 * back. ParseLogLine takes the first word as the kind and finds the rest by key through FieldValue
 * and NumberField, so the order of the keys is free. The spellings are shared by habit only: a key
 * renamed in a formatter must be renamed in the parser too.
 */
#include "tools/practice/practice_log.h"

#include <charconv>

namespace practice {
namespace {

constexpr char kNoCard[] = "none";

// The value of "key=" among space-separated fields.
std::optional<std::string_view> FieldValue(std::string_view line, std::string_view key) {
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t end = line.find(' ', at);
        if (end == std::string_view::npos) end = line.size();
        const std::string_view field = line.substr(at, end - at);
        // The length test comes first so that field[key.size()] exists. The '=' test keeps a key
        // from matching a longer one that begins with it. The first match wins, and "card=" gives
        // an empty text, not none.
        if (field.size() > key.size() && field.substr(0, key.size()) == key && field[key.size()] == '=')
            return field.substr(key.size() + 1);
        at = end + 1;
    }
    return std::nullopt;
}

template <typename Number>
std::optional<Number> NumberField(std::string_view line, std::string_view key) {
    const auto text = FieldValue(line, key);
    if (!text) return std::nullopt;
    Number value{};
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // from_chars reports overflow as an error but stops quietly at a foreign character: "87x"
    // reads as 87 with end at the x, hence the second test.
    if (error != std::errc() || end != text->data() + text->size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

std::string FormatStartLine(int cycleMs) { return "start cycle_ms=" + std::to_string(cycleMs) + "\r\n"; }

std::string FormatLockLine(const Lock& lock) {
    return std::string("lock card=") + CardName(lock.card) + " shown_ms=" + std::to_string(lock.shownMs) +
           " cycle_ms=" + std::to_string(lock.cycleMs) +
           " at_press=" + (lock.onScreenAtPress ? CardName(*lock.onScreenAtPress) : kNoCard) +
           " key_ms=" + std::to_string(lock.keyToLockMs) + "\r\n";
}

std::string FormatEndLine(int cycleMs) { return "end cycle_ms=" + std::to_string(cycleMs) + "\r\n"; }

std::optional<LogEvent> ParseLogLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    const std::size_t space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    const auto cycleMs = NumberField<int>(line, "cycle_ms");
    if (!cycleMs) return std::nullopt;

    LogEvent event;
    event.cycleMs = *cycleMs;
    // A new LogEvent is already a Start. The lock fields keep their defaults for start and end, so
    // callers must look at kind before card.
    if (word == "start") return event;
    if (word == "end") {
        event.kind = LogEvent::Kind::End;
        return event;
    }
    if (word != "lock") return std::nullopt;
    const auto card = FieldValue(line, "card");
    const auto shownMs = NumberField<std::int64_t>(line, "shown_ms");
    const auto atPress = FieldValue(line, "at_press");
    const auto keyToLockMs = NumberField<std::int64_t>(line, "key_ms");
    if (!card || !shownMs || !CardFromName(*card) || !atPress || !keyToLockMs) return std::nullopt;
    // "none" passes here but is no card, and line by line the parser relies on CardFromName giving
    // nothing for it to leave onScreenAtPress empty.
    if (*atPress != kNoCard && !CardFromName(*atPress)) return std::nullopt;
    event.kind = LogEvent::Kind::Lock;
    event.card = *CardFromName(*card);
    event.shownMs = *shownMs;
    event.onScreenAtPress = CardFromName(*atPress);
    event.keyToLockMs = *keyToLockMs;
    return event;
}

}  // namespace practice
