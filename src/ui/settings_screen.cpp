#include "ui/settings_screen.h"

#include "app/shutdown.h"
#include "content/asset_loading.h"
#include "content/game_screen.h"
#include "content/language_pack.h"
#include "core/frame_loop.h"
#include "core/frame_render.h"
#include "core/sprite_slot.h"
#include "ui/text_sprites.h"

namespace tk {

namespace {

constexpr int kSettingsButtonHeight = 40;
constexpr int kWidgetHeight = 20;

bool Hit(GameContext& ctx, int entry, int x, int y, int height) { return HitsEntry(ctx.hits, entry, x, y, height); }

void StepLanguage(GameContext& ctx, int step) {
    Settings& pending = ctx.pending;
    pending.languageRow += step;
    pending.language = ctx.languages[pending.languageRow].code;
    ShowListRow(ctx, kSlotLanguageRow, pending.languageRow);
}

void StepScreenMode(GameContext& ctx, int step) {
    Settings& pending = ctx.pending;
    pending.screenModeRow += step;
    pending.screenMode = ctx.screenModes[pending.screenModeRow];
    ShowListRow(ctx, kSlotScreenModeRow, pending.screenModeRow);
    ShowListRow(ctx, kSlotScreenModeGreyed, pending.screenModeRow);
}

// The screen was closed and opened again: everything it showed is made anew for its size.
bool RebuildReopenedScreen(GameContext& ctx) {
    Runtime& rt = ctx.rt;
    if (!LoadPictures(ctx)) return false;
    BuildTextSprites(ctx, TextBuild::Full);
    CreateOverlay(ctx);
    rt.SetFrameRateCap(kFrameRate);
    rt.SetFilteredSampling(true);
    if (InWindowMode(ctx)) {
        rt.ShowWindow();
        rt.ActivateWindow();
        rt.ApplyWindowCursor();
    }
    ComputeBoardGeometry(ctx.board, ctx.screenWidth, ctx.screenHeight);
    PlaceCards(ctx.board);
    CreateSnowflakes(ctx.snow, ctx.random, ctx.screenWidth);
    return true;
}

}  // namespace

void PendFromCurrent(GameContext& ctx) {
    Settings& pending = ctx.pending;
    pending = ctx.current;
    pending.languageRow = LanguageIndex(ctx.languages, pending.language);
    pending.screenModeRow = ScreenModeIndex(ctx.screenModes, pending.screenMode);
    ShowPendingRows(ctx);
}

void ShowPendingRows(GameContext& ctx) {
    const Settings& pending = ctx.pending;
    ShowListRow(ctx, kSlotLanguageRow, pending.languageRow);
    ShowListRow(ctx, kSlotGameScreenRow, pending.gameScreen);
    ShowListRow(ctx, kSlotScreenModeRow, pending.screenModeRow);
    ShowListRow(ctx, kSlotScreenModeGreyed, pending.screenModeRow);
}

bool SettingsClick(GameContext& ctx, int x, int y) {
    Settings& pending = ctx.pending;
    if (Hit(ctx, kHitSettingsOk, x, y, kSettingsButtonHeight)) {
        ApplySettings(ctx);
        return true;
    }
    if (Hit(ctx, kHitSettingsCancel, x, y, kSettingsButtonHeight)) {
        PendFromCurrent(ctx);
        ctx.loop.state = GameState::MainMenu;
        WaitInFullScreen(ctx);
    }
    const int languages = static_cast<int>(ctx.languages.size());
    const int modes = static_cast<int>(ctx.screenModes.size());
    const bool window = pending.gameScreen == kWindowed;
    // Each control: its entry, whether it may act now, and what it does. The regions do not
    // overlap, so at most one acts.
    const struct {
        int entry;
        bool allowed;
        void (*act)(GameContext&);
    } controls[] = {
        {kHitMusicBox, true, [](GameContext& c) { c.pending.music = c.pending.music == 1 ? 0 : 1; }},
        {kHitLanguagePrevious, pending.languageRow > 0, [](GameContext& c) { StepLanguage(c, -1); }},
        {kHitLanguageNext, pending.languageRow < languages - 1, [](GameContext& c) { StepLanguage(c, 1); }},
        {kHitGameScreenPrevious, pending.gameScreen > kFullScreen,
         [](GameContext& c) { ShowListRow(c, kSlotGameScreenRow, --c.pending.gameScreen); }},
        {kHitGameScreenNext, pending.gameScreen < kBorderless,
         [](GameContext& c) { ShowListRow(c, kSlotGameScreenRow, ++c.pending.gameScreen); }},
        {kHitScreenModePrevious, window && pending.screenModeRow > 0, [](GameContext& c) { StepScreenMode(c, -1); }},
        {kHitScreenModeNext, window && pending.screenModeRow < modes - 1,
         [](GameContext& c) { StepScreenMode(c, 1); }},
    };
    for (const auto& control : controls) {
        if (!control.allowed || !Hit(ctx, control.entry, x, y, kWidgetHeight)) continue;
        WaitInFullScreen(ctx);
        control.act(ctx);
        break;
    }
    return false;
}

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

    if (current.music == 1 && pending.music == 0) {
        rt.StopSound(kMusicSound);
        current.music = 0;
    } else if (current.music == 0 && pending.music == 1) {
        rt.PlaySoundLooped(kMusicSound);
        current.music = 1;
    }

    ctx.loop.screenReopened = false;
    switch (ReopenGameScreen(ctx, pending.gameScreen, pending.screenMode)) {
        case Reopen::Failed: return;
        case Reopen::Reopened:
            ctx.loop.screenReopened = true;
            if (!RebuildReopenedScreen(ctx)) return;
            break;
        case Reopen::NotNeeded: break;
    }

    ctx.loop.state = GameState::MainMenu;
    if (fromFullScreen) rt.Sleep(kHeldClickSleepMs);
}

}  // namespace tk
