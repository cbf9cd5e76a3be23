// A runtime without a display for tests: it composes every draw into an in-memory screen,
// keeps a record of each one, and takes its input from a script the test writes.
#pragma once

#include <array>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime.h"

namespace tk {

struct DrawCall {
    int slot = 0;
    int x = 0;
    int y = 0;
    int width = 0;  // as shown on the screen
    int height = 0;
    bool blended = false;
    int opacity = 255;
};

struct MessageBoxCall {
    std::string caption;
    std::string text;
};

class HeadlessRuntime : public Runtime {
public:
    // --- Script and inspection, for tests ---
    std::set<Subsystem> failingSubsystems;
    bool failWindow = false;
    bool failScreen = false;
    bool failFullScreen = false;    // only the full screen fails
    bool failFramedWindow = false;  // only a window with a title bar fails; borderless opens
    bool failScreenCopy = false;
    bool screenActive = true;
    bool quitSignal = false;  // the system asked the game to end
    Size desktop{1920, 1080};
    std::vector<Size> displayModes{{1920, 1080}};
    DateTime clock{2017, 12, 24, 18, 5, 9};
    // The steady clock: it moves on by flipMicros at every flip, a machine holding 60 frames a
    // second unless a test makes it slower.
    std::int64_t clockMicros = 0;
    std::int64_t flipMicros = 16'667;

    void QueueEvent(WindowEventType type) { events_.push_back({{type}, false, 0, 0}); }
    // An event that arrives with the pointer at (x, y), as a click would.
    void QueueEventAt(WindowEventType type, int x, int y) { events_.push_back({{type}, true, x, y}); }
    void SetPointer(int x, int y) { pointerX_ = x, pointerY_ = y; }
    // The key goes down and up before the next keyboard poll.
    void PressKey(ScanCode key) { pendingReleases_.insert(key); }
    // A focus key or pad button pressed before the next keyboard poll.
    void PressFocusKey(ScanCode key, bool shift = false) { pendingPresses_.push_back({key, shift}); }
    void PressPad(PadButton button) { pendingPadPresses_.push_back(button); }
    // The pointer moves before the next keyboard poll.
    void MoveMouse() { pendingPointerMoved_ = true; }
    void SetMouse(int x, int y, bool left, bool right);

    std::vector<DrawCall> draws;  // every draw since the last ClearDraws
    // Whether draws are composed into the screen's pixels; a test that reads only the draws and
    // the game's state (a long run of play) turns it off to play many more passes.
    bool composeScreen = true;
    void ClearDraws() { draws.clear(); }
    std::vector<MessageBoxCall> messageBoxes;
    std::vector<int> sleeps;
    std::vector<int> volumeHistory;  // every volume set on any sound, in order
    struct EffectPlay {
        int effect;
        int frame;  // flips before it started
    };
    std::vector<EffectPlay> effectPlays;  // every effect started, in order (loaded ones only)
    int effectStops = 0;
    int flips = 0;
    int repaints = 0;  // the last frame shown again
    int keyboardPolls = 0;
    int mousePolls = 0;
    int releases = 0;
    int frameRateCap = 0;
    bool filtered = false;

    bool windowOpen = false;
    bool windowShown = false;
    bool windowActivated = false;
    bool windowMinimized = false;
    bool windowBorderless = false;
    std::string windowTitle;
    bool screenOpen = false;
    bool fullScreen = false;
    const Image& Screen() const { return screen_; }

    // The window cursor: every path asked for, and what the last load kept (an empty picture
    // when it failed). The applied cursor is the one the window shows; empty for the default.
    std::vector<std::string> cursorLoads;
    Image cursorPicture;
    int cursorHotX = 0;
    int cursorHotY = 0;
    int cursorApplies = 0;
    Image appliedCursor;

    // --- Runtime ---
    bool InitSubsystem(Subsystem subsystem) override;
    void Release() override;

    bool OpenWindow(int width, int height, const std::string& title, bool borderless) override;
    void CloseWindow() override;
    bool OpenWindowScreen() override;
    bool OpenFullScreen(int width, int height, const std::string& title) override;
    void CloseScreen() override;
    void ShowWindow() override { windowShown = windowOpen; }
    void ActivateWindow() override { windowActivated = windowOpen; }
    void MinimizeWindow() override { windowMinimized = windowOpen; }
    bool LoadWindowCursor(const std::string& path) override;
    void ApplyWindowCursor() override;
    WindowEvent NextWindowEvent() override;
    bool ScreenActive() override { return screenActive; }
    bool QuitSignalled() override { return quitSignal; }
    void SetDisplayLostHandler(std::function<void()> save) override { displayLost = std::move(save); }
    // What the game asked to run should the display be lost.
    std::function<void()> displayLost;
    void Flip() override {
        ++flips;
        clockMicros += flipMicros;
    }
    void RepaintLastFrame() override { ++repaints; }
    void SetFrameRateCap(int framesPerSecond) override { frameRateCap = framesPerSecond; }
    Size DesktopSize() override { return desktop; }
    std::vector<Size> DisplayModes() override { return displayModes; }

    using Runtime::CreateSprite;  // taking the pixels over is a copy here
    bool CreateSprite(int slot, const Image& pixels, bool withAlpha) override;
    void FreeSprite(int slot) override { sprites_.erase(slot); }
    bool SpriteExists(int slot) override { return sprites_.count(slot) != 0; }
    void ClipSprite(int slot, int x, int y, int width, int height) override;
    void SetSpriteDisplaySize(int slot, int width, int height) override;
    int SpriteWidth(int slot) override;
    int SpriteHeight(int slot) override;
    void DrawSprite(int slot, int x, int y) override { Draw(slot, x, y, false, 255); }
    void DrawSpriteBlended(int slot, int x, int y, int opacity) override { Draw(slot, x, y, true, opacity); }
    void DrawSpriteAt(const SpriteDraw& d) override {
        Draw(d.slot, d.x, d.y, d.blended, d.opacity, d.width, d.height);
    }
    void SetFilteredSampling(bool on) override { filtered = on; }
    bool CopyScreenToSprite(int slot, int x, int y, int width, int height) override;
    bool SaveSpritePng(int slot, const std::string& path) override;

    void PollKeyboard() override;
    bool KeyReleased(ScanCode key) override { return released_.count(key) != 0; }
    std::vector<KeyPress> KeyPresses() override { return presses_; }
    std::vector<PadButton> PadPresses() override { return padPresses_; }
    bool PointerMoved() override { return pointerMoved_; }
    void PollMouse() override { ++mousePolls; }
    int MouseX() override { return mouseX_; }
    int MouseY() override { return mouseY_; }
    bool MouseButtonHeld(MouseButton button) override;

    bool LoadSound(int sound, const std::vector<std::uint8_t>& oggBytes) override;
    void PlaySoundLooped(int sound) override;
    void StopSound(int sound) override;
    void PauseSound(int sound) override;
    void ResumeSound(int sound) override;
    SoundStatus GetSoundStatus(int sound) override;
    void SetSoundVolume(int sound, int volume) override;
    bool LoadEffect(int effect, const std::vector<std::uint8_t>& oggBytes) override;
    void PlayEffect(int effect) override;
    void StopEffects() override;

    void ShowMessageBox(const std::string& caption, const std::string& text) override;
    void Sleep(int milliseconds) override { sleeps.push_back(milliseconds); }
    DateTime Now() override { return clock; }
    std::int64_t ClockMicros() override { return clockMicros; }

    struct SoundState {
        bool loaded = false;
        SoundStatus status = SoundStatus::Stopped;
        int volume = 100;
        int timesStarted = 0;  // plays from the start
    };
    SoundState Sound(int sound) const;

private:
    struct Sprite {
        Image pixels;
        bool alpha = false;
        int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
        int displayW = 0, displayH = 0;
    };
    struct ScriptedEvent {
        WindowEvent event;
        bool movesPointer;
        int x, y;
    };

    // Drawn at width x height, or at the size the sprite is set to show at when those are 0.
    void Draw(int slot, int x, int y, bool blended, int opacity, int width = 0, int height = 0);
    Sprite* Find(int slot);

    std::map<int, Sprite> sprites_;
    std::map<int, SoundState> sounds_;
    std::set<int> effects_;
    std::deque<ScriptedEvent> events_;
    std::set<ScanCode> pendingReleases_;
    std::set<ScanCode> released_;
    std::vector<KeyPress> pendingPresses_, presses_;
    std::vector<PadButton> pendingPadPresses_, padPresses_;
    bool pendingPointerMoved_ = false, pointerMoved_ = false;
    Image screen_;
    int pointerX_ = -1, pointerY_ = -1;
    int mouseX_ = 0, mouseY_ = 0;
    bool left_ = false, right_ = false;
    int windowW_ = 0, windowH_ = 0;
};

}  // namespace tk
