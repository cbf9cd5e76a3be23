/*
 * Opens the screen, fills it and shows it, and turns a failed load or opening into its fatal stop.
 * After such a stop the runtime is already released, so a caller that gets false can only unwind.
 */
#include "app/screen_build.h"

#include <utility>

#include "app/shutdown.h"
#include "content/asset_loading.h"
#include "content/card_set.h"
#include "ui/focus.h"
#include "ui/scoreboard.h"
#include "ui/screen_layout.h"
#include "ui/text_sprites.h"

namespace tk {

bool LoadMusic(GameContext& ctx, std::vector<std::uint8_t> readAhead) {
    const AssetFailure failed = TryLoadMusic(ctx, std::move(readAhead));
    if (failed) FatalAssetError(ctx, *failed);
    return !failed;
}

bool LoadPictures(GameContext& ctx, Pictures pictures, const DataListing* listing) {
    const AssetFailure failed = TryLoadPictures(ctx, pictures, listing);
    if (failed) FatalAssetError(ctx, *failed);
    return !failed;
}

bool OpenScreen(GameContext& ctx) {
    // The default screen is tried only when the one asked for fails to open.
    if (OpenGameScreen(ctx) || OpenDefaultScreenInstead(ctx)) return true;
    FatalScreenError(ctx);
    return false;
}

Reopen ReopenGameScreen(GameContext& ctx, int gameScreen, const std::string& screenMode) {
    const Reopen reopen = TryReopenGameScreen(ctx, gameScreen, screenMode);
    // Only Failed is fatal here; any other result goes back for the caller to act on.
    if (reopen == Reopen::Failed) FatalScreenError(ctx);
    return reopen;
}

bool BuildOpenedScreen(GameContext& ctx, Pictures pictures, const DataListing* listing) {
    LayBoard(ctx);
    // The snow is spread over screenWidth, so the screen must be open by now.
    CreateSnowflakes(ctx.snow, ctx.random, ctx.screenWidth);
    // The overlay first: the screen-sized picture it is made from is let go at once, and the
    // peak of memory stays lower while nothing else is loaded yet.
    CreateOverlay(ctx);
    if (!LoadPictures(ctx, pictures, listing)) return false;
    ShowPhotoFaces(ctx);
    BuildTextSprites(ctx, TextBuild::Full);
    BuildFocusRing(ctx);
    ctx.rt.SetFilteredSampling(true);
    return true;
}

// Start-up calls this for the splash before BuildOpenedScreen has run, so it cannot count on the
// text sprites or the overlay.
void ShowScreen(GameContext& ctx) {
    Runtime& rt = ctx.rt;
    rt.SetFrameRateCap(kFrameRate);
    if (InWindowMode(ctx)) {
        rt.ShowWindow();
        rt.ActivateWindow();
        rt.ApplyWindowCursor();
    }
}

}  // namespace tk
