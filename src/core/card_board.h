// The card board: cards in columns and rows holding pictures twice each (the 8 x 6 board of 24 pairs
// by default), how they are dealt and laid out for the screen, turning a card under the pointer,
// settling a turned pair once per pass, and the fades that advance once per frame before it is
// drawn. Drawing the board lives with its screen, in ui/board_screen; who plays and what a win
// counts is the match's (core/match).
#pragma once

#include <cstdint>
#include <vector>

#include "core/game_state.h"
#include "core/settings.h"
#include "core/sprite_slot.h"
#include "platform/random.h"

namespace tk {

enum class CardState : std::int8_t { Removed = 0, FaceDown = 1, FaceUp = 2, Fading = 3 };

constexpr int kOpaque = 255;
constexpr int kHalfOpacity = 128;

struct CardSlot {
    std::int32_t picture = 0;  // the face's sprite slot (see CardFaces); equal numbers make a pair
    std::int32_t x = 0;        // top-left corner on the screen: drawing and clicks both read it
    std::int32_t y = 0;
    CardState state = CardState::FaceDown;
    std::int32_t shownAlpha = kOpaque;  // while fading, this frame's opacity, set by the update
};

// A board's shape: its columns and rows, an even number of places in all.
struct BoardShape {
    std::int32_t columns = 8;
    std::int32_t rows = 6;

    constexpr int Cards() const { return columns * rows; }
    constexpr int Pairs() const { return Cards() / 2; }
    bool operator==(const BoardShape&) const = default;
};

// The board a game has unless it asks for another.
constexpr BoardShape kDefaultShape{};
// The boards by BoardSize: 6, 12 and 24 pairs.
constexpr BoardShape kBoardShapes[kBoardSizes] = {{4, 3}, {6, 4}, {8, 6}};
static_assert(kBoardShapes[kBoardLarge] == kDefaultShape);
// The size a shape is among kBoardShapes; -1 for a shape that is none of them.
constexpr int BoardSizeOf(BoardShape shape) {
    for (int size = 0; size < kBoardSizes; ++size)
        if (kBoardShapes[size] == shape) return size;
    return -1;
}
constexpr int kColumns = kDefaultShape.columns;
constexpr int kRows = kDefaultShape.rows;
constexpr int kCardCount = kDefaultShape.Cards();

// The faces a board deals from: `count` pictures in consecutive sprite slots from `first`. The
// content's table of pictures says where they are; a board uses the first of them it needs.
struct CardFaces {
    std::int32_t first = kSlotFirstCardFace;
    std::int32_t count = kSlotLastCardFace - kSlotFirstCardFace + 1;
    bool operator==(const CardFaces&) const = default;
};

constexpr int kCardGap = 10;         // pixels between neighbouring cards
constexpr int kMismatchFrames = 80;  // a wrong pair turns back in the pass after this many

// What settling the turned pair did in a pass.
enum class PairOutcome { None, Found, TurnedBack, Won };

struct CellRef {
    int column = 0;
    int row = 0;
};

struct Board {
    BoardShape shape;
    CardFaces faces;  // what the board deals from
    // Column-major: the rows of column 0, then column 1, ... The shuffle runs over this order.
    std::vector<CardSlot> cells = std::vector<CardSlot>(kCardCount);
    std::int32_t cardSize = 0;
    std::int32_t left = 0;  // the top-left card's corner
    std::int32_t top = 0;
    std::int32_t cardsLeft = kCardCount;
    std::int32_t turnedCount = 0;
    CellRef firstTurned;
    CellRef secondTurned;
    std::int32_t fadeAlpha = kOpaque;  // opacity of the pair fading out
    std::int32_t wellDoneAlpha = 0;    // drives the fade-in of the well-done screen
    std::int32_t wellDoneShown = 0;    // the well-done screen's opacity this frame
    // This game's count: pairs turned, and the time it was played on the board in sixtieths of a
    // second (a frame's time at full speed), taken from the clock: a slow frame counts for all it
    // took. The part of a sixtieth not counted yet waits in playTimeRest (microseconds times 60).
    std::int32_t moves = 0;
    std::int32_t playFrames = 0;
    std::int64_t playTimeRest = 0;

    CardSlot& At(int column, int row) { return cells[column * shape.rows + row]; }
    const CardSlot& At(int column, int row) const { return cells[column * shape.rows + row]; }
};

// Makes the board `shape` (an even number of places) and deals its pictures in order: along the
// rows the first Pairs() faces, then the same again; every card face down. On the 8 x 6 board
// rows 0-2 get pictures 5 to 28 and rows 3-5 the same again.
void FillBoard(Board& board, BoardShape shape = kDefaultShape, CardFaces faces = {});
// Card size and the board's corner for a screen: the cards of the 8 x 6 board, fitted to the
// height, or to the width on the two screens (1280 x 1024 and 1024 x 1280) where the height would
// leave it too wide; a screen narrower than 4:3 shows that board wider than itself, centred. A
// smaller board has the same cards and spacing, centred on the 8 x 6 board's centre.
// `sideMargin` keeps that much of the screen free on the left and on the right (for the players
// beside the board): where the board would reach into it, its cards are made smaller to fit.
void ComputeBoardGeometry(Board& board, int screenWidth, int screenHeight, int sideMargin = 0);
// Gives every cell the screen position of its place; pictures and states stay.
void PlaceCards(Board& board);
// One uniform permutation of the cells in storage order; whole records move.
void ShuffleBoard(Board& board, Random& random);
// Turns the face-down card strictly inside whose square (x, y) lies, if fewer than two are up;
// true when a card turned. The second card of a pair counts one move.
bool TurnCardAt(Board& board, int x, int y);
// Once per active pass in every state: fades and removes a found pair, turns a wrong pair back
// after its delay (counted on the loop's frame counter), and clears the board with the last pair.
// Says which of those happened: Found as the pair starts to fade, Won as the last pair goes. It
// chooses no screen: that is for whoever settles the match (core/match).
PairOutcome ResolveTurnedPair(Board& board, LoopState& loop);
// Adds this much time of play, in microseconds, to the game's time.
void AddPlayTime(Board& board, std::int64_t micros);
// One frame's step of the found pair's fade, before the frame shows the board: each fading card,
// in drawing order (row by row), is shown at the pair's opacity and takes 4 off it, so a pair
// loses 8 a frame and its second card is shown 4 fainter than its first.
void AdvancePairFade(Board& board);
// One frame's step of the well-done fade-in: shown at its opacity, which climbs by 4 to half.
void AdvanceWellDone(Board& board);

}  // namespace tk
