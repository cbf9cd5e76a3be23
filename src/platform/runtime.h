// The runtime: everything the game asks of the machine it runs on, behind one narrow interface.
// The screen, the window and its events, sprites addressed by slot number, keyboard and mouse,
// the music, a message box, sleeping and the clock. Two backends implement it: SDL for the real
// game and a headless one for tests that records every draw and plays back scripted input.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/date_time.h"
#include "platform/image.h"

namespace tk {

// Events of the game window, in the order they arrived (window modes only).
enum class WindowEventType {
    None,            // the queue is empty
    RepaintRequest,  // the window needs its contents shown again
    LeftClick,       // left button released over the window
    RightClick,      // right button released over the window
    WindowMinimized,
    WindowRestored,  // back from minimised or maximised
    WindowActivated,
    WindowDeactivated,
    CloseRequest,  // the close button, or the window manager asked us to quit
};

struct WindowEvent {
    WindowEventType type = WindowEventType::None;
    // Where the pointer was in the window's client area when it happened (the clicks); -1 outside.
    // Two clicks read in one pass each keep their own place.
    int x = -1;
    int y = -1;
};

// Keys by their physical position (PC scan codes), so they stay put on every keyboard layout.
enum class ScanCode : int {
    Escape = 0x01,
    Tab = 0x0F,
    Return = 0x1C,
    S = 0x1F,
    M = 0x32,
    Space = 0x39,
    // The extended keys carry the 0xE0 prefix in front of their code.
    KeypadEnter = 0xE01C,
    Up = 0xE048,
    Left = 0xE04B,
    Right = 0xE04D,
    Down = 0xE050,
};

// A key going down that moves or uses the focus (the arrows, Tab, Return and the keypad's Enter),
// with whether a Shift key was held.
struct KeyPress {
    ScanCode key = ScanCode::Escape;
    bool shift = false;
};

// The buttons of a game controller that the game reads; the left stick counts as the D-pad.
enum class PadButton : int { Up, Down, Left, Right, A, B, Start };

// A held direction on a pad repeats after this many keyboard polls, then every so many.
constexpr int kPadRepeatDelayPolls = 24;
constexpr int kPadRepeatEveryPolls = 8;

enum class MouseButton : int { Left = 1, Right = 2 };

enum class SoundStatus { Stopped, Playing, Paused };

// Effect slots are numbered 0 to kMaxEffects - 1.
constexpr int kMaxEffects = 8;

// The parts of the runtime the game starts one by one, each of which can fail on its own.
enum class Subsystem { Sprite, Keyboard, Mouse, Sound };

struct Size {
    int width = 0;
    int height = 0;
};

// One sprite drawn: where, how large (0 x 0: at its own size), and opaque or blended at an
// opacity from 0 to 255.
struct SpriteDraw {
    int slot = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool blended = false;
    int opacity = 255;
};

class Runtime {
public:
    virtual ~Runtime() = default;

    // Start one subsystem; false when the machine cannot give it.
    virtual bool InitSubsystem(Subsystem subsystem) = 0;
    // Let go of everything: sound, screen, window, input. Safe to call more than once.
    virtual void Release() = 0;

    // --- Window and screen ---
    // A hidden window centred on the primary display, with a client area of width x height.
    virtual bool OpenWindow(int width, int height, const std::string& title, bool borderless) = 0;
    virtual void CloseWindow() = 0;
    // The screen inside the open window's client area, presented in step with the display.
    virtual bool OpenWindowScreen() = 0;
    // An exclusive full screen of width x height with its own (hidden) pointer.
    virtual bool OpenFullScreen(int width, int height, const std::string& title) = 0;
    // Closing the screen frees every sprite.
    virtual void CloseScreen() = 0;
    virtual void ShowWindow() = 0;
    virtual void ActivateWindow() = 0;
    virtual void MinimizeWindow() = 0;
    // Reads and decodes a Windows cursor file and keeps it for the game window; false when the
    // file is missing or not a cursor, and then no cursor is kept.
    virtual bool LoadWindowCursor(const std::string& path) = 0;
    // Gives the game window the loaded cursor; with none loaded, the system's default cursor.
    virtual void ApplyWindowCursor() = 0;
    // Never waits: the next queued event, or None.
    virtual WindowEvent NextWindowEvent() = 0;
    // Whether the system asked the game to end (a session logging out, Ctrl+C in a terminal,
    // the terminal closing): in every screen mode, full screen included, and also when the
    // request came while the game was still starting.
    virtual bool QuitSignalled() = 0;
    // What to save when the connection to the display is lost (its server gone): the game cannot
    // go on, and ends once this has run. Runs on whatever thread lost the connection.
    virtual void SetDisplayLostHandler(std::function<void()> save) = 0;
    virtual bool ScreenActive() = 0;
    // Present the back buffer and hold the frame-rate cap.
    virtual void Flip() = 0;
    // Show the frame in the back buffer again at once, without waiting: the last one drawn,
    // whether or not a flip has shown it since. For a window uncovered while the game is in the
    // background and draws nothing new.
    virtual void RepaintLastFrame() = 0;
    virtual void SetFrameRateCap(int framesPerSecond) = 0;
    virtual Size DesktopSize() = 0;
    // The primary display's modes in 32-bit colour (refresh-rate variants included).
    virtual std::vector<Size> DisplayModes() = 0;

    // --- Sprites, by slot number ---
    // A sprite from decoded pixels. With alpha the picture's alpha is kept; without it the
    // sprite is opaque except that pure black (0, 0, 0) is transparent when drawn blended.
    // Drawn opaque, every sprite replaces the screen's pixels.
    virtual bool CreateSprite(int slot, const Image& pixels, bool withAlpha) = 0;
    // The same, free to take the pixels over instead of copying them.
    virtual bool CreateSprite(int slot, Image&& pixels, bool withAlpha) {
        return CreateSprite(slot, static_cast<const Image&>(pixels), withAlpha);
    }
    virtual void FreeSprite(int slot) = 0;
    virtual bool SpriteExists(int slot) = 0;
    // Show only the given rectangle of the sprite's picture.
    virtual void ClipSprite(int slot, int x, int y, int width, int height) = 0;
    // Stretch the (clipped) sprite to this size when drawn; 0 x 0 draws it at its own size.
    virtual void SetSpriteDisplaySize(int slot, int width, int height) = 0;
    // Width and height as clipped; 0 for an empty slot.
    virtual int SpriteWidth(int slot) = 0;
    virtual int SpriteHeight(int slot) = 0;
    virtual void DrawSprite(int slot, int x, int y) = 0;
    virtual void DrawSpriteBlended(int slot, int x, int y, int opacity) = 0;
    // A draw that carries its own size: the sprite stretched to width x height for this draw
    // alone (0 x 0: the size the sprite has), whatever size the sprite was set to show at.
    virtual void DrawSpriteAt(const SpriteDraw& draw) = 0;
    // Bilinear filtering when a sprite is drawn at another size than its own.
    virtual void SetFilteredSampling(bool on) = 0;
    // Copy a rectangle of the back buffer into a sprite (made anew, with alpha, fully opaque).
    virtual bool CopyScreenToSprite(int slot, int x, int y, int width, int height) = 0;
    virtual bool SaveSpritePng(int slot, const std::string& path) = 0;

    // --- Input ---
    virtual void PollKeyboard() = 0;
    // True once per press: the key went up between the last two polls.
    virtual bool KeyReleased(ScanCode key) = 0;
    // The focus keys that went down between the last two polls, in order; a held key repeats
    // as the keyboard repeats it, except Return and Enter, which count once per press.
    virtual std::vector<KeyPress> KeyPresses() = 0;
    // The pad buttons pressed between the last two polls, in order, from every pad plugged in:
    // a direction held on the D-pad or the left stick repeats (kPadRepeatDelayPolls, then every
    // kPadRepeatEveryPolls). Pads come and go while the game runs; with none the list is empty.
    virtual std::vector<PadButton> PadPresses() = 0;
    // Whether the pointer moved between the last two keyboard polls.
    virtual bool PointerMoved() = 0;
    // Sum the relative movements since the last poll into a position clamped to the screen.
    virtual void PollMouse() = 0;
    virtual int MouseX() = 0;
    virtual int MouseY() = 0;
    virtual bool MouseButtonHeld(MouseButton button) = 0;

    // --- Sound ---
    // A sound from Ogg Vorbis bytes; the runtime keeps its own copy. False when they do not decode.
    virtual bool LoadSound(int sound, const std::vector<std::uint8_t>& oggBytes) = 0;
    virtual void PlaySoundLooped(int sound) = 0;
    virtual void StopSound(int sound) = 0;  // and rewind
    virtual void PauseSound(int sound) = 0;
    virtual void ResumeSound(int sound) = 0;
    virtual SoundStatus GetSoundStatus(int sound) = 0;
    virtual void SetSoundVolume(int sound, int volume) = 0;  // 0-100
    // Short effects, mixed over the music in slots of their own. An effect started again while it
    // still sounds starts over, the earlier one fading out at once rather than piling up.
    virtual bool LoadEffect(int effect, const std::vector<std::uint8_t>& oggBytes) = 0;
    virtual void PlayEffect(int effect) = 0;
    // Silences every effect within a few milliseconds (the music is left as it is).
    virtual void StopEffects() = 0;

    // --- System ---
    // A message box with an OK button; the text also goes to standard error.
    virtual void ShowMessageBox(const std::string& caption, const std::string& text) = 0;
    virtual void Sleep(int milliseconds) = 0;
    virtual DateTime Now() = 0;
    // A steady clock in microseconds from an arbitrary start, for measuring how long things took:
    // it never goes back, whatever happens to the date and time.
    virtual std::int64_t ClockMicros() = 0;
};

}  // namespace tk
