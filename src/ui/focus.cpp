#include "ui/focus.h"

#include <algorithm>
#include <cmath>

#include "core/sprite_slot.h"
#include "ui/screen_table.h"

namespace tk {

namespace {

int FirstEnabled(const FocusItems& items) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].enabled) return static_cast<int>(i);
    return 0;
}

// The next enabled item `step` away; at an end it stays, or goes round when `wrap`.
int StepItem(const FocusItems& items, int from, int step, bool wrap) {
    const int count = static_cast<int>(items.size());
    int at = from;
    for (int tries = 0; tries < count; ++tries) {
        at += step;
        if (at < 0 || at >= count) {
            if (!wrap) return from;
            at = (at + count) % count;
        }
        if (items[at].enabled) return at;
    }
    return from;
}

ScreenPoint BoardPlaceMiddle(const GameContext& ctx) {
    const CardSlot& cell = ctx.board.At(ctx.focus.place.column, ctx.focus.place.row);
    return {cell.x + ctx.board.cardSize / 2, cell.y + ctx.board.cardSize / 2};
}

bool IsMenuScreen(GameState state) {
    return state != GameState::StudioSplash && state != GameState::TitleSplash && state != GameState::Playing;
}

// The colour at this depth inside the ring's outer edge: an ice-blue band with a white middle
// between dark outlines, unlike anything on the red menu, a card's gold-edged back or its pale
// face, and clear on the night sky of an empty place.
void BandColour(double depth, std::uint8_t* rgba) {
    struct Stripe {
        double to;
        std::uint8_t r, g, b, a;
    };
    static constexpr Stripe kStripes[] = {
        {1.5, 8, 16, 40, 235},    {4.0, 80, 216, 255, 255},     {6.0, 255, 255, 255, 255},
        {8.5, 80, 216, 255, 255}, {kFocusBand, 8, 16, 40, 235},
    };
    for (const Stripe& stripe : kStripes) {
        if (depth < stripe.to) {
            rgba[0] = stripe.r, rgba[1] = stripe.g, rgba[2] = stripe.b, rgba[3] = stripe.a;
            return;
        }
    }
    rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
}

// A whole ring of (2 * corner + 1) pixels square: rounded corners of the corner's radius, and
// the middle row and column to stretch. Each pixel averages 4 x 4 samples for smooth curves.
Image RingPicture() {
    constexpr int kSide = 2 * kFocusCorner + 1;
    constexpr int kSamples = 4;
    Image ring = BlankImage(kSide, kSide, 0, 0, 0, 0);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            double sum[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double px = x + (sx + 0.5) / kSamples, py = y + (sy + 0.5) / kSamples;
                    // Distance in from the outer edge; round about the corners' centres.
                    const double cx = std::clamp(px, double(kFocusCorner), double(kSide - kFocusCorner));
                    const double cy = std::clamp(py, double(kFocusCorner), double(kSide - kFocusCorner));
                    const double depth = kFocusCorner - std::hypot(px - cx, py - cy);
                    std::uint8_t c[4];
                    if (depth < 0)
                        c[0] = c[1] = c[2] = c[3] = 0;
                    else
                        BandColour(depth, c);
                    // Colours weighted by their alpha, so that the edge does not darken.
                    for (int i = 0; i < 3; ++i) sum[i] += c[i] * c[3];
                    sum[3] += c[3];
                }
            }
            std::uint8_t* out = &ring.rgba[(static_cast<std::size_t>(y) * kSide + x) * 4];
            for (int i = 0; i < 3; ++i)
                out[i] = sum[3] > 0 ? static_cast<std::uint8_t>(sum[i] / sum[3] + 0.5) : 0;
            out[3] = static_cast<std::uint8_t>(sum[3] / (kSamples * kSamples) + 0.5);
        }
    }
    return ring;
}

}  // namespace

FocusItems CurrentFocusItems(const GameContext& ctx) {
    const auto focus = ScreenOf(ctx.loop.state).focus;
    return focus != nullptr ? focus(ctx) : FocusItems{};
}

namespace {

// The item of `items` with this hit entry, when it can take the focus.
bool FocusOnHit(FocusState& focus, const FocusItems& items, int hit) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].hit == hit && items[i].enabled) {
            focus.item = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

// The main menu's item that opened a screen, for the focus to come back to.
int MenuItemOpening(GameState screen) {
    switch (screen) {
        case GameState::NewGamePrompt:
            return kHitStart;
        case GameState::QuitPrompt:
            return kHitQuit;
        case GameState::Settings:
            return kHitSettings;
        case GameState::Credits:
            return kHitCredits;
        default:
            return kNoHit;
    }
}

}  // namespace

void ResetFocus(GameContext& ctx, GameState from) {
    FocusState& focus = ctx.focus;
    const GameState state = ctx.loop.state;
    focus.screen = state;
    const FocusItems items = CurrentFocusItems(ctx);
    focus.item = FirstEnabled(items);
    // A prompt starts on the answer that loses nothing.
    if (state == GameState::NewGamePrompt || state == GameState::QuitPrompt) FocusOnHit(focus, items, kHitNo);
    if (state != GameState::MainMenu) return;
    if (from == GameState::Playing && ctx.loop.gameInProgress) FocusOnHit(focus, items, kHitContinue);
    // Back from a prompt, the settings or the credits: on the item that opened them.
    if (const int opening = MenuItemOpening(from); opening != kNoHit) FocusOnHit(focus, items, opening);
}

ScreenPoint MoveFocus(GameContext& ctx, FocusMove move) {
    FocusState& focus = ctx.focus;
    const GameState state = ctx.loop.state;
    if (state == GameState::Playing) {
        CellRef& place = focus.place;
        switch (move) {
            case FocusMove::Up:
                place.row = std::max(place.row - 1, 0);
                break;
            case FocusMove::Down:
                place.row = std::min(place.row + 1, ctx.board.shape.rows - 1);
                break;
            case FocusMove::Left:
                place.column = std::max(place.column - 1, 0);
                break;
            case FocusMove::Right:
                place.column = std::min(place.column + 1, ctx.board.shape.columns - 1);
                break;
            default:
                break;
        }
        return {};
    }
    if (!IsMenuScreen(state)) return {};
    const FocusItems items = CurrentFocusItems(ctx);
    if (items.empty()) return {};
    focus.item = std::clamp(focus.item, 0, static_cast<int>(items.size()) - 1);
    const FocusItem& at = items[focus.item];
    switch (move) {
        case FocusMove::Left:
            if (at.sideways) return {at.leftX, at.leftY};
            [[fallthrough]];
        case FocusMove::Up:
            focus.item = StepItem(items, focus.item, -1, false);
            break;
        case FocusMove::Right:
            if (at.sideways) return {at.rightX, at.rightY};
            [[fallthrough]];
        case FocusMove::Down:
            focus.item = StepItem(items, focus.item, 1, false);
            break;
        case FocusMove::Next:
            focus.item = StepItem(items, focus.item, 1, true);
            break;
        case FocusMove::Previous:
            focus.item = StepItem(items, focus.item, -1, true);
            break;
    }
    return {};
}

ScreenPoint FocusClick(const GameContext& ctx) {
    const GameState state = ctx.loop.state;
    if (state == GameState::Playing) return BoardPlaceMiddle(ctx);
    if (!IsMenuScreen(state) || ctx.focus.screen != state) return {};
    const FocusItems items = CurrentFocusItems(ctx);
    if (ctx.focus.item < 0 || ctx.focus.item >= static_cast<int>(items.size())) return {};
    const FocusItem& at = items[ctx.focus.item];
    if (!at.enabled) return {};
    return {at.clickX, at.clickY};
}

bool FocusRectangle(const GameContext& ctx, int& x, int& y, int& width, int& height) {
    const GameState state = ctx.loop.state;
    if (state == GameState::Playing) {
        const CardSlot& cell = ctx.board.At(ctx.focus.place.column, ctx.focus.place.row);
        x = cell.x, y = cell.y, width = height = ctx.board.cardSize;
        return true;
    }
    if (!IsMenuScreen(state) || ctx.focus.screen != state) return false;
    const FocusItems items = CurrentFocusItems(ctx);
    if (ctx.focus.item < 0 || ctx.focus.item >= static_cast<int>(items.size())) return false;
    const FocusItem& at = items[ctx.focus.item];
    x = at.x, y = at.y, width = at.width, height = at.height;
    return true;
}

bool BuildFocusRing(GameContext& ctx) {
    const Image ring = RingPicture();
    constexpr int c = kFocusCorner;
    struct Piece {
        int slot, x, y, width, height;
    };
    static constexpr Piece kPieces[] = {
        {kSlotFocusTopLeft, 0, 0, c, c},      {kSlotFocusTop, c, 0, 1, c},
        {kSlotFocusTopRight, c + 1, 0, c, c}, {kSlotFocusLeft, 0, c, c, 1},
        {kSlotFocusRight, c + 1, c, c, 1},    {kSlotFocusBottomLeft, 0, c + 1, c, c},
        {kSlotFocusBottom, c, c + 1, 1, c},   {kSlotFocusBottomRight, c + 1, c + 1, c, c},
    };
    bool ok = true;
    for (const Piece& piece : kPieces)
        ok = ctx.rt.CreateSprite(piece.slot, CropImage(ring, piece.x, piece.y, piece.width, piece.height),
                                 true) &&
             ok;
    return ok;
}

void DrawFocusRing(const GameContext& ctx) {
    if (!ctx.focus.shown) return;
    int x = 0, y = 0, width = 0, height = 0;
    if (!FocusRectangle(ctx, x, y, width, height)) return;
    Runtime& rt = ctx.rt;
    constexpr int c = kFocusCorner;
    // Kept a little inside the screen: a place at the board's edge has no room for the part of
    // the ring that goes outside it, which then lies over the place instead (never further in
    // than the thing's own edge). Something the screen cuts anyway (a menu taller than a small
    // screen) keeps its ring as it is.
    constexpr int kEdge = 3;
    const auto inside = [](int from, int to, int end) { return from >= 0 && to <= end; };
    const bool fitsAcross = inside(x, x + width, ctx.screenWidth);
    const bool fitsDown = inside(y, y + height, ctx.screenHeight);
    int left = x - kFocusMargin, top = y - kFocusMargin;
    int outerRight = x + width + kFocusMargin, outerBottom = y + height + kFocusMargin;
    if (fitsAcross) {
        left = std::max(left, std::min(kEdge, x));
        outerRight = std::min(outerRight, std::max(ctx.screenWidth - kEdge, x + width));
    }
    if (fitsDown) {
        top = std::max(top, std::min(kEdge, y));
        outerBottom = std::min(outerBottom, std::max(ctx.screenHeight - kEdge, y + height));
    }
    const int right = outerRight - c, bottom = outerBottom - c;
    const int across = right - left - c, down = bottom - top - c;
    // The edges are stretched between the corners, each draw at its own length.
    if (across > 0) {
        rt.DrawSpriteAt({kSlotFocusTop, left + c, top, across, c, true, kOpaque});
        rt.DrawSpriteAt({kSlotFocusBottom, left + c, bottom, across, c, true, kOpaque});
    }
    if (down > 0) {
        rt.DrawSpriteAt({kSlotFocusLeft, left, top + c, c, down, true, kOpaque});
        rt.DrawSpriteAt({kSlotFocusRight, right, top + c, c, down, true, kOpaque});
    }
    rt.DrawSpriteBlended(kSlotFocusTopLeft, left, top, kOpaque);
    rt.DrawSpriteBlended(kSlotFocusTopRight, right, top, kOpaque);
    rt.DrawSpriteBlended(kSlotFocusBottomLeft, left, bottom, kOpaque);
    rt.DrawSpriteBlended(kSlotFocusBottomRight, right, bottom, kOpaque);
}

}  // namespace tk
