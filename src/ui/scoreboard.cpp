/*
 * Works out where each player's box stands, makes its pictures and texts as sprites, and draws
 * them. ScoreboardLayout computes the boxes afresh on each call from the board's geometry and the
 * screen size, so LayBoard has to come first. BuildScoreboard makes the box pictures from the same
 * BoxWidth and BoxHeight, so a change of card size or fonts calls for building them again.
 * DrawScoreboard then only places those sprites, reading the match for the turn.
 */
#include "ui/scoreboard.h"

#include <algorithm>
#include <cmath>

#include "core/sprite_slot.h"

namespace tk {

namespace {

constexpr int kBoxPadding = 8;  // round the token, and below the pairs line
constexpr int kTokenGap = 6;    // between the token and the name
constexpr int kBoxGap = 16;     // between the boxes of one margin
constexpr int kBoxRadius = 12;  // the boxes' rounded corners
constexpr int kTurnBorder = 4;  // the frame of the box whose turn it is
constexpr int kDimmed = 150;    // the opacity of the players who wait
constexpr int kNameFont = kScoreNameFont;
constexpr int kPairsFont = kScorePairsFont;
constexpr Colour kNameColour{255, 255, 255, 255};
constexpr Colour kPairsColour{255, 236, 190, 255};

// Half as much again as the font's height, and 2 more: a 20 pixel font gives 32. BoxHeight and
// DrawScoreboard both use it, which keeps the lines inside the box.
int LineHeight(const GameContext& ctx, int font) {
    return FontPixelHeight(ctx.fonts[font]) * 3 / 2 + 2;
}

// 55 percent of the card, held between 40 and 110: a card of 100 gives 55, one of 60 gives 40 (not
// 33), one of 220 gives 110 (not 121).
int TokenSide(const Board& board) {
    return std::clamp(board.cardSize * 55 / 100, 40, 110);
}

// A token is at most 110, so with its padding it needs 126 and the 172 of kScoreBoxWidth wins; the
// maximum matters only if those constants change.
int BoxWidth(const Board& board) {
    return std::max(kScoreBoxWidth, TokenSide(board) + 2 * kBoxPadding);
}

// Adds the parts in the order DrawScoreboard steps down through them; a change to one needs the
// same change in the other.
int BoxHeight(const GameContext& ctx) {
    return kBoxPadding + TokenSide(ctx.board) + kTokenGap + LineHeight(ctx, kNameFont) +
           LineHeight(ctx, kPairsFont) + kBoxPadding;
}

// People hold seats 0 to people - 1 and the computer the one after: with two people it is seat 2.
bool IsComputerSeat(const Match& match, int seat) {
    return match.opponent != kNoOpponent && seat == match.people;
}

// A rounded box, its edge smoothed over a pixel; a border of `border` pixels in `edge` when given.
Image RoundedBox(int width, int height, Colour fill, Colour edge, int border) {
    // Starts fully transparent, so the pixels skipped below stay clear.
    Image box = BlankImage(width, height, 0, 0, 0, 0);
    const double r = kBoxRadius;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // How deep the pixel lies inside the rounded outline: negative outside it.
            const double qx = std::abs(x + 0.5 - width / 2.0) - (width / 2.0 - r);
            // Both distances run from the pixel's centre to where the rounding starts. In a box
            // 172 wide, x = 0 gives qx = 85.5 - 74 = 11.5: halfway down the side the depth is 12 -
            // 11.5 = 0.5, while in the corner, with qy also 11.5, it is about -4.3, outside.
            const double qy = std::abs(y + 0.5 - height / 2.0) - (height / 2.0 - r);
            const double depth =
                r - std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) - std::min(std::max(qx, qy), 0.0);
            // A depth of -0.5 covers nothing, 0 covers half and 0.5 the whole pixel.
            const double cover = std::clamp(depth + 0.5, 0.0, 1.0);
            if (cover <= 0) continue;
            // Even with a border of 0 the outermost, partly covered pixels have a negative depth
            // and take `edge`, so a box without a frame needs `edge` equal to `fill`.
            const Colour c = depth < border ? edge : fill;
            std::uint8_t* px = &box.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            px[0] = c.r;
            px[1] = c.g;
            px[2] = c.b;
            // Only the alpha is scaled by the cover; the colour stays whole, so the rim fades
            // without darkening.
            px[3] = static_cast<std::uint8_t>(std::lround(c.a * cover));
        }
    }
    return box;
}

// The tokens are the game's own faces, whichever faces the deal has.
int TokenFace(const GameContext& ctx, int seat) {
    // The computer takes the last token however many people play; by its seat number alone it
    // would get a person's.
    return kSlotFirstCardFace +
           kPlayerTokens[IsComputerSeat(ctx.match, seat) ? kMostPeople : std::min(seat, kMostPeople)];
}

}  // namespace

bool ScoreboardShown(const Match& match) {
    return match.Players() > 1;
}

int ScoreboardSideMargin(const Match& match) {
    return ScoreboardShown(match) ? kScoreboardMargin : 0;
}

std::vector<ScoreEntry> ScoreboardLayout(const GameContext& ctx) {
    const Match& match = ctx.match;
    if (!ScoreboardShown(match)) return {};
    const Board& board = ctx.board;
    const int players = match.Players();
    // Rounded up, so five players stand three on the left and two on the right.
    const int onLeft = (players + 1) / 2;
    const int width = BoxWidth(board), height = BoxHeight(ctx);
    // Columns times card and gap counts one gap too many after the last column; taking half a gap
    // off both edges leaves the same room on either side.
    const int boardLeft = board.left - kCardGap / 2;
    const int boardRight = board.left + board.shape.columns * (board.cardSize + kCardGap) - kCardGap / 2;
    std::vector<ScoreEntry> entries;
    for (int seat = 0; seat < players; ++seat) {
        const bool left = seat < onLeft;
        const int inColumn = left ? onLeft : players - onLeft;
        const int index = left ? seat : seat - onLeft;
        const int middle = left ? boardLeft / 2 : (boardRight + ctx.screenWidth) / 2;
        // Centres the column on the screen's height: two boxes of 200 on a screen of 720 start at
        // (720 - 400 - 16) / 2 = 152.
        const int top = (ctx.screenHeight - inColumn * height - (inColumn - 1) * kBoxGap) / 2;
        ScoreEntry entry;
        entry.seat = seat;
        entry.width = width;
        entry.height = height;
        // The inner maximum keeps the upper bound from going below 0 on a screen narrower than a
        // box, since std::clamp needs its bounds in order.
        entry.x = std::clamp(middle - width / 2, 0, std::max(0, ctx.screenWidth - width));
        entry.y = top + index * (height + kBoxGap);
        entry.token = TokenSide(board);
        entries.push_back(entry);
    }
    return entries;
}

std::string PlayerName(const GameContext& ctx, int seat) {
    if (IsComputerSeat(ctx.match, seat)) return Text(ctx, "tPlayersCOMPUTER");
    return FillResultText(Text(ctx, "tPlayersPLAYER"), std::to_string(seat + 1), "");
}

// The match must be set before this, as the number of players decides the margin; the geometry is
// computed before the cards are placed by it.
void LayBoard(GameContext& ctx) {
    ComputeBoardGeometry(ctx.board, ctx.screenWidth, ctx.screenHeight, ScoreboardSideMargin(ctx.match));
    PlaceCards(ctx.board);
}

void ShowSeatPairs(GameContext& ctx, int seat) {
    // Seat kMostPeople is let through: it is the computer's when the most people play.
    if (seat < 0 || seat > kMostPeople) return;
    // BuildScoreboard asks for seats the match may not have; those show 0.
    const int pairs = seat < static_cast<int>(ctx.match.pairs.size()) ? ctx.match.pairs[seat] : 0;
    MakeShadowedLine(ctx, kSlotFirstPlayerPairs + seat,
                     FillResultText(Text(ctx, "tPlayersPAIRS"), std::to_string(pairs), ""), kPairsFont,
                     kPairsColour, kScoreTextWidth);
}

void BuildScoreboard(GameContext& ctx, TextBuild) {
    const int width = BoxWidth(ctx.board), height = BoxHeight(ctx);
    // Makes the sprites of all the seats, whoever plays. Which seat is named as the computer comes
    // from the match, so the names hold only for the match they were built with.
    for (int seat = 0; seat <= kMostPeople; ++seat) {
        MakeShadowedLine(ctx, kSlotFirstPlayerName + seat, PlayerName(ctx, seat), kNameFont, kNameColour,
                         kScoreTextWidth);
        ShowSeatPairs(ctx, seat);
    }
    ctx.rt.FreeSprite(kSlotScoreBox);
    ctx.rt.FreeSprite(kSlotScoreBoxTurn);
    ctx.rt.CreateSprite(kSlotScoreBox, RoundedBox(width, height, {12, 22, 48, 120}, {12, 22, 48, 120}, 0),
                        true);
    ctx.rt.CreateSprite(kSlotScoreBoxTurn,
                        RoundedBox(width, height, {28, 52, 104, 215}, {255, 214, 90, 255}, kTurnBorder),
                        true);
}

void DrawScoreboard(const GameContext& ctx) {
    Runtime& rt = ctx.rt;
    for (const ScoreEntry& entry : ScoreboardLayout(ctx)) {
        // With no game in progress no seat has the turn, and all the boxes are dimmed.
        const bool turn = ctx.loop.gameInProgress && entry.seat == ctx.match.turn;
        const int opacity = turn ? kOpaque : kDimmed;
        // Drawn at full opacity because the box pictures carry their own alpha; the dimming
        // applies to the token and texts.
        rt.DrawSpriteBlended(turn ? kSlotScoreBoxTurn : kSlotScoreBox, entry.x, entry.y, kOpaque);
        int y = entry.y + kBoxPadding;
        rt.DrawSpriteAt({TokenFace(ctx, entry.seat), entry.x + (entry.width - entry.token) / 2, y,
                         entry.token, entry.token, true, opacity});
        y += entry.token + kTokenGap;
        for (const int slot : {kSlotFirstPlayerName + entry.seat, kSlotFirstPlayerPairs + entry.seat}) {
            rt.DrawSpriteBlended(slot, entry.x + (entry.width - rt.SpriteWidth(slot)) / 2, y, opacity);
            // Only the name moves y down, as nothing is drawn below the pairs line.
            y += slot == kSlotFirstPlayerName + entry.seat ? LineHeight(ctx, kNameFont) : 0;
        }
    }
}

}  // namespace tk
