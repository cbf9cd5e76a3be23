// Text with SDL_ttf on the faces font_files finds. Only SDL_ttf's own surfaces are used, so no
// video subsystem is needed: the headless tests draw text exactly as the game does.
#include "platform/text_render.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/font_files.h"

namespace tk {

struct FontFace {
    TTF_Font* font = nullptr;
    std::string family;  // the family of the face we settled on
    int points = 0;
    int pixels = 0;
    bool settleDpiOnUse = false;

    ~FontFace() {
        // SDL_ttf is started once and never shut down, so closing is always allowed.
        if (font) TTF_CloseFont(font);
    }
};

namespace {

constexpr int kFallbackDpi = 96;

bool StartTtf() {
    // Once per run; a failed start is retried on the next font.
    static bool started = false;
    if (!started) started = TTF_Init() == 0;
    return started;
}

int PixelHeight(int points, int dpi) {
    return static_cast<int>(std::lround(points * static_cast<double>(dpi) / 72.0));
}

// A font whose dpi waits for the display settles it the first time it draws or measures: the
// fonts are loaded before the screen opens, the text is built after.
TTF_Font* Ready(const Font& font) {
    if (!font.face || !font.face->font) return nullptr;
    FontFace& face = *font.face;
    if (face.settleDpiOnUse) {
        face.settleDpiOnUse = false;
        const int pixels = PixelHeight(face.points, DisplayDpi());
        if (pixels > 0 && pixels != face.pixels && TTF_SetFontSize(face.font, pixels) == 0)
            face.pixels = pixels;
    }
    return face.font;
}

struct ClipBox {
    int left, top, right, bottom;  // right and bottom exclusive
};

// Lays the rendered coverage over the canvas: each pixel mixes the text colour into what is
// there by the glyph's alpha, so anti-aliased edges blend into the background.
void Composite(Image& canvas, SDL_Surface* text, int x, int y, ClipBox box) {
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    box.right = std::min(box.right, canvas.width);
    box.bottom = std::min(box.bottom, canvas.height);
    const int fromCol = std::max(0, box.left - x), toCol = std::min(text->w, box.right - x);
    const int fromRow = std::max(0, box.top - y), toRow = std::min(text->h, box.bottom - y);
    if (fromCol >= toCol || fromRow >= toRow) return;
    if (SDL_MUSTLOCK(text)) SDL_LockSurface(text);
    const SDL_PixelFormat* format = text->format;
    const bool argb = format->format == SDL_PIXELFORMAT_ARGB8888;
    for (int row = fromRow; row < toRow; ++row) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(text->pixels) + row * text->pitch);
        std::uint8_t* target =
            &canvas.rgba[(static_cast<std::size_t>(y + row) * canvas.width + x + fromCol) * 4];
        for (int col = fromCol; col < toCol; ++col, target += 4) {
            const std::uint32_t pixel = source[col];
            Uint8 r, g, b, a;
            if (argb) {
                a = pixel >> 24, r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            } else {
                SDL_GetRGBA(pixel, format, &r, &g, &b, &a);
            }
            if (a == 0) continue;
            BlendPixel(target, r, g, b, a);
        }
    }
    if (SDL_MUSTLOCK(text)) SDL_UnlockSurface(text);
}

void DrawLine(Image& canvas, TTF_Font* font, double x, int y, const std::string& text, Colour colour,
              ClipBox box) {
    if (text.empty() || canvas.Empty()) return;
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{colour.r, colour.g, colour.b, colour.a});
    if (!surface) return;
    Composite(canvas, surface, static_cast<int>(std::floor(x + 0.5)), y, box);
    SDL_FreeSurface(surface);
}

int MeasureLine(TTF_Font* font, const std::string& text) {
    if (text.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Length of the UTF-8 character that starts with this byte (1 for a stray continuation byte).
std::size_t CharLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Where the first `count` whole characters of `rest` end (its end when it has fewer). `ends` keeps
// the ends found so far, from ends[0] = 0, so each character is stepped over once.
std::size_t CharactersEnd(std::string_view rest, std::vector<std::size_t>& ends, std::size_t count) {
    while (ends.size() <= count && ends.back() < rest.size()) {
        const std::size_t at = ends.back();
        ends.push_back(std::min(rest.size(), at + CharLength(static_cast<unsigned char>(rest[at]))));
    }
    return ends[std::min(count, ends.size() - 1)];
}

// The bytes of `rest` that go on the next line when a word is broken: the most whole characters no
// wider than `width`, and at least one. `fits` says that all of `rest` is no wider. A text grows no
// narrower as characters are added, so the count is found by doubling and then halving: only texts
// about a line long are measured, and a word of any length costs time in proportion to it.
std::size_t BreakWord(TTF_Font* font, std::string_view rest, int width, bool& fits) {
    std::vector<std::size_t> ends{0};
    const auto tooWide = [&](std::size_t count) {
        return MeasureLine(font, std::string(rest.substr(0, CharactersEnd(rest, ends, count)))) > width;
    };
    fits = false;
    std::size_t taken = 1;  // characters known to go on the line (the first goes however wide)
    std::size_t over = 2;   // characters to try next; after the doubling, a count known too wide
    for (;;) {
        if (CharactersEnd(rest, ends, over) == rest.size()) {
            if (!tooWide(over)) {
                fits = true;
                return rest.size();
            }
            over = ends.size() - 1;
            break;
        }
        if (tooWide(over)) break;
        taken = over;
        over *= 2;
    }
    while (over - taken > 1) {
        const std::size_t middle = taken + (over - taken) / 2;
        (tooWide(middle) ? over : taken) = middle;
    }
    return CharactersEnd(rest, ends, taken);
}

// The first `maxLines` lines of at most `width` pixels: words kept whole where they fit, a word
// wider than the box broken between characters. The lines after those are never worked out.
std::vector<std::string> WrapLines(TTF_Font* font, const std::string& text, int width, std::size_t maxLines) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size() && lines.size() < maxLines) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        start = end + 1;

        std::string line;
        bool lineHasWord = false;
        std::size_t pos = 0;
        while (pos < paragraph.size() && lines.size() < maxLines) {
            if (paragraph[pos] == ' ') {
                ++pos;
                continue;
            }
            std::size_t wordEnd = paragraph.find(' ', pos);
            if (wordEnd == std::string::npos) wordEnd = paragraph.size();
            const std::string_view word = std::string_view(paragraph).substr(pos, wordEnd - pos);
            pos = wordEnd;
            if (lineHasWord) {
                std::string joined = line + " ";
                joined += word;
                if (MeasureLine(font, joined) <= width) {
                    line = std::move(joined);
                    continue;
                }
                lines.push_back(line);
                line.clear();
                lineHasWord = false;
            }
            std::size_t from = 0;  // what is left of the word starts here
            bool fits = MeasureLine(font, std::string(word)) <= width;
            while (!fits && lines.size() < maxLines) {
                const std::size_t cut = BreakWord(font, word.substr(from), width, fits);
                if (fits) break;
                lines.emplace_back(word.substr(from, cut));
                from += cut;
            }
            line = std::string(word.substr(from));
            lineHasWord = !line.empty();
        }
        lines.push_back(line);
        if (end == text.size()) break;
    }
    if (lines.size() > maxLines) lines.resize(maxLines);
    return lines;
}

}  // namespace

int DisplayDpi() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return kFallbackDpi;
    float diagonal = 0, horizontal = 0, vertical = 0;
    if (SDL_GetDisplayDPI(0, &diagonal, &horizontal, &vertical) != 0) return kFallbackDpi;
    const int dpi = static_cast<int>(std::lround(vertical));
    return dpi > 0 ? dpi : kFallbackDpi;
}

bool LoadFont(Font& font, const std::string& family, int points, bool bold, int dpi) {
    font.face.reset();
    if (points <= 0 || !StartTtf()) return false;
    FaceFile file;
    if (!FindFaceOrFallback(family, file)) return false;
    auto face = std::make_shared<FontFace>();
    face->points = points;
    face->settleDpiOnUse = dpi <= 0;
    face->pixels = PixelHeight(points, dpi > 0 ? dpi : DisplayDpi());
    face->font = TTF_OpenFontIndex(file.path.c_str(), std::max(face->pixels, 1), file.index);
    if (!face->font) return false;
    face->family = file.family;
    // A face already as heavy as bold is drawn as it is; a lighter one is emboldened.
    TTF_SetFontStyle(face->font, bold && !file.heavy ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    TTF_SetFontHinting(face->font, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(face->font, 1);
    font.face = std::move(face);
    return true;
}

std::string FontFamily(const Font& font) {
    return font.face ? font.face->family : std::string();
}

int FontPixelHeight(const Font& font) {
    return Ready(font) ? font.face->pixels : 0;
}

int TextWidth(const Font& font, const std::string& text) {
    TTF_Font* ttf = Ready(font);
    return ttf ? MeasureLine(ttf, text) : 0;
}

void DrawText(Image& canvas, const Font& font, double x, int y, const std::string& text, Colour colour) {
    TTF_Font* ttf = Ready(font);
    if (!ttf) return;
    DrawLine(canvas, ttf, x, y, text, colour, {0, 0, canvas.width, canvas.height});
}

void DrawParagraph(Image& canvas, const Font& font, int left, int top, int width, int height,
                   const std::string& text, Colour colour) {
    TTF_Font* ttf = Ready(font);
    if (!ttf || width <= 0 || height <= 0 || text.empty()) return;
    const ClipBox box{left, top, left + width, top + height};
    const int lineSkip = std::max(TTF_FontLineSkip(ttf), 1);
    // Lines that would start below the box are cut off.
    const auto maxLines = static_cast<std::size_t>((height + lineSkip - 1) / lineSkip);
    int y = top;
    for (const std::string& line : WrapLines(ttf, text, width, maxLines)) {
        DrawLine(canvas, ttf, left + (width - MeasureLine(ttf, line)) / 2.0, y, line, colour, box);
        y += lineSkip;
    }
}

}  // namespace tk
