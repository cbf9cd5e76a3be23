#include "ui/well_done.h"

#include <algorithm>

#include "content/built_in_texts.h"
#include "core/match.h"
#include "core/sprite_slot.h"
#include "ui/scoreboard.h"
#include "ui/text_sprites.h"

namespace tk {

namespace {

constexpr Colour kResultWhite{255, 255, 255, 255};
constexpr Colour kResultGold{255, 214, 90, 255};
constexpr int kGapBelowPicture = 6;

void MakeResultLine(GameContext& ctx, int slot, const std::string& text, Colour colour) {
    MakeShadowedLine(ctx, slot, text, kButtonFont, colour, kResultWidth);
}

// A game of several players: who won, or a tie, in gold; then each player's pairs, a winner's in
// gold too.
void BuildMatchResultSprites(GameContext& ctx) {
    const std::vector<int> winners = Winners(ctx.match);
    const std::string top = winners.size() == 1 ? FillResultText(TextOrBuiltIn(ctx, "tResultWINNER"),
                                                                 PlayerName(ctx, winners[0]), "")
                                                : TextOrBuiltIn(ctx, "tResultTIE");
    MakeResultLine(ctx, kSlotResultWinner, top, kResultGold);
    for (int seat = 0; seat < ctx.match.Players() && seat <= kMostPeople; ++seat) {
        const bool won = std::find(winners.begin(), winners.end(), seat) != winners.end();
        MakeShadowedLine(ctx, kSlotFirstResultPairs + seat,
                         FillResultText(TextOrBuiltIn(ctx, "tResultPAIRS"), PlayerName(ctx, seat),
                                        std::to_string(ctx.match.pairs[seat])),
                         kOptionFont, won ? kResultGold : kResultWhite, kResultWidth);
    }
}

// The lines under the picture, top to bottom.
std::vector<int> ResultLines(const GameContext& ctx) {
    if (ScoreboardShown(ctx.match)) {
        std::vector<int> lines = {kSlotResultWinner};
        for (int seat = 0; seat < ctx.match.Players() && seat <= kMostPeople; ++seat)
            lines.push_back(kSlotFirstResultPairs + seat);
        return lines;
    }
    const bool newBest = ctx.result.beatMoves || ctx.result.beatTime;
    if (newBest) return {kSlotResultMoves, kSlotResultTime, kSlotResultNewBest};
    return {kSlotResultMoves, kSlotResultTime};
}

}  // namespace

void BuildResultSprites(GameContext& ctx) {
    if (ScoreboardShown(ctx.match)) {
        BuildMatchResultSprites(ctx);
        return;
    }
    const GameResult& result = ctx.result;
    MakeResultLine(ctx, kSlotResultMoves,
                   FillResultText(TextOrBuiltIn(ctx, kResultMovesKey), std::to_string(result.moves),
                                  std::to_string(result.best.moves)),
                   kResultWhite);
    MakeResultLine(ctx, kSlotResultTime,
                   FillResultText(TextOrBuiltIn(ctx, kResultTimeKey), FormatPlayTime(result.frames),
                                  FormatPlayTime(result.best.frames)),
                   kResultWhite);
    MakeResultLine(ctx, kSlotResultNewBest, TextOrBuiltIn(ctx, kResultNewBestKey), kResultGold);
}

void DrawWellDone(const GameContext& ctx) {
    Runtime& rt = ctx.rt;
    const int alpha = ctx.board.wellDoneShown;
    const int w = ctx.screenWidth, h = ctx.screenHeight;
    rt.DrawSpriteBlended(kSlotOverlay, 0, 0, alpha);
    rt.DrawSpriteBlended(kSlotWellDoneShadow, (w - rt.SpriteWidth(kSlotWellDoneShadow)) / 2 + 3,
                         (h - rt.SpriteHeight(kSlotWellDoneShadow)) / 2 + 3, alpha);
    // The picture comes in twice as fast and is whole once the darkening is at half.
    const int shown = alpha == kHalfOpacity ? kOpaque : 2 * alpha;
    const int pictureHeight = rt.SpriteHeight(kSlotWellDone);
    rt.DrawSpriteBlended(kSlotWellDone, (w - rt.SpriteWidth(kSlotWellDone)) / 2, (h - pictureHeight) / 2,
                         shown);

    // The result comes in with the picture, below it; on a short screen it moves up into the
    // picture's lower margin rather than off the screen.
    const std::vector<int> lines = ResultLines(ctx);
    int height = 0;
    for (const int line : lines) height += rt.SpriteHeight(line);
    int y = (h - pictureHeight) / 2 + pictureHeight + kGapBelowPicture;
    y = std::max(0, std::min(y, h - height));
    for (const int line : lines) {
        rt.DrawSpriteBlended(line, (w - rt.SpriteWidth(line)) / 2, y, shown);
        y += rt.SpriteHeight(line);
    }
}

FocusItems WellDoneFocus(const GameContext& ctx) {
    FocusItem picture;
    picture.width = ctx.rt.SpriteWidth(kSlotWellDone);
    picture.height = ctx.rt.SpriteHeight(kSlotWellDone);
    picture.x = (ctx.screenWidth - picture.width) / 2;
    picture.y = (ctx.screenHeight - picture.height) / 2;
    picture.clickX = ctx.screenWidth / 2;
    picture.clickY = ctx.screenHeight / 2;
    return {picture};
}

void WellDoneClick(GameContext& ctx) {
    WaitInFullScreen(ctx);
    RequestState(ctx.loop, GameState::MainMenu);
}

}  // namespace tk
