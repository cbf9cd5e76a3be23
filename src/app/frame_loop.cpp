#include "app/frame_loop.h"

#include <algorithm>

#include "app/apply_settings.h"
#include "app/frame_render.h"
#include "app/screen_build.h"
#include "app/screen_flow.h"
#include "app/shutdown.h"
#include "core/match.h"
#include "core/sprite_slot.h"
#include "ui/focus.h"
#include "ui/scoreboard.h"
#include "ui/screen_table.h"
#include "ui/well_done.h"

namespace tk {

namespace {

void PauseMusicIfPlaying(GameContext& ctx) {
    if (ctx.rt.GetSoundStatus(kMusicSound) == SoundStatus::Playing) ctx.rt.PauseSound(kMusicSound);
}

void ResumeMusicIfPaused(GameContext& ctx) {
    if (ctx.rt.GetSoundStatus(kMusicSound) == SoundStatus::Paused) ctx.rt.ResumeSound(kMusicSound);
}

// The game going to the background may not come back (a logout, a shut-down): what is on the
// table is kept.
// Once on the way: a minimised window also turns the screen inactive, whose passes come here too.
void KeepGameInBackground(GameContext& ctx) {
    if (ctx.loop.away) return;
    ctx.loop.away = true;
    if (ctx.loop.gameInProgress && ctx.keepGame) ctx.keepGame(ctx);
}

// True when the event applied the settings: what is still queued belongs to the old screen.
bool HandleWindowEvent(GameContext& ctx, const WindowEvent& event) {
    LoopState& loop = ctx.loop;
    switch (event.type) {
        // Shown again as it is, also in the background where no new frame comes to cover it.
        case WindowEventType::RepaintRequest:
            ctx.rt.RepaintLastFrame();
            break;
        case WindowEventType::LeftClick:
            return DispatchClick(ctx, event.x, event.y);
        case WindowEventType::RightClick:
            if (loop.state == GameState::Playing) GoTo(ctx, GameState::MainMenu);
            break;
        case WindowEventType::WindowMinimized:
            if (ctx.current.gameScreen == kWindowed) PauseMusicIfPlaying(ctx);
            KeepGameInBackground(ctx);
            break;
        case WindowEventType::WindowRestored:
        case WindowEventType::WindowActivated:
            ResumeMusicIfPaused(ctx);
            break;
        case WindowEventType::WindowDeactivated:
            KeepGameInBackground(ctx);
            if (ctx.current.gameScreen != kBorderless) break;
            PauseMusicIfPlaying(ctx);
            // The settings just reopened the screen: that focus change is ours, not the player's.
            if (loop.screenReopened)
                loop.screenReopened = false;
            else
                ctx.rt.MinimizeWindow();
            break;
        case WindowEventType::CloseRequest:
            loop.quitRequested = true;
            break;
        case WindowEventType::None:
            break;
    }
    return false;
}

void ReadWindowEvents(GameContext& ctx) {
    for (WindowEvent event = ctx.rt.NextWindowEvent(); event.type != WindowEventType::None;
         event = ctx.rt.NextWindowEvent())
        if (HandleWindowEvent(ctx, event)) break;
}

void PollFullScreenMouse(GameContext& ctx) {
    Runtime& rt = ctx.rt;
    rt.PollMouse();
    const int x = rt.MouseX(), y = rt.MouseY();
    if (ctx.loop.state > GameState::TitleSplash) rt.DrawSpriteBlended(kSlotPointer, x, y, 255);
    if (rt.MouseButtonHeld(MouseButton::Left)) DispatchClick(ctx, x, y);
    if (rt.MouseButtonHeld(MouseButton::Right) && ctx.loop.state == GameState::Playing)
        GoTo(ctx, GameState::MainMenu);
}

void RunSplashTimers(GameContext& ctx) {
    LoopState& loop = ctx.loop;
    if (loop.state == GameState::StudioSplash && ++loop.frameCounter > kSplashFrames) {
        GoTo(ctx, GameState::TitleSplash);
        loop.frameCounter = 0;
    }
    if (loop.state == GameState::TitleSplash && ++loop.frameCounter > kSplashFrames) {
        GoTo(ctx, GameState::MainMenu);
        loop.frameCounter = 0;
    }
}

// Escape and Space both cut a splash short.
bool SkipSplash(GameContext& ctx) {
    LoopState& loop = ctx.loop;
    if (loop.state == GameState::StudioSplash) {
        GoTo(ctx, GameState::TitleSplash);
    } else if (loop.state == GameState::TitleSplash) {
        GoTo(ctx, GameState::MainMenu);
    } else {
        return false;
    }
    loop.frameCounter = 0;
    return true;
}

// A click made by a key: never a full-screen wait. True when it applied the settings.
bool ClickByKey(GameContext& ctx, ScreenPoint at) {
    if (at.x < 0) return false;
    ctx.actingOnKey = true;
    const bool applied = DispatchClick(ctx, at.x, at.y);
    ctx.actingOnKey = false;
    return applied;
}

// One focus key or pad direction: a move, or with none a click where the focus is. A move while
// the ring is hidden only shows it, where the focus is: the player sees where it starts before it
// goes anywhere. True when it applied the settings: the rest belongs to the old screen.
bool UseFocus(GameContext& ctx, const FocusMove* move) {
    if (ctx.loop.state == GameState::StudioSplash || ctx.loop.state == GameState::TitleSplash) return false;
    const bool wasShown = ctx.focus.shown;
    ctx.focus.shown = true;
    if (move != nullptr && !wasShown) return false;
    return ClickByKey(ctx, move != nullptr ? MoveFocus(ctx, *move) : FocusClick(ctx));
}

bool UseFocusKey(GameContext& ctx, const KeyPress& press) {
    FocusMove move;
    switch (press.key) {
        case ScanCode::Up:
            move = FocusMove::Up;
            break;
        case ScanCode::Down:
            move = FocusMove::Down;
            break;
        case ScanCode::Left:
            move = FocusMove::Left;
            break;
        case ScanCode::Right:
            move = FocusMove::Right;
            break;
        case ScanCode::Tab:
            move = press.shift ? FocusMove::Previous : FocusMove::Next;
            break;
        case ScanCode::Return:
        case ScanCode::KeypadEnter:
            return UseFocus(ctx, nullptr);
        default:
            return false;
    }
    return UseFocus(ctx, &move);
}

// A pad's D-pad and stick move like the arrows and A acts like Return; B and Start are read
// with the other keys.
bool UsePadButton(GameContext& ctx, PadButton button) {
    constexpr FocusMove kMoves[] = {FocusMove::Up, FocusMove::Down, FocusMove::Left, FocusMove::Right};
    switch (button) {
        case PadButton::Up:
        case PadButton::Down:
        case PadButton::Left:
        case PadButton::Right:
            return UseFocus(ctx, &kMoves[static_cast<int>(button)]);
        case PadButton::A:
            return UseFocus(ctx, nullptr);
        default:
            return false;
    }
}

// The match's turned pair, settled once a pass, with the sound of what happened. A win counts
// the game against the best results, writes those when it beat them, and shows the well-done
// screen.
void SettleTurnedPair(GameContext& ctx) {
    const int seat = ctx.match.turn;
    switch (SettleTurn(ctx.match, ctx.board, ctx.loop)) {
        case MatchEvent::None:
            break;
        case MatchEvent::PairFound:
            ctx.cues.Cue(Effect::PairFound);
            ShowSeatPairs(ctx, seat);
            if (ctx.keepGame) ctx.keepGame(ctx);
            break;
        case MatchEvent::PairTurnedBack:
            ctx.cues.Cue(Effect::PairTurnedBack);
            if (ScoreboardShown(ctx.match)) ctx.cues.Cue(Effect::TurnPasses);
            if (ctx.keepGame) ctx.keepGame(ctx);
            break;
        case MatchEvent::Won: {
            ctx.cues.Cue(Effect::GameWon);
            if (ctx.forgetKeptGame) ctx.forgetKeptGame(ctx);
            ShowSeatPairs(ctx, seat);
            // Only a game of one person alone counts for its board's best results.
            const int size = BoardSizeOf(ctx.board.shape);
            if (!ScoreboardShown(ctx.match) && size >= 0) {
                if (ctx.readBestResults) ctx.readBestResults(ctx);
                if (RecordWin(ctx.board, ctx.best[size], ctx.result) && ctx.saveBestResults)
                    ctx.saveBestResults(ctx);
            }
            BuildResultSprites(ctx);
            GoTo(ctx, GameState::WellDone);
            break;
        }
    }
}

void ReadKeys(GameContext& ctx) {
    Runtime& rt = ctx.rt;
    LoopState& loop = ctx.loop;
    rt.PollKeyboard();
    // The ring is for keys and pads: the mouse put back to use hides it.
    if (rt.PointerMoved()) ctx.focus.shown = false;
    const std::vector<PadButton> pad = rt.PadPresses();
    const auto padPressed = [&pad](PadButton button) {
        return std::find(pad.begin(), pad.end(), button) != pad.end();
    };
    if (rt.KeyReleased(ScanCode::S)) TakeScreenshot(ctx);
    if (rt.KeyReleased(ScanCode::M) && loop.state != GameState::Settings) ToggleMusic(ctx);
    // A pad's B is Escape.
    if ((rt.KeyReleased(ScanCode::Escape) || padPressed(PadButton::B)) && !SkipSplash(ctx)) {
        if (loop.state == GameState::MainMenu)
            loop.quitRequested = true;
        else
            GoTo(ctx, GameState::MainMenu);
    }
    if (rt.KeyReleased(ScanCode::Space)) SkipSplash(ctx);
    // Start opens the menu from the board, as the right button does.
    if (padPressed(PadButton::Start) && loop.state == GameState::Playing) GoTo(ctx, GameState::MainMenu);
    for (const KeyPress& press : rt.KeyPresses())
        if (UseFocusKey(ctx, press)) return;
    for (const PadButton button : pad)
        if (UsePadButton(ctx, button)) return;
}

}  // namespace

void BeginLoop(GameContext& ctx) {
    ShowScreen(ctx);
    if (ctx.current.music != 0) ctx.rt.PlaySoundLooped(kMusicSound);
}

bool RunPass(GameContext& ctx) {
    Runtime& rt = ctx.rt;
    // Applying the settings can switch between window and full screen within a pass, and a
    // screen lost on the way ends the run at once.
    if (InWindowMode(ctx)) ReadWindowEvents(ctx);
    if (ctx.loop.fatalStop) return false;
    rt.Flip();
    if (!rt.ScreenActive()) {
        KeepGameInBackground(ctx);
        if (rt.GetSoundStatus(kMusicSound) == SoundStatus::Playing) {
            rt.PauseSound(kMusicSound);
            ctx.loop.musicPausedWhileInactive = true;
        }
        rt.Sleep(kInactiveSleepMs);
        rt.Flip();
        // A move made while the game was away from the player has gone quiet by now.
        ctx.cues = {};
        // Time in the background is not play: the next pass counts from here.
        ctx.loop.clockMicros = rt.ClockMicros();
    } else {
        ctx.loop.away = false;
        // A full screen gets no activation event, so it resumes what going inactive paused.
        if (!InWindowMode(ctx) && ctx.loop.musicPausedWhileInactive) ResumeMusicIfPaused(ctx);
        ctx.loop.musicPausedWhileInactive = false;
        UpdateFrame(ctx);
        DrawFrame(ctx);
        if (!InWindowMode(ctx)) {
            PollFullScreenMouse(ctx);
            if (ctx.loop.fatalStop) return false;
        }
        RunSplashTimers(ctx);
        SettleTurnedPair(ctx);
        // The computer plays only while its board shows: the menu over it stops its turn.
        if (ctx.loop.state == GameState::Playing && ctx.loop.gameInProgress &&
            PlayComputerTurn(ctx.match, ctx.board, ctx.random))
            ctx.cues.Cue(Effect::CardTurn);
        ReadKeys(ctx);
        PlayCuedEffects(ctx);
    }
    // The system asking the game to end counts in every screen mode: the settings are kept.
    if (rt.QuitSignalled()) ctx.loop.quitRequested = true;
    if (!ctx.loop.quitRequested) return true;
    QuitSequence(ctx);
    return false;
}

void RunLoop(GameContext& ctx) {
    while (RunPass(ctx)) {
    }
}

bool DispatchClick(GameContext& ctx, int x, int y) {
    const auto click = ScreenOf(ctx.loop.state).click;
    const bool applySettings = click != nullptr && click(ctx, x, y);
    if (applySettings) ApplySettings(ctx);
    ApplyRequestedState(ctx);
    return applySettings;
}

std::string ScreenshotPath(const std::string& saveTo, const DateTime& when) {
    return saveTo + kScreenshotPrefix + FormatDateTime("%dd-%mm-%yyyy %hh-%ii-%ss", when) + ".png";
}

void TakeScreenshot(GameContext& ctx) {
    Runtime& rt = ctx.rt;
    bool ok = rt.CopyScreenToSprite(kSlotScreenshot, 0, 0, ctx.screenWidth, ctx.screenHeight);
    if (ok) ok = rt.SaveSpritePng(kSlotScreenshot, ScreenshotPath(ctx.paths.saveTo, rt.Now()));
    LogOutcome(ctx.log, "Saving screenshot:", ok);
}

void PlayCuedEffects(GameContext& ctx) {
    // The effects have a setting of their own: M and the Music setting leave them be.
    if (ctx.current.effects != 0) {
        for (int effect = 0; effect < kEffectCount; ++effect)
            if (ctx.cues.Cued(static_cast<Effect>(effect))) ctx.rt.PlayEffect(effect);
    }
    ctx.cues = {};
}

void SetMusic(GameContext& ctx, bool on) {
    if (on) {
        ctx.rt.PlaySoundLooped(kMusicSound);
    } else {
        ctx.rt.StopSound(kMusicSound);
    }
    ctx.current.music = on ? 1 : 0;
}

void ToggleMusic(GameContext& ctx) {
    SetMusic(ctx, ctx.current.music != 1);
}

void QuitSequence(GameContext& ctx) {
    Runtime& rt = ctx.rt;
    if (ctx.keepGame) ctx.keepGame(ctx);
    if (ctx.savePreferences) ctx.savePreferences(ctx);
    if (rt.GetSoundStatus(kMusicSound) == SoundStatus::Playing) {
        for (int volume = 100; volume >= 10; volume -= 10) rt.SetSoundVolume(kMusicSound, volume);
        rt.StopSound(kMusicSound);
    }
    ReleaseRuntime(ctx);
}

}  // namespace tk
