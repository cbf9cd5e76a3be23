#include "cursor_file.h"

namespace tk::art {

namespace {

constexpr std::uint32_t kDirectorySize = 6;
constexpr std::uint32_t kEntrySize = 16;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint16_t kCursorType = 2;
// Without 32-bit alpha (old systems) a pixel this transparent or more is masked out entirely.
constexpr std::uint8_t kMaskBelowAlpha = 128;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

}  // namespace

bool BuildCursorFile(const Image& picture, int hotX, int hotY, std::vector<std::uint8_t>& out,
                     std::string& error) {
    const int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0 || w > kMaxCursorSide || h > kMaxCursorSide ||
        picture.rgba.size() != static_cast<std::size_t>(w) * h * 4) {
        error = "a cursor picture must be between 1 and 256 pixels a side";
        return false;
    }
    if (hotX < 0 || hotY < 0 || hotX >= w || hotY >= h) {
        error = "the hot spot must lie inside the picture";
        return false;
    }
    const std::uint32_t colourBytes = static_cast<std::uint32_t>(w) * h * 4;
    const std::uint32_t maskStride = ((static_cast<std::uint32_t>(w) + 31) / 32) * 4;
    const std::uint32_t maskBytes = maskStride * h;
    const std::uint32_t imageBytes = kInfoHeaderSize + colourBytes + maskBytes;

    out.clear();
    out.reserve(kDirectorySize + kEntrySize + imageBytes);
    // Directory: reserved, type, image count.
    Put16(out, 0);
    Put16(out, kCursorType);
    Put16(out, 1);
    // The one entry: a side of 256 is written as 0; for cursors the planes and bit-count fields
    // hold the hot spot.
    out.push_back(static_cast<std::uint8_t>(w == kMaxCursorSide ? 0 : w));
    out.push_back(static_cast<std::uint8_t>(h == kMaxCursorSide ? 0 : h));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, static_cast<std::uint32_t>(hotX));
    Put16(out, static_cast<std::uint32_t>(hotY));
    Put32(out, imageBytes);
    Put32(out, kDirectorySize + kEntrySize);
    // BITMAPINFOHEADER: the height counts the colour rows and the mask rows together.
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(w));
    Put32(out, static_cast<std::uint32_t>(h) * 2);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, 0);   // uncompressed
    Put32(out, colourBytes + maskBytes);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
            out.push_back(p[3]);
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskStride, 0);
        for (int x = 0; x < w; ++x) {
            const std::uint8_t alpha = picture.rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3];
            if (alpha < kMaskBelowAlpha) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return true;
}

}  // namespace tk::art
