#include "ui/text_sprites.h"

#include <algorithm>

#include "content/asset_loading.h"
#include "content/game_screen.h"
#include "content/language_pack.h"
#include "core/sprite_slot.h"
#include "ui/credits.h"
#include "ui/main_menu.h"
#include "ui/settings_screen.h"

namespace tk {

namespace {

struct FontRecipe {
    int points;
    bool bold;
};
// Indexed by MenuFont.
constexpr FontRecipe kFontRecipes[] = {{40, true}, {14, false}, {11, false}, {20, false}};

Image TextCanvas(int width, int height) {
    return BlankImage(width, height, kTextBackground.r, kTextBackground.g, kTextBackground.b,
                      kTextBackground.a);
}

const Font* FontAt(const GameContext& ctx, int font) {
    return font >= 0 && font < static_cast<int>(ctx.fonts.size()) ? &ctx.fonts[font] : nullptr;
}

// Text sprites are opaque rectangles. A slot whose sprite cannot be made is left empty.
bool PutCanvas(GameContext& ctx, int slot, const Image& canvas) {
    ctx.rt.FreeSprite(slot);
    return ctx.rt.CreateSprite(slot, canvas, false);
}

// A picture laid over the canvas by its own alpha, as the arrows are drawn into the labels.
void DrawPicture(Image& canvas, const Image& picture, int x, int y) {
    for (int row = std::max(0, -y); row < picture.height && y + row < canvas.height; ++row) {
        for (int col = std::max(0, -x); col < picture.width && x + col < canvas.width; ++col) {
            const std::uint8_t* src =
                &picture.rgba[(static_cast<std::size_t>(row) * picture.width + col) * 4];
            std::uint8_t* dst =
                &canvas.rgba[(static_cast<std::size_t>(y + row) * canvas.width + x + col) * 4];
            BlendPixel(dst, src[0], src[1], src[2], src[3]);
        }
    }
}

// Every menu screen, for the texts of their items and the hit entries that go with them.
constexpr ScreenItems (*kScreens[])() = {MainMenuItems, NewGamePromptItems, QuitPromptItems, CreditsItems,
                                         SettingsItems};

// The hit entries of a one-line text, wherever a screen shows it, placed from its clipped width.
void WriteTextHits(GameContext& ctx, int slot, int width) {
    for (const auto screen : kScreens) WriteItemHits(ctx, screen(), slot, width);
}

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
        const FontRecipe& recipe = kFontRecipes[i];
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
            const double x = kListWidth / 2.0 - TextWidth(*face, rows[i]) / 2.0;
            DrawText(canvas, *face, x, kListRowHeight * static_cast<int>(i), rows[i], colour);
        }
    }
    if (PutCanvas(ctx, slot, canvas)) ShowListRow(ctx, slot, 0);
}

void ShowListRow(GameContext& ctx, int slot, int row) {
    ctx.rt.ClipSprite(slot, 0, kListRowHeight * row, kListWidth, kListRowHeight);
}

void MakeOptionLabels(GameContext& ctx) {
    Image canvas = TextCanvas(kPanelWidth, kPanelHeight);
    // The rows are placed on the panel; the labels sprite starts at (kLabelsX, kLabelsY) on it.
    for (const OptionRow& row : OptionRows())
        DrawText(canvas, ctx.fonts[kOptionFont], 0, row.dy - kLabelsY, Text(ctx, row.labelKey), kTextWhite);
    // The live arrows belong to the panel; the menus cover them with the "off" arrows.
    const auto left = ctx.pictures.find(kPictureLeftArrow);
    const auto right = ctx.pictures.find(kPictureRightArrow);
    for (const OptionRow& row : OptionRows()) {
        if (row.nextHit == kNoHit) continue;  // the music row has its box drawn separately
        const int y = row.dy + kArrowInset - kLabelsY;
        if (left != ctx.pictures.end()) DrawPicture(canvas, left->second, kLeftArrowX - kLabelsX, y);
        if (right != ctx.pictures.end()) DrawPicture(canvas, right->second, kRightArrowX - kLabelsX, y);
    }
    if (!PutCanvas(ctx, kSlotSettingsLabels, canvas)) return;
    WriteOptionHits(ctx);
}

// Every screen's texts, screen by screen in table order, each slot once: a slot shown on several
// screens (OK, YES, NO) takes its text from the first. The prompts' questions come first, as
// their buttons are placed from the question's ends. Then the settings lists; a language build
// leaves out those that read the same in every language.
void BuildTextSprites(GameContext& ctx, TextBuild set) {
    std::vector<int> made;
    const auto once = [&made](int slot) {
        if (slot == 0 || std::find(made.begin(), made.end(), slot) != made.end()) return false;
        made.push_back(slot);
        return true;
    };
    for (const bool questions : {true, false}) {
        for (const auto screen : kScreens) {
            for (const ScreenItem& item : screen()) {
                if (item.text == ItemText::None || (item.text == ItemText::Question) != questions) continue;
                if (once(item.slot)) MakeItemText(ctx, item, item.slot, kTextWhite);
                if (once(item.greyedSlot)) MakeItemText(ctx, item, item.greyedSlot, kTextGrey);
            }
        }
    }
    for (const OptionRow& row : OptionRows())
        if (row.makeLists != nullptr && (set == TextBuild::Full || !row.sameInEveryLanguage))
            row.makeLists(ctx);
}

}  // namespace tk
