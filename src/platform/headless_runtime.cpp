/*
 * Keeps the window, screen, sprites, input and sounds as plain state that a test can set up and
 * read back. Sprites sit in numbered slots; drawing looks one up, records the call and then writes
 * its pixels into screen_, which screen copies read later. A window screen needs an open window
 * first, while a full screen does not, and closing either drops the sprites. Window events leave
 * their queue one at a time, whereas keys, pad buttons and pointer movement wait as pending until
 * PollKeyboard makes them current.
 */
#include "platform/headless_runtime.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/cursor_file.h"
#include "platform/image.h"
#include "platform/png_codec.h"

namespace tk {

bool HeadlessRuntime::InitSubsystem(Subsystem subsystem) {
    return failingSubsystems.count(subsystem) == 0;
}

// Sounds stay loaded with their volume and start count, only stopped; loaded effects and queued
// events are also left as they are.
void HeadlessRuntime::Release() {
    ++releases;
    for (auto& [id, sound] : sounds_) sound.status = SoundStatus::Stopped;
    CloseScreen();
    CloseWindow();
}

// A refused call changes nothing, so a window opened earlier keeps its state. The size is stored
// because OpenWindowScreen later makes its screen from it.
bool HeadlessRuntime::OpenWindow(int width, int height, const std::string& title, bool borderless) {
    if (failWindow || (failFramedWindow && !borderless) || width <= 0 || height <= 0) return false;
    windowOpen = true;
    windowShown = windowActivated = windowMinimized = false;
    windowBorderless = borderless;
    windowTitle = title;
    windowW_ = width;
    windowH_ = height;
    return true;
}

// The screen is not closed here; Release closes it first.
void HeadlessRuntime::CloseWindow() {
    windowOpen = windowShown = windowActivated = false;
    windowTitle.clear();
    cursorPicture = appliedCursor = Image{};  // the cursor goes with the window
}

bool HeadlessRuntime::OpenWindowScreen() {
    if (failScreen || !windowOpen) return false;
    screenOpen = true;
    fullScreen = false;
    screen_ = BlankImage(windowW_, windowH_, 0, 0, 0);
    return true;
}

// Works without OpenWindow and leaves windowOpen alone; only the title is shared with the window.
bool HeadlessRuntime::OpenFullScreen(int width, int height, const std::string& title) {
    if (failScreen || failFullScreen || width <= 0 || height <= 0) return false;
    screenOpen = true;
    fullScreen = true;
    windowTitle = title;
    screen_ = BlankImage(width, height, 0, 0, 0);
    return true;
}

void HeadlessRuntime::CloseScreen() {
    sprites_.clear();
    screenOpen = fullScreen = false;
    screen_ = Image{};
}

// An empty queue gives a default event without the pointer position. Otherwise the event carries
// the pointer's current place, so one queued without coordinates reports where the last move left
// it.
WindowEvent HeadlessRuntime::NextWindowEvent() {
    if (events_.empty()) return {};
    // Copied, not referenced, because pop_front destroys the element.
    const ScriptedEvent next = events_.front();
    events_.pop_front();
    if (next.movesPointer) SetPointer(next.x, next.y);
    WindowEvent event = next.event;
    event.x = pointerX_;
    event.y = pointerY_;
    return event;
}

// Filling a slot again replaces the whole sprite, so an earlier clip or display size is lost and
// the clip is the full picture once more.
bool HeadlessRuntime::CreateSprite(int slot, const Image& pixels, bool withAlpha) {
    if (!screenOpen || pixels.Empty()) return false;
    Sprite sprite;
    sprite.pixels = pixels;
    // Without alpha, the picture's own alpha is overwritten: pure black becomes 0 and other
    // colours 255.
    if (!withAlpha) KeyOutPureBlack(sprite.pixels);
    sprite.alpha = withAlpha;
    sprite.clipW = pixels.width;
    sprite.clipH = pixels.height;
    sprites_[slot] = std::move(sprite);
    return true;
}

// The pointer holds until the slot is erased or the screen closes; adding other sprites does not
// move map entries.
HeadlessRuntime::Sprite* HeadlessRuntime::Find(int slot) {
    auto it = sprites_.find(slot);
    return it == sprites_.end() ? nullptr : &it->second;
}

void HeadlessRuntime::ClipSprite(int slot, int x, int y, int width, int height) {
    Sprite* sprite = Find(slot);
    if (!sprite) return;
    // Keep the rectangle inside the picture.
    const int left = std::clamp(x, 0, sprite->pixels.width);
    const int top = std::clamp(y, 0, sprite->pixels.height);
    sprite->clipX = left;
    sprite->clipY = top;
    // The size is limited to what remains right of the clamped corner: in a picture 100 wide, x 80
    // with width 50 gives 20. A negative x moves to 0 without shortening the width, so x -10 with
    // width 50 still gives 50.
    sprite->clipW = std::clamp(width, 0, sprite->pixels.width - left);
    sprite->clipH = std::clamp(height, 0, sprite->pixels.height - top);
}

// Negative sizes become 0, which Draw takes as unset and replaces with the clip size, for each
// axis on its own.
void HeadlessRuntime::SetSpriteDisplaySize(int slot, int width, int height) {
    if (Sprite* sprite = Find(slot)) {
        sprite->displayW = std::max(width, 0);
        sprite->displayH = std::max(height, 0);
    }
}

// Gives the clip's width, not the display size; an empty slot gives 0.
int HeadlessRuntime::SpriteWidth(int slot) {
    const Sprite* sprite = Find(slot);
    return sprite ? sprite->clipW : 0;
}

int HeadlessRuntime::SpriteHeight(int slot) {
    const Sprite* sprite = Find(slot);
    return sprite ? sprite->clipH : 0;
}

// An explicit size counts only when both width and height are positive; otherwise each axis falls
// back to the display size, then to the clip.
void HeadlessRuntime::Draw(int slot, int x, int y, bool blended, int opacity, int width, int height) {
    Sprite* sprite = Find(slot);
    if (!sprite || !screenOpen) return;
    const bool sized = width > 0 && height > 0;
    const int shownW = sized ? width : sprite->displayW > 0 ? sprite->displayW : sprite->clipW;
    const int shownH = sized ? height : sprite->displayH > 0 ? sprite->displayH : sprite->clipH;
    opacity = std::clamp(opacity, 0, 255);
    // Recorded before the checks below, so draws that are off screen, or made with composition
    // off, still appear in the list, with opacity already clamped.
    draws.push_back({slot, x, y, shownW, shownH, blended, opacity});
    if (!composeScreen || shownW <= 0 || shownH <= 0 || sprite->clipW <= 0 || sprite->clipH <= 0) return;

    // Nearest-neighbour composition: tests read colours and edges, not smoothness. The source
    // column of each screen column is worked out once per draw; a fully opaque or fully clear
    // pixel is copied or passed over, which is what the blend gives for it.
    const int firstCol = std::max(0, -x), endCol = std::min(shownW, screen_.width - x);
    // Limits the loops to rows on the screen: with y -5 and 40 rows shown, firstRow is 5 and lands
    // on screen row 0.
    const int firstRow = std::max(0, -y), endRow = std::min(shownH, screen_.height - y);
    if (firstCol >= endCol || firstRow >= endRow) return;
    std::vector<std::size_t> srcCols(static_cast<std::size_t>(endCol - firstCol));
    // Holds byte offsets, four per pixel. With clipX 10, clipW 20 and shownW 40, column 39 reads
    // 10 + 780 / 40 = 29, offset 116; as col stays below shownW, the result stays inside the clip.
    for (int col = firstCol; col < endCol; ++col)
        srcCols[static_cast<std::size_t>(col - firstCol)] =
            static_cast<std::size_t>(sprite->clipX + col * sprite->clipW / shownW) * 4;
    for (int row = firstRow; row < endRow; ++row) {
        const int srcY = sprite->clipY + row * sprite->clipH / shownH;
        const std::uint8_t* srcRow =
            &sprite->pixels.rgba[static_cast<std::size_t>(srcY) * sprite->pixels.width * 4];
        std::uint8_t* dst =
            &screen_.rgba[(static_cast<std::size_t>(y + row) * screen_.width + x + firstCol) * 4];
        for (const std::size_t srcCol : srcCols) {
            const std::uint8_t* src = srcRow + srcCol;
            // The screen starts opaque and a blend keeps it so.
            const int alpha = blended ? src[3] * opacity / 255 : 255;
            // An unblended draw takes this branch whatever the source alpha, so keyed-out black is
            // drawn as black. Blended, source alpha 128 at opacity 128 gives 64.
            if (alpha == 255) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
                dst[3] = 255;
            } else if (alpha > 0) {
                BlendPixel(dst, src[0], src[1], src[2], alpha);
            }
            dst += 4;
        }
    }
}

// Parts of the rectangle outside the screen stay black, and the sprite keeps the full size asked
// for.
bool HeadlessRuntime::CopyScreenToSprite(int slot, int x, int y, int width, int height) {
    if (failScreenCopy || !screenOpen || width <= 0 || height <= 0) return false;
    Image copy = BlankImage(width, height, 0, 0, 0);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            const int sx = x + col, sy = y + row;
            if (sx < 0 || sy < 0 || sx >= screen_.width || sy >= screen_.height) continue;
            std::copy_n(&screen_.rgba[(static_cast<std::size_t>(sy) * screen_.width + sx) * 4], 4,
                        &copy.rgba[(static_cast<std::size_t>(row) * width + col) * 4]);
        }
    }
    // Passing true for alpha keeps black screen pixels from being keyed out.
    return CreateSprite(slot, copy, true);
}

bool HeadlessRuntime::SaveSpritePng(int slot, const std::string& path) {
    const Sprite* sprite = Find(slot);
    if (!sprite) return false;
    return SavePng(CropImage(sprite->pixels, sprite->clipX, sprite->clipY, sprite->clipW, sprite->clipH),
                   path);
}

// Each poll replaces the previous input, so a press is seen for one poll only. The pending
// containers are cleared because a moved-from container has no guaranteed content.
void HeadlessRuntime::PollKeyboard() {
    ++keyboardPolls;
    released_ = std::move(pendingReleases_);
    pendingReleases_.clear();
    presses_ = std::move(pendingPresses_);
    pendingPresses_.clear();
    padPresses_ = std::move(pendingPadPresses_);
    pendingPadPresses_.clear();
    pointerMoved_ = std::exchange(pendingPointerMoved_, false);
}

// Takes effect at once, without waiting for PollMouse, and is separate from the pointer position
// that window events carry.
void HeadlessRuntime::SetMouse(int x, int y, bool left, bool right) {
    mouseX_ = x;
    mouseY_ = y;
    left_ = left;
    right_ = right;
}

bool HeadlessRuntime::MouseButtonHeld(MouseButton button) {
    return button == MouseButton::Left ? left_ : right_;
}

bool HeadlessRuntime::LoadSound(int sound, const std::vector<std::uint8_t>& oggBytes) {
    // Only the container's signature is checked; the SDL backend does the real decoding.
    const bool ogg = oggBytes.size() >= 4 && oggBytes[0] == 'O' && oggBytes[1] == 'g' && oggBytes[2] == 'g' &&
                     oggBytes[3] == 'S';
    if (!ogg) return false;
    // Loading again resets volume, status and start count; rejected bytes leave an earlier sound
    // in place.
    sounds_[sound] = SoundState{true, SoundStatus::Stopped, 100, 0};
    return true;
}

// Counts a start even if the sound is already playing or paused; ResumeSound does not.
void HeadlessRuntime::PlaySoundLooped(int sound) {
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return;
    it->second.status = SoundStatus::Playing;
    ++it->second.timesStarted;
}

void HeadlessRuntime::StopSound(int sound) {
    auto it = sounds_.find(sound);
    if (it != sounds_.end()) it->second.status = SoundStatus::Stopped;
}

// Only a playing sound can be paused, so a stopped one cannot be brought back through ResumeSound.
void HeadlessRuntime::PauseSound(int sound) {
    auto it = sounds_.find(sound);
    if (it != sounds_.end() && it->second.status == SoundStatus::Playing)
        it->second.status = SoundStatus::Paused;
}

void HeadlessRuntime::ResumeSound(int sound) {
    auto it = sounds_.find(sound);
    if (it != sounds_.end() && it->second.status == SoundStatus::Paused)
        it->second.status = SoundStatus::Playing;
}

SoundStatus HeadlessRuntime::GetSoundStatus(int sound) {
    auto it = sounds_.find(sound);
    return it == sounds_.end() ? SoundStatus::Stopped : it->second.status;
}

void HeadlessRuntime::SetSoundVolume(int sound, int volume) {
    auto it = sounds_.find(sound);
    if (it == sounds_.end()) return;
    it->second.volume = std::clamp(volume, 0, 100);
    // The history holds the clamped value: asking for 150 records 100. Sounds not loaded add
    // nothing.
    volumeHistory.push_back(it->second.volume);
}

bool HeadlessRuntime::LoadEffect(int effect, const std::vector<std::uint8_t>& oggBytes) {
    const bool ogg = oggBytes.size() >= 4 && oggBytes[0] == 'O' && oggBytes[1] == 'g' && oggBytes[2] == 'g' &&
                     oggBytes[3] == 'S';
    if (!ogg) return false;
    effects_.insert(effect);
    return true;
}

void HeadlessRuntime::PlayEffect(int effect) {
    // The flip count ties the effect to the frame in which it was started.
    if (effects_.count(effect) != 0) effectPlays.push_back({effect, flips});
}

// Only counts the call; recorded plays and loaded effects remain.
void HeadlessRuntime::StopEffects() {
    ++effectStops;
}

// Returns a copy; an unknown sound reads as not loaded, stopped and at volume 100.
HeadlessRuntime::SoundState HeadlessRuntime::Sound(int sound) const {
    auto it = sounds_.find(sound);
    return it == sounds_.end() ? SoundState{} : it->second;
}

void HeadlessRuntime::ShowMessageBox(const std::string& caption, const std::string& text) {
    messageBoxes.push_back({caption, text});
}

// The path is recorded even if loading fails, and the old picture is dropped first. The cursor
// shown changes only with ApplyWindowCursor.
bool HeadlessRuntime::LoadWindowCursor(const std::string& path) {
    cursorLoads.push_back(path);
    cursorPicture = Image{};
    cursorHotX = cursorHotY = 0;
    return LoadCursorFile(path, cursorPicture, cursorHotX, cursorHotY);
}

void HeadlessRuntime::ApplyWindowCursor() {
    ++cursorApplies;
    appliedCursor = cursorPicture;
}

}  // namespace tk
