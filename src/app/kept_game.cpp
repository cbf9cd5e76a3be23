/*
 * Moves a game between the live table (board, match and loop state) and a KeptGame record, and the
 * record to and from one file in the save folder. Saving runs snapshot, format, replace; start-up
 * runs read, parse, restore, and changes the table only after the record has passed its checks.
 * Faces are held in the record relative to the board's first face slot, so they are shifted on the
 * way out and again on the way in. File failures and refused records end in the log, not with the
 * caller.
 */
#include "app/kept_game.h"

#include <algorithm>
#include <cerrno>

#include "content/asset_loading.h"
#include "content/card_set.h"
#include "core/match.h"
#include "platform/diagnostic_log.h"
#include "platform/files.h"
#include "ui/scoreboard.h"

namespace tk {

namespace {

constexpr const char* kLogLabel = "Kept game:";

std::string KeptGamePath(const GameContext& ctx) {
    return ctx.paths.saveTo + kKeptGameFileName;
}

}  // namespace

bool SnapshotGame(const GameContext& ctx, KeptGame& game) {
    // Cleared first because the lists below are only appended to. After a false return the record
    // may be partly filled.
    game = {};
    const Board& board = ctx.board;
    const Match& match = ctx.match;
    if (!ctx.loop.gameInProgress || BoardSizeOf(board.shape) < 0) return false;
    game.shape = board.shape;
    const bool photos = board.faces.first == kSlotFirstPhotoFace;
    if (photos) {
        // A photo game can come back only from its set's name and one file for each pair. Without
        // them there is no snapshot, and KeepGame then removes the file.
        if (ctx.photoFaceSet.empty() || static_cast<int>(ctx.photoFaceFiles.size()) != board.shape.Pairs())
            return false;
        game.cardSet = ctx.photoFaceSet;
        game.pictures = ctx.photoFaceFiles;
    }
    // The cards as they will be once the turned pair settles: a fading pair has gone, anything
    // face up turns back face down.
    int left = 0;
    for (const CardSlot& cell : board.cells) {
        game.faces.push_back(cell.picture - board.faces.first);
        const bool gone = cell.state == CardState::Removed || cell.state == CardState::Fading;
        game.gone.push_back(gone);
        left += gone ? 0 : 1;
    }
    if (left == 0) return false;  // the last pair is going: the game is as good as won
    game.people = match.people;
    game.opponent = match.opponent;
    game.turn = match.turn;
    game.pairs = match.pairs;
    // A wrong pair face up has passed the turn once it turns back.
    if (board.turnedCount == 2) {
        // Two equal pictures leave the turn where it is. Otherwise it moves on and wraps: with
        // three players, turn 2 becomes (2 + 1) % 3 = 0.
        const CardSlot& first = board.At(board.firstTurned.column, board.firstTurned.row);
        const CardSlot& second = board.At(board.secondTurned.column, board.secondTurned.row);
        if (first.state == CardState::FaceUp && second.state == CardState::FaceUp &&
            first.picture != second.picture)
            game.turn = (game.turn + 1) % std::max(1, match.Players());
    }
    game.moves = board.moves;
    game.playFrames = board.playFrames;
    if (match.opponent != kNoOpponent) {
        for (const auto& [place, picture] : match.computer.Remembered())
            game.remembered.push_back({place, picture - board.faces.first});
    }
    return true;
}

bool RestoreGame(GameContext& ctx, const KeptGame& game, std::string& why) {
    // Checked here too, since a record need not have come through ParseKeptGame, and the loop
    // below indexes faces and gone by the board's cells.
    if (!PlausibleKeptGame(game, why)) return false;
    Board& board = ctx.board;
    SetPlayers(ctx.match, game.people, game.opponent);
    FillBoard(board, game.shape, kCardFaces);
    // The players beside the board may need room; the photo faces are made at the cards' size.
    LayBoard(ctx);
    CardFaces faces = kCardFaces;
    if (!game.cardSet.empty()) {
        // Needs the board already filled and laid out at the kept shape. On failure the players
        // and the board set above are undone.
        if (!RemakePhotoFaces(ctx, game.cardSet, game.pictures, why)) {
            SetPlayers(ctx.match, ctx.current.people, ctx.current.opponent);
            FillBoard(board, kDefaultShape, kCardFaces);
            LayBoard(ctx);
            return false;
        }
        faces = {kSlotFirstPhotoFace, game.shape.Pairs()};
        // Filled a second time because the faces now start at the photo slots, one for each pair.
        FillBoard(board, game.shape, faces);
        LayBoard(ctx);
    }
    board.cardsLeft = 0;
    // Same cell order as in SnapshotGame. This overwrites whatever pictures FillBoard dealt and
    // counts the cards left afresh.
    for (std::size_t i = 0; i < board.cells.size(); ++i) {
        CardSlot& cell = board.cells[i];
        cell.picture = faces.first + game.faces[i];
        cell.state = game.gone[i] ? CardState::Removed : CardState::FaceDown;
        cell.shownAlpha = kOpaque;
        board.cardsLeft += game.gone[i] ? 0 : 1;
    }
    board.turnedCount = 0;
    board.fadeAlpha = kOpaque;
    board.moves = game.moves;
    board.playFrames = game.playFrames;
    board.playTimeRest = 0;
    Match& match = ctx.match;
    match.turn = game.turn;
    match.pairs = game.pairs;
    match.computerWait = 0;
    for (const RememberedCard& card : game.remembered)
        match.computer.Observe(card.place, faces.first + card.face);
    ctx.loop.gameInProgress = true;
    ctx.loop.frameCounter = 0;
    BuildScoreboard(ctx);
    return true;
}

void KeepGame(GameContext& ctx) {
    KeptGame game;
    // Removing the file here keeps an earlier snapshot from being offered after its game has
    // ended.
    if (!SnapshotGame(ctx, game)) {
        ForgetKeptGame(ctx);
        return;
    }
    if (!ReplaceFileContents(KeptGamePath(ctx), FormatKeptGame(game))) LogOutcome(ctx.log, kLogLabel, false);
}

void ForgetKeptGame(GameContext& ctx) {
    if (!RemoveFile(KeptGamePath(ctx))) LogValue(ctx.log, kLogLabel, "FAILED to remove");
}

void ContinueKeptGame(GameContext& ctx) {
    std::string bytes;
    // errno is read straight after the failed read; a call placed between the two could change it.
    if (!ReadWholeFile(KeptGamePath(ctx), kMaxKeptGameBytes, bytes)) {
        // None kept is the most usual start of all, and says nothing.
        if (errno != ENOENT)
            LogValue(ctx.log, kLogLabel, "none (cannot be read, or larger than a kept game)");
        return;
    }
    KeptGame game;
    std::string why;
    // RestoreGame runs only on a record that parsed, and either step may fill in the reason. A
    // refused file is left where it is.
    if (!ParseKeptGame(bytes, game, why) || !RestoreGame(ctx, game, why)) {
        LogValue(ctx.log, kLogLabel, "none (" + why + ")");
        return;
    }
    LogValue(ctx.log, kLogLabel, "OK");
}

}  // namespace tk
