// Every text the menus show, rendered once per build into its own sprite slot, and the clickable
// items that go with them. The menus only draw these sprites and test clicks against ctx.hits.
#pragma once

#include <string>
#include <vector>

#include "core/game_context.h"

namespace tk {

enum MenuFont : int {
    kMenuItemFont = 0,  // main menu items
    kOptionFont = 1,    // settings labels and option lists, the credits' own lines
    kCreditsFont = 2,   // the credits' role lines
    kButtonFont = 3,    // buttons and prompt questions
};

constexpr const char* kMenuFontFamily = "Arial Black";

constexpr Colour kTextBackground{191, 4, 0, 255};
constexpr Colour kTextWhite{255, 255, 255, 255};
constexpr Colour kTextGrey{190, 190, 190, 255};

// Canvas sizes of the text sprites.
constexpr int kMenuItemWidth = 500;
constexpr int kMenuItemHeight = 80;
constexpr int kButtonWidth = 300;
constexpr int kButtonHeight = 40;
constexpr int kQuestionWidth = 540;
constexpr int kQuestionHeight = 80;
constexpr int kPanelWidth = 530;
constexpr int kPanelHeight = 320;
constexpr int kListWidth = 280;
constexpr int kListRowHeight = 30;

enum class TextBuild {
    Full,      // start-up and after the screen reopens: every text sprite
    Language,  // after a language change: all but the language and resolution lists
};

// The four menu fonts. Their pixel size follows the display's dpi, settled when the first text
// is built (after the screen has opened). False when any of them could not be loaded; the
// texts of a missing font come out empty.
bool LoadMenuFonts(GameContext& ctx);

// A one-line text at the canvas origin, the sprite clipped to the text's width (at most the
// canvas width); writes the slot's hit entries. Returns that width.
int MakeTextSprite(GameContext& ctx, int slot, const std::string& text, int canvasWidth, int canvasHeight,
                   int font, Colour colour);
// A prompt question: wrapped, centred lines in a 540 x 80 box, cut at the box.
void MakeQuestionSprite(GameContext& ctx, int slot, const std::string& text);
// One 30-pixel row per string, each centred in 280 pixels. No rows, no sprite.
void MakeListSprite(GameContext& ctx, int slot, const std::vector<std::string>& rows, int font,
                    Colour colour);
// Shows row `row` of a list sprite.
void ShowListRow(GameContext& ctx, int slot, int row);
// A canvas in the texts' background colour, and a finished canvas made the slot's opaque sprite
// (false, and the slot empty, when it cannot be made).
Image TextCanvas(int width, int height);
bool PutCanvas(GameContext& ctx, int slot, const Image& canvas);

void BuildTextSprites(GameContext& ctx, TextBuild set);

// The pattern with %1 and %2 replaced; any other text is kept as it is.
std::string FillResultText(const std::string& pattern, const std::string& first, const std::string& second);
// A line with a dark shadow on a transparent canvas, for texts shown over the board: the sprite
// clipped to the line's width, at most `maxWidth`. Returns that width.
int MakeShadowedLine(GameContext& ctx, int slot, const std::string& text, int font, Colour colour,
                     int maxWidth);

}  // namespace tk
