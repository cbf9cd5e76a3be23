// The well-done screen over the finished board: the board darkens while the banner fades in, its
// words written over it in the player's language, with the game's result below it (moves and
// time, the best of each, and a line for a new best), and a click anywhere goes back to the main
// menu. Its fade advances in the frame's update (AdvanceWellDone); drawing only shows it.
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

// The banner's words' key; a language without them shows the built-in English.
constexpr const char* kWellDoneKey = "tResultWELLDONE";
// The words' sprite lies over the ribbon of the banner picture, its corner this far into the
// picture; the letters' cap height is centred on the ribbon's middle row, kWellDoneWordsMiddle.
constexpr int kWellDoneWordsLeft = 70;
constexpr int kWellDoneWordsTop = 78;
constexpr int kWellDoneWordsWidth = 560;
constexpr int kWellDoneWordsHeight = 150;
constexpr int kWellDoneWordsMiddle = 72;
// The letters are set this many pixels to the em, or smaller where the words would otherwise be
// wider than kWellDoneWordsFit, the ribbon's middle between its holly; their outline and shadow
// lie outside that.
constexpr int kWellDoneWordsPixels = 100;
constexpr int kWellDoneWordsFit = 500;

// The size the words are set at: the largest, up to kWellDoneWordsPixels, at which they are no
// wider than kWellDoneWordsFit. 0 when no font can be loaded.
int WellDoneWordsPixels(const std::string& words);
// The banner's words in the current language, in gold with a dark outline and shadow, into their
// sprite; it is left empty when no font can be loaded.
void BuildWellDoneWords(GameContext& ctx);

void DrawWellDone(const GameContext& ctx);
// The picture, which a click anywhere dismisses.
FocusItems WellDoneFocus(const GameContext& ctx);
void WellDoneClick(GameContext& ctx);

}  // namespace tk
