// Reading Windows cursor files (.cur), the format of TinselkinCursor.tkn: an icon directory of
// type 2 whose entries carry a hot spot each, every entry's image a BMP DIB (colour rows bottom to
// top, then the 1-bit AND mask) or a whole PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

namespace tk {

// No side of a cursor picture may be larger than this.
constexpr int kMaxCursorSide = 256;
// The game needs one good picture: after this many distinct images have failed to decode, the
// rest of the file's entries (a directory may list 65,535) are not tried.
constexpr std::size_t kMaxCursorImagesTried = 16;
// Files larger than this are not read at all.
constexpr std::size_t kMaxCursorFileBytes = 4 * 1024 * 1024;

// Decodes the cursor file's best picture to straight RGBA with its hot spot: the largest entry no
// more than 64 pixels a side, else the smallest larger one; when that entry's image does not
// decode the next best is tried, each distinct image at most once. BMP images of 1, 4, 8 (with a
// palette), 24 and 32 bits a pixel are read; a set AND-mask bit makes a pixel see-through, except
// in 32-bit images with an alpha channel, whose alpha is used. A hot spot outside the picture is
// moved onto its nearest pixel. False, with the outputs untouched, when the bytes are not a
// well-formed cursor file or no entry decodes.
bool DecodeCursorFile(const std::vector<std::uint8_t>& bytes, Image& picture, int& hotX, int& hotY);

// Reads and decodes a cursor file from disk; false when it is missing, too large or broken.
bool LoadCursorFile(const std::string& path, Image& picture, int& hotX, int& hotY);

}  // namespace tk
