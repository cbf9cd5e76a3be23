// The players beside the board in a game of several: each in a box of its own in the screen's side
// margins, with a token (a small card face of its own), a name and the pairs found so far. Whose
// turn it is stands out by shape and brightness, not by colour alone: that player's box is framed
// and lit, the others' dimmed. A game of one person alone shows no scoreboard at all.
//
// The seats are split between the margins: the first half (the larger, when odd) on the left, top
// to bottom, the rest on the right. Drawing, the box pictures and the tests read one layout.
#pragma once

#include <string>
#include <vector>

#include "core/game_context.h"
#include "ui/text_sprites.h"

namespace tk {

// The width each side margin needs for the scoreboard; the board leaves it free in a game with one.
constexpr int kScoreboardMargin = 180;
// The boxes' width, and the most a name or a pairs line may take of it; their fonts.
constexpr int kScoreBoxWidth = kScoreboardMargin - 8;
constexpr int kScoreTextWidth = kScoreBoxWidth - 6;
constexpr int kScoreNameFont = kButtonFont;
constexpr int kScorePairsFont = kOptionFont;

// Each seat's token: the face of the deck's own pictures it shows (the snowman, the star, the
// reindeer, the penguin, and the nutcracker for the computer).
constexpr int kPlayerTokens[kMostPeople + 1] = {0, 4, 13, 14, 21};

struct ScoreEntry {
    int seat = 0;
    int x = 0;  // the box
    int y = 0;
    int width = 0;
    int height = 0;
    int token = 0;  // the token's side, centred at the box's top
};

// Whether the match shows a scoreboard: more than one player.
bool ScoreboardShown(const Match& match);
// The margin the board leaves free each side for the scoreboard: 0 without one.
int ScoreboardSideMargin(const Match& match);

// The seats' boxes for the board as laid out, in seat order; none without a scoreboard.
std::vector<ScoreEntry> ScoreboardLayout(const GameContext& ctx);

// A seat's name in the current language: "Player 1" to "Player 4", then "Computer".
std::string PlayerName(const GameContext& ctx, int seat);

// The board's card size and place for the screen and the players, and its cards placed there.
void LayBoard(GameContext& ctx);
// The scoreboard's sprites: every seat's name and pairs, and the two boxes at the layout's size.
void BuildScoreboard(GameContext& ctx, TextBuild set = TextBuild::Full);
// One seat's pairs line made again, after the seat found a pair.
void ShowSeatPairs(GameContext& ctx, int seat);

void DrawScoreboard(const GameContext& ctx);

}  // namespace tk
