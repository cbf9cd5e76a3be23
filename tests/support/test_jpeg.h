// JPEG pictures made in the tests, as a camera writes them: optionally with an Exif block that
// holds an orientation tag, in either byte order.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/image.h"

namespace tk::testing {

// The Exif block (after its "Exif\0\0") of a first directory holding one orientation entry.
std::vector<std::uint8_t> ExifWithOrientation(int orientation, bool bigEndian);

// The picture as a JPEG of good quality; with `exif` not empty, an APP1 Exif segment holding it
// right after the start.
std::vector<std::uint8_t> EncodeTestJpeg(const Image& picture, const std::vector<std::uint8_t>& exif = {});

}  // namespace tk::testing
