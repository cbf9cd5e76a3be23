#include "app/startup.h"

#include "app/best_results.h"
#include "app/directories.h"
#include "app/frame_loop.h"
#include "app/frame_render.h"
#include "app/kept_game.h"
#include "app/preferences.h"
#include "app/screen_build.h"
#include "app/shutdown.h"
#include "app/startup_log.h"
#include "content/asset_loading.h"
#include "content/game_screen.h"
#include "content/language_pack.h"
#include "platform/files.h"
#include "platform/png_codec.h"
#include "platform/system_paths.h"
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

// The studio's splash goes on the screen as soon as the screen is open, and the rest loads
// behind it. False when the logo cannot be had: the full load then stops at whatever fails first.
bool ShowStudioSplash(GameContext& ctx, StudioLogoAhead& logo) {
    if (ctx.loop.state != GameState::StudioSplash || !logo.Place(ctx)) return false;
    ShowScreen(ctx);
    DrawFrame(ctx);
    ctx.rt.Flip();
    return true;
}

}  // namespace

void RemoveOurLeftovers(const std::string& saveTo) {
    RemoveStaleReplacements(saveTo + kPreferencesFileName);
    RemoveStaleReplacements(saveTo + kBestResultsFileName);
    RemoveStaleReplacements(saveTo + kKeptGameFileName);
    RemoveStaleFiles(saveTo, kScreenshotPrefix, std::string(".png") + kPngPartSuffix);
}

bool StartGame(GameContext& ctx, const std::vector<std::string>& arguments) {
    // An installed game keeps its data apart from the executable; a build or a copied folder beside it.
    ctx.paths.gameDir = GameDataDirectory(ExecutableDirectory(), kInstalledDataDir);
    return StartGameIn(ctx, arguments);
}

bool StartGameIn(GameContext& ctx, const std::vector<std::string>& arguments) {
    // One listing of the data archive for every load of the start; the threads are let go first.
    const DataListing listing = ListDataArchive(ctx.paths.gameDir);
    const DataListing* const listed = listing.listed ? &listing : nullptr;
    MusicAhead music(ctx.paths.gameDir, listed);
    StudioLogoAhead studioLogo(ctx.paths.gameDir, listed);
    FillBoard(ctx.board, kDefaultShape, kCardFaces);
    SettleDirectoriesAndPreferences(ctx);
    RemoveOurLeftovers(ctx.paths.saveTo);
    ctx.pending = ctx.current;
    ctx.savePreferences = SavePreferences;
    // A display that goes away ends the game, but not before the settings in force are saved.
    ctx.keepGame = KeepGame;
    ctx.forgetKeptGame = ForgetKeptGame;
    ctx.rt.SetDisplayLostHandler([&ctx] {
        if (ctx.keepGame) ctx.keepGame(ctx);
        if (ctx.savePreferences) ctx.savePreferences(ctx);
    });
    // The best results live beside the preferences, wherever those were settled.
    ctx.best = ReadBestResultsFile(ctx.paths.saveTo);
    ctx.saveBestResults = SaveBestResults;
    ctx.readBestResults = ReadBestResultsAgain;
    WriteStartupLog(ctx, arguments);
    EnumerateGameLanguages(ctx);
    ChooseStartLanguage(ctx);
    if (!StartSubsystems(ctx)) return false;
    SettleStartupScreen(ctx);
    ShuffleBoard(ctx.board, ctx.random);
    if (!LoadMusic(ctx, music.Take())) return false;
    // Asked to end while starting: an orderly quit before any screen shows, settings kept.
    if (ctx.rt.QuitSignalled()) {
        QuitSequence(ctx);
        return false;
    }
    if (!OpenScreen(ctx)) return false;
    const bool splashShown = ShowStudioSplash(ctx, studioLogo);
    LoadMenuFonts(ctx);
    LoadEffects(ctx, listed);
    if (!BuildOpenedScreen(ctx, splashShown ? Pictures::AllButStudioLogo : Pictures::All, listed))
        return false;
    // The game left last time, on the table behind Continue.
    ContinueKeptGame(ctx);
    BeginLoop(ctx);
    return true;
}

}  // namespace tk
