// Pictures as plain pixel buffers: 8-bit RGBA, rows top to bottom, no padding.
#pragma once

#include <cstdint>
#include <vector>

namespace tk {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    bool Empty() const { return width <= 0 || height <= 0; }
};

// A width x height picture filled with one colour.
Image BlankImage(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                 std::uint8_t a = 255);

// A smooth resize: each output pixel is a tent-weighted average of the source pixels under it
// (a wide tent when shrinking, so no detail is skipped; bilinear when growing). Alpha is
// premultiplied while averaging so see-through pixels do not darken the edges.
Image ResizeImage(const Image& source, int width, int height);

// The fast, blocky resize: each output pixel is the source pixel under its centre.
Image ResizeImageNearest(const Image& source, int width, int height);

// A width x height picture showing the source from (x, y) on; parts outside it are black.
Image CopyRegion(const Image& source, int x, int y, int width, int height);

// The rectangle (x, y, width, height) of a picture, clamped to it.
Image CropImage(const Image& source, int x, int y, int width, int height);

// Sprites without alpha show pure black as see-through and everything else fully opaque.
void KeyOutPureBlack(Image& image);

}  // namespace tk
