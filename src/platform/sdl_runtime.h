// The runtime on SDL2: a window or a full screen with an SDL renderer (accelerated where the
// machine has one, software otherwise), one texture per sprite slot, SDL events turned into the
// game's own window events and key releases, and the sound through the game's own mixer.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>

#include "platform/runtime.h"

namespace tk {

class SdlRuntime : public Runtime {
public:
    SdlRuntime();
    ~SdlRuntime() override;
    SdlRuntime(const SdlRuntime&) = delete;
    SdlRuntime& operator=(const SdlRuntime&) = delete;

    bool InitSubsystem(Subsystem subsystem) override;
    void Release() override;

    bool OpenWindow(int width, int height, const std::string& title, bool borderless) override;
    void CloseWindow() override;
    bool OpenWindowScreen() override;
    bool OpenFullScreen(int width, int height, const std::string& title) override;
    void CloseScreen() override;
    void ShowWindow() override;
    void ActivateWindow() override;
    void MinimizeWindow() override;
    bool LoadWindowCursor(const std::string& path) override;
    void ApplyWindowCursor() override;
    WindowEvent NextWindowEvent() override;
    bool QuitSignalled() override;
    void SetDisplayLostHandler(std::function<void()> save) override;
    bool ScreenActive() override;
    void Flip() override;
    void RepaintLastFrame() override;
    void SetFrameRateCap(int framesPerSecond) override;
    Size DesktopSize() override;
    std::vector<Size> DisplayModes() override;

    bool CreateSprite(int slot, const Image& pixels, bool withAlpha) override;
    bool CreateSprite(int slot, Image&& pixels, bool withAlpha) override;
    void FreeSprite(int slot) override;
    bool SpriteExists(int slot) override;
    void ClipSprite(int slot, int x, int y, int width, int height) override;
    void SetSpriteDisplaySize(int slot, int width, int height) override;
    int SpriteWidth(int slot) override;
    int SpriteHeight(int slot) override;
    void DrawSprite(int slot, int x, int y) override;
    void DrawSpriteBlended(int slot, int x, int y, int opacity) override;
    void DrawSpriteAt(const SpriteDraw& draw) override;
    void SetFilteredSampling(bool on) override;
    bool CopyScreenToSprite(int slot, int x, int y, int width, int height) override;
    bool SaveSpritePng(int slot, const std::string& path) override;

    void PollKeyboard() override;
    bool KeyReleased(ScanCode key) override;
    std::vector<KeyPress> KeyPresses() override;
    std::vector<PadButton> PadPresses() override;
    bool PointerMoved() override;
    void PollMouse() override;
    int MouseX() override;
    int MouseY() override;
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
    void Sleep(int milliseconds) override;
    DateTime Now() override;
    std::int64_t ClockMicros() override;

    // Without a GPU: how many pixels the last frame shown drew anew (the whole screen, or only
    // where it differed from the frame before). For tests and benchmarks.
    long long RedrawnArea() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace tk
