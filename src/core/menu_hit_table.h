// The clickable items of the menu screens: a fixed entry for each, the sprite it shows and the
// screen rectangle it answers to (the height is given by each test).
#pragma once

#include <array>
#include <cstdint>

namespace tk {

struct MenuHitEntry {
    std::int32_t slot = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
};

// Entry indices, fixed: this is how the menus address their items.
enum MenuHit : int {
    kHitStart = 0,
    kHitContinue = 1,
    kHitSettings = 2,
    kHitCredits = 3,
    kHitQuit = 4,
    kHitCreditsOk = 5,
    kHitYes = 6,
    kHitNo = 7,
    kHitLanguagePrevious = 8,
    kHitLanguageNext = 9,
    kHitMusicBox = 10,
    kHitGameScreenPrevious = 11,
    kHitGameScreenNext = 12,
    kHitScreenModePrevious = 13,
    kHitScreenModeNext = 14,
    kHitSettingsOk = 15,
    kHitSettingsCancel = 16,
    kHitBoardPrevious = 17,
    kHitBoardNext = 18,
    kHitPlayersPrevious = 19,
    kHitPlayersNext = 20,
    kHitOpponentPrevious = 21,
    kHitOpponentNext = 22,
    kHitCardsPrevious = 23,
    kHitCardsNext = 24,
    kHitEffectsBox = 25,
    kMenuHitEntries,  // stays last: the table has room for every entry above
};

using MenuHitTable = std::array<MenuHitEntry, kMenuHitEntries>;

// Open rectangles: a point on the left or top edge, or at x + width, misses.
inline bool HitsEntry(const MenuHitTable& table, int index, int x, int y, int height) {
    const MenuHitEntry& e = table[index];
    return x > e.x && x < e.x + e.width && y > e.y && y < e.y + height;
}

}  // namespace tk
