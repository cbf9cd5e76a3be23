// The end of every run, orderly or fatal.
#pragma once

#include <string>

#include "core/game_context.h"

namespace tk {

// Lets go of the runtime (sound, screen, window, input) and closes the log, which completes it
// on disk. Safe when the screen or the window never opened.
void ReleaseRuntime(GameContext& ctx);

// The log's label for starting a subsystem, as "InitSound:".
std::string SubsystemLabel(Subsystem subsystem);

// The stops for a part of the machine the game cannot run without. Each shows its message
// (in the current language where it has one), releases the runtime, and leaves the process to
// end with exit code 0. The preferences are not saved.
void FatalSubsystemError(GameContext& ctx, Subsystem subsystem);
void FatalScreenError(GameContext& ctx);
// An asset (named for the log only) that cannot be loaded.
void FatalAssetError(GameContext& ctx, const std::string& entry);

}  // namespace tk
