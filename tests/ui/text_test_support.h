// Shared pieces of the text tests: a small two-language table, pixel helpers and a runtime that
// remembers which sprites were made.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/game_context.h"
#include "platform/headless_runtime.h"
#include "platform/image.h"

namespace tk::testing_support {

using Texts = std::unordered_map<std::string, std::string>;

// Every call builds a new map, so a test can add, blank or erase entries in its copy without
// touching another test's.
inline Texts English() {
    return {
        {"tMenuSTART", "Start"},
        {"tMenuCONTINUE", "Continue"},
        {"tMenuSETTINGS", "Settings"},
        {"tMenuCREDITS", "Credits"},
        {"tMenuQUIT", "Quit"},
        {"tQuestionsQUIT", "Do you really want to quit?"},
        {"tQuestionsSTART", "Start a new game?"},
        {"tMenuOK", "OK"},
        {"tMenuYES", "Yes"},
        {"tMenuNO", "No"},
        {"tMenuCANCEL", "Cancel"},
        {"tMenuLANGUAGE", "Language"},
        {"tMenuMUSIC", "Music"},
        {"tMenuSOUNDS", "Sounds"},
        {"tMenuGAMESCREEN", "Game screen"},
        {"tMenuSCREENMODE", "Resolution"},
        {"tMenuFULLSCREEN", "Full screen"},
        {"tMenuWINDOWED", "Window"},
        {"tMenuBORDERLESS", "Borderless"},
        {"tMenuBOARD", "Board"},
        {"tMenuPLAYERS", "Players"},
        {"tMenuOPPONENT", "Computer"},
        {"tMenuCARDS", "Cards"},
        {"tCreditsCODEDESIGN", "CODE AND DESIGN"},
        {"tCreditsSANTAHAND", "HAND PICTURE"},
        {"tCreditsXMASTREE", "TREE PICTURE"},
        {"tCreditsMUSIC", "MUSIC"},
        {"tCreditsCARDSGFX", "CARD PICTURES"},
        {"tCreditsRIGHTS", "\xC2\xA9 %1 %2. All rights reserved."},
    };
}

// Holds fewer keys than English(): the sounds, board, players, opponent and cards entries are
// absent, so a lookup of those here finds nothing.
inline Texts German() {
    return {
        {"tMenuSTART", "Neues Spiel beginnen"},
        {"tMenuCONTINUE", "Weiter"},
        {"tMenuSETTINGS", "Einstellungen"},
        {"tMenuCREDITS", "Mitwirkende"},
        {"tMenuQUIT", "Beenden"},
        {"tQuestionsQUIT", "Wirklich beenden?"},
        {"tQuestionsSTART", "Ein neues Spiel beginnen?"},
        {"tMenuOK", "Alles klar"},
        {"tMenuYES", "Jawohl"},
        {"tMenuNO", "Nein danke"},
        {"tMenuCANCEL", "Abbrechen"},
        {"tMenuLANGUAGE", "Sprache"},
        {"tMenuMUSIC", "Musik"},
        {"tMenuGAMESCREEN", "Spielfenster"},
        {"tMenuSCREENMODE", "Aufl\xC3\xB6sung"},
        {"tMenuFULLSCREEN", "Vollbild"},
        {"tMenuWINDOWED", "Fenster"},
        {"tMenuBORDERLESS", "Rahmenlos"},
        {"tCreditsCODEDESIGN", "PROGRAMM UND ENTWURF"},
        {"tCreditsSANTAHAND", "BILD DER HAND"},
        {"tCreditsXMASTREE", "BILD DES BAUMS"},
        {"tCreditsMUSIC", "MUSIK"},
        {"tCreditsCARDSGFX", "KARTENBILDER"},
        {"tCreditsRIGHTS", "\xC2\xA9 %1 %2. Alle Rechte vorbehalten."},
    };
}

// A runtime that also notes every sprite made, in order, and whether it kept alpha.
class RecordingRuntime : public HeadlessRuntime {
public:
    // Appended to and never cleared here, so a slot made twice is listed twice.
    std::vector<std::pair<int, bool>> created;

    bool CreateSprite(int slot, const Image& pixels, bool withAlpha) override {
        // Noted before the base class runs, so a sprite it fails to make is listed too.
        created.emplace_back(slot, withAlpha);
        return HeadlessRuntime::CreateSprite(slot, pixels, withAlpha);
    }
};

struct Rgb {
    // Alpha is left out, so comparisons through PixelAt see colour alone.
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline Rgb PixelAt(const Image& image, int x, int y) {
    // Rows are packed at four bytes a pixel: in an image 10 wide, pixel (3, 2) starts at byte (2 *
    // 10 + 3) * 4 = 92. Nothing checks the range, so x and y must lie inside the image.
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

constexpr Rgb kBackground{191, 4, 0};

// The sprite as it shows when drawn opaque at the screen's corner.
inline Image Shown(HeadlessRuntime& rt, int slot) {
    // This draws on the runtime's own screen, so the sprite stays there after the call.
    rt.DrawSprite(slot, 0, 0);
    return CropImage(rt.Screen(), 0, 0, rt.SpriteWidth(slot), rt.SpriteHeight(slot));
}

// Columns and rows that hold anything but the background, in [from, to) of rows.
struct Ink {
    int left = -1, right = -1, top = -1, bottom = -1;  // inclusive; -1 when there is none
    bool Any() const { return left >= 0; }
};

// The result is in whole-image coordinates, not relative to fromRow. A negative toRow means down
// to the last row; other limits are not clamped and must lie within the image.
inline Ink InkOf(const Image& image, Rgb background, int fromRow = 0, int toRow = -1) {
    Ink ink;
    if (toRow < 0) toRow = image.height;
    for (int y = fromRow; y < toRow; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (PixelAt(image, x, y) == background) continue;
            // The Any() test is needed because no x is below the initial -1; right needs no such
            // test. Ink at (5, 2) and (3, 4) gives left 3, right 5, top 2, bottom 4.
            if (!ink.Any() || x < ink.left) ink.left = x;
            if (x > ink.right) ink.right = x;
            if (ink.top < 0) ink.top = y;
            ink.bottom = y;
        }
    }
    return ink;
}

// Compares rows [fromRow, toRow), alpha included. Heights may differ, but both images must reach
// toRow, as std::equal is given no end for b.
inline bool SameRows(const Image& a, const Image& b, int fromRow, int toRow) {
    if (a.width != b.width) return false;
    // Rows 2 to 5 of an image 10 wide are bytes 80 up to 200.
    const std::size_t begin = static_cast<std::size_t>(fromRow) * a.width * 4;
    const std::size_t end = static_cast<std::size_t>(toRow) * a.width * 4;
    return std::equal(a.rgba.begin() + begin, a.rgba.begin() + end, b.rgba.begin() + begin);
}

}  // namespace tk::testing_support
