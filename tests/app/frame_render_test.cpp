/*
 * Checks the exact list of draws that one frame produces in each state: which sprites, in what
 * order, where, how large and how opaque. The fixture gives the sprites known sizes on a 1280 x
 * 720 screen, so positions can be worked out by hand. A test sets the state and the values the
 * screen reads, calls Frame, which updates and then draws, and compares the recorded draws with a
 * list built from small helpers. Order is part of each comparison, since a later draw covers an
 * earlier one.
 */
#include "app/frame_render.h"

#include <gtest/gtest.h>

#include <ostream>

#include "core/sprite_slot.h"
#include "platform/headless_runtime.h"
#include "ui/screen_layout.h"

namespace tk {

// Stands outside the unnamed namespace because gtest and std::vector find it through the namespace
// of DrawCall. All seven fields count, so a wrong opacity fails a test just as a wrong place does.
bool operator==(const DrawCall& a, const DrawCall& b) {
    return a.slot == b.slot && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
           a.blended == b.blended && a.opacity == b.opacity;
}

// Gtest finds this by its name and argument type, and prints a failed comparison in readable form
// instead of as raw bytes.
void PrintTo(const DrawCall& d, std::ostream* os) {
    *os << "{slot " << d.slot << " at " << d.x << "," << d.y << " " << d.width << "x" << d.height
        << (d.blended ? " blended " : " opaque ") << d.opacity << "}";
}

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;
// The panel is 600 x 620, so the menu's corner is at (340, 50).
constexpr int kLeft = 340;
constexpr int kTop = 50;

// The runtime records an opaque draw with opacity 255, so that value has to be in the expected
// call too.
DrawCall Opaque(int slot, int x, int y, int w, int h) {
    return {slot, x, y, w, h, false, 255};
}
DrawCall Blended(int slot, int x, int y, int w, int h, int opacity) {
    return {slot, x, y, w, h, true, opacity};
}

class FrameRenderTest : public ::testing::Test {
protected:
    HeadlessRuntime rt;
    GameContext ctx{rt};

    void SetUp() override {
        // CreateSnowflakes takes its numbers from this generator; a fixed seed makes every run the
        // same.
        ctx.random.Seed(5);
        ctx.screenWidth = kW;
        ctx.screenHeight = kH;
        ctx.current.gameScreen = kWindowed;
        ASSERT_TRUE(rt.OpenWindow(kW, kH, "t", false));
        ASSERT_TRUE(rt.OpenWindowScreen());
        ASSERT_TRUE(CreateOverlay(ctx));
        Make(kSlotBackground, kW, kH);
        Make(kSlotTitleLogo, kW, kH);
        Make(kSlotStudioLogo, kW, kH);
        Make(kSlotMenuPanel, 600, 620);
        Make(kSlotMenuShadow, 600, 620);
        Make(kSlotDivider, 400, 4);
        // The width follows the slot number, so each label differs: Start is 237 wide and Quit
        // 242. A wrong label, or one centred by another's width, therefore shows up in the
        // comparison.
        for (int slot = kSlotStart; slot <= kSlotQuit; ++slot) Make(slot, 200 + slot, 60);
        Make(kSlotCreditsPanel, 530, 320);
        Make(kSlotSettingsLabels, 530, 320);
        Make(kSlotOk, 80, 50);
        Make(kSlotCancel, 150, 50);
        Make(kSlotYes, 90, 50);
        Make(kSlotNo, 70, 50);
        Make(kSlotQuitQuestion, 540, 80);
        Make(kSlotNewGameQuestion, 540, 80);
        Make(kSlotWellDone, 700, 300);
        Make(kSlotWellDoneShadow, 702, 302);
        for (int slot : {kSlotLeftOff, kSlotRightOff, kSlotBox, kSlotBoxTicked}) Make(slot, 20, 20);
        for (int slot = kSlotLanguageRow; slot <= kSlotGameScreenRow; ++slot) Make(slot, 280, 30);
        for (int slot = kSlotBoardRow; slot <= kSlotOpponentRow; ++slot) Make(slot, 280, 30);
        Make(kSlotCardsRow, 280, 30);
        FillBoard(ctx.board);
        ComputeBoardGeometry(ctx.board, kW, kH);
        PlaceCards(ctx.board);
        // Three languages give the settings test a first, a middle and a last row. The two screen
        // modes have only a first and a last.
        ctx.languages = {{"de_DE", "Deutsch"}, {"en_GB", "English"}, {"fr_FR", "Français"}};
        ctx.screenModes = {"1280x720", "1920x1080"};
    }

    // The size is what most tests depend on. The colour matters only in the overlay test, where it
    // has to differ from black.
    void Make(int slot, int w, int h) { ASSERT_TRUE(rt.CreateSprite(slot, BlankImage(w, h, 9, 9, 9), true)); }

    // Clears, updates, then draws, so the list holds this frame alone. A frame can move fades
    // onward, so calling it twice need not give the same list.
    std::vector<DrawCall> Frame() {
        rt.ClearDraws();
        UpdateFrame(ctx);
        DrawFrame(ctx);
        return rt.draws;
    }

    // A menu frame without the card sprites: background, then the overlay's own draws.
    std::vector<DrawCall> Overlay(GameState state) {
        // Takes the background off after checking it, so the menu tests list only what lies on
        // top.
        ctx.loop.state = state;
        std::vector<DrawCall> draws = Frame();
        EXPECT_EQ(draws.front(), Opaque(kSlotBackground, 0, 0, kW, kH));
        draws.erase(draws.begin());
        return draws;
    }

    // What every menu lies on: the whole screen darkened at half opacity, the shadow 3 pixels
    // right and down at half opacity, then the panel at full opacity.
    static std::vector<DrawCall> Panel() {
        return {Blended(kSlotOverlay, 0, 0, kW, kH, 128),
                Blended(kSlotMenuShadow, kLeft + 3, kTop + 3, 600, 620, 128),
                Blended(kSlotMenuPanel, kLeft, kTop, 600, 620, 255)};
    }

    // Takes the first list by value and returns the longer copy, so a shared list such as head can
    // be used again for the next case.
    static std::vector<DrawCall> With(std::vector<DrawCall> first, const std::vector<DrawCall>& then) {
        first.insert(first.end(), then.begin(), then.end());
        return first;
    }

    // Whole-number division rounds down: the 237 wide Start label lands at (1280 - 237) / 2 = 521.
    static DrawCall Centred(int slot, int w, int h, int y) { return Opaque(slot, (kW - w) / 2, y, w, h); }
};

TEST_F(FrameRenderTest, SplashesShowOnlyTheirLogo) {
    ctx.loop.state = GameState::StudioSplash;
    EXPECT_EQ(Frame(), std::vector<DrawCall>{Opaque(kSlotStudioLogo, 0, 0, kW, kH)});
    ctx.loop.state = GameState::TitleSplash;
    EXPECT_EQ(Frame(), std::vector<DrawCall>{Opaque(kSlotTitleLogo, 0, 0, kW, kH)});
}

TEST_F(FrameRenderTest, BoardDrawsShadowsThenCardsRowByRow) {
    // Card sprites are 256 x 256 but drawn at the board's card size, which the expected sizes of
    // 110 check.
    for (int slot = kSlotCardShadow; slot <= kSlotLastCardFace; ++slot) Make(slot, 256, 256);
    Make(kSlotSnowflake, 16, 16);
    CreateSnowflakes(ctx.snow, ctx.random, kW);
    Board& board = ctx.board;
    // With all cards removed first, only the four set below are drawn, which keeps the list short.
    // Their order here is not the order on the board, so the test also checks the sorting by row.
    for (CardSlot& cell : board.cells) cell.state = CardState::Removed;
    board.At(1, 0).state = CardState::FaceDown;
    board.At(0, 2).state = CardState::FaceUp;
    board.At(7, 5).state = CardState::Fading;
    board.At(2, 0).state = CardState::Fading;
    board.fadeAlpha = 200;
    ctx.loop.state = GameState::Playing;

    const std::vector<DrawCall> draws = Frame();
    // One background, 150 snowflakes, and a shadow and a picture for each of the four cards.
    ASSERT_EQ(draws.size(), 1u + 150 + 8);
    EXPECT_EQ(draws[0], Opaque(kSlotBackground, 0, 0, kW, kH));
    for (int i = 0; i < 150; ++i) {
        EXPECT_EQ(draws[1 + i].slot, kSlotSnowflake);
        // New flakes start above the top edge. Their x is random and left unchecked.
        EXPECT_EQ(draws[1 + i].y, -32);
        EXPECT_EQ(draws[1 + i].opacity, 255);
    }
    const std::vector<DrawCall> cards(draws.begin() + 151, draws.end());
    // Eight columns of 120 less the last gap of 10 are 950 wide, so the left edge is (1280 - 950)
    // / 2 = 165. Six rows are 710 high, which leaves (720 - 710) / 2 = 5 at the top.
    const int s = 110, step = 120, x0 = 165, y0 = 5;
    const std::vector<DrawCall> expected = {
        Blended(kSlotCardShadow, x0 + step + 3, y0 + 3, s, s, 128),
        Blended(kSlotCardBack, x0 + step, y0, s, s, 255),
        Blended(kSlotCardShadow, x0 + 2 * step + 3, y0 + 3, s, s, 100),
        Blended(board.At(2, 0).picture, x0 + 2 * step, y0, s, s, 200),
        Blended(kSlotCardShadow, x0 + 3, y0 + 2 * step + 3, s, s, 128),
        Blended(board.At(0, 2).picture, x0, y0 + 2 * step, s, s, 255),
        Blended(kSlotCardShadow, x0 + 7 * step + 3, y0 + 5 * step + 3, s, s, 98),
        Blended(board.At(7, 5).picture, x0 + 7 * step, y0 + 5 * step, s, s, 196),
    };
    EXPECT_EQ(cards, expected);
    // Each fading card drawn takes 4 off the shared value after using it: the first shows at 200
    // with its shadow at 100, the second at 196 with 98, and 192 is left for the next frame.
    EXPECT_EQ(board.fadeAlpha, 192);
}

TEST_F(FrameRenderTest, MainMenuWithAndWithoutAGameInProgress) {
    for (const bool inProgress : {false, true}) {
        ctx.loop.gameInProgress = inProgress;
        // Continue takes the same place either way; only the sprite and its width change.
        const int cont = inProgress ? kSlotContinue : kSlotContinueGreyed;
        EXPECT_EQ(Overlay(GameState::MainMenu), With(Panel(), {Centred(kSlotStart, 237, 60, kTop + 150),
                                                               Centred(cont, 200 + cont, 60, kTop + 230),
                                                               Centred(kSlotSettings, 240, 60, kTop + 310),
                                                               Centred(kSlotCredits, 241, 60, kTop + 390),
                                                               Centred(kSlotQuit, 242, 60, kTop + 480)}));
    }
}

TEST_F(FrameRenderTest, PromptsAndCredits) {
    // The question starts at (1280 - 540) / 2 = 370. Yes stands 20 inside its left edge, at 390,
    // and No ends 20 inside its right edge: 370 + 540 - 70 - 20 = 820.
    const int questionLeft = (kW - 540) / 2;
    const std::vector<DrawCall> buttons = {Opaque(kSlotYes, questionLeft + 20, kTop + 300, 90, 50),
                                           Opaque(kSlotNo, questionLeft + 540 - 70 - 20, kTop + 300, 70, 50)};
    EXPECT_EQ(Overlay(GameState::NewGamePrompt),
              With(With(Panel(),
                        {Centred(kSlotStart, 237, 60, kTop + 140), Centred(kSlotDivider, 400, 4, kTop + 216),
                         Centred(kSlotNewGameQuestion, 540, 80, kTop + 220)}),
                   buttons));
    EXPECT_EQ(Overlay(GameState::QuitPrompt),
              With(With(Panel(),
                        {Centred(kSlotQuit, 242, 60, kTop + 140), Centred(kSlotDivider, 400, 4, kTop + 216),
                         Centred(kSlotQuitQuestion, 540, 80, kTop + 220)}),
                   buttons));
    EXPECT_EQ(
        Overlay(GameState::Credits),
        With(Panel(), {Centred(kSlotCredits, 241, 60, kTop + 140), Centred(kSlotDivider, 400, 4, kTop + 216),
                       Opaque(kSlotCreditsPanel, kLeft + 74, kTop + 220, 530, 320),
                       Centred(kSlotOk, 80, 50, kTop + 540)}));
}

TEST_F(FrameRenderTest, SettingsScreenForEveryGameScreenAndTheListEnds) {
    // The part that is the same in every case, and drawn before any row. Cancel ends 100 inside
    // the panel's right edge: 340 + 600 - 150 - 100 = 690.
    const std::vector<DrawCall> head =
        With(Panel(), {Centred(kSlotSettings, 240, 60, kTop + 140), Centred(kSlotDivider, 400, 4, kTop + 216),
                       Opaque(kSlotSettingsLabels, kLeft + 74, kTop + 220, 530, 320),
                       Opaque(kSlotOk, kLeft + 100, kTop + 560, 80, 50),
                       Opaque(kSlotCancel, kLeft + 600 - 150 - 100, kTop + 560, 150, 50)});
    const DrawCall language = Opaque(kSlotLanguageRow, kLeft + 294, kTop + 230, 280, 30);
    // An arrow is drawn only where there is nothing further to choose on that side. It sits 5
    // below its row's top, which centres 20 in 30, and touches the row: 274 + 20 = 294 on the
    // left, 294 + 280 = 574 on the right.
    auto left = [](int y) { return Opaque(kSlotLeftOff, kLeft + 274, kTop + y, 20, 20); };
    auto right = [](int y) { return Opaque(kSlotRightOff, kLeft + 574, kTop + y, 20, 20); };
    // The music's box, then the sounds'.
    const DrawCall ticked = Opaque(kSlotBoxTicked, kLeft + 274, kTop + 270, 20, 20);
    const DrawCall empty = Opaque(kSlotBox, kLeft + 274, kTop + 270, 20, 20);
    const DrawCall sounds = Opaque(kSlotBoxTicked, kLeft + 274, kTop + 305, 20, 20);
    const DrawCall noSounds = Opaque(kSlotBox, kLeft + 274, kTop + 305, 20, 20);
    const DrawCall gameScreen = Opaque(kSlotGameScreenRow, kLeft + 294, kTop + 335, 280, 30);
    const DrawCall mode = Opaque(kSlotScreenModeRow, kLeft + 294, kTop + 370, 280, 30);
    const DrawCall greyed = Opaque(kSlotScreenModeGreyed, kLeft + 294, kTop + 370, 280, 30);
    // The rows of the game New Game deals, at the settings' defaults: the 8 x 6 board (the last),
    // one person (the first), no computer (the first).
    const std::vector<DrawCall> game = {
        Opaque(kSlotBoardRow, kLeft + 294, kTop + 405, 280, 30),    right(410),
        Opaque(kSlotPlayersRow, kLeft + 294, kTop + 440, 280, 30),  left(445),
        Opaque(kSlotOpponentRow, kLeft + 294, kTop + 475, 280, 30), left(480)};
    // The cards' row with the game's own alone to choose: both arrows off.
    const std::vector<DrawCall> cards = {Opaque(kSlotCardsRow, kLeft + 294, kTop + 510, 280, 30), left(515),
                                         right(515)};

    struct Case {
        int gameScreen, languageRow, screenModeRow, music, effects;
        std::vector<DrawCall> rest;
    };
    // The language and game screen rows each reach both ends and a middle. The screen mode can be
    // chosen in a window alone; in the other two modes it is greyed with both arrows off, whatever
    // row is pending.
    const Case cases[] = {
        {kFullScreen,
         0,
         0,
         1,
         1,
         {language, left(235), ticked, sounds, gameScreen, left(340), greyed, left(375), right(375)}},
        {kWindowed, 1, 0, 0, 0, {language, empty, noSounds, gameScreen, mode, left(375)}},
        {kWindowed, 2, 1, 1, 1, {language, right(235), ticked, sounds, gameScreen, mode, right(375)}},
        {kBorderless,
         2,
         1,
         0,
         1,
         {language, right(235), empty, sounds, gameScreen, right(340), greyed, left(375), right(375)}},
    };
    for (const Case& c : cases) {
        ctx.pending.gameScreen = c.gameScreen;
        ctx.pending.languageRow = c.languageRow;
        ctx.pending.screenModeRow = c.screenModeRow;
        ctx.pending.music = c.music;
        ctx.pending.effects = c.effects;
        ctx.current.gameScreen = kFullScreen;  // the screen reads the pending values only
        EXPECT_EQ(Overlay(GameState::Settings), With(With(With(head, c.rest), game), cards))
            << "game screen " << c.gameScreen;
    }
    // The game's rows: arrows off at either end of each, none between.
    const struct {
        // The rows are picked from game by index: 0, 2 and 4 are the board, the players and the
        // opponent, and the odd entries are the arrows.
        int boardSize, people, opponent;
        std::vector<DrawCall> rows;
    } games[] = {
        {kBoardSmall,
         kMostPeople,
         kOpponentHard,
         {game[0], left(410), game[2], right(445), game[4], right(480)}},
        {kBoardMedium, 2, kOpponentEasy, {game[0], game[2], game[4]}},
    };
    // The loop above left its last case pending, so the first one is put back and the expected
    // list can use its rows.
    ctx.pending.gameScreen = cases[0].gameScreen;
    ctx.pending.languageRow = cases[0].languageRow;
    ctx.pending.screenModeRow = cases[0].screenModeRow;
    ctx.pending.music = cases[0].music;
    ctx.pending.effects = cases[0].effects;
    for (const auto& g : games) {
        ctx.pending.boardSize = g.boardSize;
        ctx.pending.people = g.people;
        ctx.pending.opponent = g.opponent;
        EXPECT_EQ(Overlay(GameState::Settings), With(With(With(head, cases[0].rest), g.rows), cards))
            << g.boardSize;
    }
}

TEST_F(FrameRenderTest, WellDoneFadesInOver32FramesThenHolds) {
    ctx.loop.state = GameState::WellDone;
    ctx.board.wellDoneAlpha = 0;
    // The shadow is centred by its own size and then moved by 3, so it starts at x 292 where the
    // picture starts at 290.
    auto frame = [this](int overlayAndShadow, int picture) {
        return std::vector<DrawCall>{
            Opaque(kSlotBackground, 0, 0, kW, kH), Blended(kSlotOverlay, 0, 0, kW, kH, overlayAndShadow),
            Blended(kSlotWellDoneShadow, (kW - 702) / 2 + 3, (kH - 302) / 2 + 3, 702, 302, overlayAndShadow),
            Blended(kSlotWellDone, (kW - 700) / 2, (kH - 300) / 2, 700, 300, picture)};
    };
    // Frame n draws the overlay and shadow at 4 * (n - 1) and the picture at twice that: 0 and 0
    // in frame 1, 124 and 248 in frame 32. Frame 33 reaches 128, and its double, 256, is held to
    // 255; frame 34 shows that it stays there.
    for (int n = 1; n <= 34; ++n) {
        const std::vector<DrawCall> draws = Frame();
        if (n == 1) {
            EXPECT_EQ(draws, frame(0, 0));
        }
        if (n == 32) {
            EXPECT_EQ(draws, frame(124, 248));
        }
        if (n >= 33) {
            EXPECT_EQ(draws, frame(128, 255)) << n;
        }
    }
    EXPECT_EQ(ctx.board.wellDoneAlpha, 128);
}

TEST_F(FrameRenderTest, OverlayIsOpaqueBlackAtTheScreenSize) {
    EXPECT_EQ(rt.SpriteWidth(kSlotOverlay), kW);
    EXPECT_EQ(rt.SpriteHeight(kSlotOverlay), kH);
    ctx.loop.state = GameState::Playing;
    Frame();
    // Drawn at full opacity over a frame whose background is 9, 9, 9, so zeros in the corner pixel
    // can only come from the overlay. How dark a menu gets is thus decided by the opacity of the
    // draw, not by the sprite.
    rt.DrawSpriteBlended(kSlotOverlay, 0, 0, 255);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rt.Screen().rgba[i], i == 3 ? 255 : 0);
}

}  // namespace
}  // namespace tk
