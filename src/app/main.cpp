// Tinselkin: a winter memory game.
#include <string>
#include <vector>

#include "app/frame_loop.h"
#include "app/startup.h"
#include "platform/sdl_runtime.h"

int main(int argc, char** argv) {
    tk::SdlRuntime runtime;
    tk::GameContext ctx(runtime);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!tk::StartGame(ctx, arguments)) return 0;
    tk::RunLoop(ctx);
    return 0;
}
