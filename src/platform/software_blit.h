// Drawing straight into a 32-bit framebuffer, for machines where no GPU does it for us. A sprite
// is prepared once per size and opacity (premultiplied, in the framebuffer's byte order), so
// drawing it is a tight copy or blend of rows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/image.h"

namespace tk {

// Where red, green and blue sit in a 32-bit pixel (bit shifts 0, 8 or 16); the top byte is
// alpha or unused.
struct PixelLayout {
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
};

struct Framebuffer {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // bytes from one row to the next
};

struct BlitSource {
    std::vector<std::uint32_t> pixels;  // premultiplied, alpha in the top byte
    int width = 0;
    int height = 0;
    bool replace = false;  // an opaque copy: the rows are copied as they are
};

// Rows of 32-bit pixels in the framebuffer's layout: a prepared picture or a part of a packed one.
struct BlitView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;        // pixels from one row to the next
    bool replace = false;  // copied with alpha made opaque; otherwise premultiplied and blended
};

// The picture ready to draw: blended at an opacity (0-255), or, with replace, copied with its
// alpha ignored.
BlitSource PrepareBlit(const Image& image, PixelLayout layout, int opacity, bool replace);
// The same from a packed picture's (x, y, width, height) part; `stride` pixels a row.
BlitSource PreparePackedBlit(const std::uint32_t* packed, int stride, int x, int y, int width, int height,
                             PixelLayout layout, int opacity, bool replace);
void Blit(Framebuffer& target, const BlitSource& source, int x, int y);
void Blit(Framebuffer& target, const BlitView& source, int x, int y);

// A rectangle of a picture, in its pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
// A rectangle of the picture that is opaque all over, so that whatever it is drawn over never
// shows there: the opaque run of the middle row through the middle pixel, grown up and down
// while every pixel of it stays opaque, or the same from the middle column grown sideways,
// whichever is larger (for a card with rounded corners, all of it but the corners' rows). All
// of a copied picture; empty when the middle pixel is not opaque.
PixelRect OpaqueInterior(const BlitView& view);

// What packing found out about a picture.
struct PackedTraits {
    bool uniform = true;  // every pixel the same
    bool plain = true;    // every pixel opaque, or see-through and black
};
// Turns the picture's RGBA bytes, in place, into 32-bit pixels in the framebuffer's layout with
// straight alpha in the top byte, so that no second copy is made. With keyBlack, pure black
// becomes see-through and everything else opaque first.
PackedTraits PackInPlace(Image& image, PixelLayout layout, bool keyBlack);
// A packed picture's (x, y, width, height) part as RGBA again, exactly as it was packed.
Image UnpackRegion(const std::uint32_t* packed, int stride, int x, int y, int width, int height,
                   PixelLayout layout);
// One colour (already in the framebuffer's layout) over a rectangle at an opacity.
void BlendFill(Framebuffer& target, int x, int y, int width, int height, std::uint32_t colour, int alpha);

}  // namespace tk
