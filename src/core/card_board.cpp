/*
 * Deals, lays out and plays the card board. Filling makes the cells; once they are shuffled and
 * the geometry is known, PlaceCards gives them their screen positions. From then on TurnCardAt
 * turns up to two cards, ResolveTurnedPair settles them over several passes, and AdvancePairFade
 * lowers the opacity that tells it how far a matching pair has faded.
 */
#include "core/card_board.h"

#include <algorithm>
#include <cstdint>

namespace tk {

void FillBoard(Board& board, BoardShape shape, CardFaces faces) {
    board.shape = shape;
    board.faces = faces;
    board.cells.assign(static_cast<std::size_t>(shape.Cards()), CardSlot{});
    board.cardsLeft = shape.Cards();
    // At least 1, as it is a divisor below. A 4 x 3 board with faces from 5 has 6 pairs: its first
    // six cards get pictures 5 to 10, the last six the same again.
    const int pairs = std::max(1, std::min(shape.Pairs(), faces.count));
    int next = 0;
    for (int row = 0; row < shape.rows; ++row) {
        for (int column = 0; column < shape.columns; ++column) {
            CardSlot& cell = board.At(column, row);
            cell.picture = faces.first + next % pairs;
            cell.state = CardState::FaceDown;
            ++next;
        }
    }
}

void ComputeBoardGeometry(Board& board, int w, int h, int sideMargin) {
    // Every board has the cards of the 8 x 6 one, centred where that one's centre is.
    const int columns = kDefaultShape.columns, rows = kDefaultShape.rows;
    // Each card takes a gap beside it: the gaps between the cards and half a gap round the board.
    const int across = columns * kCardGap, down = rows * kCardGap;
    const bool fitToWidth = (w == 1280 && h == 1024) || (w == 1024 && h == 1280);
    // At 800 x 600 the height gives (600 - 60) / 6 = 90, so a step of 100 and a left edge of 5; a
    // 4 x 3 board then starts at 5 + 4 * 100 / 2 = 205.
    board.cardSize = fitToWidth ? (w - across) / columns : (h - down) / rows;
    // The board's own columns with their gaps, within what the margins leave.
    const int room = w - 2 * sideMargin;
    // With a margin of 100 on that screen, eight steps of 100 do not fit into 600, so the cards
    // shrink to 600 / 8 - 10 = 65.
    if (sideMargin > 0 && board.shape.columns * (board.cardSize + kCardGap) > room)
        board.cardSize = std::max(1, room / board.shape.columns - kCardGap);
    const int step = board.cardSize + kCardGap;
    board.left = (w - columns * board.cardSize - across) / 2 + kCardGap / 2 +
                 (columns - board.shape.columns) * step / 2;
    board.top = (h - rows * board.cardSize - down) / 2 + kCardGap / 2 + (rows - board.shape.rows) * step / 2;
}

void PlaceCards(Board& board) {
    for (int row = 0; row < board.shape.rows; ++row) {
        for (int column = 0; column < board.shape.columns; ++column) {
            CardSlot& cell = board.At(column, row);
            cell.x = board.left + (board.cardSize + kCardGap) * column;
            cell.y = board.top + (board.cardSize + kCardGap) * row;
        }
    }
}

// Screen positions travel with the records, so PlaceCards must run afterwards, or each card would
// still be shown and clicked at its old place.
void ShuffleBoard(Board& board, Random& random) {
    random.Shuffle(board.cells);
}

bool TurnCardAt(Board& board, int x, int y) {
    if (board.turnedCount >= 2) return false;
    for (int row = 0; row < board.shape.rows; ++row) {
        for (int column = 0; column < board.shape.columns; ++column) {
            CardSlot& cell = board.At(column, row);
            // Strict on every side: the card's first pixel column and row, and the gaps, miss.
            if (x <= cell.x || x >= cell.x + board.cardSize || y <= cell.y || y >= cell.y + board.cardSize)
                continue;
            // The squares do not overlap, so no other card can be hit; one already up, fading or
            // removed ignores the click.
            if (cell.state != CardState::FaceDown) return false;
            cell.state = CardState::FaceUp;
            (board.turnedCount == 0 ? board.firstTurned : board.secondTurned) = {column, row};
            if (++board.turnedCount == 2) ++board.moves;
            return true;
        }
    }
    return false;
}

PairOutcome ResolveTurnedPair(Board& board, LoopState& loop) {
    if (board.turnedCount != 2) return PairOutcome::None;
    CardSlot& first = board.At(board.firstTurned.column, board.firstTurned.row);
    CardSlot& second = board.At(board.secondTurned.column, board.secondTurned.row);
    if (first.picture != second.picture) {
        // Tested before it is counted: from 0, 81 passes raise it to 81 and the next one turns the
        // pair back.
        if (loop.frameCounter > kMismatchFrames) {
            first.state = second.state = CardState::FaceDown;
            loop.frameCounter = 0;
            board.turnedCount = 0;
            return PairOutcome::TurnedBack;
        }
        ++loop.frameCounter;
        return PairOutcome::None;
    }
    // Full opacity means the fade has not begun. A fade step must come before the next call, or
    // Found would be returned again.
    if (board.fadeAlpha == kOpaque) {
        first.state = second.state = CardState::Fading;
        return PairOutcome::Found;
    }
    // Steps of 4 from 255 reach 3 and then -1, missing 0, so the test is for anything below 1.
    if (board.fadeAlpha < 1) {
        first.state = second.state = CardState::Removed;
        board.turnedCount = 0;
        board.cardsLeft -= 2;
        if (board.cardsLeft == 0) {
            board.wellDoneAlpha = 0;
            board.fadeAlpha = kOpaque;
            return PairOutcome::Won;
        }
        board.fadeAlpha = kOpaque;
    }
    return PairOutcome::None;
}

void AddPlayTime(Board& board, std::int64_t micros) {
    constexpr std::int64_t kMicrosPerSecond = 1'000'000;
    if (micros <= 0) return;
    const std::int64_t total = board.playTimeRest + micros * kFrameRate;
    // At 60 frames a second, 16000 microseconds make 960000, no frame yet; the same again makes
    // 1920000, one frame with 920000 kept. The count stops at INT32_MAX.
    const std::int64_t frames =
        std::min<std::int64_t>(total / kMicrosPerSecond, INT32_MAX - board.playFrames);
    board.playFrames += static_cast<std::int32_t>(frames);
    board.playTimeRest = total - frames * kMicrosPerSecond;
}

void AdvancePairFade(Board& board) {
    for (int row = 0; row < board.shape.rows; ++row) {
        for (int column = 0; column < board.shape.columns; ++column) {
            CardSlot& cell = board.At(column, row);
            if (cell.state != CardState::Fading) continue;
            cell.shownAlpha = board.fadeAlpha;
            if (board.fadeAlpha != 0) board.fadeAlpha -= 4;
        }
    }
}

void AdvanceWellDone(Board& board) {
    board.wellDoneShown = board.wellDoneAlpha;
    // Meets 128 exactly, 32 steps after the 0 set on winning; a start that is no multiple of 4
    // would miss it.
    if (board.wellDoneAlpha != kHalfOpacity) board.wellDoneAlpha += 4;
}

}  // namespace tk
