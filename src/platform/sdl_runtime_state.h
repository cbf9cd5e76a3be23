// The SDL runtime's shared state: what the window, drawing and sound parts of SdlRuntime
// (sdl_runtime.cpp, sdl_window.cpp, sdl_draw.cpp, sdl_sound.cpp) all reach through s_.
// Private to those files.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/sdl_runtime.h"
#include "platform/software_blit.h"
#include "platform/sound_mixer.h"

namespace tk {

namespace sdl {

struct Sprite {
    // The picture. On a GPU: straight RGBA, kept for saving and for scaling. Without one (packed):
    // its only copy, straight colours in the framebuffer's layout with alpha in the top byte,
    // which is drawn from as it is at its own size; a uniform picture keeps no pixels at all.
    Image pixels;
    bool packed = false;
    int width = 0;  // the whole picture, whether or not its pixels are kept
    int height = 0;
    bool alpha = false;
    // Every pixel opaque, or see-through and black: blended at full opacity, the packed picture
    // needs no premultiplying.
    bool plain = false;
    SDL_Rect clip{};
    int displayW = 0;
    int displayH = 0;
    // One colour all over (the dimming overlay): drawn as a filled rectangle, far cheaper.
    bool uniform = false;
    SDL_Color colour{};
    // Changes whenever what the sprite draws changes, so a recorded draw of it can be compared.
    std::uint64_t generation = 0;
    // The clipped picture scaled once to its display size, so that drawing it never scales.
    Image scaledPixels;
    // Without a GPU: where the clipped picture, at its own size, is opaque all over, found once
    // for the generation `opaqueOf`.
    PixelRect opaque{};
    std::uint64_t opaqueOf = 0;

    // On a GPU: textures of the picture and of the scaled picture.
    SDL_Texture* texture = nullptr;
    SDL_Texture* scaled = nullptr;

    // Without one: the picture prepared for the framebuffer at the last two (size, opacity)
    // pairs it was drawn with, such as a card shadow at half and at a fading pair's opacity.
    struct Prepared {
        int width = 0;
        int height = 0;
        int opacity = -1;  // 256 for an opaque copy
        BlitSource blit;
        PixelRect opaque;  // where blit is opaque all over
    };
    std::array<Prepared, 2> prepared;
    int nextPrepared = 0;

    void DropScaled() {
        if (scaled) SDL_DestroyTexture(scaled);
        scaled = nullptr;
        scaledPixels = Image{};
        for (Prepared& p : prepared) p = Prepared{};
    }
    void Destroy() {
        DropScaled();
        if (texture) SDL_DestroyTexture(texture);
        texture = nullptr;
    }
};

// One draw of a frame without a GPU, recorded until the frame is shown: equal draws of the
// same sprite generation put the same pixels on the screen.
struct DrawCommand {
    int slot = 0;
    std::uint64_t generation = 0;
    SDL_Rect dst{};
    bool blend = false;
    int opacity = 255;
    bool operator==(const DrawCommand& o) const {
        return slot == o.slot && generation == o.generation && dst.x == o.dst.x && dst.y == o.dst.y &&
               dst.w == o.dst.w && dst.h == o.dst.h && blend == o.blend && opacity == o.opacity;
    }
};

}  // namespace sdl

struct SdlRuntime::State {
    bool video = false;
    bool audio = false;
    bool headlessVideo = false;  // SDL's dummy or offscreen driver: no focus to ask for

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // On a GPU the back buffer is gone once presented, so frames are drawn here and copied to
    // it: a window uncovered in the background can then be shown its last frame again. (The
    // software renderer draws into the window's own image, which keeps the frame anyway.)
    SDL_Texture* frame = nullptr;
    bool fullScreen = false;
    bool ownsWindowForScreen = false;  // the full screen's window goes with the screen
    int screenW = 0;
    int screenH = 0;
    bool filtered = false;
    // No GPU: sprites are drawn by our own code straight into the window's framebuffer.
    bool direct = false;
    // A screen opened without a GPU starts black, but its 8 MB are not filled until something
    // shows or reads them: the first frame usually covers all of it anyway.
    bool blackOwed = false;
    PixelLayout layout;
    bool drawnSinceFlip = false;
    std::map<int, sdl::Sprite> sprites;
    std::uint64_t nextGeneration = 1;

    // Without a GPU a frame's draws are recorded and drawn when it is shown, only where they
    // differ from the frame before: the draws since the last frame drawn, the draws the screen
    // shows, whether the screen is exactly those draws (they start by covering all of it with
    // something opaque, and nothing was drawn over them since), and what changed since the
    // last present.
    std::vector<sdl::DrawCommand> recorded;
    std::vector<sdl::DrawCommand> shown;
    bool shownWhole = false;
    SDL_Surface* shownSurface = nullptr;
    Size shownSize;
    std::vector<SDL_Rect> damage;
    bool damagedAll = false;
    long long redrawnArea = 0;  // since the last present
    long long lastRedrawnArea = 0;

    // Events that arrived while we pumped for another reason wait here for the event step.
    std::deque<WindowEvent> pending;
    bool minimized = false;
    bool maximized = false;

    std::set<ScanCode> pendingReleases;
    std::set<ScanCode> released;
    std::vector<KeyPress> pendingPresses;
    std::vector<KeyPress> presses;
    bool pendingPointerMoved = false;
    bool pointerMoved = false;

    // Game controllers, by instance: opened when plugged in, closed when pulled out. Their
    // subsystem starts after the first frame is shown, as nothing reads them before.
    bool pads = false;
    bool padsWanted = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    std::vector<PadButton> pendingPadPresses;
    std::vector<PadButton> padPresses;
    // The direction held on a D-pad or a stick, which repeats, and where it is held.
    int heldDirection = -1;  // a PadButton, or -1
    bool heldOnStick = false;
    int heldPolls = 0;
    int stickDirection = -1;
    int mouseX = 0;
    int mouseY = 0;
    int moveX = 0;
    int moveY = 0;
    Uint32 buttons = 0;

    Uint64 framePeriod = 0;  // performance-counter ticks per frame, 0 without a cap
    Uint64 nextFrame = 0;

    // The sound device and the mixer its callback reads; every other touch of the mixer holds
    // the device's lock (AudioLock).
    SDL_AudioDeviceID audioDevice = 0;
    std::unique_ptr<SoundMixer> mixer;

    SDL_Cursor* cursor = nullptr;  // the game window's cursor, from the cursor file
    void FreeCursor();

    sdl::Sprite* Find(int slot) {
        auto it = sprites.find(slot);
        return it == sprites.end() ? nullptr : &it->second;
    }

    // Sprites and drawing (sdl_draw.cpp).
    void DestroySprites();
    // Drawn at width x height, or at the sprite's display size when those are 0.
    void Draw(int slot, int x, int y, bool blended, int opacity, int width = 0, int height = 0);
    void Render(const sdl::DrawCommand& command, Framebuffer& target, int left, int top);
    // The part of the screen a recorded draw makes opaque all over; empty where it makes none.
    SDL_Rect Cover(const sdl::DrawCommand& command);
    void RenderRecorded();
    void Touch(sdl::Sprite& sprite);
    Image Rgba(const sdl::Sprite& sprite) const;
    const Image& Shown(sdl::Sprite& sprite, int w, int h);
    bool ScaledTexture(sdl::Sprite& sprite, int w, int h);
    const sdl::Sprite::Prepared& Prepare(sdl::Sprite& sprite, int w, int h, int opacity);
    bool WindowFramebuffer(Framebuffer& target);
    void PayOwedBlack();
    void FillRect(const SDL_Rect& dst, SDL_Color colour, int alpha);
    void FillRect(Framebuffer& target, const SDL_Rect& dst, SDL_Color colour, int alpha);

    // What to save should the display's connection be lost, and the watch on that connection
    // (sdl_window.cpp).
    std::function<void()> displayLost;
    void WatchDisplay();

    // Events, presenting and the renderer (sdl_window.cpp).
    WindowEvent Translate(const SDL_Event& e);
    void Pump();
    void HoldFrameRate();
    void Present();
    void CreateFrameTexture(const SDL_RendererInfo& info);
    bool CreateRenderer();

    // Game controllers (sdl_window.cpp).
    void TranslatePad(const SDL_Event& e);
    void HoldDirection(int direction, bool onStick);
    void RepeatHeldDirection();
    void ClosePads();

    // The music (sdl_sound.cpp).
    bool OpenAudio();
    void CloseAudio();
};

}  // namespace tk
