// Windows cursor files (.cur), as TinselkinCursor.tkn is one: an icon directory of type 2 with a
// single image, whose entry carries the hot spot, and the image as a 32-bit BMP DIB (BGRA rows
// bottom to top, then the 1-bit AND mask, rows padded to 32 bits, a set bit meaning see-through).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

namespace tk::art {

constexpr int kMaxCursorSide = 256;

// The bytes of a one-image cursor file. False, with a message in `error`, when the picture is
// empty or larger than 256 pixels a side, or the hot spot lies outside it.
bool BuildCursorFile(const Image& picture, int hotX, int hotY, std::vector<std::uint8_t>& out,
                     std::string& error);

}  // namespace tk::art
