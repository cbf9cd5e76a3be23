#include "ui/text_sprites.h"

#include <algorithm>

#include "content/asset_loading.h"
#include "content/game_screen.h"
#include "content/language_pack.h"
#include "core/frame_render.h"
#include "core/sprite_slot.h"
#include "ui/credits.h"

namespace tk {

namespace {

struct FontRecipe {
    int points;
    bool bold;
};
// Indexed by MenuFont.
constexpr FontRecipe kFontRecipes[] = {{40, true}, {14, false}, {11, false}, {20, false}};

// The settings labels, top to bottom, and where the live arrows sit on the panel.
constexpr struct {
    int y;
    const char* key;
} kOptionLabels[] = {
    {10, "tMenuLANGUAGE"}, {50, "tMenuMUSIC"}, {90, "tMenuGAMESCREEN"}, {130, "tMenuSCREENMODE"}};
constexpr int kArrowRows[] = {15, 95, 135};  // language, game screen, resolution; music has a box
constexpr int kLeftArrowX = 200;
constexpr int kRightArrowX = 500;

constexpr const char* kGameScreenKeys[] = {"tMenuFULLSCREEN", "tMenuWINDOWED", "tMenuBORDERLESS"};

// Both builds, in order; the language build stops before the language and resolution lists.
constexpr int kFullBuildOrder[] = {
    kSlotStart,
    kSlotContinue,
    kSlotContinueGreyed,
    kSlotSettings,
    kSlotCredits,
    kSlotQuit,
    kSlotQuitQuestion,
    kSlotNewGameQuestion,
    kSlotOk,
    kSlotYes,
    kSlotNo,
    kSlotCreditsPanel,
    kSlotSettingsLabels,
    kSlotGameScreenRow,
    kSlotCancel,
    kSlotLanguageRow,
    kSlotScreenModeRow,
    kSlotScreenModeGreyed,
};
constexpr int kLanguageBuildSlots = 15;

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
            const int a = src[3], keep = 255 - a;
            for (int c = 0; c < 3; ++c)
                dst[c] = static_cast<std::uint8_t>((src[c] * a + dst[c] * keep + 127) / 255);
            dst[3] = static_cast<std::uint8_t>(a + (dst[3] * keep + 127) / 255);
        }
    }
}

// The items of a one-line text, placed from its clipped width, the screen and the menu panel.
void WriteTextHits(GameContext& ctx, int slot, int width) {
    MenuHitTable& hits = ctx.hits;
    const int left = MenuLeft(ctx), top = MenuTop(ctx);
    const int centred = (ctx.screenWidth - width) / 2;
    // YES and NO sit 20 pixels inside the ends of the (never clipped) question.
    const int questionW = ctx.rt.SpriteWidth(kSlotQuitQuestion);
    const int questionLeft = (ctx.screenWidth - questionW) / 2;
    switch (slot) {
        case kSlotStart:
            hits[kHitStart] = {slot, centred, top + 150, width};
            break;
        case kSlotContinue:
            hits[kHitContinue] = {slot, centred, top + 230, width};
            break;
        case kSlotSettings:
            hits[kHitSettings] = {slot, centred, top + 310, width};
            break;
        case kSlotCredits:
            hits[kHitCredits] = {slot, centred, top + 390, width};
            break;
        case kSlotQuit:
            hits[kHitQuit] = {slot, centred, top + 480, width};
            break;
        case kSlotOk:
            hits[kHitCreditsOk] = {slot, centred, top + 540, width};
            hits[kHitSettingsOk] = {slot, left + 100, top + 540, width};
            break;
        case kSlotYes:
            hits[kHitYes] = {slot, questionLeft + 20, top + 300, width};
            break;
        case kSlotNo:
            hits[kHitNo] = {slot, questionLeft + questionW - width - 20, top + 300, width};
            break;
        case kSlotCancel:
            hits[kHitSettingsCancel] = {slot, left + ctx.rt.SpriteWidth(kSlotMenuPanel) - width - 100,
                                        top + 540, width};
            break;
        default:
            break;
    }
}

void WriteOptionHits(GameContext& ctx) {
    const int left = MenuLeft(ctx), top = MenuTop(ctx);
    constexpr int kSide = 20;
    MenuHitTable& hits = ctx.hits;
    hits[kHitLanguagePrevious] = {kPictureLeftArrow, left + 269, top + 230, kSide};
    hits[kHitLanguageNext] = {kPictureRightArrow, left + 569, top + 230, kSide};
    hits[kHitMusicBox] = {kSlotBox, left + 269, top + 270, kSide};
    hits[kHitGameScreenPrevious] = {kPictureLeftArrow, left + 269, top + 310, kSide};
    hits[kHitGameScreenNext] = {kPictureRightArrow, left + 569, top + 310, kSide};
    hits[kHitScreenModePrevious] = {kPictureLeftArrow, left + 269, top + 350, kSide};
    hits[kHitScreenModeNext] = {kPictureRightArrow, left + 569, top + 350, kSide};
}

void MakeLanguageRows(GameContext& ctx) {
    std::vector<std::string> names;
    for (const LanguageInfo& language : ctx.languages) names.push_back(language.name);
    MakeListSprite(ctx, kSlotLanguageRow, names, kOptionFont, kTextWhite);
    ShowListRow(ctx, kSlotLanguageRow, LanguageIndex(ctx.languages, ctx.current.language));
}

void MakeScreenModeRows(GameContext& ctx, int slot, Colour colour) {
    MakeListSprite(ctx, slot, ctx.screenModes, kOptionFont, colour);
    ShowListRow(ctx, slot, ScreenModeIndex(ctx.screenModes, ctx.current.screenMode));
}

void MakeGameScreenRows(GameContext& ctx) {
    std::vector<std::string> rows;
    for (const char* key : kGameScreenKeys) rows.push_back(Text(ctx, key));
    MakeListSprite(ctx, kSlotGameScreenRow, rows, kOptionFont, kTextWhite);
    ShowListRow(ctx, kSlotGameScreenRow, ctx.current.gameScreen);
}

void BuildSlot(GameContext& ctx, int slot) {
    switch (slot) {
        case kSlotStart:
            MakeTextSprite(ctx, slot, Text(ctx, "tMenuSTART"), kMenuItemWidth, kMenuItemHeight, kMenuItemFont,
                           kTextWhite);
            break;
        case kSlotContinue:
        case kSlotContinueGreyed:
            MakeTextSprite(ctx, slot, Text(ctx, "tMenuCONTINUE"), kMenuItemWidth, kMenuItemHeight,
                           kMenuItemFont, slot == kSlotContinue ? kTextWhite : kTextGrey);
            break;
        case kSlotSettings:
            MakeTextSprite(ctx, slot, Text(ctx, "tMenuSETTINGS"), kMenuItemWidth, kMenuItemHeight,
                           kMenuItemFont, kTextWhite);
            break;
        case kSlotCredits:
            MakeTextSprite(ctx, slot, Text(ctx, "tMenuCREDITS"), kMenuItemWidth, kMenuItemHeight,
                           kMenuItemFont, kTextWhite);
            break;
        case kSlotQuit:
            MakeTextSprite(ctx, slot, Text(ctx, "tMenuQUIT"), kMenuItemWidth, kMenuItemHeight, kMenuItemFont,
                           kTextWhite);
            break;
        case kSlotQuitQuestion:
            MakeQuestionSprite(ctx, slot, Text(ctx, "tQuestionsQUIT"));
            break;
        case kSlotNewGameQuestion:
            MakeQuestionSprite(ctx, slot, Text(ctx, "tQuestionsSTART"));
            break;
        case kSlotOk:
            MakeTextSprite(ctx, slot, Text(ctx, "tMenuOK"), kButtonWidth, kButtonHeight, kButtonFont,
                           kTextWhite);
            break;
        case kSlotYes:
            MakeTextSprite(ctx, slot, Text(ctx, "tMenuYES"), kButtonWidth, kButtonHeight, kButtonFont,
                           kTextWhite);
            break;
        case kSlotNo:
            MakeTextSprite(ctx, slot, Text(ctx, "tMenuNO"), kButtonWidth, kButtonHeight, kButtonFont,
                           kTextWhite);
            break;
        case kSlotCancel:
            MakeTextSprite(ctx, slot, Text(ctx, "tMenuCANCEL"), kButtonWidth, kButtonHeight, kButtonFont,
                           kTextWhite);
            break;
        case kSlotCreditsPanel:
            BuildCreditsPanel(ctx);
            break;
        case kSlotSettingsLabels:
            MakeOptionLabels(ctx);
            break;
        case kSlotGameScreenRow:
            MakeGameScreenRows(ctx);
            break;
        case kSlotLanguageRow:
            MakeLanguageRows(ctx);
            break;
        case kSlotScreenModeRow:
            MakeScreenModeRows(ctx, slot, kTextWhite);
            break;
        case kSlotScreenModeGreyed:
            MakeScreenModeRows(ctx, slot, kTextGrey);
            break;
        default:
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
    for (const auto& label : kOptionLabels)
        DrawText(canvas, ctx.fonts[kOptionFont], 0, label.y, Text(ctx, label.key), kTextWhite);
    // The live arrows belong to the panel; the menus cover them with the "off" arrows.
    const auto left = ctx.pictures.find(kPictureLeftArrow);
    const auto right = ctx.pictures.find(kPictureRightArrow);
    for (int y : kArrowRows) {
        if (left != ctx.pictures.end()) DrawPicture(canvas, left->second, kLeftArrowX, y);
        if (right != ctx.pictures.end()) DrawPicture(canvas, right->second, kRightArrowX, y);
    }
    if (!PutCanvas(ctx, kSlotSettingsLabels, canvas)) return;
    WriteOptionHits(ctx);
}

void BuildTextSprites(GameContext& ctx, TextBuild set) {
    const int count =
        set == TextBuild::Full ? static_cast<int>(std::size(kFullBuildOrder)) : kLanguageBuildSlots;
    for (int i = 0; i < count; ++i) BuildSlot(ctx, kFullBuildOrder[i]);
}

}  // namespace tk
