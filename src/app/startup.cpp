#include "app/startup.h"

#include "app/directories.h"
#include "app/frame_loop.h"
#include "app/preferences.h"
#include "app/shutdown.h"
#include "app/startup_log.h"
#include "content/asset_loading.h"
#include "content/game_screen.h"
#include "content/language_pack.h"
#include "core/build_info.h"
#include "platform/system_paths.h"
#include "ui/screen_layout.h"
#include "ui/text_sprites.h"

namespace tk {

namespace {

bool StartSubsystems(GameContext& ctx) {
    for (const Subsystem subsystem :
         {Subsystem::Sprite, Subsystem::Keyboard, Subsystem::Mouse, Subsystem::Sound}) {
        if (!ctx.rt.InitSubsystem(subsystem)) {
            FatalSubsystemError(ctx, subsystem);
            return false;
        }
        LogOutcome(ctx.log, SubsystemLabel(subsystem), true);
    }
    return true;
}

// The screen the settings ask for, or else the default one, with the board and the snow laid
// out again for the size that one has.
bool OpenStartScreen(GameContext& ctx) {
    if (OpenGameScreen(ctx)) return true;
    if (!OpenDefaultScreenInstead(ctx)) return false;
    ComputeBoardGeometry(ctx.board, ctx.screenWidth, ctx.screenHeight);
    PlaceCards(ctx.board);
    CreateSnowflakes(ctx.snow, ctx.random, ctx.screenWidth);
    return true;
}

}  // namespace

bool StartGame(GameContext& ctx, const std::vector<std::string>& arguments) {
    ctx.paths.gameDir = ExecutableDirectory();
    return StartGameIn(ctx, arguments);
}

bool StartGameIn(GameContext& ctx, const std::vector<std::string>& arguments) {
    FillBoard(ctx.board);
    LoadMenuFonts(ctx);
    SettleDirectoriesAndPreferences(ctx);
    ctx.pending = ctx.current;
    ctx.savePreferences = SavePreferences;
    WriteStartupLog(ctx, arguments);
    EnumerateGameLanguages(ctx);
    ChooseStartLanguage(ctx);
    if (!StartSubsystems(ctx)) return false;
    SettleStartupScreen(ctx);
    ComputeBoardGeometry(ctx.board, ctx.screenWidth, ctx.screenHeight);
    ShuffleBoard(ctx.board, ctx.random);
    PlaceCards(ctx.board);
    CreateSnowflakes(ctx.snow, ctx.random, ctx.screenWidth);
    if (!LoadMusic(ctx)) return false;
    // Asked to end while starting: an orderly quit before any screen shows, settings kept.
    if (ctx.rt.QuitSignalled()) {
        QuitSequence(ctx);
        return false;
    }
    if (!OpenStartScreen(ctx)) {
        FatalScreenError(ctx);
        return false;
    }
    if (!LoadPictures(ctx)) return false;
    BuildTextSprites(ctx, TextBuild::Full);
    CreateOverlay(ctx);
    ctx.rt.SetFilteredSampling(true);
    BeginLoop(ctx);
    return true;
}

}  // namespace tk
