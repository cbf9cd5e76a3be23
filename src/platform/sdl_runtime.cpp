// The SDL runtime's frame: construction, starting and releasing the subsystems, the message
// box, sleeping and the clock. The window and its events are in sdl_window.cpp, the sprites in
// sdl_draw.cpp and the music in sdl_sound.cpp; the state they share is in sdl_runtime_state.h.
#include "platform/sdl_runtime.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/desktop_message.h"
#include "platform/display_watch.h"
#include "platform/quit_signals.h"
#include "platform/sdl_runtime_state.h"

namespace tk {

namespace {

// The game reads keys and never typed text, so the display starts without an input method for
// the player's language: on X, opening one reads that language's whole compose table, half a
// megabyte read a character at a time, which took longer than the rest of the display's set-up
// (and longer still once the start-up's other threads run, as every character is then read
// under a lock). Only the display's set-up sees the plain locale: the player's own setting is
// back in the environment as soon as it returns. (The start-up's other threads read the data
// file and decode meanwhile, and never the environment.)
bool InitVideoWithoutInputMethod() {
#if defined(_WIN32)
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;  // Windows opens no input method of this kind
#else
    const char* had = std::getenv("LC_ALL");
    const std::optional<std::string> saved = had ? std::optional<std::string>(had) : std::nullopt;
    ::setenv("LC_ALL", "C", 1);
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (saved)
        ::setenv("LC_ALL", saved->c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    return started;
#endif
}

}  // namespace

SdlRuntime::SdlRuntime() : s_(std::make_unique<State>()) {
    // Our own handlers, from the very start: SDL's would turn the signals into window events,
    // which a full screen never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CatchQuitSignals();
}

SdlRuntime::~SdlRuntime() {
    Release();
    ReleaseQuitSignals();
    StopWatchingDisplay();
}

bool SdlRuntime::InitSubsystem(Subsystem subsystem) {
    switch (subsystem) {
        case Subsystem::Sprite: {
            if (s_->video) return true;
            // A click that brings the window forward still counts, as players expect.
            SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
            // The game decides itself what losing focus does to a full screen.
            SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
            if (!InitVideoWithoutInputMethod()) {
                std::fprintf(stderr, "Tinselkin: no display: %s\n", SDL_GetError());
                return false;
            }
            const char* driver = SDL_GetCurrentVideoDriver();
            s_->headlessVideo =
                driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
            // SDL falls back to drawing nowhere when there is no display; that is only wanted
            // when asked for by name (tests and benchmarks), never for a player.
            const char* asked = SDL_getenv("SDL_VIDEODRIVER");
            if (s_->headlessVideo && !(asked && std::strcmp(asked, driver) == 0)) {
                std::fprintf(stderr, "Tinselkin: no display to show the game on.\n");
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
                return false;
            }
            s_->video = true;
            return true;
        }
        case Subsystem::Keyboard:
            // Game controllers come with the keyboard, started at the first flip; the game
            // plays on without them.
            if (s_->video && !s_->pads) s_->padsWanted = true;
            return s_->video;  // keys arrive as events of the video subsystem
        case Subsystem::Mouse:
            return s_->video;  // and so does the mouse
        case Subsystem::Sound: {
            if (s_->audio) return true;
            if (!s_->OpenAudio()) {
                // No sound device, however the driver was chosen (by SDL, or by name in
                // SDL_AUDIODRIVER): the game still plays, only without music, on SDL's silent
                // driver. Only an override outranks the environment variable.
                std::fprintf(stderr, "Tinselkin: no sound device (%s); playing without music.\n",
                             SDL_GetError());
                SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
                const bool silent = s_->OpenAudio();
                SDL_ResetHint(SDL_HINT_AUDIODRIVER);
                if (!silent) return false;
            }
            s_->audio = true;
            return true;
        }
    }
    return false;
}

void SdlRuntime::Release() {
    if (s_->audio) {
        s_->CloseAudio();
        s_->audio = false;
    }
    CloseScreen();
    CloseWindow();
    s_->FreeCursor();
    s_->padsWanted = false;
    if (s_->pads) {
        s_->ClosePads();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        s_->pads = false;
    }
    if (s_->video) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        s_->video = false;
    }
    s_->pending.clear();
}

void SdlRuntime::ShowMessageBox(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    // Only a fatal stop shows a message, and the game ends after it, so the sound goes first: SDL's
    // X box runs in a process forked from this one, and a fork while the sound's thread holds a
    // lock (the allocator's, say) leaves that process waiting for it for ever.
    if (s_->audio) {
        s_->CloseAudio();
        s_->audio = false;
    }
    // Nothing on the screen: the message is said once more, last, where the player reads on.
    if (!ShowDesktopMessage(caption, text, s_->window))
        std::fprintf(stderr, "Tinselkin: no window could show the message; it is this:\n%s\n%s\n",
                     caption.c_str(), text.c_str());
}

void SdlRuntime::Sleep(int milliseconds) {
    if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
}

DateTime SdlRuntime::Now() {
    return LocalDateTimeNow();
}

std::int64_t SdlRuntime::ClockMicros() {
    // SDL's counter starts with its timers and needs no subsystem.
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 count = SDL_GetPerformanceCounter();
    return static_cast<std::int64_t>(count / frequency * 1'000'000 +
                                     count % frequency * 1'000'000 / frequency);
}
}  // namespace tk
