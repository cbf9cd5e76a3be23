// The game in progress kept for later, "Tinselkin.game" beside the preferences, as a record of
// its own: the board's shape, the card set and the pictures its faces were made from, each place's
// face and whether it has gone, the players, whose turn it is, their pairs, the moves and the time,
// and what the computer remembers. The game alone writes it, so it is read strictly: a file that
// is cut short, changed by hand, of another version or describing a board that no game could
// have reached reads as no kept game at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_board.h"
#include "core/settings.h"

namespace tk {

constexpr const char* kKeptGameFileName = "Tinselkin.game";
// The form of the file this game writes; any other is another version's.
constexpr int kKeptGameVersion = 1;
// Anything larger is not a file of ours: an 8 x 6 board with every name as long as a name can be
// is well under it.
constexpr std::size_t kMaxKeptGameBytes = 64 * 1024;

// One card the computer remembers: its place and the face it saw there.
struct RememberedCard {
    CellRef place;
    std::int32_t face = 0;
    bool operator==(const RememberedCard& o) const {
        return place.column == o.place.column && place.row == o.place.row && face == o.face;
    }
};

struct KeptGame {
    BoardShape shape = kDefaultShape;
    // The player's card set the faces come from, and for each face the picture it was made from;
    // an empty name for the game's own faces (and no pictures).
    std::string cardSet;
    std::vector<std::string> pictures;
    // By place, in the board's storage order (column by column): the face, counted from the first
    // the board deals from, and whether the card has gone with its pair.
    std::vector<std::int32_t> faces;
    std::vector<bool> gone;
    std::int32_t people = 1;
    std::int32_t opponent = kNoOpponent;
    std::int32_t turn = 0;
    std::vector<std::int32_t> pairs = std::vector<std::int32_t>(1);
    std::int32_t moves = 0;
    std::int32_t playFrames = 0;
    std::vector<RememberedCard> remembered;  // the most recently seen last

    bool operator==(const KeptGame&) const = default;
};

// The exact bytes of the file.
std::string FormatKeptGame(const KeptGame& game);
// The kept game the bytes hold; false (and `why` says what was wrong) when they are not a whole,
// well-formed file of this version that describes a game that could have been played.
bool ParseKeptGame(std::string_view bytes, KeptGame& game, std::string& why);
// Whether a kept game describes a game that could have been played: every face on two places,
// pairs gone together and counted for the players, someone's turn, and a computer that remembers
// only faces that are where it saw them. `why` says what is wrong.
bool PlausibleKeptGame(const KeptGame& game, std::string& why);

}  // namespace tk
