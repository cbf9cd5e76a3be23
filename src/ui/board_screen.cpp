/*
 * Draws the cards and scoreboard from the game's current state, and passes a click on to TurnCard
 * unless it is the computer's turn.
 */
#include "ui/board_screen.h"

#include "core/sprite_slot.h"
#include "ui/scoreboard.h"

namespace tk {

void DrawBoard(const GameContext& ctx) {
    Runtime& rt = ctx.rt;
    const Board& board = ctx.board;
    const int size = board.cardSize;
    for (int row = 0; row < board.shape.rows; ++row) {
        for (int column = 0; column < board.shape.columns; ++column) {
            const CardSlot& cell = board.At(column, row);
            if (cell.state == CardState::Removed) continue;
            const bool fading = cell.state == CardState::Fading;
            // A fading card's shadow takes half its alpha, rounded down, so the two fade together:
            // shownAlpha 101 gives 50.
            rt.DrawSpriteAt({kSlotCardShadow, cell.x + 3, cell.y + 3, size, size, true,
                             fading ? cell.shownAlpha / 2 : kHalfOpacity});
            // Any state but FaceDown, fading included, shows the picture, whose number is used
            // directly as the sprite slot.
            const int face = cell.state == CardState::FaceDown ? kSlotCardBack : cell.picture;
            rt.DrawSpriteAt({face, cell.x, cell.y, size, size, true, fading ? cell.shownAlpha : kOpaque});
        }
    }
    DrawScoreboard(ctx);
}

void BoardClick(GameContext& ctx, int x, int y) {
    // The computer's turn is the computer's: clicks, keys and pads turn nothing meanwhile.
    if (ctx.match.ComputersTurn()) return;
    // A click for which TurnCard returns false makes no sound.
    if (TurnCard(ctx.match, ctx.board, x, y)) ctx.cues.Cue(Effect::CardTurn);
}

}  // namespace tk
