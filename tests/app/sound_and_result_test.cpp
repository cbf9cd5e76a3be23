// The effects each move plays and when, their silence with the music off, and the moves and time
// a game counts up to the result the well-done screen shows.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/apply_settings.h"
#include "app/best_results.h"
#include "app/frame_loop.h"
#include "core/match.h"
#include "core/sprite_slot.h"
#include "platform/headless_runtime.h"
#include "support/scratch_dir.h"
#include "ui/text_sprites.h"
#include "ui/well_done.h"

namespace tk {
namespace {

constexpr int kW = 1280;
constexpr int kH = 720;
constexpr int kTop = 50;  // the menu panel's top on this screen, as the main menu tests have it

class SoundAndResultTest : public ::testing::Test {
public:
    HeadlessRuntime rt;
    GameContext ctx{rt};
    int bestSaved = 0;

    void SetUp() override {
        ctx.board = Board{};
        ctx.loop = LoopState{};
        ctx.cues = {};
        ctx.best = {};
        ctx.result = {};
        ctx.current.music = 1;
        ctx.current.gameScreen = kBorderless;
        ctx.screenWidth = kW;
        ctx.screenHeight = kH;
        ASSERT_TRUE(rt.OpenWindow(kW, kH, "t", true));
        ASSERT_TRUE(rt.OpenWindowScreen());
        ASSERT_TRUE(rt.LoadSound(kMusicSound, {'O', 'g', 'g', 'S'}));
        for (int effect = 0; effect < kEffectCount; ++effect)
            ASSERT_TRUE(rt.LoadEffect(effect, {'O', 'g', 'g', 'S'}));
        const int items[] = {kSlotStart, kSlotContinue, kSlotSettings, kSlotCredits, kSlotQuit};
        const int rows[] = {150, 230, 310, 390, 480};
        for (int i = 0; i < 5; ++i) ctx.hits[i] = {items[i], 540, kTop + rows[i], 200};
        ctx.hits[kHitCreditsOk] = {kSlotOk, 600, kTop + 540, 80};
        // Unshuffled: the card in row r + 3 is the pair of the one in row r.
        FillBoard(ctx.board);
        ComputeBoardGeometry(ctx.board, kW, kH);
        PlaceCards(ctx.board);
        ctx.saveBestResults = [this](GameContext&) { ++bestSaved; };
        ctx.loop.state = GameState::Playing;
        ctx.loop.gameInProgress = true;
        BeginLoop(ctx);
    }

    void ClickCard(int column, int row) {
        const CardSlot& cell = ctx.board.At(column, row);
        rt.QueueEventAt(WindowEventType::LeftClick, cell.x + 5, cell.y + 5);
    }
    void ClickItem(int hit) {
        const MenuHitEntry& e = ctx.hits[hit];
        rt.QueueEventAt(WindowEventType::LeftClick, e.x + e.width / 2, e.y + 20);
    }

    // The effects started in one pass; each is checked to start in it, before its frame shows.
    std::vector<Effect> Pass() {
        const std::size_t before = rt.effectPlays.size();
        EXPECT_TRUE(RunPass(ctx));
        std::vector<Effect> played;
        for (std::size_t i = before; i < rt.effectPlays.size(); ++i) {
            EXPECT_EQ(rt.effectPlays[i].frame, rt.flips);
            played.push_back(static_cast<Effect>(rt.effectPlays[i].effect));
        }
        return played;
    }

    // Passes until the board settles something, at most `limit`; the effects of that pass.
    std::vector<Effect> PassesUntilSound(int limit, int& passes) {
        for (passes = 1; passes <= limit; ++passes) {
            const std::vector<Effect> played = Pass();
            if (!played.empty()) return played;
        }
        return {};
    }

    // Every card removed but the pair in column 0, rows 0 and 3.
    void OnePairLeft() {
        for (CardSlot& cell : ctx.board.cells) cell.state = CardState::Removed;
        ctx.board.At(0, 0).state = ctx.board.At(0, 3).state = CardState::FaceDown;
        ctx.board.cardsLeft = 2;
    }
};

using Effects = std::vector<Effect>;

TEST_F(SoundAndResultTest, EachMovePlaysItsEffectInThePassThatMadeIt) {
    struct Case {
        const char* what;
        std::function<void(SoundAndResultTest&)> arrange;  // the board or screen before the pass
        std::function<void(SoundAndResultTest&)> act;      // the clicks the pass reads
        Effects played;
    };
    const Case cases[] = {
        {"one card turned", [](auto&) {}, [](auto& t) { t.ClickCard(2, 1); }, {Effect::CardTurn}},
        {"the second of a pair: turned and found at once",
         [](auto& t) { t.ClickCard(2, 1), t.Pass(); },
         [](auto& t) { t.ClickCard(2, 4); },
         {Effect::CardTurn, Effect::PairFound}},
        {"the second of a wrong pair: turned only",
         [](auto& t) { t.ClickCard(2, 1), t.Pass(); },
         [](auto& t) { t.ClickCard(3, 1); },
         {Effect::CardTurn}},
        {"a card already up",
         [](auto& t) { t.ClickCard(2, 1), t.Pass(); },
         [](auto& t) { t.ClickCard(2, 1); },
         {}},
        {"the gap between cards",
         [](auto&) {},
         [](auto& t) {
             const CardSlot& cell = t.ctx.board.At(0, 0);
             t.rt.QueueEventAt(WindowEventType::LeftClick, cell.x + t.ctx.board.cardSize + 4, cell.y + 5);
         },
         {}},
        {"two cards in one pass: one card sound, then the pair",
         [](auto&) {},
         [](auto& t) { t.ClickCard(5, 0), t.ClickCard(5, 3); },
         {Effect::CardTurn, Effect::PairFound}},
        {"a menu item",
         [](auto& t) { t.ctx.loop.state = GameState::MainMenu; },
         [](auto& t) { t.ClickItem(kHitCredits); },
         {Effect::MenuChoice}},
        {"two menu items in one pass play it once",
         [](auto& t) { t.ctx.loop.state = GameState::MainMenu; },
         [](auto& t) { t.ClickItem(kHitCredits), t.ClickItem(kHitCreditsOk); },
         {Effect::MenuChoice}},
        {"the greyed Continue, with no game to continue",
         [](auto& t) {
             t.ctx.loop.state = GameState::MainMenu;
             t.ctx.loop.gameInProgress = false;
         },
         [](auto& t) { t.ClickItem(kHitContinue); },
         {}},
        {"the menu outside its items",
         [](auto& t) { t.ctx.loop.state = GameState::MainMenu; },
         [](auto& t) { t.rt.QueueEventAt(WindowEventType::LeftClick, 10, 10); },
         {}},
    };
    for (const Case& c : cases) {
        SetUp();
        c.arrange(*this);
        c.act(*this);
        EXPECT_EQ(Pass(), c.played) << c.what;
    }
}

TEST_F(SoundAndResultTest, TurningBackAndWinningSoundWhenTheBoardSettlesThem) {
    // A wrong pair turns back in the pass after the mismatch delay, with its sound then.
    ClickCard(0, 0), ClickCard(1, 0);
    EXPECT_EQ(Pass(), (Effects{Effect::CardTurn}));
    int passes = 0;
    EXPECT_EQ(PassesUntilSound(200, passes), (Effects{Effect::PairTurnedBack}));
    EXPECT_EQ(passes, kMismatchFrames + 1);
    EXPECT_EQ(ctx.board.At(0, 0).state, CardState::FaceDown);

    // The last pair: found as it turns, the win as it has faded away.
    OnePairLeft();
    ClickCard(0, 0), ClickCard(0, 3);
    EXPECT_EQ(Pass(), (Effects{Effect::CardTurn, Effect::PairFound}));
    EXPECT_EQ(PassesUntilSound(200, passes), (Effects{Effect::GameWon}));
    EXPECT_EQ(ctx.loop.state, GameState::WellDone);
    EXPECT_EQ(rt.effectPlays.size(), 5u);
}

// With several players a wrong pair's turning back passes the turn, with a call of its own; a
// game of several counts for no best, and its end names the winner. A solo game on a smaller
// board counts for that board's best alone.
TEST_F(SoundAndResultTest, TheTurnPassesAudiblyAndOnlyASoloGameCountsForItsBoardsBest) {
    const struct {
        const char* what;
        int people, boardSize;
        Effects turnedBack;  // the effects of the wrong pair's turning back
        bool bestKept;
    } cases[] = {
        {"two people", 2, kBoardLarge, {Effect::PairTurnedBack, Effect::TurnPasses}, false},
        {"four people, small board", 4, kBoardSmall, {Effect::PairTurnedBack, Effect::TurnPasses}, false},
        {"one person, small board", 1, kBoardSmall, {Effect::PairTurnedBack}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        bestSaved = 0;
        for (const int slot : {+kSlotResultMoves, +kSlotResultTime, +kSlotResultWinner,
                               +kSlotFirstResultPairs, kSlotFirstResultPairs + 1, kSlotFirstResultPairs + 3})
            rt.FreeSprite(slot);
        SetPlayers(ctx.match, c.people, kNoOpponent);
        FillBoard(ctx.board, kBoardShapes[c.boardSize]);
        ComputeBoardGeometry(ctx.board, kW, kH);
        PlaceCards(ctx.board);
        // Unshuffled, places 0,0 and 1,0 differ; the pair of 0,0 is the card the first row's
        // faces come round to again.
        const int across = ctx.board.shape.columns, pairs = ctx.board.shape.Pairs();
        const CellRef partner{pairs % across, pairs / across};
        ASSERT_EQ(ctx.board.At(partner.column, partner.row).picture, ctx.board.At(0, 0).picture);
        ClickCard(0, 0), ClickCard(1, 0);
        EXPECT_EQ(Pass(), (Effects{Effect::CardTurn}));
        int passes = 0;
        EXPECT_EQ(PassesUntilSound(200, passes), c.turnedBack);
        EXPECT_EQ(ctx.match.turn, c.people > 1 ? 1 : 0);

        // The last pair, found by the player whose turn it is now.
        for (CardSlot& cell : ctx.board.cells) cell.state = CardState::Removed;
        ctx.board.At(0, 0).state = ctx.board.At(partner.column, partner.row).state = CardState::FaceDown;
        ctx.board.cardsLeft = 2;
        ClickCard(0, 0), ClickCard(partner.column, partner.row);
        EXPECT_EQ(Pass(), (Effects{Effect::CardTurn, Effect::PairFound}));
        EXPECT_EQ(PassesUntilSound(200, passes), (Effects{Effect::GameWon}));
        ASSERT_EQ(ctx.loop.state, GameState::WellDone);
        EXPECT_EQ(ctx.match.pairs[ctx.match.turn], 1);
        EXPECT_EQ(bestSaved, c.bestKept ? 1 : 0);
        for (int size = 0; size < kBoardSizes; ++size)
            EXPECT_EQ(ctx.best[size].Known(), c.bestKept && size == c.boardSize) << "board " << size;
        // The end shows the winner and each player's pairs, or the solo game's moves and time.
        EXPECT_EQ(rt.SpriteExists(kSlotResultWinner), c.people > 1);
        EXPECT_EQ(rt.SpriteExists(kSlotFirstResultPairs + c.people - 1), c.people > 1);
        EXPECT_EQ(rt.SpriteExists(kSlotResultMoves), c.people == 1);
    }
}

// The music and the effects are settings of their own: M and the Music setting leave the effects
// be, the Sounds setting silences them (and stops what still rings) and leaves the music be.
TEST_F(SoundAndResultTest, TheSoundsSettingAloneSilencesTheEffects) {
    ctx.current.music = 0;
    ClickCard(2, 1);
    EXPECT_EQ(Pass(), Effects{Effect::CardTurn}) << "the music off, the effects still sound";

    // M turns the music on; a move in the same pass is heard as before.
    rt.PressKey(ScanCode::M);
    ClickCard(2, 4);
    EXPECT_EQ(Pass(), (Effects{Effect::CardTurn, Effect::PairFound}));
    EXPECT_EQ(rt.GetSoundStatus(kMusicSound), SoundStatus::Playing);
    for (int i = 0; i < 40; ++i) Pass();  // the pair fades away
    ASSERT_EQ(ctx.board.turnedCount, 0);
    const int stops = rt.effectStops;
    rt.PressKey(ScanCode::M);
    ClickCard(3, 1);
    EXPECT_EQ(Pass(), Effects{Effect::CardTurn}) << "M stops the music alone";
    EXPECT_EQ(rt.effectStops, stops);
    EXPECT_EQ(ctx.current.music, 0);

    // The settings' Sounds box off, and OK: what rings stops, and nothing more is heard.
    ctx.pending = ctx.current;
    ctx.pending.effects = 0;
    ApplySettings(ctx);
    EXPECT_EQ(ctx.current.effects, 0);
    EXPECT_EQ(rt.effectStops, stops + 1);
    EXPECT_EQ(Pass(), Effects{});
    ctx.loop.state = GameState::MainMenu;
    ClickItem(kHitCredits);
    EXPECT_EQ(Pass(), Effects{});
    rt.PressKey(ScanCode::M);
    EXPECT_EQ(Pass(), Effects{});
    EXPECT_EQ(rt.GetSoundStatus(kMusicSound), SoundStatus::Playing) << "the music is on again, alone";
}

TEST_F(SoundAndResultTest, MovesAndTimeCountOnlyPlayOnTheBoardAndANewDealZeroesThem) {
    int counted = 0;
    const auto play = [&](int passes) {
        for (int i = 0; i < passes; ++i) Pass();
        counted += passes;
    };
    ClickCard(0, 0), ClickCard(1, 0);  // a wrong pair: one move
    play(1);
    play(99);  // it has turned back meanwhile
    ClickCard(0, 0);
    play(1);
    // The menu, and a prompt from it: the game waits.
    rt.QueueEvent(WindowEventType::RightClick);
    EXPECT_TRUE(RunPass(ctx));
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    for (int i = 0; i < 40; ++i) Pass();
    // In the background: the passes sleep and count nothing.
    rt.screenActive = false;
    for (int i = 0; i < 25; ++i) Pass();
    rt.screenActive = true;
    ClickItem(kHitContinue);
    EXPECT_TRUE(RunPass(ctx));  // Continue acts before this pass's update: it counts
    ++counted;
    EXPECT_EQ(ctx.loop.state, GameState::Playing);
    ClickCard(0, 3);  // completes the pair: the second move
    play(1);
    rt.screenActive = false;
    for (int i = 0; i < 10; ++i) Pass();
    rt.screenActive = true;
    play(7);
    EXPECT_EQ(ctx.board.moves, 2);
    EXPECT_EQ(ctx.board.playFrames, counted);

    // A new deal from the menu starts both at zero.
    ctx.loop.state = GameState::MainMenu;
    ctx.loop.gameInProgress = false;
    ClickItem(kHitStart);
    EXPECT_TRUE(RunPass(ctx));
    EXPECT_EQ(ctx.board.moves, 0);
    EXPECT_EQ(ctx.board.playFrames, 1);
}

// The time is the clock's, not a count of passes: on a machine too slow for 60 frames a second
// a game shows and keeps the time it took. Passes in the background still count nothing.
TEST_F(SoundAndResultTest, TheTimeOfPlayIsTheClocksAlsoWhenFramesComeSlowly) {
    const struct {
        std::int64_t flipMicros;  // how long each pass takes
        int passes;
        int frames;  // sixtieths of a second counted
        const char* shown;
    } cases[] = {
        {16'667, 60, 60, "0:01"},      // full speed: a second
        {50'000, 60, 180, "0:03"},     // 20 frames a second: three seconds
        {100'000, 600, 3600, "1:00"},  // 10 frames a second for a minute, not "0:10"
        {7'000, 100, 42, "0:00"},      // faster than the cap: 0.7 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flipMicros);
        SetUp();
        Pass();  // the first pass counts as a frame; the machine slows down after it
        rt.flipMicros = c.flipMicros;
        for (int i = 0; i < c.passes; ++i) Pass();
        rt.screenActive = false;
        for (int i = 0; i < 20; ++i) Pass();
        rt.screenActive = true;
        EXPECT_EQ(ctx.board.playFrames, 1 + c.frames);
        EXPECT_EQ(FormatPlayTime(ctx.board.playFrames), std::string(c.shown));
        // Won now, the result and the best carry that time.
        OnePairLeft();
        ClickCard(0, 0), ClickCard(0, 3);
        Pass();
        int passes = 0;
        PassesUntilSound(200, passes);
        ASSERT_EQ(ctx.loop.state, GameState::WellDone);
        EXPECT_EQ(ctx.result.frames, ctx.board.playFrames);
        EXPECT_NEAR(ctx.result.frames, 1 + c.frames + (1 + passes) * c.flipMicros * 60 / 1'000'000, 1);
        EXPECT_EQ(FormatPlayTime(ctx.result.frames), FormatPlayTime(ctx.result.best.frames));
    }
}

// Two copies of the game share the best file: a win reads it again and keeps the better of each
// record, whichever copy set it, and the result shown is measured against that.
TEST_F(SoundAndResultTest, AWinKeepsTheBetterRecordsAnotherCopyWroteMeanwhile) {
    constexpr int kThisGame = -1;  // the won game's own time, whatever the passes to the win made it
    const struct {
        const char* what;
        BestResults atStart;  // what this copy read at start-up
        BestResults inFile;   // what another copy has written since; not known: no file
        int moves, frames;    // this game's, just before its last pair
        BestResults after;    // the file after the win
        bool beatMoves, beatTime;
    } cases[] = {
        {"a better game won meanwhile", {}, {39, 5000}, 48, 6000, {39, 5000}, false, false},
        {"its moves better, this time", {45, 9000}, {39, 9000}, 41, 4500, {39, kThisGame}, false, true},
        {"this game better than both", {45, 9000}, {40, 8000}, 29, 3000, {30, kThisGame}, true, true},
        {"no file: the first best", {}, {}, 30, 3000, {31, kThisGame}, false, false},
    };
    const std::filesystem::path dir = testing::FreshTestDir("tk-best-shared");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        ctx.paths.saveTo = dir.string() + "/";
        std::filesystem::remove(dir / kBestResultsFileName);
        if (c.inFile.Known()) {
            BestRecords inFile;
            inFile[kBoardLarge] = c.inFile;
            ASSERT_TRUE(WriteBestResultsFile(ctx.paths.saveTo, inFile));
        }
        ctx.best[kBoardLarge] = c.atStart;
        ctx.readBestResults = ReadBestResultsAgain;
        ctx.saveBestResults = [](GameContext& g) { SaveBestResults(g); };
        OnePairLeft();
        ctx.board.moves = c.moves;
        ctx.board.playFrames = c.frames;
        ClickCard(0, 0), ClickCard(0, 3);
        Pass();
        int passes = 0;
        PassesUntilSound(200, passes);
        ASSERT_EQ(ctx.loop.state, GameState::WellDone);
        const BestResults expected{c.after.moves,
                                   c.after.frames == kThisGame ? ctx.result.frames : c.after.frames};
        const BestResults kept = ReadBestResultsFile(ctx.paths.saveTo)[kBoardLarge];
        EXPECT_EQ(kept.moves, expected.moves);
        EXPECT_EQ(kept.frames, expected.frames);
        EXPECT_EQ(ctx.result.best.moves, expected.moves);
        EXPECT_EQ(ctx.result.best.frames, expected.frames);
        EXPECT_EQ(ctx.result.beatMoves, c.beatMoves);
        EXPECT_EQ(ctx.result.beatTime, c.beatTime);
    }
    std::filesystem::remove_all(dir);
}

TEST(RecordWinTest, AWinCountsAgainstTheBestAndChangesItOnlyWhenBeaten) {
    struct Case {
        BestResults before;
        int moves, frames;
        BestResults after;
        bool beatMoves, beatTime, changed;
    };
    const Case cases[] = {
        {{}, 31, 5000, {31, 5000}, false, false, true},  // the first win sets both, beating nothing
        {{30, 4000}, 31, 5000, {30, 4000}, false, false, false},
        {{30, 4000}, 29, 5000, {29, 4000}, true, false, true},
        {{30, 4000}, 31, 3999, {30, 3999}, false, true, true},
        {{30, 4000}, 30, 4000, {30, 4000}, false, false, false},  // a tie beats nothing
        {{30, 4000}, 24, 60, {24, 60}, true, true, true},
    };
    for (const Case& c : cases) {
        Board board;
        board.moves = c.moves;
        board.playFrames = c.frames;
        BestResults best = c.before;
        GameResult result;
        EXPECT_EQ(RecordWin(board, best, result), c.changed) << c.moves << " " << c.frames;
        EXPECT_EQ(result.moves, c.moves);
        EXPECT_EQ(result.frames, c.frames);
        EXPECT_EQ(best.moves, c.after.moves);
        EXPECT_EQ(best.frames, c.after.frames);
        EXPECT_EQ(result.best.moves, c.after.moves);
        EXPECT_EQ(result.best.frames, c.after.frames);
        EXPECT_EQ(result.beatMoves, c.beatMoves);
        EXPECT_EQ(result.beatTime, c.beatTime);
    }
}

TEST_F(SoundAndResultTest, AWinThroughPlayRecordsItsCountsAndSavesABeatenBest) {
    for (const bool beaten : {true, false}) {
        SetUp();
        bestSaved = 0;
        ctx.best[kBoardLarge] = beaten ? BestResults{40, 100000} : BestResults{24, 60};
        OnePairLeft();
        ctx.board.moves = 30;
        ctx.board.playFrames = 9000;
        ClickCard(0, 0), ClickCard(0, 3);
        Pass();
        int passes = 0;
        PassesUntilSound(200, passes);
        ASSERT_EQ(ctx.loop.state, GameState::WellDone);
        // The pair's fade is still play on the board; the well-done screen is not.
        const int frames = ctx.board.playFrames;
        EXPECT_EQ(frames, 9000 + 1 + passes);
        for (int i = 0; i < 5; ++i) Pass();
        EXPECT_EQ(ctx.board.playFrames, frames);
        EXPECT_EQ(ctx.result.moves, 31);
        EXPECT_EQ(ctx.result.frames, frames);
        EXPECT_EQ(ctx.result.beatMoves, beaten);
        EXPECT_EQ(bestSaved, beaten ? 1 : 0);
        EXPECT_EQ(ctx.best[kBoardLarge].moves, beaten ? 31 : 24);
        EXPECT_TRUE(rt.SpriteExists(kSlotResultMoves));
        EXPECT_TRUE(rt.SpriteExists(kSlotResultTime));
    }
}

TEST(PlayTimeTest, FramesShowAsMinutesAndSeconds) {
    const std::pair<int, const char*> cases[] = {{0, "0:00"},    {59, "0:00"},        {60, "0:01"},
                                                 {3599, "0:59"}, {3600, "1:00"},      {60 * 605, "10:05"},
                                                 {-5, "0:00"},   {60 * 3600, "60:00"}};
    for (const auto& [frames, text] : cases) EXPECT_EQ(FormatPlayTime(frames), text) << frames;
}

TEST(ResultTextTest, NumbersTakeTheirPlaceAndOtherTextStays) {
    const struct {
        const char* pattern;
        const char* out;
    } cases[] = {
        {"Moves: %1   Best: %2", "Moves: 31   Best: 28"},
        {"%2 < %1", "28 < 31"},
        {"100% sure %3 %", "100% sure %3 %"},
        {"%1%1%", "3131%"},
    };
    for (const auto& c : cases) EXPECT_EQ(FillResultText(c.pattern, "31", "28"), c.out) << c.pattern;
}

class WellDoneResultTest : public ::testing::Test {
protected:
    HeadlessRuntime rt;
    GameContext ctx{rt};

    void SetUp() override {
        ASSERT_TRUE(LoadMenuFonts(ctx));
        ctx.screenWidth = 800;
        ctx.screenHeight = 600;
        ASSERT_TRUE(rt.OpenWindow(800, 600, "t", false));
        ASSERT_TRUE(rt.OpenWindowScreen());
        ASSERT_TRUE(rt.CreateSprite(kSlotWellDone, BlankImage(700, 300, 200, 0, 0), true));
        ctx.result = {47, 60 * 135, {40, 60 * 150}, false, true};
        ctx.loop.state = GameState::WellDone;
    }

    const DrawCall* Drawn(int slot) {
        for (const DrawCall& call : rt.draws)
            if (call.slot == slot) return &call;
        return nullptr;
    }
};

TEST_F(WellDoneResultTest, LinesFadeInWithThePictureBelowItOnEveryScreen) {
    BuildResultSprites(ctx);
    const Size screens[] = {{800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}, {3840, 2160}};
    for (const Size screen : screens) {
        ctx.screenWidth = screen.width;
        ctx.screenHeight = screen.height;
        for (const int alpha : {0, 40, kHalfOpacity}) {
            ctx.board.wellDoneShown = alpha;
            rt.ClearDraws();
            DrawWellDone(ctx);
            const DrawCall* picture = Drawn(kSlotWellDone);
            ASSERT_NE(picture, nullptr);
            int below = picture->y + 300;
            for (const int slot : {kSlotResultMoves, kSlotResultTime, kSlotResultNewBest}) {
                const DrawCall* line = Drawn(slot);
                ASSERT_NE(line, nullptr) << slot;
                EXPECT_EQ(line->opacity, picture->opacity) << slot;
                // Under the picture, each under the last, all on the screen.
                EXPECT_GE(line->y, below) << screen.width << " " << slot;
                EXPECT_LE(line->y + line->height, screen.height) << screen.width << " " << slot;
                EXPECT_GE(line->x, 0);
                EXPECT_LE(line->x + line->width, screen.width);
                EXPECT_NEAR(line->x + line->width / 2, screen.width / 2, 1);
                below = line->y + line->height;
            }
        }
    }
    // Without a beaten best there is no new-best line.
    ctx.result.beatTime = false;
    rt.ClearDraws();
    DrawWellDone(ctx);
    EXPECT_NE(Drawn(kSlotResultTime), nullptr);
    EXPECT_EQ(Drawn(kSlotResultNewBest), nullptr);
}

TEST_F(WellDoneResultTest, ALanguageWithoutTheResultKeysShowsTheEnglish) {
    const auto widths = [&] {
        BuildResultSprites(ctx);
        return std::vector<int>{rt.SpriteWidth(kSlotResultMoves), rt.SpriteWidth(kSlotResultTime),
                                rt.SpriteWidth(kSlotResultNewBest)};
    };
    ctx.texts = {{"tMenuSTART", "Neues Spiel"}};
    const std::vector<int> missing = widths();
    ctx.texts = {{kResultMovesKey, kResultMovesEnglish},
                 {kResultTimeKey, kResultTimeEnglish},
                 {kResultNewBestKey, kResultNewBestEnglish}};
    EXPECT_EQ(widths(), missing);
    ctx.texts = {{kResultMovesKey, "Züge: %1   Bestwert: %2"},
                 {kResultTimeKey, "Zeit: %1   Bestwert: %2"},
                 {kResultNewBestKey, "Neuer Rekord!"}};
    const std::vector<int> german = widths();
    for (int i = 0; i < 3; ++i) EXPECT_NE(german[i], missing[i]) << i;
    EXPECT_GT(missing[0], 100);
}

}  // namespace
}  // namespace tk
