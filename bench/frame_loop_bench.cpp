// What one pass of the frame loop costs on the real SDL runtime: read the window's events,
// present the last frame, clear, draw the main menu's background, run the timers, read the keys.
// SDL runs on its dummy video and audio drivers with the software renderer (unless the
// environment names others), so the numbers are the game's own work on the CPU, not a GPU's or
// a display's, and the frame-rate cap is off so no pass sleeps.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "content/game_screen.h"
#include "core/game_context.h"
#include "core/sprite_slot.h"
#include "platform/image.h"
#include "platform/png_codec.h"
#include "platform/sdl_runtime.h"

namespace {

// A screen-sized picture with no pure black in it (so a keyed sprite stays fully opaque), its
// colours running left to right and top to bottom; the tint tells the pictures apart.
tk::Image Gradient(int width, int height, std::uint8_t tint) {
    tk::Image image = tk::BlankImage(width, height, 0, 0, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            pixel[0] = static_cast<std::uint8_t>(x * 255 / width);
            pixel[1] = static_cast<std::uint8_t>(y * 255 / height);
            pixel[2] = tint;
        }
    }
    return image;
}

constexpr std::uint8_t kBackgroundTint = 200;
constexpr std::uint8_t kTitleTint = 60;
constexpr std::uint8_t kStudioTint = 120;

// The back buffer after a pass, read through the screenshot path; empty when that fails.
tk::Image ReadScreen(tk::Runtime& rt, int width, int height) {
    std::string path = (std::filesystem::temp_directory_path() / "tinselkin-bench-XXXXXX").string();
    const int fd = mkstemp(path.data());
    if (fd < 0) return {};
    close(fd);
    tk::Image screen;
    if (rt.CopyScreenToSprite(tk::kSlotScreenshot, 0, 0, width, height) &&
        rt.SaveSpritePng(tk::kSlotScreenshot, path)) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        screen = tk::DecodePng(bytes);
    }
    rt.FreeSprite(tk::kSlotScreenshot);
    std::filesystem::remove(path);
    return screen;
}

// True when the screen shows the background picture (and not a logo, nor nothing).
bool ShowsBackground(const tk::Image& screen, const tk::Image& background) {
    if (screen.width != background.width || screen.height != background.height) return false;
    const int w = screen.width, h = screen.height;
    const int probes[][2] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, h / 3}};
    for (const auto& probe : probes) {
        const std::size_t at = (static_cast<std::size_t>(probe[1]) * w + probe[0]) * 4;
        for (int channel = 0; channel < 3; ++channel) {
            if (std::abs(screen.rgba[at + channel] - background.rgba[at + channel]) > 2) return false;
        }
    }
    return true;
}

// Args: width, height, and whether the pictures are sprites with alpha (drawn as a plain copy)
// or keyed ones (pure black see-through, so drawn blended).
void BM_FramePass(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const bool withAlpha = state.range(2) != 0;

    tk::SdlRuntime runtime;
    tk::GameContext ctx(runtime);
    for (tk::Subsystem subsystem :
         {tk::Subsystem::Sprite, tk::Subsystem::Keyboard, tk::Subsystem::Mouse, tk::Subsystem::Sound}) {
        if (!runtime.InitSubsystem(subsystem)) {
            state.SkipWithError("a subsystem did not start");
            return;
        }
    }
    ctx.current.gameScreen = tk::kBorderless;
    ctx.screenWidth = width;
    ctx.screenHeight = height;
    if (!runtime.OpenWindow(width, height, tk::WindowTitle(), true) || !runtime.OpenWindowScreen()) {
        state.SkipWithError("the window or its screen did not open");
        return;
    }
    runtime.SetFilteredSampling(true);
    runtime.ShowWindow();
    runtime.SetFrameRateCap(0);

    const tk::Image background = Gradient(width, height, kBackgroundTint);
    if (!runtime.CreateSprite(tk::kSlotBackground, background, withAlpha) ||
        !runtime.CreateSprite(tk::kSlotTitleLogo, Gradient(width, height, kTitleTint), withAlpha) ||
        !runtime.CreateSprite(tk::kSlotStudioLogo, Gradient(width, height, kStudioTint), withAlpha)) {
        state.SkipWithError("the pictures did not become sprites");
        return;
    }
    ctx.loop.state = tk::GameState::MainMenu;

    // An inactive screen would make every pass a 100 ms sleep without drawing anything.
    if (!runtime.ScreenActive()) {
        state.SkipWithError("the screen is not active, so a pass would not draw");
        return;
    }
    // One pass first, to be sure a pass puts the whole background on a screen of the full size.
    if (!tk::RunPass(ctx)) {
        state.SkipWithError("the pass asked to quit");
        return;
    }
    if (!ShowsBackground(ReadScreen(runtime, width, height), background)) {
        state.SkipWithError("a pass did not draw the background over the whole screen");
        return;
    }

    bool running = true;
    for (auto _ : state) {
        running = tk::RunPass(ctx);
        if (!running) break;
    }
    if (!running) {
        state.SkipWithError("the pass asked to quit");
        return;
    }
    if (ctx.loop.state != tk::GameState::MainMenu) {
        state.SkipWithError("the loop left the main menu while being measured");
        return;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(withAlpha ? "alpha" : "keyed");
    runtime.Release();
}

BENCHMARK(BM_FramePass)
    ->ArgNames({"width", "height", "alpha"})
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

// The benchmark programs share this main: SDL on its dummy drivers with the software renderer.
int main(int argc, char** argv) {
    // Before SDL starts; whatever the environment already names wins.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
