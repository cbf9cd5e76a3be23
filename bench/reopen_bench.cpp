// What a change of screen costs the player: closing and opening the screen again with every
// picture reloaded from the data archive and every text rebuilt, as applying new settings does.
// The game's real content is read from beside this program.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "app/apply_settings.h"
#include "app/startup.h"
#include "core/game_context.h"
#include "platform/sdl_runtime.h"

namespace {

void BM_ReopenScreen(benchmark::State& state) {
    // A first run in a scratch user folder, so the window chosen here is the one used.
    char home[] = "/tmp/tinselkin-bench-XXXXXX";
    if (!mkdtemp(home)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    setenv("XDG_DATA_HOME", home, 1);
    tk::SdlRuntime runtime;
    tk::GameContext ctx(runtime);
    ctx.current.gameScreen = tk::kWindowed;
    ctx.current.screenMode = "1280x720";
    if (!tk::StartGame(ctx, {})) {
        state.SkipWithError("the game did not start (is the content built beside the benchmark?)");
        return;
    }
    // Each iteration switches between the two window sizes, so every one reopens.
    const char* sizes[] = {"1920x1080", "1280x720"};
    int next = 0;
    for (auto _ : state) {
        ctx.pending = ctx.current;
        ctx.pending.screenMode = sizes[next];
        next = 1 - next;
        tk::ApplySettings(ctx);
        if (!ctx.loop.screenReopened || ctx.loop.fatalStop) {
            state.SkipWithError("the screen was not reopened");
            return;
        }
    }
    runtime.Release();
    std::filesystem::remove_all(home);
}

BENCHMARK(BM_ReopenScreen)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
