// Text drawn into pictures with a loaded font: one line, or a paragraph wrapped and centred in a
// box. Measuring and drawing use the same metrics, so a measured width is what gets drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/image.h"

namespace tk {

struct FontFace;  // the loaded face, owned by the text renderer

struct Font {
    std::shared_ptr<FontFace> face;  // empty when the font could not be loaded
};

struct Colour {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// The display's vertical dots per inch, 96 when it cannot tell (no screen yet, or a display
// that reports no size).
int DisplayDpi();
// Give LoadFont this dpi to size the font with the display's dpi when it is first used.
constexpr int kDpiOfDisplayAtFirstUse = 0;
// A font of the named family (the nearest heavy sans when the family is missing) at a size in
// points, as pixels at the given dpi (height = points x dpi / 72, rounded). False when no face
// could be opened at all; the font then draws nothing and measures 0.
bool LoadFont(Font& font, const std::string& family, int points, bool bold, int dpi);
// The family of the face the font uses, empty when it is not loaded.
std::string FontFamily(const Font& font);
// The character height in pixels, 0 when the font is not loaded.
int FontPixelHeight(const Font& font);
// The width of one line of UTF-8 text, in pixels, rounded.
int TextWidth(const Font& font, const std::string& text);
// One line with the top-left corner of its layout box at (x, y); x may be fractional for centring.
void DrawText(Image& canvas, const Font& font, double x, int y, const std::string& text, Colour colour);
// Words wrapped into the box, each line centred, lines from the top, cut at the box's edges.
void DrawParagraph(Image& canvas, const Font& font, int left, int top, int width, int height,
                   const std::string& text, Colour colour);

}  // namespace tk
