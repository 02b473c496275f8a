/*
 * Cuts one short piece out of a text by byte offset.
 */
#include "effects/typewriter_piece.h"

#include "framework/full_width.h"

std::string TypewriterPiece(std::string_view fullWidthText, std::size_t start, bool keepFullWidth) {
    // Past the end gives an empty piece; substr would throw for a start beyond size().
    if (start >= fullWidthText.size()) return {};
    const std::string_view piece = fullWidthText.substr(start, kTypewriterPieceBytes);
    return keepFullWidth ? std::string(piece) : framework::ToHalfWidth(piece);
}
