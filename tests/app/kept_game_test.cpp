// The game in progress kept for a later start: each kind of game written and read back as it
// was, damaged files read as none, the file following the game through the frame loop, and a game
// killed at random moments of play that always leaves a game it could have had, or none.
#include "app/kept_game.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "app/best_results.h"
#include "app/frame_loop.h"
#include "app/preferences.h"
#include "app/screen_flow.h"
#include "core/match.h"
#include "core/sprite_slot.h"
#include "platform/headless_runtime.h"
#include "support/scratch_dir.h"
#include "ui/main_menu.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A table a game can be played on, headless, keeping its game in `dir`.
struct Table {
    HeadlessRuntime rt;
    GameContext ctx{rt};

    explicit Table(const fs::path& dir, std::uint32_t seed = 1226) {
        ctx.random.Seed(seed);
        ctx.current.gameScreen = kWindowed;
        ctx.screenWidth = 1280;
        ctx.screenHeight = 720;
        ctx.paths.saveTo = dir.string() + "/";
        EXPECT_TRUE(rt.OpenWindow(1280, 720, "t", false));
        EXPECT_TRUE(rt.OpenWindowScreen());
        for (int slot = kSlotCardShadow; slot <= kSlotLastCardFace; ++slot)
            EXPECT_TRUE(rt.CreateSprite(slot, BlankImage(8, 8, 50, 50, 50), true));
        FillBoard(ctx.board);
        ComputeBoardGeometry(ctx.board, 1280, 720);
        PlaceCards(ctx.board);
        ctx.keepGame = KeepGame;
        ctx.forgetKeptGame = ForgetKeptGame;
        GoTo(ctx, GameState::MainMenu);
    }

    void NewGame(int board, int people, int opponent) {
        ctx.current.boardSize = board;
        ctx.current.people = people;
        ctx.current.opponent = opponent;
        StartNewGame(ctx);
        ApplyRequestedState(ctx);
    }

    void Turn(CellRef place) {
        const CardSlot& card = ctx.board.At(place.column, place.row);
        EXPECT_TRUE(TurnCard(ctx.match, ctx.board, card.x + 5, card.y + 5));
    }

    // Places holding the same picture (a pair) or different ones, face down.
    std::pair<CellRef, CellRef> Find(bool same) const {
        const Board& b = ctx.board;
        for (int c = 0; c < b.shape.columns; ++c)
            for (int r = 0; r < b.shape.rows; ++r)
                for (int d = 0; d < b.shape.columns; ++d)
                    for (int s = 0; s < b.shape.rows; ++s)
                        if ((c != d || r != s) && b.At(c, r).state == CardState::FaceDown &&
                            b.At(d, s).state == CardState::FaceDown &&
                            (b.At(c, r).picture == b.At(d, s).picture) == same)
                            return {{c, r}, {d, s}};
        return {{-1, -1}, {-1, -1}};
    }

    // A pair turned by whoever's turn it is, and the passes until it has settled.
    void PlayPair(bool same) {
        const auto [a, b] = Find(same);
        ASSERT_GE(a.column, 0);
        Turn(a);
        Turn(b);
        for (int pass = 0; pass < 200 && ctx.board.turnedCount > 0; ++pass) ASSERT_TRUE(RunPass(ctx));
        ASSERT_EQ(ctx.board.turnedCount, 0);
    }

    fs::path KeptFile() const { return fs::path(ctx.paths.saveTo) / kKeptGameFileName; }
};

// Each board size, alone and with others and the computer, kept at a quiet moment or mid-turn,
// written and read back equal; put back on a fresh table it is the same game, every card face
// down, the turn passed for a wrong pair that was still face up, a found pair gone.
TEST(KeptGameTest, EachKindOfGameKeptComesBackAsItWas) {
    enum class Moment { Quiet, OneCardUp, WrongPairUp, FoundPairFading };
    struct Case {
        const char* what;
        int board, people, opponent;
        Moment moment;
    };
    const Case cases[] = {
        {"8 x 6 alone", kBoardLarge, 1, kNoOpponent, Moment::Quiet},
        {"4 x 3 alone, one card up", kBoardSmall, 1, kNoOpponent, Moment::OneCardUp},
        {"6 x 4, two people, a wrong pair up", kBoardMedium, 2, kNoOpponent, Moment::WrongPairUp},
        {"6 x 4, three people and the easy computer", kBoardMedium, 3, kOpponentEasy, Moment::Quiet},
        {"8 x 6, four people and the hard computer, a pair fading", kBoardLarge, 4, kOpponentHard,
         Moment::FoundPairFading},
        {"4 x 3, one person and the medium computer, a wrong pair up", kBoardSmall, 1, kOpponentMedium,
         Moment::WrongPairUp},
    };
    const fs::path dir = testing::FreshTestDir("tk-kept-game");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Table table(dir);
        GameContext& ctx = table.ctx;
        table.NewGame(c.board, c.people, c.opponent);
        // A few pairs played: found ones and wrong ones, the turn passing round the table.
        table.PlayPair(true);
        table.PlayPair(false);
        table.PlayPair(false);
        table.PlayPair(true);
        const int turnBefore = ctx.match.turn;
        const std::vector<std::int32_t> pairsBefore = ctx.match.pairs;
        if (c.moment == Moment::OneCardUp) table.Turn(table.Find(false).first);
        if (c.moment == Moment::WrongPairUp) {
            const auto [a, b] = table.Find(false);
            table.Turn(a);
            table.Turn(b);
        }
        if (c.moment == Moment::FoundPairFading) {
            const auto [a, b] = table.Find(true);
            table.Turn(a);
            table.Turn(b);
            ASSERT_TRUE(RunPass(ctx));
            ASSERT_EQ(ctx.board.At(a.column, a.row).state, CardState::Fading);
        }
        KeptGame kept;
        ASSERT_TRUE(SnapshotGame(ctx, kept));
        KeptGame read;
        std::string why;
        ASSERT_TRUE(ParseKeptGame(FormatKeptGame(kept), read, why)) << why;
        EXPECT_EQ(read, kept);

        Table later(dir, 99);
        ASSERT_TRUE(RestoreGame(later.ctx, read, why)) << why;
        const Board& was = ctx.board;
        const Board& now = later.ctx.board;
        EXPECT_EQ(now.shape, was.shape);
        ASSERT_EQ(now.cells.size(), was.cells.size());
        int gone = 0;
        for (std::size_t i = 0; i < was.cells.size(); ++i) {
            EXPECT_EQ(now.cells[i].picture, was.cells[i].picture) << i;
            const bool wasGone =
                was.cells[i].state == CardState::Removed || was.cells[i].state == CardState::Fading;
            EXPECT_EQ(now.cells[i].state, wasGone ? CardState::Removed : CardState::FaceDown) << i;
            gone += wasGone;
        }
        EXPECT_EQ(now.cardsLeft, static_cast<int>(was.cells.size()) - gone);
        EXPECT_EQ(now.turnedCount, 0);
        EXPECT_EQ(now.moves, was.moves);
        EXPECT_EQ(now.playFrames, was.playFrames);
        EXPECT_EQ(later.ctx.match.people, c.people);
        EXPECT_EQ(later.ctx.match.opponent, c.opponent);
        const int players = ctx.match.Players();
        EXPECT_EQ(later.ctx.match.turn,
                  c.moment == Moment::WrongPairUp ? (turnBefore + 1) % players : ctx.match.turn);
        if (c.moment == Moment::FoundPairFading) {
            std::vector<std::int32_t> counted = pairsBefore;
            ++counted[ctx.match.turn];
            EXPECT_EQ(later.ctx.match.pairs, counted);
        } else {
            EXPECT_EQ(later.ctx.match.pairs, pairsBefore);
        }
        // What the computer remembers, where it plays.
        const auto& remembered = later.ctx.match.computer.Remembered();
        const auto& seen = ctx.match.computer.Remembered();
        ASSERT_EQ(remembered.size(), c.opponent == kNoOpponent ? 0 : seen.size());
        for (std::size_t i = 0; i < remembered.size(); ++i) {
            EXPECT_EQ(remembered[i].first.column, seen[i].first.column);
            EXPECT_EQ(remembered[i].first.row, seen[i].first.row);
            EXPECT_EQ(remembered[i].second, seen[i].second);
        }
        EXPECT_TRUE(later.ctx.loop.gameInProgress);
    }
}

// The file's check, as the game writes it, so that a test can change a line and sign it again.
std::string Signed(std::string body) {
    std::uint32_t hash = 2166136261u;
    for (const char c : body) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    char check[9];
    std::snprintf(check, sizeof check, "%08x", hash);
    return body + "Check = " + check + "\r\n";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Whatever is wrong with a kept game's file, it reads as none: cut short, changed anywhere, of
// another version, foreign, or describing a table that no game reaches.
TEST(KeptGameTest, DamagedOrImpossibleFilesReadAsNone) {
    KeptGame game;
    game.shape = kBoardShapes[kBoardSmall];
    game.faces = {3, 3, 7, 7, 9, 9, 11, 11, 20, 20, 0, 0};
    game.gone = {true, true, false, false, false, false, false, false, false, false, false, false};
    game.people = 2;
    game.opponent = kOpponentEasy;
    game.turn = 2;
    game.pairs = {1, 0, 0};
    game.moves = 4;
    game.playFrames = 900;
    // Places count column by column: (1, 0) is the fourth, (2, 1) the eighth.
    game.remembered = {{{1, 0}, 7}, {{2, 1}, 11}};
    const std::string good = FormatKeptGame(game);
    KeptGame read;
    std::string why;
    ASSERT_TRUE(ParseKeptGame(good, read, why)) << why;
    EXPECT_EQ(read, game);
    const std::string body = good.substr(0, good.rfind("Check = "));

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string flipped = good;
    flipped[body.find("Moves = 4") + 8] = '5';
    const Case cases[] = {
        {"empty", ""},
        {"cut short", good.substr(0, good.size() - 3)},
        {"without its check", body},
        {"one digit changed", flipped},
        {"another version", Signed(Replaced(body, "Version = 1", "Version = 2"))},
        {"foreign", Signed("[Settings]\r\nLanguage = en_GB\r\n")},
        {"a board the game has not", Signed(Replaced(body, "Board = 4x3", "Board = 5x5"))},
        {"a face on three places", Signed(Replaced(body, "Faces = 3 3 7 7", "Faces = 3 3 3 7"))},
        {"one card of a pair gone", Signed(Replaced(body, "Gone = 110000000000", "Gone = 100000000000"))},
        {"every pair gone", Signed(Replaced(body, "Gone = 110000000000", "Gone = 111111111111"))},
        {"the turn of no one", Signed(Replaced(body, "Turn = 2", "Turn = 3"))},
        {"pairs counted that have not gone", Signed(Replaced(body, "Pairs = 1 0 0", "Pairs = 1 1 0"))},
        {"fewer moves than pairs", Signed(Replaced(body, "Moves = 4", "Moves = 0"))},
        {"the computer remembers a face where it is not", Signed(Replaced(body, "1,0,7", "1,0,3"))},
        {"more remembered than an easy computer does",
         Signed(Replaced(body, "1,0,7 2,1,11", "1,0,7 2,1,11 0,0,3"))},
        {"a card set without its pictures", Signed(Replaced(body, "CardSet = ", "CardSet = Family"))},
        {"a number past its end", Signed(Replaced(body, "Time = 900", "Time = 99999999999"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ParseKeptGame(c.bytes, read, why));
        EXPECT_FALSE(why.empty());
    }
    // Names of a card set's pictures come back byte for byte, blanks, "%" and "/" and all.
    game.cardSet = "Grandma's 80th / 100%";
    game.pictures = {"a b.jpg", "50%.png", "x", "\xC3\xA9t\xC3\xA9.jpg", "tab\there", "y"};
    game.faces = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    game.remembered = {{{1, 0}, 1}};
    ASSERT_TRUE(ParseKeptGame(FormatKeptGame(game), read, why)) << why;
    EXPECT_EQ(read.cardSet, game.cardSet);
    EXPECT_EQ(read.pictures, game.pictures);
    EXPECT_EQ(read, game);
}

// Through the frame loop: a settled pair keeps the game, the menu keeps it, a new deal played
// and a won game remove it; a start finds a kept game behind Continue, but not one whose card set
// is gone.
TEST(KeptGameTest, TheFileFollowsTheGameAndAStartContinuesIt) {
    const fs::path dir = testing::FreshTestDir("tk-kept-game-loop");
    {
        Table table(dir);
        GameContext& ctx = table.ctx;
        table.NewGame(kBoardSmall, 1, kNoOpponent);
        EXPECT_FALSE(fs::exists(table.KeptFile())) << "nothing to keep before a pair is turned";
        table.PlayPair(false);
        ASSERT_TRUE(fs::exists(table.KeptFile()));
        table.PlayPair(true);
        KeptGame kept;
        std::string why;
        ASSERT_TRUE(ParseKeptGame(ReadAll(table.KeptFile()), kept, why)) << why;
        EXPECT_EQ(kept.moves, 2);
        EXPECT_EQ(kept.pairs, std::vector<std::int32_t>{1});
        GoTo(ctx, GameState::MainMenu);  // Escape
        ASSERT_TRUE(ParseKeptGame(ReadAll(table.KeptFile()), kept, why)) << why;

        // The next start: Continue is there, and brings the board back.
        Table later(dir, 7);
        ContinueKeptGame(later.ctx);
        EXPECT_TRUE(later.ctx.loop.gameInProgress);
        EXPECT_EQ(later.ctx.board.shape, kBoardShapes[kBoardSmall]);
        EXPECT_EQ(later.ctx.board.moves, 2);
        // A new deal played there is the game to continue from then on: the old one goes.
        later.NewGame(kBoardMedium, 1, kNoOpponent);
        EXPECT_FALSE(fs::exists(later.KeptFile()));

        // The first table's game won: no file left.
        GoTo(ctx, GameState::Playing);
        while (ctx.board.cardsLeft > 2) table.PlayPair(true);
        table.PlayPair(true);
        for (int pass = 0; pass < 100 && ctx.loop.state != GameState::WellDone; ++pass)
            ASSERT_TRUE(RunPass(ctx));
        ASSERT_EQ(ctx.loop.state, GameState::WellDone);
        EXPECT_FALSE(fs::exists(table.KeptFile()));
        Table after(dir);
        ContinueKeptGame(after.ctx);
        EXPECT_FALSE(after.ctx.loop.gameInProgress);
    }
    // A game dealt from a card set that has gone since reads as none.
    KeptGame game;
    game.shape = kBoardShapes[kBoardSmall];
    game.cardSet = "Holidays";
    game.pictures = {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"};
    game.faces = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    game.gone.assign(12, false);
    std::ofstream(dir / kKeptGameFileName, std::ios::binary) << FormatKeptGame(game);
    Table table(dir);
    ContinueKeptGame(table.ctx);
    EXPECT_FALSE(table.ctx.loop.gameInProgress);
    EXPECT_EQ(table.ctx.board.shape, kDefaultShape);
    EXPECT_TRUE(table.ctx.photoFaces.empty());
}

// Killed at 200 random moments of play, with SIGKILL: a game of two people and the computer on
// each board, pairs settling, the menu and back, wins, the preferences written as at a quit. After
// each kill, the next start finds a game that could have been played and puts it back, or finds
// none; the preferences read as written, and the best results as a won game left them.
TEST(KeptGameTest, AGameKilledAnywhereLeavesAGameItHadOrNone) {
    const fs::path dir = testing::FreshTestDir("tk-kept-game-kills");
    Settings chosen;
    chosen.language = "en_GB";
    chosen.screenMode = "1024x768";
    std::mt19937 moments(2026);
    int continued = 0;
    for (int kill = 0; kill < 200; ++kill) {
        const int board = kill % kBoardSizes;
        const int people = kill % 3 == 0 ? 1 : 2;
        const int opponent = kill % 2 == 0 ? kNoOpponent : kOpponentHard;
        // The moment of the kill counts the game's passes, not the clock: the child says when it
        // has played that many passes of the board, and the kill lands somewhere in the passes
        // after. A slow build or a busy machine then plays the same game, only later.
        const std::uint32_t killAfter = std::uniform_int_distribution<std::uint32_t>(0, 400)(moments);
        const int pause = std::uniform_int_distribution<int>(0, 2000)(moments);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            // The game, played by random clicks until it is killed.
            Table table(dir, static_cast<std::uint32_t>(kill));
            table.rt.composeScreen = false;  // nothing here reads the pixels
            GameContext& ctx = table.ctx;
            ctx.current = chosen;
            ctx.current.gameScreen = kWindowed;
            ctx.readBestResults = ReadBestResultsAgain;
            ctx.saveBestResults = SaveBestResults;
            ContinueKeptGame(ctx);
            if (ctx.loop.gameInProgress) {
                GoTo(ctx, GameState::Playing);
            } else {
                table.NewGame(board, people, opponent);
            }
            for (std::uint32_t pass = 0;; ++pass) {
                if (pass == killAfter) {
                    const char played = 1;
                    if (write(ready[1], &played, 1) != 1) _exit(4);
                }
                if (ctx.loop.state == GameState::Playing && ctx.board.turnedCount < 2) {
                    const CardSlot& card = ctx.board.cells[ctx.random.Int(0, ctx.board.shape.Cards() - 1)];
                    table.rt.QueueEventAt(WindowEventType::LeftClick, card.x + 5, card.y + 5);
                }
                if (!RunPass(ctx)) _exit(3);
                if (ctx.loop.state == GameState::WellDone) {
                    GoTo(ctx, GameState::MainMenu);
                    table.NewGame(board, people, opponent);
                }
                if (pass % 97 == 0) {
                    GoTo(ctx, GameState::MainMenu);
                    SavePreferences(ctx);
                    GoTo(ctx, GameState::Playing);
                }
            }
        }
        close(ready[1]);
        char played = 0;
        const ssize_t got = read(ready[0], &played, 1);
        close(ready[0]);
        if (got == 1) std::this_thread::sleep_for(std::chrono::microseconds(pause));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_EQ(got, 1) << "the game ended before pass " << killAfter << ": " << status;
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself: " << status;

        const fs::path keptFile = dir / kKeptGameFileName;
        if (fs::exists(keptFile)) {
            KeptGame kept;
            std::string why;
            ASSERT_TRUE(ParseKeptGame(ReadAll(keptFile), kept, why)) << "after kill " << kill << ": " << why;
            Table next(dir);
            ASSERT_TRUE(RestoreGame(next.ctx, kept, why)) << why;
            ++continued;
        }
        // Each file whole: what it reads as is written as exactly its bytes.
        if (fs::exists(dir / kPreferencesFileName)) {
            const std::string bytes = ReadAll(dir / kPreferencesFileName);
            Settings read;
            ParseSettings(bytes, read);
            EXPECT_EQ(FormatSettings(read), bytes) << "after kill " << kill;
            EXPECT_EQ(read.screenMode, chosen.screenMode);
        }
        if (fs::exists(dir / kBestResultsFileName)) {
            const std::string bytes = ReadAll(dir / kBestResultsFileName);
            const BestRecords read = ParseBestResults(bytes);
            EXPECT_EQ(FormatBestResults(read), bytes) << "after kill " << kill;
            EXPECT_TRUE(read[kBoardSmall].Known() || read[kBoardMedium].Known() || read[kBoardLarge].Known());
        }
    }
    std::printf("%d of 200 kills left a game that the next start continued\n", continued);
    EXPECT_GT(continued, 0);
}

}  // namespace
}  // namespace tk
