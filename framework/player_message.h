#pragma once
// What the tool tells the player of a failure, apart from how it is shown (framework/runtime.h shows
// it), so that portable units may word their own.

#include <cstdint>
#include <string>

namespace framework {

// Chinese first, English below. Each language says what happened and what to do about it; the
// subject (a file's path, a setting) has a line of its own under each "what", and the system's words
// for its error, when there is one, close the message. The words are UTF-8, as every text of the
// tool is written in its sources.
struct PlayerMessage {
    std::string chineseWhat, chineseAdvice;
    std::string englishWhat, englishAdvice;
    std::wstring subject;
    std::uint32_t systemError = 0;  // ERROR_SUCCESS: none
};

}  // namespace framework
