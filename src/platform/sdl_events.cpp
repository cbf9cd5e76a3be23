// The SDL runtime's events: SDL events turned into the game's window events, key releases and
// presses, the game controllers' buttons (with a repeat for a held direction) and the pointer.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/quit_signals.h"
#include "platform/sdl_runtime.h"
#include "platform/sdl_runtime_state.h"

namespace tk {

namespace {

// Gathers input in two stages so that none is lost between polls. Pumping drains SDL's queue into
// pending lists, with window events kept apart from keys, pad presses and pointer movement. A
// keyboard poll then turns the pending input into the current set, which the query methods read
// unchanged until the next such poll. The mouse poll pumps too, so keys that arrive during it wait
// in the pending lists for the next keyboard poll. Held pad directions are repeated by counting
// keyboard polls, not time.
bool KeyFromScancode(SDL_Scancode code, ScanCode& key) {
    switch (code) {
        case SDL_SCANCODE_ESCAPE:
            key = ScanCode::Escape;
            return true;
        case SDL_SCANCODE_S:
            key = ScanCode::S;
            return true;
        case SDL_SCANCODE_M:
            key = ScanCode::M;
            return true;
        case SDL_SCANCODE_SPACE:
            key = ScanCode::Space;
            return true;
        default:
            return false;
    }
}

// The keys that move or use the focus, read as they go down.
bool FocusKeyFromScancode(SDL_Scancode code, ScanCode& key) {
    // Scancodes name a key's position, not its letter. When the answer is false, key is left unset
    // and must not be read.
    switch (code) {
        case SDL_SCANCODE_UP:
            key = ScanCode::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            key = ScanCode::Down;
            return true;
        case SDL_SCANCODE_LEFT:
            key = ScanCode::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            key = ScanCode::Right;
            return true;
        case SDL_SCANCODE_TAB:
            key = ScanCode::Tab;
            return true;
        case SDL_SCANCODE_RETURN:
            key = ScanCode::Return;
            return true;
        case SDL_SCANCODE_KP_ENTER:
            key = ScanCode::KeypadEnter;
            return true;
        default:
            return false;
    }
}

// Returns an int and not a PadButton so that -1 can mean "no direction", as it does in
// heldDirection.
int PadDirection(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return static_cast<int>(PadButton::Up);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return static_cast<int>(PadButton::Down);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return static_cast<int>(PadButton::Left);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return static_cast<int>(PadButton::Right);
        default:
            return -1;
    }
}

// The left stick pushed well past its middle counts as a direction, the stronger axis winning.
int StickDirection(SDL_GameController* pad) {
    // An axis runs from -32768 to 32767, so this is a little under half way.
    constexpr int kPushed = 16000;
    const int x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    const int y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    if (std::abs(x) < kPushed && std::abs(y) < kPushed) return -1;
    // With x at -20000 and y at 18000 the answer is Left. On a tie the horizontal axis wins.
    if (std::abs(x) >= std::abs(y)) return static_cast<int>(x < 0 ? PadButton::Left : PadButton::Right);
    return static_cast<int>(y < 0 ? PadButton::Up : PadButton::Down);
}

}  // namespace

// The first press counts at once and the repeat starts from zero. There is one held direction for
// all pads, so a new one replaces the last.
void SdlRuntime::State::HoldDirection(int direction, bool onStick) {
    pendingPadPresses.push_back(static_cast<PadButton>(direction));
    heldDirection = direction;
    heldOnStick = onStick;
    heldPolls = 0;
}

void SdlRuntime::State::RepeatHeldDirection() {
    if (heldDirection < 0) return;
    ++heldPolls;
    // If the delay were 10 polls and the interval 3, presses would follow at polls 10, 13, 16 and
    // so on. The speed thus depends on how often the keyboard is polled.
    if (heldPolls >= kPadRepeatDelayPolls && (heldPolls - kPadRepeatDelayPolls) % kPadRepeatEveryPolls == 0)
        pendingPadPresses.push_back(static_cast<PadButton>(heldDirection));
}

void SdlRuntime::State::TranslatePad(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // When a pad is added, which is a device index; in the later events it is the instance
            // ID. The map is therefore keyed by the ID asked of the opened pad.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                controllers[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = controllers.find(e.cdevice.which);
            if (it == controllers.end()) break;
            SDL_GameControllerClose(it->second);
            controllers.erase(it);
            // Nothing records which pad holds the direction, so any removal ends it. Otherwise a
            // pad unplugged while held would repeat for ever, as its release never comes.
            heldDirection = stickDirection = -1;
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            const int direction = PadDirection(e.cbutton.button);
            if (direction >= 0)
                HoldDirection(direction, false);
            else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A)
                pendingPadPresses.push_back(PadButton::A);
            else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B)
                pendingPadPresses.push_back(PadButton::B);
            else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START)
                pendingPadPresses.push_back(PadButton::Start);
            break;
        }
        case SDL_CONTROLLERBUTTONUP:
            // Letting go of a button does not end a direction the stick is holding, nor one that a
            // later button took over.
            if (!heldOnStick && PadDirection(e.cbutton.button) == heldDirection) heldDirection = -1;
            break;
        case SDL_CONTROLLERAXISMOTION: {
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
            auto it = controllers.find(e.caxis.which);
            if (it == controllers.end()) break;
            const int direction = StickDirection(it->second);
            // A stick sends a stream of small movements. Only a change of direction goes on from
            // here, or each of them would count as a press and restart the delay.
            if (direction == stickDirection) break;
            stickDirection = direction;
            if (direction >= 0)
                HoldDirection(direction, true);
            else if (heldOnStick)
                heldDirection = -1;
            break;
        }
        default:
            break;
    }
}

// Release calls this before it quits the controller subsystem, while the handles can still be
// closed.
void SdlRuntime::State::ClosePads() {
    for (auto& [id, pad] : controllers) SDL_GameControllerClose(pad);
    controllers.clear();
    heldDirection = stickDirection = -1;
    pendingPadPresses.clear();
    padPresses.clear();
}

// Turns one SDL event into the game's terms, updating what we track on the way.
WindowEvent SdlRuntime::State::Translate(const SDL_Event& e) {
    WindowEvent out;
    switch (e.type) {
        case SDL_KEYUP: {
            ScanCode key;
            // Releases go into a set, so a key let go twice between polls counts once.
            if (KeyFromScancode(e.key.keysym.scancode, key)) pendingReleases.insert(key);
            break;
        }
        case SDL_KEYDOWN: {
            ScanCode key;
            if (!FocusKeyFromScancode(e.key.keysym.scancode, key)) break;
            // A held Return is one click, not a stream of them.
            if (e.key.repeat && (key == ScanCode::Return || key == ScanCode::KeypadEnter)) break;
            pendingPresses.push_back({key, (e.key.keysym.mod & KMOD_SHIFT) != 0});
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            TranslatePad(e);
            break;
        case SDL_MOUSEMOTION:
            pendingPointerMoved = true;
            // Movements are added up until PollMouse applies them, so several events between polls
            // are not lost.
            moveX += e.motion.xrel;
            moveY += e.motion.yrel;
            break;
        case SDL_MOUSEBUTTONUP:
            out.x = e.button.x;
            out.y = e.button.y;
            if (e.button.button == SDL_BUTTON_LEFT) out.type = WindowEventType::LeftClick;
            if (e.button.button == SDL_BUTTON_RIGHT) out.type = WindowEventType::RightClick;
            break;
        case SDL_QUIT:
            out.type = WindowEventType::CloseRequest;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                    out.type = WindowEventType::RepaintRequest;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized = true;
                    out.type = WindowEventType::WindowMinimized;
                    break;
                case SDL_WINDOWEVENT_MAXIMIZED:
                    maximized = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    // The flags are read before they are cleared: a restore is reported only after
                    // a minimise or maximise seen here.
                    if (minimized || maximized) out.type = WindowEventType::WindowRestored;
                    minimized = maximized = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    out.type = WindowEventType::WindowActivated;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out.type = WindowEventType::WindowDeactivated;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    out.type = WindowEventType::CloseRequest;
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    // The full screen has no window events for the game: they are seen and dropped.
    if (fullScreen) out.type = WindowEventType::None;
    return out;
}

void SdlRuntime::State::Pump() {
    if (!video) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        const WindowEvent event = Translate(e);
        if (event.type != WindowEventType::None) pending.push_back(event);
    }
}

// Each poll replaces the last one's results, so a press or release is visible for exactly one
// poll.
void SdlRuntime::PollKeyboard() {
    s_->Pump();
    s_->released = std::move(s_->pendingReleases);
    s_->pendingReleases.clear();
    s_->presses = std::move(s_->pendingPresses);
    s_->pendingPresses.clear();
    // Comes after the pump, so that a release just received stops the repeat, and before the
    // hand-over, so that a repeated press belongs to this poll.
    s_->RepeatHeldDirection();
    s_->padPresses = std::move(s_->pendingPadPresses);
    s_->pendingPadPresses.clear();
    s_->pointerMoved = std::exchange(s_->pendingPointerMoved, false);
}

bool SdlRuntime::KeyReleased(ScanCode key) {
    // Asking does not use the release up; the answer stays the same until the next PollKeyboard.
    return s_->released.count(key) != 0;
}

std::vector<KeyPress> SdlRuntime::KeyPresses() {
    return s_->presses;
}

std::vector<PadButton> SdlRuntime::PadPresses() {
    return s_->padPresses;
}

bool SdlRuntime::PointerMoved() {
    return s_->pointerMoved;
}

void SdlRuntime::PollMouse() {
    s_->Pump();
    // Movement past the edge is discarded: 790 plus 30 on a screen 800 wide gives 799, and moving
    // back takes effect at once. The inner max keeps the range valid while the width is still 0.
    s_->mouseX = std::clamp(s_->mouseX + s_->moveX, 0, std::max(0, s_->screenW - 1));
    s_->mouseY = std::clamp(s_->mouseY + s_->moveY, 0, std::max(0, s_->screenH - 1));
    s_->moveX = s_->moveY = 0;
    s_->buttons = s_->video ? SDL_GetMouseState(nullptr, nullptr) : 0;
}

int SdlRuntime::MouseX() {
    return s_->mouseX;
}
int SdlRuntime::MouseY() {
    return s_->mouseY;
}

bool SdlRuntime::MouseButtonHeld(MouseButton button) {
    // Any button other than Left is taken as the right one.
    const Uint32 mask = button == MouseButton::Left ? SDL_BUTTON_LMASK : SDL_BUTTON_RMASK;
    return (s_->buttons & mask) != 0;
}

}  // namespace tk
