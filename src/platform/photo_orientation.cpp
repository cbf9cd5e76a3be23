#include "platform/photo_orientation.h"

#include <cstring>

namespace tk {

namespace {

std::uint16_t Load16(const std::uint8_t* p, bool big) {
    return big ? static_cast<std::uint16_t>((p[0] << 8) | p[1])
               : static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Load32(const std::uint8_t* p, bool big) {
    return big ? (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
                     (static_cast<std::uint32_t>(p[2]) << 8) | p[3]
               : static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                     (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;

// The orientation in a TIFF block (the Exif block after its "Exif\0\0"): the first directory's
// entry for the tag. The first directory is all a camera writes it in.
int TiffOrientation(const std::uint8_t* tiff, std::size_t size) {
    if (size < 8) return 1;
    bool big;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        big = false;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        big = true;
    else
        return 1;
    if (Load16(tiff + 2, big) != 42) return 1;
    const std::uint64_t directory = Load32(tiff + 4, big);
    if (directory + 2 > size) return 1;
    const std::uint16_t entries = Load16(tiff + directory, big);
    // Each entry is 12 bytes; a count past the block's end is cut to what is there.
    const std::uint64_t room = (size - directory - 2) / 12;
    const std::uint64_t count = entries < room ? entries : room;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = tiff + directory + 2 + 12 * i;
        if (Load16(entry, big) != kOrientationTag) continue;
        if (Load16(entry + 2, big) != kShortType || Load32(entry + 4, big) != 1) return 1;
        const int value = Load16(entry + 8, big);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

}  // namespace

int ExifOrientation(const std::uint8_t* bytes, std::size_t size) {
    if (bytes == nullptr || size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return 1;
    std::size_t at = 2;
    // The markers before the picture's data, each with its length; a handful in any real photo.
    for (int markers = 0; markers < 256 && at + 4 <= size; ++markers) {
        if (bytes[at] != 0xFF) return 1;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill bytes before a marker
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;  // the picture's data, or its end: no tag
        const std::size_t length = (static_cast<std::size_t>(bytes[at + 2]) << 8) | bytes[at + 3];
        if (length < 2 || at + 2 + length > size) return 1;
        const std::uint8_t* segment = bytes + at + 4;
        const std::size_t segmentSize = length - 2;
        if (marker == 0xE1 && segmentSize >= 6 && std::memcmp(segment, "Exif\0\0", 6) == 0)
            return TiffOrientation(segment + 6, segmentSize - 6);
        at += 2 + length;
    }
    return 1;
}

Image OrientImage(const Image& stored, int orientation) {
    if (orientation < 2 || orientation > 8 || stored.Empty()) return stored;
    const int w = stored.width, h = stored.height;
    const bool turned = orientation >= 5;
    Image shown;
    shown.width = turned ? h : w;
    shown.height = turned ? w : h;
    shown.rgba.resize(stored.rgba.size());
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            // The stored pixel each shown one comes from.
            int sx = x, sy = y;
            switch (orientation) {
                case 2:
                    sx = w - 1 - x;
                    break;
                case 3:
                    sx = w - 1 - x, sy = h - 1 - y;
                    break;
                case 4:
                    sy = h - 1 - y;
                    break;
                case 5:
                    sx = y, sy = x;
                    break;
                case 6:
                    sx = y, sy = h - 1 - x;
                    break;
                case 7:
                    sx = w - 1 - y, sy = h - 1 - x;
                    break;
                case 8:
                    sx = w - 1 - y, sy = x;
                    break;
            }
            std::memcpy(&shown.rgba[(static_cast<std::size_t>(y) * shown.width + x) * 4],
                        &stored.rgba[(static_cast<std::size_t>(sy) * w + sx) * 4], 4);
        }
    }
    return shown;
}

}  // namespace tk
