// The four settings the player can change and keep.
#pragma once

#include <cstdint>
#include <string>

namespace tk {

enum GameScreenKind : std::int32_t {
    kFullScreen = 0,
    kWindowed = 1,
    kBorderless = 2,
};

// The boards a game may be played on, smallest first; see kBoardShapes (core/card_board.h).
enum BoardSize : std::int32_t { kBoardSmall = 0, kBoardMedium = 1, kBoardLarge = 2 };
constexpr int kBoardSizes = 3;
// The computer joining the people, by how much it remembers.
enum OpponentLevel : std::int32_t {
    kNoOpponent = 0,
    kOpponentEasy = 1,
    kOpponentMedium = 2,
    kOpponentHard = 3
};
constexpr int kOpponentLevels = 4;
constexpr int kMostPeople = 4;

struct Settings {
    std::string language;    // a language code such as "en_GB"
    std::int32_t music = 1;  // 0 off, anything else on
    std::int32_t gameScreen = kBorderless;
    std::string screenMode = "1280x720";  // the window size, used in window mode only
    // Where the settings screen stands in the language and window-size lists.
    std::int32_t languageRow = 0;
    std::int32_t screenModeRow = 0;
    // The game New Game deals: the board, the people at the screen, the computer joining them.
    std::int32_t boardSize = kBoardLarge;
    std::int32_t people = 1;
    std::int32_t opponent = kNoOpponent;
    // The player's own card set the deal's faces come from, by its folder's name; empty for the
    // game's own faces.
    std::string cardSet;
    // Where the settings screen stands in the list of card sets: 0 the game's own, then
    // GameContext::cardSets from 1.
    std::int32_t cardSetRow = 0;
    // The board the player last chose on the settings' Board row: a set of few pictures shows a
    // smaller one while it is chosen, and passing on to a set that fills it brings it back.
    std::int32_t boardChosen = kBoardLarge;
    // The sound effects: 0 off, 1 on; the music is a setting of its own.
    std::int32_t effects = 1;
};

// One of the players' card sets the settings offer: its name and how many pictures it has.
struct CardSetChoice {
    std::string name;
    std::int32_t pictures = 0;
};

struct LanguageInfo {
    std::string code;  // the language file's name without its extension, such as "en_GB"
    std::string name;  // as the language calls itself
};

}  // namespace tk
