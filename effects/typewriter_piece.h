#pragma once
// How the typewriter cuts its text: in full width every character but a single-byte control
// character takes two bytes, so the text is cut two bytes at a time.

#include <cstddef>
#include <string>
#include <string_view>

constexpr std::size_t kTypewriterPieceBytes = 2;

// The piece of a full-width text that starts at byte `start`: two bytes (fewer at the end), back in
// half width unless keepFullWidth. A lone single-byte control character shifts the cut by one byte.
std::string TypewriterPiece(std::string_view fullWidthText, std::size_t start, bool keepFullWidth);
