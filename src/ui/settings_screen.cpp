#include "ui/settings_screen.h"

#include <algorithm>

#include "content/asset_loading.h"
#include "content/card_set.h"
#include "content/game_screen.h"
#include "content/language_pack.h"
#include "core/card_board.h"
#include "core/sprite_slot.h"
#include "ui/text_sprites.h"

namespace tk {

namespace {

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

}  // namespace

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

void BuildSettingsLists(GameContext& ctx, TextBuild set) {
    for (const OptionRow& row : OptionRows())
        if (row.makeLists != nullptr && (set == TextBuild::Full || !row.sameInEveryLanguage))
            row.makeLists(ctx);
}

namespace {

constexpr int kSettingsButtonHeight = 40;
constexpr int kArrowSide = 20;
constexpr int kListX = 294;
// The focus ring of a row: from a little before its label to a little past its right arrow.
// The rows are 35 apart, so the ring takes some of the space between them.
constexpr int kRowFocusLeft = kLabelsX - 12;
constexpr int kRowFocusRight = kRightArrowX + 24;
constexpr int kRowFocusTop = -6;
constexpr int kRowFocusHeight = 35;

void StepLanguage(GameContext& ctx, int step) {
    Settings& pending = ctx.pending;
    pending.languageRow += step;
    pending.language = ctx.languages[pending.languageRow].code;
    ShowListRow(ctx, kSlotLanguageRow, pending.languageRow);
}

void StepScreenMode(GameContext& ctx, int step) {
    Settings& pending = ctx.pending;
    pending.screenModeRow += step;
    pending.screenMode = ctx.screenModes[pending.screenModeRow];
    ShowListRow(ctx, kSlotScreenModeRow, pending.screenModeRow);
    ShowListRow(ctx, kSlotScreenModeGreyed, pending.screenModeRow);
}

constexpr const char* kGameScreenKeys[] = {"tMenuFULLSCREEN", "tMenuWINDOWED", "tMenuBORDERLESS"};

void MakeLanguageRows(GameContext& ctx) {
    std::vector<std::string> names;
    for (const LanguageInfo& language : ctx.languages) names.push_back(language.name);
    MakeListSprite(ctx, kSlotLanguageRow, names, kOptionFont, kTextWhite);
    ShowListRow(ctx, kSlotLanguageRow, LanguageIndex(ctx.languages, ctx.current.language));
}

void MakeGameScreenRows(GameContext& ctx) {
    std::vector<std::string> rows;
    for (const char* key : kGameScreenKeys) rows.push_back(Text(ctx, key));
    MakeListSprite(ctx, kSlotGameScreenRow, rows, kOptionFont, kTextWhite);
    ShowListRow(ctx, kSlotGameScreenRow, ctx.current.gameScreen);
}

// The window sizes, white and again in grey for while the row does not apply.
void MakeScreenModeRows(GameContext& ctx) {
    const int row = ScreenModeIndex(ctx.screenModes, ctx.current.screenMode);
    for (const auto& [slot, colour] :
         {std::pair{kSlotScreenModeRow, kTextWhite}, {kSlotScreenModeGreyed, kTextGrey}}) {
        MakeListSprite(ctx, slot, ctx.screenModes, kOptionFont, colour);
        ShowListRow(ctx, slot, row);
    }
}

// The boards smallest first, as kBoardShapes has them: "4 x 3", "6 x 4", "8 x 6".
void MakeBoardRows(GameContext& ctx) {
    std::vector<std::string> rows;
    for (const BoardShape& shape : kBoardShapes)
        rows.push_back(std::to_string(shape.columns) + " x " + std::to_string(shape.rows));
    MakeListSprite(ctx, kSlotBoardRow, rows, kOptionFont, kTextWhite);
    ShowListRow(ctx, kSlotBoardRow, ctx.pending.boardSize);
}

void MakePlayersRows(GameContext& ctx) {
    std::vector<std::string> rows;
    for (int people = 1; people <= kMostPeople; ++people) rows.push_back(std::to_string(people));
    MakeListSprite(ctx, kSlotPlayersRow, rows, kOptionFont, kTextWhite);
    ShowListRow(ctx, kSlotPlayersRow, ctx.pending.people - 1);
}

constexpr const char* kOpponentKeys[kOpponentLevels] = {"tMenuNONE", "tMenuEASY", "tMenuMEDIUM", "tMenuHARD"};

void MakeOpponentRows(GameContext& ctx) {
    std::vector<std::string> rows;
    for (const char* key : kOpponentKeys) rows.push_back(Text(ctx, key));
    MakeListSprite(ctx, kSlotOpponentRow, rows, kOptionFont, kTextWhite);
    ShowListRow(ctx, kSlotOpponentRow, ctx.pending.opponent);
}

// The game's own winter cards first, then each of the players' sets with its pictures counted,
// which says why a set of few offers only the small boards.
void MakeCardSetRows(GameContext& ctx) {
    std::vector<std::string> rows = {Text(ctx, "tMenuOWNCARDS")};
    for (const CardSetChoice& set : ctx.cardSets)
        rows.push_back(FillResultText(Text(ctx, "tMenuSETPICTURES"), set.name, std::to_string(set.pictures)));
    MakeListSprite(ctx, kSlotCardsRow, rows, kOptionFont, kTextWhite);
    ShowListRow(ctx, kSlotCardsRow, ctx.pending.cardSetRow);
}

// The boards the pending cards can fill, smallest first: all of them with the game's own.
int BoardsFilled(const GameContext& ctx) {
    const int row = ctx.pending.cardSetRow;
    if (row <= 0 || row > static_cast<int>(ctx.cardSets.size())) return kBoardSizes;
    int boards = 0;
    while (boards < kBoardSizes && kBoardShapes[boards].Pairs() <= ctx.cardSets[row - 1].pictures) ++boards;
    return std::max(boards, 1);
}

void StepCardSet(GameContext& ctx, int step) {
    Settings& pending = ctx.pending;
    pending.cardSetRow += step;
    pending.cardSet = pending.cardSetRow == 0 ? std::string() : ctx.cardSets[pending.cardSetRow - 1].name;
    ShowListRow(ctx, kSlotCardsRow, pending.cardSetRow);
    // A set of few pictures takes the board down to the largest it fills; the board chosen
    // comes back with a set that fills it.
    pending.boardSize = std::min(pending.boardChosen, BoardsFilled(ctx) - 1);
    ShowListRow(ctx, kSlotBoardRow, pending.boardSize);
}

bool Always(const GameContext&) {
    return true;
}

constexpr OptionRow kOptionRows[] = {
    {"tMenuLANGUAGE", 230, kHitLanguagePrevious, kHitLanguageNext, kSlotLanguageRow, 0,
     [](const GameContext& c) { return c.pending.languageRow; },
     [](const GameContext& c) { return static_cast<int>(c.languages.size()); }, Always, StepLanguage,
     MakeLanguageRows, true},
    {"tMenuMUSIC", 265, kHitMusicBox, kNoHit, 0, 0, [](const GameContext& c) { return c.pending.music; },
     [](const GameContext&) { return 2; }, Always,
     [](GameContext& c, int) { c.pending.music = c.pending.music == 1 ? 0 : 1; }},
    // The sound effects, on or off apart from the music.
    {"tMenuSOUNDS", 300, kHitEffectsBox, kNoHit, 0, 0, [](const GameContext& c) { return c.pending.effects; },
     [](const GameContext&) { return 2; }, Always,
     [](GameContext& c, int) { c.pending.effects = c.pending.effects == 1 ? 0 : 1; }},
    {"tMenuGAMESCREEN", 335, kHitGameScreenPrevious, kHitGameScreenNext, kSlotGameScreenRow, 0,
     [](const GameContext& c) { return c.pending.gameScreen; },
     [](const GameContext&) { return kBorderless + 1; }, Always,
     [](GameContext& c, int step) { ShowListRow(c, kSlotGameScreenRow, c.pending.gameScreen += step); },
     MakeGameScreenRows},
    // The desktop decides the size in full screen and borderless: the row is greyed out there.
    {"tMenuSCREENMODE", 370, kHitScreenModePrevious, kHitScreenModeNext, kSlotScreenModeRow,
     kSlotScreenModeGreyed, [](const GameContext& c) { return c.pending.screenModeRow; },
     [](const GameContext& c) { return static_cast<int>(c.screenModes.size()); },
     [](const GameContext& c) { return c.pending.gameScreen == kWindowed; }, StepScreenMode,
     MakeScreenModeRows, true},
    // The game New Game deals: its board, the people taking turns, and the computer joining them.
    {"tMenuBOARD", 405, kHitBoardPrevious, kHitBoardNext, kSlotBoardRow, 0,
     [](const GameContext& c) { return c.pending.boardSize; }, BoardsFilled, Always,
     [](GameContext& c, int step) {
         c.pending.boardChosen = c.pending.boardSize += step;
         ShowListRow(c, kSlotBoardRow, c.pending.boardSize);
     },
     MakeBoardRows, true},
    {"tMenuPLAYERS", 440, kHitPlayersPrevious, kHitPlayersNext, kSlotPlayersRow, 0,
     [](const GameContext& c) { return c.pending.people - 1; },
     [](const GameContext&) { return kMostPeople; }, Always,
     [](GameContext& c, int step) { ShowListRow(c, kSlotPlayersRow, (c.pending.people += step) - 1); },
     MakePlayersRows, true},
    {"tMenuOPPONENT", 475, kHitOpponentPrevious, kHitOpponentNext, kSlotOpponentRow, 0,
     [](const GameContext& c) { return c.pending.opponent; },
     [](const GameContext&) { return kOpponentLevels; }, Always,
     [](GameContext& c, int step) { ShowListRow(c, kSlotOpponentRow, c.pending.opponent += step); },
     MakeOpponentRows},
    // The pictures the cards show.
    {"tMenuCARDS", 510, kHitCardsPrevious, kHitCardsNext, kSlotCardsRow, 0,
     [](const GameContext& c) { return c.pending.cardSetRow; },
     [](const GameContext& c) { return 1 + static_cast<int>(c.cardSets.size()); }, Always, StepCardSet,
     MakeCardSetRows},
};

constexpr ScreenItem kSettingsScreen[] = {
    {kSlotSettings, ItemText::None, nullptr, Place::Centred, 0, 140},
    {kSlotDivider, ItemText::None, nullptr, Place::Centred, 0, 216},
    {kSlotSettingsLabels, ItemText::Own, nullptr, Place::PanelLeft, kLabelsX, kLabelsY, kNoHit, 0, nullptr, 0,
     MakeOptionLabels},
    // OK only answers the click: SettingsClick reports it and the caller applies the settings.
    {kSlotOk, ItemText::Button, "tMenuOK", Place::PanelLeft, 100, 560, kHitSettingsOk, kSettingsButtonHeight,
     [](GameContext&) {}},
    {kSlotCancel, ItemText::Button, "tMenuCANCEL", Place::PanelRight, 100, 560, kHitSettingsCancel,
     kSettingsButtonHeight,
     [](GameContext& ctx) {
         PendFromCurrent(ctx);
         RequestState(ctx.loop, GameState::MainMenu);
         WaitInFullScreen(ctx);
     }},
};

// An arrow acts only where its list goes on; the box always does.
bool MayStep(const GameContext& ctx, const OptionRow& row, int step) {
    if (row.nextHit == kNoHit) return true;
    if (!row.live(ctx)) return false;
    return step < 0 ? row.value(ctx) > 0 : row.value(ctx) < row.count(ctx) - 1;
}

}  // namespace

std::span<const OptionRow> OptionRows() {
    return kOptionRows;
}
ScreenItems SettingsItems() {
    return kSettingsScreen;
}

void WriteOptionHits(GameContext& ctx) {
    const int left = MenuLeft(ctx), top = MenuTop(ctx);
    for (const OptionRow& row : kOptionRows) {
        const int y = top + row.dy;
        const bool box = row.nextHit == kNoHit;
        ctx.hits[row.previousHit] = {box ? kSlotBox : kPictureLeftArrow, left + kLeftArrowX - kArrowInset, y,
                                     kArrowSide};
        if (!box)
            ctx.hits[row.nextHit] = {kPictureRightArrow, left + kRightArrowX - kArrowInset, y, kArrowSide};
    }
}

void DrawSettingsScreen(const GameContext& ctx) {
    Runtime& rt = ctx.rt;
    const int left = MenuLeft(ctx), top = MenuTop(ctx);
    DrawItems(ctx, kSettingsScreen);
    // An "off" arrow covers the live one in the labels at the end of each range.
    for (const OptionRow& row : kOptionRows) {
        const int arrowY = top + row.dy + kArrowInset;
        if (row.nextHit == kNoHit) {
            rt.DrawSprite(row.value(ctx) != 0 ? kSlotBoxTicked : kSlotBox, left + kLeftArrowX, arrowY);
            continue;
        }
        const bool live = row.live(ctx);
        rt.DrawSprite(live ? row.listSlot : row.greyedSlot, left + kListX, top + row.dy);
        if (!live || row.value(ctx) == 0) rt.DrawSprite(kSlotLeftOff, left + kLeftArrowX, arrowY);
        if (!live || row.value(ctx) + 1 == row.count(ctx))
            rt.DrawSprite(kSlotRightOff, left + kRightArrowX, arrowY);
    }
}

FocusItems SettingsFocus(const GameContext& ctx) {
    const int left = MenuLeft(ctx), top = MenuTop(ctx);
    const auto middle = [&](int entry, int& x, int& y) {
        x = ctx.hits[entry].x + kArrowSide / 2;
        y = ctx.hits[entry].y + kArrowSide / 2;
    };
    FocusItems items;
    for (const OptionRow& row : kOptionRows) {
        FocusItem focus;
        focus.x = left + kRowFocusLeft;
        focus.y = top + row.dy + kRowFocusTop;
        focus.width = kRowFocusRight - kRowFocusLeft;
        focus.height = kRowFocusHeight;
        focus.hit = row.previousHit;
        // A row that cannot change (greyed, or a list of one) is passed over.
        focus.enabled = row.live(ctx) && row.count(ctx) > 1;
        focus.sideways = true;
        if (row.nextHit == kNoHit) {
            middle(row.previousHit, focus.clickX, focus.clickY);
        } else {
            middle(row.previousHit, focus.leftX, focus.leftY);
            middle(row.nextHit, focus.rightX, focus.rightY);
        }
        items.push_back(focus);
    }
    AddTableFocus(ctx, kSettingsScreen, items);
    return items;
}

void PendFromCurrent(GameContext& ctx) {
    Settings& pending = ctx.pending;
    pending = ctx.current;
    pending.languageRow = LanguageIndex(ctx.languages, pending.language);
    pending.screenModeRow = ScreenModeIndex(ctx.screenModes, pending.screenMode);
    // An unknown set (gone, or a name written by hand) shows as the game's own cards, which a deal
    // then gives.
    pending.cardSetRow = 0;
    for (std::size_t i = 0; i < ctx.cardSets.size(); ++i)
        if (ctx.cardSets[i].name == pending.cardSet) pending.cardSetRow = static_cast<int>(i) + 1;
    pending.boardChosen = pending.boardSize;
    ShowPendingRows(ctx);
}

void ShowPendingRows(GameContext& ctx) {
    const Settings& pending = ctx.pending;
    ShowListRow(ctx, kSlotLanguageRow, pending.languageRow);
    ShowListRow(ctx, kSlotGameScreenRow, pending.gameScreen);
    ShowListRow(ctx, kSlotScreenModeRow, pending.screenModeRow);
    ShowListRow(ctx, kSlotScreenModeGreyed, pending.screenModeRow);
    ShowListRow(ctx, kSlotBoardRow, pending.boardSize);
    ShowListRow(ctx, kSlotPlayersRow, pending.people - 1);
    ShowListRow(ctx, kSlotOpponentRow, pending.opponent);
    ShowListRow(ctx, kSlotCardsRow, pending.cardSetRow);
}

void LookForCardSets(GameContext& ctx) {
    ctx.cardSets.clear();
    for (const CardSet& set : ListCardSets(ctx.paths.saveTo))
        if (CardSetFills(set, kBoardShapes[kBoardSmall]))
            ctx.cardSets.push_back({set.name, static_cast<std::int32_t>(set.pictures.size())});
    MakeCardSetRows(ctx);
}

bool SettingsClick(GameContext& ctx, int x, int y) {
    if (const ScreenItem* button = ClickedItem(ctx, kSettingsScreen, x, y)) {
        ChooseItem(ctx, *button);
        if (button->hit == kHitSettingsOk) return true;
    }
    // The squares do not overlap, so at most one acts.
    for (const OptionRow& row : kOptionRows) {
        for (const int step : {-1, 1}) {
            const int entry = step < 0 ? row.previousHit : row.nextHit;
            if (entry == kNoHit || !MayStep(ctx, row, step) || !HitsEntry(ctx.hits, entry, x, y, kArrowSide))
                continue;
            WaitInFullScreen(ctx);
            ctx.cues.Cue(Effect::MenuChoice);
            row.step(ctx, step);
            return false;
        }
    }
    return false;
}

}  // namespace tk
