// Photos as a camera or a phone stores them: the sensor's rows as read, and a tag in the picture's
// Exif block that says which way up they are shown. A picture without the tag, or with one that
// cannot be read, is shown as stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/image.h"

namespace tk {

// The Exif orientation of JPEG bytes, 1 to 8: 1 as stored; 2 mirrored; 3 turned half round; 4
// upside down; 5 mirrored along the main diagonal; 6 turned a quarter clockwise to show; 7
// mirrored along the other diagonal; 8 turned a quarter anticlockwise. 1 wherever the bytes hold
// no readable tag: not a JPEG, no Exif block, an offset that points outside it, a loop of
// directories, a value out of range. Only the bytes before the picture's data are read.
int ExifOrientation(const std::uint8_t* bytes, std::size_t size);
inline int ExifOrientation(const std::vector<std::uint8_t>& bytes) {
    return ExifOrientation(bytes.data(), bytes.size());
}

// The picture the right way up for an orientation of 1 to 8 (any other value leaves it as it is);
// 5 to 8 swap its width and height.
Image OrientImage(const Image& stored, int orientation);

}  // namespace tk
