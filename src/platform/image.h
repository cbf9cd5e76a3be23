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

// The largest picture the decoders accept. The game's pictures are drawn for a 1920 x 1080 screen
// and shown at most at a desktop's size; eight times that area (a 4K or 5K drawing) is more than
// it can ever use. A header that claims more is refused before any pixel is allocated, so a tiny
// file cannot ask for gigabytes. The side cap keeps every size sum of the screen fitting in an int.
constexpr int kMaxPictureSide = 16384;
constexpr std::uint64_t kMaxPicturePixels = 4096 * 4096;  // 64 MB as RGBA

// A decoder's size limits; a caller that knows its picture is small passes tighter ones.
struct PictureLimits {
    std::uint64_t maxSide = kMaxPictureSide;
    std::uint64_t maxPixels = kMaxPicturePixels;
};

// Whether a decoder may make a picture of this size: neither side 0 nor past the limits.
inline bool PictureSizeAllowed(std::uint64_t width, std::uint64_t height, const PictureLimits& limits = {}) {
    return width > 0 && height > 0 && width <= limits.maxSide && height <= limits.maxSide &&
           width * height <= limits.maxPixels;
}

// A width x height picture filled with one colour.
Image BlankImage(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);

// A smooth resize: each output pixel is a tent-weighted average of the source pixels under it
// (a wide tent when shrinking, so no detail is skipped; bilinear when growing). Alpha is
// premultiplied while averaging so see-through pixels do not darken the edges.
Image ResizeImage(const Image& source, int width, int height);

// The (x, y, regionWidth, regionHeight) region of the source resized to width x height, parts
// outside it black: what CopyRegion(ResizeImage(source, width, height), ...) gives, pixel for
// pixel, but only the region is ever made, so a huge resize cropped to a screen costs a screen.
Image ResizeRegion(const Image& source, int width, int height, int x, int y, int regionWidth,
                   int regionHeight);

// The fast, blocky resize: each output pixel is the source pixel under its centre.
Image ResizeImageNearest(const Image& source, int width, int height);

// A width x height picture showing the source from (x, y) on; parts outside it are black.
Image CopyRegion(const Image& source, int x, int y, int width, int height);

// The rectangle (x, y, width, height) of a picture, clamped to it.
Image CropImage(const Image& source, int x, int y, int width, int height);

// Sprites without alpha show pure black as see-through and everything else fully opaque.
void KeyOutPureBlack(Image& image);

// Lays a colour over one RGBA pixel by `alpha` (0-255): each channel moves toward the colour by
// alpha / 255, rounded to nearest, and the pixel's alpha becomes the colour's laid over its own,
// so an opaque pixel stays opaque and alpha 0 leaves the pixel as it was. Text, the pictures in
// the labels and the headless screen all mix through here, so they round alike.
inline void BlendPixel(std::uint8_t* pixel, int r, int g, int b, int alpha) {
    const int keep = 255 - alpha;
    pixel[0] = static_cast<std::uint8_t>((r * alpha + pixel[0] * keep + 127) / 255);
    pixel[1] = static_cast<std::uint8_t>((g * alpha + pixel[1] * keep + 127) / 255);
    pixel[2] = static_cast<std::uint8_t>((b * alpha + pixel[2] * keep + 127) / 255);
    pixel[3] = static_cast<std::uint8_t>(alpha + (pixel[3] * keep + 127) / 255);
}

}  // namespace tk
