// The well-done screen over the finished board: the board darkens while the picture fades in with
// the game's result below it (moves and time, the best of each, and a line for a new best), and a
// click anywhere goes back to the main menu. Its fade advances in the frame's update
// (AdvanceWellDone); drawing only shows it.
#pragma once

#include <string>

#include "core/game_context.h"
#include "ui/screen_layout.h"
#include "ui/text_sprites.h"

namespace tk {

// The result lines' keys, and their English (the built-in texts show it where a language has
// none). In each, %1 is this game's count and %2 the best.
constexpr const char* kResultMovesKey = "tResultMOVES";
constexpr const char* kResultTimeKey = "tResultTIME";
constexpr const char* kResultNewBestKey = "tResultNEWBEST";
constexpr const char* kResultMovesEnglish = "Moves: %1   Best: %2";
constexpr const char* kResultTimeEnglish = "Time: %1   Best: %2";
constexpr const char* kResultNewBestEnglish = "New best!";
// The widest a result line is made; it fits the smallest screen, 800 pixels wide.
constexpr int kResultWidth = 760;

// The result lines' sprites from ctx.result, in the current language.
void BuildResultSprites(GameContext& ctx);

void DrawWellDone(const GameContext& ctx);
// The picture, which a click anywhere dismisses.
FocusItems WellDoneFocus(const GameContext& ctx);
void WellDoneClick(GameContext& ctx);

}  // namespace tk
