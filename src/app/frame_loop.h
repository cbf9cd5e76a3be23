// The frame loop: one pass per frame, from reading the window's events to the quit check, and
// the game-state machine it drives. A pass is one function so that tests can run any number.
#pragma once

#include <string>

#include "core/game_context.h"

namespace tk {

// The end of start-up: cap the frame rate, show and activate the window, start the music.
void BeginLoop(GameContext& ctx);
// One pass. Returns false once the quit sequence has run and the game should end.
bool RunPass(GameContext& ctx);
// Passes until the player quits.
void RunLoop(GameContext& ctx);

// A click for the current state; true when it applied the settings.
bool DispatchClick(GameContext& ctx, int x, int y);
void TakeScreenshot(GameContext& ctx);
// "Tinselkin <date>.png" in the folder the settings are saved to.
constexpr const char* kScreenshotPrefix = "Tinselkin ";
std::string ScreenshotPath(const std::string& saveTo, const DateTime& when);
// The music (and with it the effects) on or off, the setting with it: the M key and the
// settings' OK both come here.
void SetMusic(GameContext& ctx, bool on);
void ToggleMusic(GameContext& ctx);
// Starts each effect the pass cued, once, unless the music is off; the cues are cleared.
void PlayCuedEffects(GameContext& ctx);
void QuitSequence(GameContext& ctx);

}  // namespace tk
