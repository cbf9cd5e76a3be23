// The computer at the table: it plays by what it has seen, like a person. It sees the board
// through a TableView, which shows each place's state and the pictures of the cards face up and
// nothing else, and it remembers the cards it saw turned, the more the stronger it plays: easy a
// couple of cards, medium a handful, hard every one. A pair it remembers it takes; otherwise it
// turns a card it has not seen.
#pragma once

#include <deque>
#include <utility>

#include "core/card_board.h"
#include "platform/random.h"

namespace tk {

// What anyone at the table sees of the board.
class TableView {
public:
    virtual ~TableView() = default;
    virtual BoardShape Shape() const = 0;
    virtual CardState StateAt(CellRef place) const = 0;
    // The picture of a card that shows its face (face up, or fading away); a face-down card's
    // picture is not on the table, and asking for it breaks the rules.
    virtual int ShownPicture(CellRef place) const = 0;
};

// The table a real board makes: a face-down card's picture reads as -1.
class BoardView : public TableView {
public:
    explicit BoardView(const Board& board) : board_(board) {}
    BoardShape Shape() const override { return board_.shape; }
    CardState StateAt(CellRef place) const override { return board_.At(place.column, place.row).state; }
    int ShownPicture(CellRef place) const override;

private:
    const Board& board_;
};

// How many cards each level remembers, by OpponentLevel (hard: more than any board has).
constexpr int kComputerMemory[] = {0, 2, 6, 1 << 16};

class ComputerPlayer {
public:
    explicit ComputerPlayer(int level = kOpponentMedium);
    // A card seen turned face up, by whoever turned it.
    void Observe(CellRef place, int picture);
    // A new game: nothing seen yet.
    void Clear() { memory_.clear(); }
    // What it remembers, the most recently seen last (a game kept for later keeps it), and how
    // many cards its level remembers.
    const std::deque<std::pair<CellRef, int>>& Remembered() const { return memory_; }
    int Capacity() const { return capacity_; }
    // The place to turn next, among the face-down cards (none when there is none: column -1).
    CellRef Choose(const TableView& table, Random& random) const;

private:
    int capacity_;
    std::deque<std::pair<CellRef, int>> memory_;  // the most recently seen last
};

}  // namespace tk
