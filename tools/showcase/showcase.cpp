// tinselkin-showcase: plays the real game in a real window with a fixed deal and saves a picture
// of each screen a player meets, for looking at the art and layout at any screen size:
//   tinselkin-showcase OUTPUT_DIR [window WIDTHxHEIGHT] [language CODE]
// Without the window argument the game opens as it would for a player (borderless, desktop size);
// the language (as "el_GR") is the game's first choice without one. After the one-player screens
// come the family's: each board size, people taking turns with the computer, and the well-done
// screen with a winner and with a tie.
// It reads its data files beside itself, like the game.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/screen_flow.h"
#include "app/startup.h"
#include "core/card_board.h"
#include "core/match.h"
#include "core/sprite_slot.h"
#include "platform/sdl_runtime.h"
#include "platform/system_paths.h"
#include "ui/main_menu.h"

namespace {

struct Showcase {
    tk::GameContext& ctx;
    std::string out;
    int failed = 0;

    void Passes(int count) {
        for (int i = 0; i < count; ++i) tk::RunPass(ctx);
    }

    void Shot(const std::string& name) {
        tk::Runtime& rt = ctx.rt;
        const std::string path = out + "/" + name + ".png";
        const bool ok = rt.CopyScreenToSprite(tk::kSlotScreenshot, 0, 0, ctx.screenWidth, ctx.screenHeight) &&
                        rt.SaveSpritePng(tk::kSlotScreenshot, path);
        std::printf("%s %s\n", ok ? "saved" : "FAILED", path.c_str());
        if (!ok) ++failed;
    }

    // Clicks the middle of a card, as a player would.
    void Turn(int column, int row) {
        const tk::CardSlot& card = ctx.board.At(column, row);
        tk::DispatchClick(ctx, card.x + ctx.board.cardSize / 2, card.y + ctx.board.cardSize / 2);
    }

    // Finds the other card with the same picture.
    tk::CellRef PartnerOf(int column, int row) {
        for (int c = 0; c < ctx.board.shape.columns; ++c)
            for (int r = 0; r < ctx.board.shape.rows; ++r)
                if ((c != column || r != row) &&
                    ctx.board.At(c, r).picture == ctx.board.At(column, row).picture)
                    return {c, r};
        return {column, row};
    }

    // The player whose turn it is turns a pair, a matching one or a wrong one, and the passes
    // go on until the board has settled it (and the computer, in its turn, has played).
    void PlayPair(bool matching) {
        const tk::Board& board = ctx.board;
        tk::CellRef first{-1, -1}, second{-1, -1};
        for (int c = 0; c < board.shape.columns && first.column < 0; ++c)
            for (int r = 0; r < board.shape.rows && first.column < 0; ++r)
                if (board.At(c, r).state == tk::CardState::FaceDown) first = {c, r};
        if (first.column < 0) return;
        const int picture = board.At(first.column, first.row).picture;
        second = PartnerOf(first.column, first.row);
        // A wrong pair: the last face-down card with another picture.
        for (int c = 0; c < board.shape.columns && !matching; ++c)
            for (int r = 0; r < board.shape.rows; ++r)
                if (board.At(c, r).state == tk::CardState::FaceDown && board.At(c, r).picture != picture)
                    second = {c, r};
        Turn(first.column, first.row);
        Turn(second.column, second.row);
        Passes(tk::kMismatchFrames + 40);
    }

    // A family game: the board, the people and the computer chosen as the settings would, dealt by
    // New Game.
    void Deal(int boardSize, int people, int opponent) {
        ctx.current.boardSize = boardSize;
        ctx.current.people = people;
        ctx.current.opponent = opponent;
        tk::StartNewGame(ctx);
        tk::ApplyRequestedState(ctx);
        Passes(2);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tinselkin-showcase OUTPUT_DIR [window WIDTHxHEIGHT]\n");
        return 2;
    }
    // A first run in a scratch user folder: the player's own preferences are neither read nor
    // overwritten, and the screen chosen here is the one used.
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "tinselkin-showcase: cannot make %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    char home[] = "/tmp/tinselkin-showcase-XXXXXX";
    if (!mkdtemp(home)) return 1;
    setenv("XDG_DATA_HOME", home, 1);
    tk::SdlRuntime runtime;
    tk::GameContext ctx(runtime);
    ctx.random.Seed(2026);
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "window") {
            ctx.current.gameScreen = tk::kWindowed;
            ctx.current.screenMode = argv[i + 1];
        } else if (std::string(argv[i]) == "language") {
            ctx.current.language = argv[i + 1];
        }
    }
    if (!tk::StartGame(ctx, {})) return 1;
    Showcase show{ctx, argv[1]};
    // Snow needs a moment to spread over the screen before it looks like snowfall.
    show.Passes(30);
    show.Shot("1-studio-splash");
    tk::GoTo(ctx, tk::GameState::TitleSplash);
    show.Passes(30);
    show.Shot("2-title-splash");
    tk::GoTo(ctx, tk::GameState::MainMenu);
    show.Passes(90);
    show.Shot("3-main-menu");

    tk::DealNewGame(ctx.board, ctx.loop, ctx.random);
    tk::GoTo(ctx, tk::GameState::Playing);
    // Find three pairs and leave them face up, plus one found pair fading out.
    for (int pair = 0; pair < 3; ++pair) {
        const int column = pair * 3, row = pair + 1;
        ctx.board.At(column, row).state = tk::CardState::FaceUp;
        const tk::CellRef partner = show.PartnerOf(column, row);
        ctx.board.At(partner.column, partner.row).state = tk::CardState::FaceUp;
    }
    show.Turn(7, 0);
    show.Passes(2);
    show.Shot("4-board");

    tk::GoTo(ctx, tk::GameState::MainMenu);
    show.Passes(2);
    show.Shot("5-main-menu-game-in-progress");
    tk::GoTo(ctx, tk::GameState::QuitPrompt);
    show.Passes(2);
    show.Shot("6-quit-prompt");
    tk::GoTo(ctx, tk::GameState::Settings);
    show.Passes(2);
    show.Shot("7-settings");
    tk::GoTo(ctx, tk::GameState::Credits);
    show.Passes(2);
    show.Shot("8-credits");

    // Win: every pair found, the way the board removes them, against an earlier best it beats,
    // so the well-done screen shows every line it can.
    ctx.best[tk::kBoardLarge] = {99, 99 * 60 * tk::kFrameRate};
    tk::GoTo(ctx, tk::GameState::Playing);
    for (tk::CardSlot& cell : ctx.board.cells) cell.state = tk::CardState::FaceDown;
    ctx.board.turnedCount = 0;
    for (int guard = 0; guard < 48 && ctx.loop.state == tk::GameState::Playing; ++guard) {
        for (int c = 0; c < tk::kColumns; ++c)
            for (int r = 0; r < tk::kRows; ++r)
                if (ctx.board.At(c, r).state == tk::CardState::FaceDown && ctx.board.turnedCount == 0) {
                    const tk::CellRef partner = show.PartnerOf(c, r);
                    show.Turn(c, r);
                    show.Turn(partner.column, partner.row);
                }
        show.Passes(34);
    }
    show.Passes(40);
    show.Shot("9-well-done");

    // The family's games. The small board, two people: the first finds a pair, misses, and it is
    // the second one's turn.
    show.Deal(tk::kBoardSmall, 2, tk::kNoOpponent);
    show.PlayPair(true);
    show.PlayPair(false);
    show.Shot("10-board-4x3-two-people");
    // They end level: three pairs each.
    show.PlayPair(true), show.PlayPair(true), show.PlayPair(true);
    show.PlayPair(false);
    show.PlayPair(true), show.PlayPair(true);
    show.Passes(60);
    show.Shot("11-well-done-tie");
    // The middle board: two people and the easy computer.
    show.Deal(tk::kBoardMedium, 2, tk::kOpponentEasy);
    show.PlayPair(true);
    show.PlayPair(false);
    show.Shot("12-board-6x4-two-people-and-computer");
    // The large board: four people and the hard computer, with pairs found here and there; the
    // third player's turn.
    show.Deal(tk::kBoardLarge, 4, tk::kOpponentHard);
    show.PlayPair(true), show.PlayPair(true), show.PlayPair(false);
    show.PlayPair(true), show.PlayPair(false);
    show.Shot("13-board-8x6-four-people-and-computer");
    tk::GoTo(ctx, tk::GameState::Settings);
    show.Passes(2);
    show.Shot("14-settings-family");
    tk::GoTo(ctx, tk::GameState::Playing);
    // The third player finds every pair left (the computer may have taken some): a winner.
    for (int guard = 0; guard < 30 && ctx.loop.state == tk::GameState::Playing; ++guard) show.PlayPair(true);
    show.Passes(60);
    show.Shot("15-well-done-winner");
    ctx.loop.quitRequested = true;
    tk::RunPass(ctx);
    std::filesystem::remove_all(home);
    return show.failed == 0 ? 0 : 1;
}
