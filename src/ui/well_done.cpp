#include "ui/well_done.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include "content/built_in_texts.h"
#include "core/match.h"
#include "core/sprite_slot.h"
#include "ui/focus.h"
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

// The words' letters: the menus' heavy family, sized in pixels rather than by the display's dpi,
// as the banner under them is a picture of fixed size.
constexpr int kPixelsAsPoints = 72;
constexpr Colour kWordsOutline{58, 10, 8, 255};
constexpr Colour kWordsShadow{90, 8, 12, 255};
constexpr Colour kWordsHighlight{255, 251, 230, 255};
// The letters' gold, top to bottom of their capitals (descenders keep the last).
struct GoldStop {
    double at;
    Colour colour;
};
constexpr GoldStop kGold[] = {
    {0.0, {255, 242, 184, 255}}, {0.45, {248, 203, 76, 255}}, {1.0, {208, 142, 30, 255}}};

// The largest size up to the design's at which the words fit, with its font loaded.
int FitWords(const std::string& words, Font& font) {
    int pixels = kWellDoneWordsPixels;
    for (;;) {
        if (!LoadFont(font, kMenuFontFamily, pixels, true, kPixelsAsPoints)) return 0;
        const int width = TextWidth(font, words);
        if (width <= kWellDoneWordsFit || pixels == 1) return pixels;
        // Widths grow about as the size does; hinting may leave the first guess a pixel too wide.
        pixels = std::clamp(pixels * kWellDoneWordsFit / width, 1, pixels - 1);
    }
}

// How much of each pixel a text covers, 0 to 255: the text drawn white on black.
struct Coverage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> at;

    std::uint8_t Get(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : at[static_cast<std::size_t>(y) * width + x];
    }
};

Coverage CoverageOf(const Font& font, const std::string& text, double x, int y, int width, int height) {
    Image canvas = BlankImage(width, height, 0, 0, 0, 255);
    DrawText(canvas, font, x, y, text, kTextWhite);
    Coverage coverage{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
    for (std::size_t i = 0; i < coverage.at.size(); ++i) coverage.at[i] = canvas.rgba[i * 4];
    return coverage;
}

// The rows of a capital's top and its baseline, from the top of the text's line: every language's
// words sit on the same line, whatever their own letters reach up or down to.
void CapitalRows(const Font& font, int pixels, int& top, int& baseline) {
    const Coverage h = CoverageOf(font, "H", 0, 0, 2 * pixels, 2 * pixels);
    top = -1;
    baseline = 0;
    for (int y = 0; y < h.height; ++y)
        for (int x = 0; x < h.width; ++x)
            if (h.Get(x, y) >= 128) {
                if (top < 0) top = y;
                baseline = y;
            }
    if (top < 0) top = baseline = pixels / 2;
}

// The coverage grown by a round brush of the radius, its rim smoothed over a pixel: the outline.
// Each covered pixel stamps the brush; one covered wholly, like its four neighbours, adds nothing
// that a neighbour nearer each point of its stamp does not, and is skipped.
Coverage Spread(const Coverage& text, double radius) {
    struct Tap {
        int dx, dy, weight;  // weight out of 256
    };
    std::vector<Tap> taps;
    const int reach = static_cast<int>(std::ceil(radius + 0.5));
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const double rim = radius + 0.5 - std::hypot(dx, dy);
            if (rim > 0) taps.push_back({dx, dy, static_cast<int>(std::lround(std::min(rim, 1.0) * 256))});
        }
    Coverage out{text.width, text.height, std::vector<std::uint8_t>(text.at.size())};
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x) {
            const int covered = text.Get(x, y);
            if (covered == 0) continue;
            if (covered == 255 && text.Get(x - 1, y) == 255 && text.Get(x + 1, y) == 255 &&
                text.Get(x, y - 1) == 255 && text.Get(x, y + 1) == 255)
                continue;
            for (const Tap& tap : taps) {
                const int tx = x + tap.dx, ty = y + tap.dy;
                if (tx < 0 || ty < 0 || tx >= out.width || ty >= out.height) continue;
                std::uint8_t& target = out.at[static_cast<std::size_t>(ty) * out.width + tx];
                target = static_cast<std::uint8_t>(std::max<int>(target, covered * tap.weight / 256));
            }
        }
    return out;
}

// Lays a colour over a pixel of a see-through canvas by `alpha`, keeping what shows through.
void Over(std::uint8_t* pixel, Colour colour, int alpha) {
    if (alpha <= 0) return;
    const int under = pixel[3] * (255 - alpha);  // what still shows of the pixel, out of 255 * 255
    const int total = alpha * 255 + under;
    const int channels[3] = {colour.r, colour.g, colour.b};
    for (int c = 0; c < 3; ++c)
        pixel[c] =
            static_cast<std::uint8_t>((channels[c] * alpha * 255 + pixel[c] * under + total / 2) / total);
    pixel[3] = static_cast<std::uint8_t>((total + 127) / 255);
}

Colour GoldAt(double t) {
    t = std::clamp(t, 0.0, 1.0);
    for (std::size_t i = 1; i < std::size(kGold); ++i) {
        if (t > kGold[i].at) continue;
        const double f = (t - kGold[i - 1].at) / (kGold[i].at - kGold[i - 1].at);
        const Colour& a = kGold[i - 1].colour;
        const Colour& b = kGold[i].colour;
        const auto mix = [f](int from, int to) {
            return static_cast<std::uint8_t>(std::lround(from + (to - from) * f));
        };
        return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), 255};
    }
    return kGold[std::size(kGold) - 1].colour;
}

}  // namespace

int WellDoneWordsPixels(const std::string& words) {
    Font font;
    return FitWords(words, font);
}

void BuildWellDoneWords(GameContext& ctx) {
    ctx.rt.FreeSprite(kSlotWellDoneWords);
    const std::string words = TextOrBuiltIn(ctx, kWellDoneKey);
    Font font;
    const int pixels = FitWords(words, font);
    if (pixels == 0) return;
    int capTop = 0, baseline = 0;
    CapitalRows(font, pixels, capTop, baseline);
    const int top = kWellDoneWordsMiddle - (capTop + baseline) / 2;
    const double left = (kWellDoneWordsWidth - TextWidth(font, words)) / 2.0;
    const Coverage body = CoverageOf(font, words, left, top, kWellDoneWordsWidth, kWellDoneWordsHeight);
    // The outline, shadow and highlight keep the proportions of the design's size.
    const Coverage outline = Spread(body, std::max(2.0, pixels * 0.06));
    const int shadowX = std::max(1, pixels * 3 / 100), shadowY = std::max(1, pixels * 4 / 100);
    const int shine = std::max(1, pixels * 2 / 100);

    Image canvas = BlankImage(kWellDoneWordsWidth, kWellDoneWordsHeight, 0, 0, 0, 0);
    const double capHeight = std::max(1, baseline - capTop);
    for (int y = 0; y < canvas.height; ++y) {
        const Colour gold = GoldAt((y - top - capTop) / capHeight);
        for (int x = 0; x < canvas.width; ++x) {
            std::uint8_t* pixel = &canvas.rgba[(static_cast<std::size_t>(y) * canvas.width + x) * 4];
            Over(pixel, kWordsShadow, outline.Get(x - shadowX, y - shadowY));
            Over(pixel, kWordsOutline, outline.Get(x, y));
            const int covered = body.Get(x, y);
            Over(pixel, gold, covered);
            // A light rim along the letters' upper edges, as if lit from above.
            Over(pixel, kWordsHighlight, std::max(0, covered - body.Get(x, y - shine)) * 3 / 5);
        }
    }
    ctx.rt.CreateSprite(kSlotWellDoneWords, canvas, true);
}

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
    const int pictureX = (w - rt.SpriteWidth(kSlotWellDone)) / 2, pictureY = (h - pictureHeight) / 2;
    rt.DrawSpriteBlended(kSlotWellDone, pictureX, pictureY, shown);
    rt.DrawSpriteBlended(kSlotWellDoneWords, pictureX + kWellDoneWordsLeft, pictureY + kWellDoneWordsTop,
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

// How far above the result's first line the focus ring's outer edge stays.
constexpr int kWellDoneRingClearance = 25;

FocusItems WellDoneFocus(const GameContext& ctx) {
    FocusItem picture;
    picture.width = ctx.rt.SpriteWidth(kSlotWellDone);
    picture.height = ctx.rt.SpriteHeight(kSlotWellDone);
    picture.x = (ctx.screenWidth - picture.width) / 2;
    picture.y = (ctx.screenHeight - picture.height) / 2;
    // The result's lines start right under the picture: the ring stops short of them, round the
    // banner, which leaves the picture's last rows empty.
    picture.height -= std::min(picture.height, kWellDoneRingClearance + kFocusMargin);
    picture.clickX = ctx.screenWidth / 2;
    picture.clickY = ctx.screenHeight / 2;
    return {picture};
}

void WellDoneClick(GameContext& ctx) {
    WaitInFullScreen(ctx);
    RequestState(ctx.loop, GameState::MainMenu);
}

}  // namespace tk
