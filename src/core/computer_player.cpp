/*
 * Chooses the computer's next card from a list of places and pictures it has been shown. Observe
 * feeds the list as cards are turned; Choose only reads it, taking a partner or a known pair first
 * and a random face-down card otherwise. The list keeps entries for cards that have since gone, so
 * Choose checks the table's state before using one.
 */
#include "core/computer_player.h"

#include <algorithm>
#include <vector>

namespace tk {

namespace {

bool Same(CellRef a, CellRef b) {
    return a.column == b.column && a.row == b.row;
}

bool FaceDown(const TableView& table, CellRef place) {
    return table.StateAt(place) == CardState::FaceDown;
}

}  // namespace

int BoardView::ShownPicture(CellRef place) const {
    const CardSlot& card = board_.At(place.column, place.row);
    return card.state == CardState::FaceUp || card.state == CardState::Fading ? card.picture : -1;
}

// The level is clamped before it indexes the table, so a level outside the playing ones takes the
// nearest one's capacity.
ComputerPlayer::ComputerPlayer(int level)
    : capacity_(kComputerMemory[std::clamp(level, static_cast<int>(kOpponentEasy), kOpponentLevels - 1)]) {}

void ComputerPlayer::Observe(CellRef place, int picture) {
    // An older entry for the place goes first, so a place is held once and counts as newest when
    // seen again. With room for 2, seeing places A, B, A, C leaves A and C.
    std::erase_if(memory_, [&](const auto& seen) { return Same(seen.first, place); });
    memory_.emplace_back(place, picture);
    while (static_cast<int>(memory_.size()) > capacity_) memory_.pop_front();
}

CellRef ComputerPlayer::Choose(const TableView& table, Random& random) const {
    const BoardShape shape = table.Shape();
    std::vector<CellRef> down;
    CellRef turned{-1, -1};
    for (int column = 0; column < shape.columns; ++column) {
        for (int row = 0; row < shape.rows; ++row) {
            const CellRef place{column, row};
            const CardState state = table.StateAt(place);
            if (state == CardState::FaceDown) down.push_back(place);
            if (state == CardState::FaceUp) turned = place;
        }
    }
    // Leaving here also keeps the random draw below from an empty range.
    if (down.empty()) return {-1, -1};
    const auto remembered = [&](CellRef place) {
        return std::any_of(memory_.begin(), memory_.end(),
                           [&](const auto& seen) { return Same(seen.first, place); });
    };
    if (turned.column >= 0) {
        // The second card: the first one's partner, if it was seen.
        const int picture = table.ShownPicture(turned);
        // The turned card may be remembered too, hence the test against its own place.
        for (const auto& [place, seen] : memory_)
            if (seen == picture && !Same(place, turned) && FaceDown(table, place)) return place;
    } else {
        // The first card: one of a pair seen whole, if any.
        for (auto a = memory_.begin(); a != memory_.end(); ++a)
            for (auto b = std::next(a); b != memory_.end(); ++b)
                if (a->second == b->second && FaceDown(table, a->first) && FaceDown(table, b->first))
                    return a->first;
    }
    // Otherwise a card not seen yet, or any when all have been.
    std::vector<CellRef> unseen;
    for (const CellRef place : down)
        if (!remembered(place)) unseen.push_back(place);
    const std::vector<CellRef>& from = unseen.empty() ? down : unseen;
    return from[static_cast<std::size_t>(random.Int(0, static_cast<int>(from.size()) - 1))];
}

}  // namespace tk
