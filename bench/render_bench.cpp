// What drawing a whole frame and showing it costs on the real SDL runtime, for the busiest
// screen (the settings over a full board with snow) and for the board alone. Pictures are made
// here at the sizes the game's art comes in: card faces larger than they are shown, so every card
// is scaled, and every picture with an alpha channel.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "app/frame_render.h"
#include "core/card_board.h"
#include "core/game_context.h"
#include "core/snowfall.h"
#include "core/sprite_slot.h"
#include "platform/image.h"
#include "platform/sdl_runtime.h"
#include "ui/screen_layout.h"

namespace {

// A picture with soft, see-through corners and some texture, like the game's own art.
tk::Image Art(int width, int height, std::uint8_t tint) {
    tk::Image image = tk::BlankImage(width, height, 0, 0, 0);
    const int corner = std::min(width, height) / 8;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 255 / width);
            p[1] = static_cast<std::uint8_t>((x ^ y) & 0xff);
            p[2] = tint;
            const int dx = std::max({corner - x, x - (width - 1 - corner), 0});
            const int dy = std::max({corner - y, y - (height - 1 - corner), 0});
            p[3] = dx * dx + dy * dy > corner * corner ? 0 : 255;
        }
    }
    return image;
}

bool Load(tk::Runtime& rt, int slot, const tk::Image& image) {
    return rt.CreateSprite(slot, image, true);
}

// Arg 0: width, arg 1: height, arg 2: the state drawn (2 Playing, 5 Settings).
void BM_DrawFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    tk::SdlRuntime rt;
    tk::GameContext ctx(rt);
    ctx.random.Seed(1);
    if (!rt.InitSubsystem(tk::Subsystem::Sprite) || !rt.OpenWindow(width, height, "bench", true) ||
        !rt.OpenWindowScreen()) {
        state.SkipWithError("no screen");
        return;
    }
    rt.ShowWindow();
    rt.SetFrameRateCap(0);
    ctx.current.gameScreen = tk::kBorderless;
    ctx.screenWidth = width;
    ctx.screenHeight = height;

    bool ok =
        Load(rt, tk::kSlotBackground, Art(width, height, 90)) && tk::CreateOverlay(ctx) &&
        Load(rt, tk::kSlotSnowflake, Art(24, 24, 255)) && Load(rt, tk::kSlotCardShadow, Art(256, 256, 0)) &&
        Load(rt, tk::kSlotCardBack, Art(256, 256, 40)) && Load(rt, tk::kSlotMenuPanel, Art(600, 620, 180)) &&
        Load(rt, tk::kSlotMenuShadow, Art(600, 620, 0)) && Load(rt, tk::kSlotDivider, Art(400, 6, 200)) &&
        Load(rt, tk::kSlotSettingsLabels, Art(530, 320, 220));
    for (int slot = tk::kSlotFirstCardFace; slot <= tk::kSlotLastCardFace; ++slot)
        ok = ok && Load(rt, slot, Art(256, 256, static_cast<std::uint8_t>(slot * 9)));
    for (int slot = tk::kSlotStart; slot <= tk::kSlotGameScreenRow; ++slot)
        if (!rt.SpriteExists(slot))
            ok = ok && Load(rt, slot, Art(slot >= tk::kSlotLanguageRow ? 280 : 240, 40, 250));
    if (!ok) {
        state.SkipWithError("a sprite did not load");
        return;
    }
    rt.SetFilteredSampling(true);

    tk::FillBoard(ctx.board);
    tk::ComputeBoardGeometry(ctx.board, width, height);
    tk::DealNewGame(ctx.board, ctx.loop, ctx.random);
    // Every fourth card face up, so faces and backs are both drawn.
    for (int i = 0; i < tk::kCardCount; i += 4) ctx.board.cells[i].state = tk::CardState::FaceUp;
    tk::CreateSnowflakes(ctx.snow, ctx.random, width);
    ctx.languages = {{"en_GB", "English"}, {"de_DE", "Deutsch"}};
    ctx.screenModes = {"1280x720", "1920x1080"};
    ctx.loop.state = static_cast<tk::GameState>(state.range(2));
    ctx.pending.gameScreen = tk::kWindowed;

    // The loop's own order: the update, then the drawing.
    tk::UpdateFrame(ctx);
    tk::DrawFrame(ctx);  // the first frame scales what it shows; that happens once per layout
    rt.Flip();
    for (auto _ : state) {
        tk::UpdateFrame(ctx);
        tk::DrawFrame(ctx);
        rt.Flip();
    }
    state.SetLabel(ctx.loop.state == tk::GameState::Settings ? "settings over the board" : "playing");
    rt.Release();
}

BENCHMARK(BM_DrawFrame)
    ->ArgNames({"width", "height", "state"})
    ->Args({1280, 720, static_cast<int>(tk::GameState::Playing)})
    ->Args({1280, 720, static_cast<int>(tk::GameState::Settings)})
    ->Args({1920, 1080, static_cast<int>(tk::GameState::Playing)})
    ->Args({1920, 1080, static_cast<int>(tk::GameState::Settings)})
    ->Unit(benchmark::kMillisecond);

}  // namespace
