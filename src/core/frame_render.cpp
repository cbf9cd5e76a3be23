/*
 * Paints the screen for the current game state, back to front: a splash alone, or else background,
 * snow and board, then whatever the state lays on top. The menu screens place their sprites from
 * the panel corner that MenuLeft and MenuTop work out from the screen and panel sizes. Drawing
 * also moves the fades on, since DrawBoard and DrawWellDone change alphas kept in the board, so an
 * extra call makes them run faster. CreateOverlay has to make the overlay sprite before a screen
 * that darkens the board is drawn.
 */
#include "core/frame_render.h"

#include "core/sprite_slot.h"

namespace tk {

namespace {

// Each screen's own drawing, always opaque and on top of the panel.
void DrawCentred(GameContext& ctx, int slot, int y) {
    // Whole-number division drops the odd half pixel: a sprite 301 wide on a 1280 screen starts at
    // 489.
    ctx.rt.DrawSprite(slot, (ctx.screenWidth - ctx.rt.SpriteWidth(slot)) / 2, y);
}

void DrawMainMenu(GameContext& ctx) {
    const int top = MenuTop(ctx);
    DrawCentred(ctx, kSlotStart, top + 150);
    DrawCentred(ctx, ctx.loop.gameInProgress ? kSlotContinue : kSlotContinueGreyed, top + 230);
    DrawCentred(ctx, kSlotSettings, top + 310);
    DrawCentred(ctx, kSlotCredits, top + 390);
    DrawCentred(ctx, kSlotQuit, top + 480);
}

void DrawTitle(GameContext& ctx, int titleSlot) {
    const int top = MenuTop(ctx);
    DrawCentred(ctx, titleSlot, top + 140);
    DrawCentred(ctx, kSlotDivider, top + 216);
}

void DrawPrompt(GameContext& ctx, int titleSlot, int questionSlot) {
    Runtime& rt = ctx.rt;
    const int top = MenuTop(ctx);
    DrawTitle(ctx, titleSlot);
    DrawCentred(ctx, questionSlot, top + 220);
    // Both questions are equally wide; the buttons sit at its ends.
    const int questionW = rt.SpriteWidth(kSlotQuitQuestion);
    const int questionLeft = (ctx.screenWidth - questionW) / 2;
    // Yes starts 20 inside the question's left end and No stops 20 inside its right end. On a 1280
    // screen, with a question 400 wide and No 100 wide, they start at 460 and 720.
    rt.DrawSprite(kSlotYes, questionLeft + 20, top + 300);
    rt.DrawSprite(kSlotNo, questionLeft + questionW - rt.SpriteWidth(kSlotNo) - 20, top + 300);
}

void DrawCreditsScreen(GameContext& ctx) {
    const int left = MenuLeft(ctx), top = MenuTop(ctx);
    DrawTitle(ctx, kSlotCredits);
    ctx.rt.DrawSprite(kSlotCreditsPanel, left + 74, top + 220);
    DrawCentred(ctx, kSlotOk, top + 540);
}

void DrawSettingsScreen(GameContext& ctx) {
    Runtime& rt = ctx.rt;
    // The rows show the working copy, so a choice is seen here before it is in force.
    const Settings& pending = ctx.pending;
    const int left = MenuLeft(ctx), top = MenuTop(ctx);
    const int arrowLeft = left + 274, arrowRight = left + 574, rowLeft = left + 294;
    DrawTitle(ctx, kSlotSettings);
    rt.DrawSprite(kSlotSettingsLabels, left + 74, top + 220);
    rt.DrawSprite(kSlotOk, left + 100, top + 540);
    rt.DrawSprite(kSlotCancel, left + rt.SpriteWidth(kSlotMenuPanel) - rt.SpriteWidth(kSlotCancel) - 100,
                  top + 540);

    // An "off" arrow covers the live one in the labels at the end of each range.
    rt.DrawSprite(kSlotLanguageRow, rowLeft, top + 230);
    // The two ends are tested apart, so a single language turns both arrows off.
    if (pending.languageRow == 0) rt.DrawSprite(kSlotLeftOff, arrowLeft, top + 235);
    if (pending.languageRow + 1 == static_cast<int>(ctx.languages.size()))
        rt.DrawSprite(kSlotRightOff, arrowRight, top + 235);

    rt.DrawSprite(pending.music != 0 ? kSlotBoxTicked : kSlotBox, arrowLeft, top + 275);

    rt.DrawSprite(kSlotGameScreenRow, rowLeft, top + 310);
    if (pending.gameScreen == kFullScreen) rt.DrawSprite(kSlotLeftOff, arrowLeft, top + 315);
    if (pending.gameScreen == kBorderless) rt.DrawSprite(kSlotRightOff, arrowRight, top + 315);

    if (pending.gameScreen == kWindowed) {
        rt.DrawSprite(kSlotScreenModeRow, rowLeft, top + 350);
        if (pending.screenModeRow == 0) rt.DrawSprite(kSlotLeftOff, arrowLeft, top + 355);
        if (pending.screenModeRow + 1 == static_cast<int>(ctx.screenModes.size()))
            rt.DrawSprite(kSlotRightOff, arrowRight, top + 355);
    } else {
        // The desktop decides the size in full screen and borderless: the row is greyed out.
        rt.DrawSprite(kSlotScreenModeGreyed, rowLeft, top + 350);
        rt.DrawSprite(kSlotLeftOff, arrowLeft, top + 355);
        rt.DrawSprite(kSlotRightOff, arrowRight, top + 355);
    }
}

void DrawWellDone(GameContext& ctx) {
    Runtime& rt = ctx.rt;
    std::int32_t& alpha = ctx.board.wellDoneAlpha;
    const int w = ctx.screenWidth, h = ctx.screenHeight;
    rt.DrawSpriteBlended(kSlotOverlay, 0, 0, alpha);
    rt.DrawSpriteBlended(kSlotWellDoneShadow, (w - rt.SpriteWidth(kSlotWellDoneShadow)) / 2 + 3,
                         (h - rt.SpriteHeight(kSlotWellDoneShadow)) / 2 + 3, alpha);
    // The words fade in twice as fast as the dark behind them: at alpha 64 they are drawn at 128.
    // At the end doubling would give 256, so kOpaque is used instead.
    rt.DrawSpriteBlended(kSlotWellDone, (w - rt.SpriteWidth(kSlotWellDone)) / 2,
                         (h - rt.SpriteHeight(kSlotWellDone)) / 2,
                         alpha == kHalfOpacity ? kOpaque : 2 * alpha);
    // The step stops only on exactly 128, so the fade has to begin at a multiple of 4 no higher
    // than that; from 0 it takes 32 frames.
    if (alpha != kHalfOpacity) alpha += 4;
}

}  // namespace

int MenuLeft(GameContext& ctx) { return (ctx.screenWidth - ctx.rt.SpriteWidth(kSlotMenuPanel)) / 2; }
int MenuTop(GameContext& ctx) { return (ctx.screenHeight - ctx.rt.SpriteHeight(kSlotMenuPanel)) / 2; }

void DrawBoard(GameContext& ctx) {
    Runtime& rt = ctx.rt;
    Board& board = ctx.board;
    const int size = board.cardSize;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const CardSlot& cell = board.At(column, row);
            if (cell.state == CardState::Removed) continue;
            const int x = board.left + (size + kCardGap) * column;
            const int y = board.top + (size + kCardGap) * row;
            const bool fading = cell.state == CardState::Fading;
            rt.SetSpriteDisplaySize(kSlotCardShadow, size, size);
            // A fading card's shadow gets half the card's own alpha, so it stays fainter than the
            // card all the way down.
            rt.DrawSpriteBlended(kSlotCardShadow, x + 3, y + 3, fading ? board.fadeAlpha / 2 : kHalfOpacity);
            const int face = cell.state == CardState::FaceDown ? kSlotCardBack : cell.picture;
            rt.SetSpriteDisplaySize(face, size, size);
            // Both cards of a pair read the same fadeAlpha, so the second is drawn a step fainter:
            // from 200, the first gets 200, the second 196, and the next frame begins at 192.
            rt.DrawSpriteBlended(face, x, y, fading ? board.fadeAlpha : kOpaque);
            // Each fading card drawn takes 4 off, so a pair loses 8 a frame.
            if (fading && board.fadeAlpha != 0) board.fadeAlpha -= 4;
        }
    }
}

void DrawOverlayPanel(GameContext& ctx) {
    Runtime& rt = ctx.rt;
    const int left = MenuLeft(ctx), top = MenuTop(ctx);
    // The overlay goes first because it darkens whatever is already drawn; the shadow and panel
    // would be dimmed if laid before it.
    rt.DrawSpriteBlended(kSlotOverlay, 0, 0, kHalfOpacity);
    rt.DrawSpriteBlended(kSlotMenuShadow, left + 3, top + 3, kHalfOpacity);
    rt.DrawSpriteBlended(kSlotMenuPanel, left, top, kOpaque);
}

bool CreateOverlay(GameContext& ctx) {
    // The picture takes the screen size at the moment of the call, so after a change of size it
    // has to be made again to cover the whole screen.
    return ctx.rt.CreateSprite(kSlotOverlay, BlankImage(ctx.screenWidth, ctx.screenHeight, 0, 0, 0, 255), true);
}

void DrawFrame(GameContext& ctx) {
    Runtime& rt = ctx.rt;
    const GameState state = ctx.loop.state;
    if (state == GameState::StudioSplash) {
        rt.DrawSprite(kSlotStudioLogo, 0, 0);
        return;
    }
    if (state == GameState::TitleSplash) {
        rt.DrawSprite(kSlotTitleLogo, 0, 0);
        return;
    }
    rt.DrawSprite(kSlotBackground, 0, 0);
    DrawSnowfall(ctx.snow, rt, ctx.random, ctx.screenWidth, ctx.screenHeight);
    // The board is drawn beneath the menus as well, so a pair's fade goes on while one is open.
    DrawBoard(ctx);
    switch (state) {
        case GameState::MainMenu:
            DrawOverlayPanel(ctx);
            DrawMainMenu(ctx);
            break;
        case GameState::NewGamePrompt:
            DrawOverlayPanel(ctx);
            DrawPrompt(ctx, kSlotStart, kSlotNewGameQuestion);
            break;
        case GameState::QuitPrompt:
            DrawOverlayPanel(ctx);
            DrawPrompt(ctx, kSlotQuit, kSlotQuitQuestion);
            break;
        case GameState::Credits:
            DrawOverlayPanel(ctx);
            DrawCreditsScreen(ctx);
            break;
        case GameState::Settings:
            DrawOverlayPanel(ctx);
            DrawSettingsScreen(ctx);
            break;
        // No panel here: DrawWellDone brings its own overlay, which darkens the board gradually.
        case GameState::WellDone: DrawWellDone(ctx); break;
        default: break;
    }
}

}  // namespace tk
