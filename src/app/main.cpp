// Tinselkin: a winter memory game.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/frame_loop.h"
#include "app/startup.h"
#include "platform/quit_signals.h"
#include "platform/sdl_runtime.h"
#include "platform/system_paths.h"

int main(int argc, char** argv) {
    tk::IgnoreBrokenPipes();
    const std::vector<std::string> arguments = tk::ProgramArguments(argc, argv);
    // --help and --version answer before anything of SDL is touched: no window, no sound.
    if (const std::string text = tk::InformationText(arguments); !text.empty()) {
        std::fputs(text.c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    tk::SdlRuntime runtime;
    tk::GameContext ctx(runtime);
    if (!tk::StartGame(ctx, arguments)) return 0;
    tk::RunLoop(ctx);
    return 0;
}
