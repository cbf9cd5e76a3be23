// The game's states and the loop's own bookkeeping.
#pragma once

#include <cstdint>

namespace tk {

enum class GameState : std::int32_t {
    StudioSplash = 0,
    TitleSplash = 1,
    Playing = 2,
    MainMenu = 3,
    NewGamePrompt = 4,
    Settings = 5,
    Credits = 6,
    QuitPrompt = 7,
    WellDone = 8,
};

// The music is the one sound the game has.
constexpr int kMusicSound = 0;
constexpr int kFrameRate = 60;
// Each splash shows while its counter is at or below this many frames.
constexpr int kSplashFrames = 100;
// How long the menu screens wait after acting on a held button, and an inactive pass sleeps.
constexpr int kHeldClickSleepMs = 100;
constexpr int kInactiveSleepMs = 100;

struct LoopState {
    // The screen showing. Only the game's transition (app/screen_flow) writes it: everything else
    // asks for the next one with RequestState.
    GameState state = GameState::StudioSplash;
    // The screen asked for and not entered yet; the transition enters it at the end of the step
    // that asked (a click, a key, a settled pair), running the screens' leave and enter steps.
    GameState requested = GameState::StudioSplash;
    bool stateRequested = false;
    std::int32_t frameCounter = 0;  // splash timers and the board's mismatch delay share it
    bool quitRequested = false;
    bool screenReopened = false;
    bool gameInProgress = false;
    // A full screen has no activation event to resume the music an inactive pass paused.
    bool musicPausedWhileInactive = false;
    // Gone to the background (minimised, unfocused, an inactive screen) since the last pass that
    // drew the screen; the game was kept on the way.
    bool away = false;
    // A fatal stop during play (the screen or an asset lost on a reopen): the run ends at once,
    // without the quit sequence, so nothing is saved.
    bool fatalStop = false;
    // The steady clock when the last pass updated the frame, or ended in the background: the
    // time of play counts from there. -1 before the first pass.
    std::int64_t clockMicros = -1;
};

// Asks for the next screen; the last request of a step wins.
inline void RequestState(LoopState& loop, GameState next) {
    loop.requested = next;
    loop.stateRequested = true;
}

}  // namespace tk
