// What building the menu texts costs on the real SDL runtime: the full build of start-up and of a
// reopened screen, and the smaller build after a language change. Each build renders every text
// into its canvas and makes the sprites; the fonts are loaded once, as at start-up.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

#include "content/asset_loading.h"
#include "core/game_context.h"
#include "core/sprite_slot.h"
#include "platform/image.h"
#include "platform/sdl_runtime.h"
#include "ui/text_sprites.h"

namespace {

std::unordered_map<std::string, std::string> MenuTexts() {
    return {
        {"tMenuSTART", "Start a new game"},
        {"tMenuCONTINUE", "Continue"},
        {"tMenuSETTINGS", "Settings"},
        {"tMenuCREDITS", "Credits"},
        {"tMenuQUIT", "Quit"},
        {"tMenuOK", "OK"},
        {"tMenuYES", "Yes"},
        {"tMenuNO", "No"},
        {"tMenuCANCEL", "Cancel"},
        {"tMenuLANGUAGE", "Language"},
        {"tMenuMUSIC", "Music"},
        {"tMenuGAMESCREEN", "Game screen"},
        {"tMenuSCREENMODE", "Resolution"},
        {"tMenuFULLSCREEN", "Full screen"},
        {"tMenuWINDOWED", "Window"},
        {"tMenuBORDERLESS", "Borderless"},
        {"tCreditsCODEDESIGN", "Code and design"},
        {"tCreditsSANTAHAND", "Santa's hand"},
        {"tCreditsXMASTREE", "Christmas tree"},
        {"tCreditsMUSIC", "Music"},
        {"tCreditsCARDSGFX", "Card pictures"},
        {"tQuestionsQUIT", "Do you really want to quit the game?"},
        {"tQuestionsSTART", "Do you want to start a new game? The game in progress will be lost."},
    };
}

// Arg 0: 1 for the full build, 0 for the language build.
void BM_BuildTextSprites(benchmark::State& state) {
    tk::SdlRuntime rt;
    tk::GameContext ctx(rt);
    if (!rt.InitSubsystem(tk::Subsystem::Sprite) || !rt.OpenWindow(1280, 720, "bench", true) ||
        !rt.OpenWindowScreen()) {
        state.SkipWithError("no screen");
        return;
    }
    if (!tk::LoadMenuFonts(ctx)) {
        state.SkipWithError("no fonts");
        return;
    }
    ctx.screenWidth = 1280;
    ctx.screenHeight = 720;
    ctx.texts = MenuTexts();
    ctx.languages = {{"de_DE", "Deutsch"},
                     {"en_GB", "English"},
                     {"fr_FR",
                      "Fran\xC3\xA7"
                      "ais"}};
    ctx.screenModes = {"800x600", "1024x768", "1280x720", "1600x900", "1920x1080"};
    ctx.current.language = "en_GB";
    ctx.current.screenMode = "1280x720";
    ctx.pictures[tk::kPictureLeftArrow] = tk::BlankImage(20, 20, 250, 250, 250);
    ctx.pictures[tk::kPictureRightArrow] = tk::BlankImage(20, 20, 250, 250, 250);
    rt.CreateSprite(tk::kSlotMenuPanel, tk::BlankImage(600, 620, 30, 30, 30), true);

    const tk::TextBuild set = state.range(0) ? tk::TextBuild::Full : tk::TextBuild::Language;
    tk::BuildTextSprites(ctx, tk::TextBuild::Full);  // the fonts settle their size on first use
    for (auto _ : state) {
        tk::BuildTextSprites(ctx, set);
        benchmark::DoNotOptimize(ctx.hits);
    }
    // Which face the machine gave us, and at what dpi, decides how much there is to draw.
    state.SetLabel(
        std::string(set == tk::TextBuild::Full ? "full build, 18 sprites" : "language build, 15 sprites") +
        ", " + tk::FontFamily(ctx.fonts[tk::kMenuItemFont]) + " at " + std::to_string(tk::DisplayDpi()) +
        " dpi");
    rt.Release();
}
BENCHMARK(BM_BuildTextSprites)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The fonts alone, as start-up loads them (finding the face and opening it four times).
void BM_LoadMenuFonts(benchmark::State& state) {
    tk::SdlRuntime rt;
    tk::GameContext ctx(rt);
    for (auto _ : state) benchmark::DoNotOptimize(tk::LoadMenuFonts(ctx));
}
BENCHMARK(BM_LoadMenuFonts)->Unit(benchmark::kMillisecond);

}  // namespace
