#include "ui/well_done.h"

#include <algorithm>

#include "content/built_in_texts.h"
#include "core/sprite_slot.h"
#include "ui/text_sprites.h"

namespace tk {

namespace {

constexpr Colour kResultWhite{255, 255, 255, 255};
constexpr Colour kResultGold{255, 214, 90, 255};
constexpr Colour kResultShadow{0, 0, 0, 255};
constexpr int kShadowOffset = 2;
constexpr int kGapBelowPicture = 6;

// A line with its shadow on a transparent canvas, the sprite clipped to the line's width.
void MakeResultLine(GameContext& ctx, int slot, const std::string& text, Colour colour) {
    const Font& font = ctx.fonts[kButtonFont];
    const int height = FontPixelHeight(font) * 3 / 2 + kShadowOffset;
    Image canvas = BlankImage(kResultWidth, std::max(height, 1), 0, 0, 0, 0);
    DrawText(canvas, font, kShadowOffset, kShadowOffset, text, kResultShadow);
    DrawText(canvas, font, 0, 0, text, colour);
    const int width = std::clamp(TextWidth(font, text) + kShadowOffset, 1, kResultWidth);
    ctx.rt.FreeSprite(slot);
    if (ctx.rt.CreateSprite(slot, canvas, true)) ctx.rt.ClipSprite(slot, 0, 0, width, canvas.height);
}

}  // namespace

std::string FillResultText(const std::string& pattern, const std::string& first, const std::string& second) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            out += pattern[i + 1] == '1' ? first : second;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

void BuildResultSprites(GameContext& ctx) {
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
    const bool newBest = ctx.result.beatMoves || ctx.result.beatTime;
    const int lines[] = {kSlotResultMoves, kSlotResultTime, kSlotResultNewBest};
    const int count = newBest ? 3 : 2;
    const int step = rt.SpriteHeight(kSlotResultMoves);
    int y = (h - pictureHeight) / 2 + pictureHeight + kGapBelowPicture;
    y = std::max(0, std::min(y, h - count * step));
    for (int i = 0; i < count; ++i, y += step)
        rt.DrawSpriteBlended(lines[i], (w - rt.SpriteWidth(lines[i])) / 2, y, shown);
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
