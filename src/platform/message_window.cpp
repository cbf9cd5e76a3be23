#include "platform/message_window.h"

#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/quit_signals.h"

namespace tk {

namespace {

// The menus' face and the size of their texts.
constexpr const char* kFamily = "Arial Black";
constexpr int kPoints = 14;
constexpr const char* kOk = "OK";

// The menu panel's colours: white text on its red, framed in its gold.
constexpr Colour kRed{191, 4, 0}, kDeepRed{150, 6, 4}, kDarkRed{74, 10, 8};
constexpr Colour kGold{240, 195, 90}, kDeepGold{200, 146, 44}, kPaleGold{255, 238, 184};
constexpr Colour kWhite{255, 255, 255};

std::size_t CharEnd(const std::string& s, std::size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return std::min(at + length, s.size());
}

// Words kept whole where they fit; a word wider than the column broken between characters.
std::vector<std::string> Wrap(const Font& font, const std::string& text, int width) {
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph)) {
        std::istringstream words(paragraph);
        std::string word, line;
        while (words >> word) {
            const std::string joined = line.empty() ? word : line + " " + word;
            if (TextWidth(font, joined) <= width) {
                line = joined;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            line = word;
            while (TextWidth(font, line) > width) {
                std::size_t cut = CharEnd(line, 0);  // at least one character, so it always moves on
                while (cut < line.size() && TextWidth(font, line.substr(0, CharEnd(line, cut))) <= width)
                    cut = CharEnd(line, cut);
                lines.push_back(line.substr(0, cut));
                line.erase(0, cut);
            }
        }
        lines.push_back(line);
    }
    return lines;
}

Colour Mix(Colour a, Colour b, double t) {
    const auto m = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

// A rectangle with anti-aliased round corners, shaded from its top colour to its bottom one.
void FillRounded(Image& canvas, int x, int y, int w, int h, int radius, Colour top, Colour bottom) {
    for (int row = std::max(0, -y); row < h && y + row < canvas.height; ++row) {
        const Colour colour = Mix(top, bottom, h > 1 ? row / (h - 1.0) : 0.0);
        for (int col = std::max(0, -x); col < w && x + col < canvas.width; ++col) {
            const double dx = std::max(radius - col - 0.5, col + 0.5 - (w - radius));
            const double dy = std::max(radius - row - 0.5, row + 0.5 - (h - radius));
            const double cover =
                dx > 0 && dy > 0 ? std::clamp(radius + 0.5 - std::hypot(dx, dy), 0.0, 1.0) : 1.0;
            std::uint8_t* p = &canvas.rgba[(static_cast<std::size_t>(y + row) * canvas.width + x + col) * 4];
            const std::uint8_t c[] = {colour.r, colour.g, colour.b};
            for (int i = 0; i < 3; ++i)
                p[i] = static_cast<std::uint8_t>(std::lround(c[i] * cover + p[i] * (1 - cover)));
        }
    }
}

// The rows a line's ink covers below the top of its layout box, so a label can be centred by
// what shows rather than by the face's ascent, which differs from face to face.
void InkRows(const Font& font, const std::string& text, int& top, int& bottom) {
    Image scratch = BlankImage(std::max(TextWidth(font, text), 1), FontPixelHeight(font) * 2, 0, 0, 0, 0);
    DrawText(scratch, font, 0, 0, text, kWhite);
    top = scratch.height;
    bottom = 0;
    for (int row = 0; row < scratch.height; ++row)
        for (int col = 0; col < scratch.width; ++col)
            if (scratch.rgba[(static_cast<std::size_t>(row) * scratch.width + col) * 4 + 3] > 64) {
                top = std::min(top, row);
                bottom = row + 1;
            }
    if (bottom <= top) top = bottom = 0;
}

}  // namespace

bool LoadMessageFont(Font& font, int dpi) {
    return LoadFont(font, kFamily, kPoints, false, dpi);
}

MessageLayout LayOutMessage(const Font& font, const std::string& text) {
    // Everything is sized by the face, so the window grows with the display's dpi.
    const int em = std::max(FontPixelHeight(font), 1);
    MessageLayout layout;
    layout.lines = Wrap(font, text, em * 23);
    int widest = 0;
    for (const std::string& line : layout.lines) widest = std::max(widest, TextWidth(font, line));
    layout.textWidth = std::clamp(widest, em * 15, em * 23);
    layout.textLeft = em * 3 / 2;
    layout.textTop = em * 3 / 2;
    layout.lineHeight = em * 4 / 3;
    layout.width = layout.textWidth + 2 * layout.textLeft;
    layout.buttonWidth = std::max(TextWidth(font, kOk) + em * 3, em * 5);
    layout.buttonHeight = em * 2;
    layout.buttonX = (layout.width - layout.buttonWidth) / 2;
    layout.buttonY = layout.textTop + static_cast<int>(layout.lines.size()) * layout.lineHeight + em;
    layout.height = layout.buttonY + layout.buttonHeight + em * 5 / 4;
    return layout;
}

bool InsideButton(const MessageLayout& layout, int x, int y) {
    return x >= layout.buttonX && x < layout.buttonX + layout.buttonWidth && y >= layout.buttonY &&
           y < layout.buttonY + layout.buttonHeight;
}

Image DrawMessage(const MessageLayout& layout, const Font& font, ButtonLook look) {
    const int w = layout.width, h = layout.height;
    Image canvas = BlankImage(w, h, kDeepGold.r, kDeepGold.g, kDeepGold.b);
    // The panel: a gold rim, the red body, a fine gold line inside.
    FillRounded(canvas, 3, 3, w - 6, h - 6, 10, kGold, kDeepGold);
    FillRounded(canvas, 7, 7, w - 14, h - 14, 8, kDeepRed, kRed);
    FillRounded(canvas, 11, 11, w - 22, h - 22, 5, kGold, kGold);
    FillRounded(canvas, 13, 13, w - 26, h - 26, 4, kDeepRed, kRed);

    int y = layout.textTop;
    for (const std::string& line : layout.lines) {
        DrawText(canvas, font, layout.textLeft + (layout.textWidth - TextWidth(font, line)) / 2.0, y, line,
                 kWhite);
        y += layout.lineHeight;
    }

    // The button: gold, lit from above; lighter under the pointer, sunk while held down.
    const int bx = layout.buttonX, by = layout.buttonY, bw = layout.buttonWidth, bh = layout.buttonHeight;
    FillRounded(canvas, bx, by, bw, bh, 7, kDarkRed, kDarkRed);
    const Colour top = look == ButtonLook::Pressed ? kDeepGold
                       : look == ButtonLook::Hover ? kPaleGold
                                                   : kGold;
    const Colour bottom = look == ButtonLook::Pressed ? kGold : look == ButtonLook::Hover ? kGold : kDeepGold;
    FillRounded(canvas, bx + 2, by + 2, bw - 4, bh - 4, 5, top, bottom);
    int inkTop = 0, inkBottom = 0;
    InkRows(font, kOk, inkTop, inkBottom);
    const int sunk = look == ButtonLook::Pressed ? 1 : 0;
    DrawText(canvas, font, bx + (bw - TextWidth(font, kOk)) / 2.0, by + (bh - inkTop - inkBottom) / 2 + sunk,
             kOk, kDarkRed);
    return canvas;
}

namespace {

bool Paint(SDL_Window* window, const Image& picture) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        // An 8-bit display has no pixel format a window's image can take.
        std::fprintf(stderr, "Tinselkin: the message window cannot be drawn on this display (%s).\n",
                     SDL_GetError());
        return false;
    }
    if (surface->w < picture.width || surface->h < picture.height) return false;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int converted =
        SDL_ConvertPixels(picture.width, picture.height, SDL_PIXELFORMAT_RGBA32, picture.rgba.data(),
                          picture.width * 4, surface->format->format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (converted != 0)
        std::fprintf(stderr,
                     "Tinselkin: the message window cannot be drawn in the display's %s pixels (%s).\n",
                     SDL_GetPixelFormatName(surface->format->format), SDL_GetError());
    return converted == 0 && SDL_UpdateWindowSurface(window) == 0;
}

bool DismissKey(SDL_Scancode key) {
    return key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER || key == SDL_SCANCODE_ESCAPE;
}

// Shows the window and runs it until the player dismisses it; false when it could not be shown.
bool RunWindow(const std::string& caption, const std::string& text) {
    Font font;
    if (!LoadMessageFont(font, DisplayDpi())) return false;  // no face at all: nothing to read
    const MessageLayout layout = LayOutMessage(font, text);
    // Our own picture goes straight into the window's image: no GPU context for a message.
    if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A click on OK counts even when it is also the click that makes the window active.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_Window* window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          layout.width, layout.height, SDL_WINDOW_HIDDEN);
    if (!window) return false;
    // What was queued before the message (the game's own input) is not an answer to it.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const Uint32 id = SDL_GetWindowID(window);
    ButtonLook look = ButtonLook::Normal;
    bool shown = Paint(window, DrawMessage(layout, font, look));
    if (shown) {
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
    }
    // A key dismisses on its release and a click on OK on the button's release, both only when
    // they went down here: a key or button already held when the message came does nothing.
    SDL_Scancode heldKey = SDL_SCANCODE_UNKNOWN;
    bool heldOnButton = false, hover = false, done = !shown;
    // Polled rather than waited for: SDL's wait wakes itself with a message to the window over a
    // second connection, which can reach the X server after the window is gone and then end the
    // process with an X error.
    SDL_Event e;
    while (!done) {
        // A session logging out while the message waits ends it like OK would.
        if (QuitSignalArrived()) break;
        if (!SDL_PollEvent(&e)) {
            SDL_Delay(15);
            continue;
        }
        switch (e.type) {
            case SDL_QUIT:
                done = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != id) break;
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) done = true;
                if (e.window.event == SDL_WINDOWEVENT_LEAVE) hover = false;
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat && DismissKey(e.key.keysym.scancode)) heldKey = e.key.keysym.scancode;
                break;
            case SDL_KEYUP:
                done = heldKey != SDL_SCANCODE_UNKNOWN && e.key.keysym.scancode == heldKey;
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.windowID == id) hover = InsideButton(layout, e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.windowID != id || e.button.button != SDL_BUTTON_LEFT) break;
                hover = InsideButton(layout, e.button.x, e.button.y);
                if (e.type == SDL_MOUSEBUTTONDOWN) heldOnButton = hover;
                done = e.type == SDL_MOUSEBUTTONUP && heldOnButton && hover;
                if (e.type == SDL_MOUSEBUTTONUP) heldOnButton = false;
                break;
            }
            default:
                break;
        }
        const ButtonLook now = heldOnButton && hover ? ButtonLook::Pressed
                               : hover               ? ButtonLook::Hover
                                                     : ButtonLook::Normal;
        const bool exposed = e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED;
        if (!done && (now != look || exposed)) {
            look = now;
            Paint(window, DrawMessage(layout, font, look));
        }
    }
    SDL_DestroyWindow(window);
    return shown;
}

}  // namespace

bool ShowMessageWindow(const std::string& caption, const std::string& text) {
    const bool startVideo = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (startVideo && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // Only a desktop has someone to read a window: not SDL's drivers that draw nowhere, nor a
    // bare console, where the player reads standard error.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool shown = false;
    if (driver && strcasecmp(driver, "dummy") != 0 && strcasecmp(driver, "offscreen") != 0 &&
        strcasecmp(driver, "KMSDRM") != 0)
        shown = RunWindow(caption, text);
    if (startVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return shown;
}

}  // namespace tk
