#include "app/apply_settings.h"

#include "app/frame_loop.h"
#include "app/screen_build.h"
#include "content/language_pack.h"
#include "ui/screen_table.h"
#include "ui/text_sprites.h"

namespace tk {

void ApplySettings(GameContext& ctx) {
    Runtime& rt = ctx.rt;
    Settings& current = ctx.current;
    const Settings& pending = ctx.pending;
    const bool fromFullScreen = current.gameScreen == kFullScreen;

    if (pending.language != current.language) {
        current.language = pending.language;
        LoadGameLanguage(ctx, current.language);
        BuildTextSprites(ctx, TextBuild::Language);
    }

    if (pending.music != current.music) SetMusic(ctx, pending.music != 0);
    current.effects = pending.effects;
    if (current.effects == 0) ctx.rt.StopEffects();
    // The game New Game deals next; a game in progress plays on as it was dealt.
    current.boardSize = pending.boardSize;
    current.people = pending.people;
    current.opponent = pending.opponent;
    current.cardSet = pending.cardSet;

    ctx.loop.screenReopened = false;
    switch (ReopenGameScreen(ctx, pending.gameScreen, pending.screenMode)) {
        case Reopen::Failed:
            return;
        case Reopen::Reopened:
            // Closed and opened again: everything the screen showed is made anew for its size.
            ctx.loop.screenReopened = true;
            if (!BuildOpenedScreen(ctx)) return;
            // The splashes are over: their logos, loaded again with the rest, go at once.
            DropPassedSplashLogos(ctx, GameState::MainMenu);
            ShowScreen(ctx);
            break;
        case Reopen::NotNeeded:
            break;
    }

    RequestState(ctx.loop, GameState::MainMenu);
    // The full screen's held button is one click only with a pause; a key is one press already.
    if (fromFullScreen && !ctx.actingOnKey) rt.Sleep(kHeldClickSleepMs);
}

}  // namespace tk
