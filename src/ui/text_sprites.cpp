/*
 * Draws the menus' texts onto images and hands each to the runtime as the sprite of a numbered
 * slot. BuildTextSprites drives a build: it walks the screens' item tables, MakeItemText picks a
 * maker by the item's kind, and PutCanvas swaps the finished canvas into the slot. One-line texts
 * also pass their clipped width on to the hit entries, so the clickable area follows the drawn
 * words. LoadMenuFonts has to run first, since the makers draw with ctx.fonts.
 */
#include "ui/text_sprites.h"

#include <algorithm>

#include "content/asset_loading.h"
#include "content/game_screen.h"
#include "content/language_pack.h"
#include "core/sprite_slot.h"
#include "ui/screen_table.h"
#include "ui/well_done.h"

namespace tk {

namespace {

struct FontRecipe {
    int points;
    bool bold;
};
// Indexed by MenuFont.
constexpr FontRecipe kFontRecipes[] = {{40, true}, {14, false}, {11, false}, {20, false}};

// Null for an index outside ctx.fonts; it does not tell whether the font there was loaded.
const Font* FontAt(const GameContext& ctx, int font) {
    return font >= 0 && font < static_cast<int>(ctx.fonts.size()) ? &ctx.fonts[font] : nullptr;
}

// The hit entries of a one-line text, wherever a screen shows it, placed from its clipped width.
void WriteTextHits(GameContext& ctx, int slot, int width) {
    // Walks all the screens because one slot can stand on several, each with its own hit entry to
    // place.
    for (const ScreenDescription& screen : AllScreens())
        if (screen.items != nullptr) WriteItemHits(ctx, screen.items(), slot, width);
}

// The colour reaches only menu items and buttons: a question is drawn white, and an Own item's
// builder is given neither slot nor colour.
void MakeItemText(GameContext& ctx, const ScreenItem& item, int slot, Colour colour) {
    switch (item.text) {
        case ItemText::MenuItem:
            MakeTextSprite(ctx, slot, Text(ctx, item.textKey), kMenuItemWidth, kMenuItemHeight, kMenuItemFont,
                           colour);
            break;
        case ItemText::Button:
            MakeTextSprite(ctx, slot, Text(ctx, item.textKey), kButtonWidth, kButtonHeight, kButtonFont,
                           colour);
            break;
        case ItemText::Question:
            MakeQuestionSprite(ctx, slot, Text(ctx, item.textKey));
            break;
        case ItemText::Own:
            item.build(ctx);
            break;
        case ItemText::None:
            break;
    }
}

}  // namespace

bool LoadMenuFonts(GameContext& ctx) {
    bool all = true;
    for (std::size_t i = 0; i < ctx.fonts.size(); ++i) {
        // kFontRecipes needs an entry for each of ctx.fonts, as the loop runs to the size of the
        // latter.
        const FontRecipe& recipe = kFontRecipes[i];
        // LoadFont stands left of the &&, so one font's failure does not keep the later ones from
        // loading.
        all = LoadFont(ctx.fonts[i], kMenuFontFamily, recipe.points, recipe.bold, kDpiOfDisplayAtFirstUse) &&
              all;
    }
    return all;
}

int MakeTextSprite(GameContext& ctx, int slot, const std::string& text, int canvasWidth, int canvasHeight,
                   int font, Colour colour) {
    Image canvas = TextCanvas(canvasWidth, canvasHeight);
    int width = 0;
    if (const Font* face = FontAt(ctx, font)) {
        DrawText(canvas, *face, 0, 0, text, colour);
        width = TextWidth(*face, text);
    }
    // Left-aligned, so a text longer than its canvas is cut at the canvas edge.
    width = std::clamp(width, 0, std::max(canvasWidth, 0));
    // Without a sprite there is nothing to clip, and the slot's hit entries stay as they were.
    if (!PutCanvas(ctx, slot, canvas)) return width;
    ctx.rt.ClipSprite(slot, 0, 0, width, canvasHeight);
    WriteTextHits(ctx, slot, width);
    return width;
}

void MakeQuestionSprite(GameContext& ctx, int slot, const std::string& text) {
    Image canvas = TextCanvas(kQuestionWidth, kQuestionHeight);
    DrawParagraph(canvas, ctx.fonts[kButtonFont], 0, 0, kQuestionWidth, kQuestionHeight, text, kTextWhite);
    PutCanvas(ctx, slot, canvas);
}

void MakeListSprite(GameContext& ctx, int slot, const std::vector<std::string>& rows, int font,
                    Colour colour) {
    if (rows.empty()) {
        // A list of nothing has no picture to show.
        ctx.rt.FreeSprite(slot);
        return;
    }
    Image canvas = TextCanvas(kListWidth, kListRowHeight * static_cast<int>(rows.size()));
    if (const Font* face = FontAt(ctx, font)) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // A 100-pixel row starts at 140 - 50 = 90; one wider than the list starts left of the
            // canvas.
            const double x = kListWidth / 2.0 - TextWidth(*face, rows[i]) / 2.0;
            DrawText(canvas, *face, x, kListRowHeight * static_cast<int>(i), rows[i], colour);
        }
    }
    // A rebuilt list is back at its first row, so the caller has to show the chosen row again.
    if (PutCanvas(ctx, slot, canvas)) ShowListRow(ctx, slot, 0);
}

// Row 2 shows the 30 pixels from y = 60; `row` must lie within the list the sprite was made from.
void ShowListRow(GameContext& ctx, int slot, int row) {
    ctx.rt.ClipSprite(slot, 0, kListRowHeight * row, kListWidth, kListRowHeight);
}

Image TextCanvas(int width, int height) {
    return BlankImage(width, height, kTextBackground.r, kTextBackground.g, kTextBackground.b,
                      kTextBackground.a);
}

bool PutCanvas(GameContext& ctx, int slot, const Image& canvas) {
    // Freed before the new one is made, so a failure leaves no outdated text on show.
    ctx.rt.FreeSprite(slot);
    return ctx.rt.CreateSprite(slot, canvas, false);
}

// Every screen's texts, screen by screen in table order, each slot once: a slot shown on several
// screens (OK, YES, NO) takes its text from the first. The prompts' questions come first, as
// their buttons are placed from the question's ends. Then each screen's lists (the settings'), and
// the well-done banner's words.
void BuildTextSprites(GameContext& ctx, TextBuild set) {
    std::vector<int> made;
    const auto once = [&made](int slot) {
        // Slot 0 stands for no sprite, as for an item without a greyed form.
        if (slot == 0 || std::find(made.begin(), made.end(), slot) != made.end()) return false;
        made.push_back(slot);
        return true;
    };
    for (const bool questions : {true, false}) {
        for (const ScreenDescription& screen : AllScreens()) {
            if (screen.items == nullptr) continue;
            for (const ScreenItem& item : screen.items()) {
                if (item.text == ItemText::None || (item.text == ItemText::Question) != questions) continue;
                if (once(item.slot)) MakeItemText(ctx, item, item.slot, kTextWhite);
                if (once(item.greyedSlot)) MakeItemText(ctx, item, item.greyedSlot, kTextGrey);
            }
        }
    }
    // Only the list builders look at `set`; the items' texts are remade in either build.
    for (const ScreenDescription& screen : AllScreens())
        if (screen.buildLists != nullptr) screen.buildLists(ctx, set);
    // The well-done screen has no items; its banner's words are made here with the other texts.
    BuildWellDoneWords(ctx);
}

// One pass over the pattern, so a "%2" inside an inserted name is not replaced in turn. "%1: %2"
// with "Ann" and "5" gives "Ann: 5"; "%3" or a closing "%" is copied as it stands.
std::string FillResultText(const std::string& pattern, const std::string& first, const std::string& second) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            out += pattern[i + 1] == '1' ? first : second;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

int MakeShadowedLine(GameContext& ctx, int slot, const std::string& text, int font, Colour colour,
                     int maxWidth) {
    constexpr Colour kShadow{0, 0, 0, 255};
    constexpr int kShadowOffset = 2;
    const Font* face = FontAt(ctx, font);
    ctx.rt.FreeSprite(slot);
    if (face == nullptr) return 0;
    const int height = FontPixelHeight(*face) * 3 / 2 + kShadowOffset;
    Image canvas = BlankImage(std::max(maxWidth, 1), std::max(height, 1), 0, 0, 0, 0);
    // The shadow goes first so that the text covers it where they overlap.
    DrawText(canvas, *face, kShadowOffset, kShadowOffset, text, kShadow);
    DrawText(canvas, *face, 0, 0, text, colour);
    // The shadow's offset counts too: a 100-pixel text is clipped at 102. The width is at least 1,
    // so a return of 0 means no sprite was made.
    const int width = std::clamp(TextWidth(*face, text) + kShadowOffset, 1, canvas.width);
    if (!ctx.rt.CreateSprite(slot, canvas, true)) return 0;
    ctx.rt.ClipSprite(slot, 0, 0, width, canvas.height);
    return width;
}

}  // namespace tk
