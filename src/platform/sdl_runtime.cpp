#include "platform/sdl_runtime.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/cursor_file.h"
#include "platform/message_window.h"
#include "platform/png_codec.h"
#include "platform/quit_signals.h"
#include "platform/software_blit.h"

namespace tk {

namespace {

struct Sprite {
    Image pixels;  // kept for saving and for scaling
    bool alpha = false;
    SDL_Rect clip{};
    int displayW = 0;
    int displayH = 0;
    // One colour all over (the dimming overlay): drawn as a filled rectangle, far cheaper.
    bool uniform = false;
    SDL_Color colour{};
    // The clipped picture scaled once to its display size, so that drawing it never scales.
    Image scaledPixels;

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

// Whether an OpenGL renderer is really a software rasteriser, as on machines without a GPU.
bool RastersOnTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(name, cpu)) return true;
    return false;
}

// The software renderer presents through the window system's own image unless told otherwise,
// instead of through yet another (possibly software) OpenGL context.
void UnacceleratedFramebuffer() {
    if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// Our own drawing handles 32-bit pixels whose colours sit in the low three bytes.
bool DirectLayout(SDL_Surface* surface, PixelLayout& layout) {
    if (!surface || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return false;
    const SDL_PixelFormat* f = surface->format;
    const auto byteShift = [](Uint32 mask, Uint8 shift) { return mask == (0xffu << shift) && shift <= 16; };
    if (!byteShift(f->Rmask, f->Rshift) || !byteShift(f->Gmask, f->Gshift) || !byteShift(f->Bmask, f->Bshift))
        return false;
    if (f->Amask != 0 && f->Amask != 0xff000000u) return false;
    layout = {f->Rshift, f->Gshift, f->Bshift};
    return true;
}

bool IsUniform(const Image& image) {
    const std::uint8_t* p = image.rgba.data();
    for (std::size_t i = 4; i < image.rgba.size(); i += 4)
        if (std::memcmp(p, p + i, 4) != 0) return false;
    return true;
}

SDL_Texture* MakeTexture(SDL_Renderer* renderer, const Image& image, bool linear) {
    // ARGB is what the renderers work in natively; any other layout would be converted in
    // every single draw by the software renderer.
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             image.width, image.height);
    if (!texture) return nullptr;
    std::vector<std::uint8_t> argb(image.rgba.size());
    SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), image.width * 4);
    SDL_UpdateTexture(texture, nullptr, argb.data(), image.width * 4);
    SDL_SetTextureScaleMode(texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return texture;
}

bool KeyFromScancode(SDL_Scancode code, ScanCode& key) {
    switch (code) {
        case SDL_SCANCODE_ESCAPE: key = ScanCode::Escape; return true;
        case SDL_SCANCODE_S: key = ScanCode::S; return true;
        case SDL_SCANCODE_M: key = ScanCode::M; return true;
        case SDL_SCANCODE_SPACE: key = ScanCode::Space; return true;
        default: return false;
    }
}

}  // namespace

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
    PixelLayout layout;
    bool drawnSinceFlip = false;
    std::map<int, Sprite> sprites;

    // Events that arrived while we pumped for another reason wait here for the event step.
    std::deque<WindowEvent> pending;
    bool minimized = false;
    bool maximized = false;
    int pointerX = -1;
    int pointerY = -1;

    std::set<ScanCode> pendingReleases;
    std::set<ScanCode> released;
    int mouseX = 0;
    int mouseY = 0;
    int moveX = 0;
    int moveY = 0;
    Uint32 buttons = 0;

    Uint64 framePeriod = 0;  // performance-counter ticks per frame, 0 without a cap
    Uint64 nextFrame = 0;

    Mix_Music* music = nullptr;
    std::vector<std::uint8_t> musicBytes;  // the stream reads from our own copy
    SoundStatus musicStatus = SoundStatus::Stopped;

    SDL_Cursor* cursor = nullptr;  // the game window's cursor, from the cursor file
    void FreeCursor() {
        if (cursor) SDL_FreeCursor(cursor);  // the default cursor returns if it was showing
        cursor = nullptr;
    }

    Sprite* Find(int slot) {
        auto it = sprites.find(slot);
        return it == sprites.end() ? nullptr : &it->second;
    }

    void DestroySprites() {
        for (auto& [slot, sprite] : sprites) sprite.Destroy();
        sprites.clear();
    }

    void Draw(Sprite& sprite, int x, int y, bool blended, int opacity) {
        const int w = sprite.displayW > 0 ? sprite.displayW : sprite.clip.w;
        const int h = sprite.displayH > 0 ? sprite.displayH : sprite.clip.h;
        if (w <= 0 || h <= 0) return;
        const SDL_Rect dst{x, y, w, h};
        opacity = blended ? std::clamp(opacity, 0, 255) : 255;
        // Drawn opaque, a sprite replaces the screen: alpha, and a keyed sprite's see-through
        // black, matter only when blending.
        const bool blend = blended;
        drawnSinceFlip = true;
        if (sprite.uniform) {
            const int alpha = blend ? sprite.colour.a * opacity / 255 : 255;
            if (alpha > 0) FillRect(dst, sprite.colour, alpha);
            return;
        }
        if (direct) {
            Framebuffer target;
            if (WindowFramebuffer(target)) Blit(target, Prepare(sprite, w, h, blend ? opacity : 256), x, y);
            return;
        }
        SDL_Texture* texture = sprite.texture;
        const SDL_Rect* src = &sprite.clip;
        if (filtered && (w != sprite.clip.w || h != sprite.clip.h) && ScaledTexture(sprite, w, h)) {
            texture = sprite.scaled;
            src = nullptr;
        }
        SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(opacity));
        SDL_RenderCopy(renderer, texture, src, &dst);
    }

    // The clipped picture at w x h: scaled with a good filter (or blocky, unfiltered) once.
    const Image& Shown(Sprite& sprite, int w, int h) {
        if (w == sprite.clip.w && h == sprite.clip.h && sprite.clip.w == sprite.pixels.width &&
            sprite.clip.h == sprite.pixels.height)
            return sprite.pixels;
        if (sprite.scaledPixels.width != w || sprite.scaledPixels.height != h) {
            sprite.DropScaled();
            const Image clipped =
                CropImage(sprite.pixels, sprite.clip.x, sprite.clip.y, sprite.clip.w, sprite.clip.h);
            sprite.scaledPixels = filtered ? ResizeImage(clipped, w, h) : ResizeImageNearest(clipped, w, h);
        }
        return sprite.scaledPixels;
    }

    bool ScaledTexture(Sprite& sprite, int w, int h) {
        if (sprite.scaled && sprite.scaledPixels.width == w && sprite.scaledPixels.height == h) return true;
        const Image& shown = Shown(sprite, w, h);
        sprite.scaled = MakeTexture(renderer, shown, true);
        return sprite.scaled != nullptr;
    }

    const BlitSource& Prepare(Sprite& sprite, int w, int h, int opacity) {
        for (const Sprite::Prepared& p : sprite.prepared)
            if (p.width == w && p.height == h && p.opacity == opacity) return p.blit;
        const Image& shown = Shown(sprite, w, h);
        Sprite::Prepared& slot = sprite.prepared[sprite.nextPrepared];
        sprite.nextPrepared = (sprite.nextPrepared + 1) % static_cast<int>(sprite.prepared.size());
        slot = {w, h, opacity, PrepareBlit(shown, layout, std::min(opacity, 255), opacity > 255)};
        return slot.blit;
    }

    bool WindowFramebuffer(Framebuffer& target) {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return false;
        target = {static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
        return true;
    }

    void FillRect(const SDL_Rect& dst, SDL_Color colour, int alpha) {
        Framebuffer target;
        if (direct && WindowFramebuffer(target)) {
            const std::uint32_t packed = std::uint32_t{colour.r} << layout.redShift |
                                         std::uint32_t{colour.g} << layout.greenShift |
                                         std::uint32_t{colour.b} << layout.blueShift | 0xff000000u;
            BlendFill(target, dst.x, dst.y, dst.w, dst.h, packed, alpha);
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, static_cast<Uint8>(alpha));
        SDL_RenderFillRect(renderer, &dst);
    }

    // Turns one SDL event into the game's terms, updating what we track on the way.
    WindowEvent Translate(const SDL_Event& e) {
        WindowEvent out;
        switch (e.type) {
            case SDL_KEYUP: {
                ScanCode key;
                if (KeyFromScancode(e.key.keysym.scancode, key)) pendingReleases.insert(key);
                break;
            }
            case SDL_MOUSEMOTION:
                pointerX = e.motion.x;
                pointerY = e.motion.y;
                moveX += e.motion.xrel;
                moveY += e.motion.yrel;
                break;
            case SDL_MOUSEBUTTONUP:
                pointerX = e.button.x;
                pointerY = e.button.y;
                if (e.button.button == SDL_BUTTON_LEFT) out.type = WindowEventType::LeftClick;
                if (e.button.button == SDL_BUTTON_RIGHT) out.type = WindowEventType::RightClick;
                break;
            case SDL_MOUSEBUTTONDOWN:
                pointerX = e.button.x;
                pointerY = e.button.y;
                break;
            case SDL_QUIT: out.type = WindowEventType::CloseRequest; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_EXPOSED: out.type = WindowEventType::RepaintRequest; break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimized = true;
                        out.type = WindowEventType::WindowMinimized;
                        break;
                    case SDL_WINDOWEVENT_MAXIMIZED: maximized = true; break;
                    case SDL_WINDOWEVENT_RESTORED:
                        if (minimized || maximized) out.type = WindowEventType::WindowRestored;
                        minimized = maximized = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: out.type = WindowEventType::WindowActivated; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: out.type = WindowEventType::WindowDeactivated; break;
                    case SDL_WINDOWEVENT_LEAVE: pointerX = pointerY = -1; break;
                    case SDL_WINDOWEVENT_CLOSE: out.type = WindowEventType::CloseRequest; break;
                    default: break;
                }
                break;
            default: break;
        }
        // The full screen has no window events for the game: they are seen and dropped.
        if (fullScreen) out.type = WindowEventType::None;
        return out;
    }

    void Pump() {
        if (!video) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            const WindowEvent event = Translate(e);
            if (event.type != WindowEventType::None) pending.push_back(event);
        }
    }

    void HoldFrameRate() {
        if (framePeriod == 0) return;
        Uint64 now = SDL_GetPerformanceCounter();
        if (nextFrame == 0 || now > nextFrame + framePeriod) {
            nextFrame = now;  // fell behind by more than a frame: start afresh, do not race
        } else {
            const Uint64 frequency = SDL_GetPerformanceFrequency();
            while (now < nextFrame) {
                const Uint64 ms = (nextFrame - now) * 1000 / frequency;
                if (ms > 1) SDL_Delay(static_cast<Uint32>(ms - 1));
                now = SDL_GetPerformanceCounter();
            }
        }
        nextFrame += framePeriod;
    }

    // Shows the frame in the back buffer.
    void Present() {
        if (!frame) {
            SDL_RenderPresent(renderer);
            return;
        }
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer, frame, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        SDL_SetRenderTarget(renderer, frame);
    }

    // Where an accelerated renderer draws the frames; without target textures it draws
    // straight into the back buffer, as before, and an uncovered window waits for the next frame.
    void CreateFrameTexture(const SDL_RendererInfo& info) {
        if (!(info.flags & SDL_RENDERER_TARGETTEXTURE)) return;
        frame =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, screenW, screenH);
        if (frame && SDL_SetRenderTarget(renderer, frame) != 0) {
            SDL_DestroyTexture(frame);
            frame = nullptr;
        }
    }

    bool CreateRenderer() {
        const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        if (chosen && std::strcmp(chosen, "software") == 0) UnacceleratedFramebuffer();
        // A real GPU where there is one, presenting in step with the display.
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
        if (renderer && !chosen && RastersOnTheCpu(renderer)) {
            // OpenGL drawn by the processor is slower than SDL's own software renderer writing
            // straight into the window's image, and it keeps both cores busy.
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
        if (!renderer) {
            UnacceleratedFramebuffer();
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer) return false;
        SDL_RendererInfo info;
        direct = false;
        const bool known = SDL_GetRendererInfo(renderer, &info) == 0;
        if (known && (info.flags & SDL_RENDERER_SOFTWARE))
            direct = DirectLayout(SDL_GetWindowSurface(window), layout);
        SDL_GetRendererOutputSize(renderer, &screenW, &screenH);
        if (known && !(info.flags & SDL_RENDERER_SOFTWARE)) CreateFrameTexture(info);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderFlush(renderer);  // from here on we may write into the framebuffer ourselves
        drawnSinceFlip = false;
        nextFrame = 0;
        return true;
    }

    void CloseMusic() {
        if (music) {
            Mix_HaltMusic();
            Mix_FreeMusic(music);
            music = nullptr;
        }
        musicBytes.clear();
        musicStatus = SoundStatus::Stopped;
    }
};

SdlRuntime::SdlRuntime() : s_(std::make_unique<State>()) {
    // Our own handlers, from the very start: SDL's would turn the signals into window events,
    // which a full screen never reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    CatchQuitSignals();
}

SdlRuntime::~SdlRuntime() {
    Release();
    ReleaseQuitSignals();
}

bool SdlRuntime::InitSubsystem(Subsystem subsystem) {
    switch (subsystem) {
        case Subsystem::Sprite: {
            if (s_->video) return true;
            // A click that brings the window forward still counts, as players expect.
            SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
            // The game decides itself what losing focus does to a full screen.
            SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                std::fprintf(stderr, "Tinselkin: no display: %s\n", SDL_GetError());
                return false;
            }
            const char* driver = SDL_GetCurrentVideoDriver();
            s_->headlessVideo = driver && (std::strcmp(driver, "dummy") == 0 ||
                                           std::strcmp(driver, "offscreen") == 0);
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
        case Subsystem::Mouse:
            // Both arrive as events of the video subsystem.
            return s_->video;
        case Subsystem::Sound: {
            if (s_->audio) return true;
            const auto open = [] {
                if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
                if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) == 0) return true;
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
                return false;
            };
            if (!open()) {
                // No sound device, however the driver was chosen (by SDL, or by name in
                // SDL_AUDIODRIVER): the game still plays, only without music, on SDL's silent
                // driver. Only an override outranks the environment variable.
                std::fprintf(stderr, "Tinselkin: no sound device (%s); playing without music.\n",
                             SDL_GetError());
                SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
                const bool silent = open();
                SDL_ResetHint(SDL_HINT_AUDIODRIVER);
                if (!silent) return false;
            }
            Mix_Init(MIX_INIT_OGG);
            s_->audio = true;
            return true;
        }
    }
    return false;
}

void SdlRuntime::Release() {
    if (s_->audio) {
        s_->CloseMusic();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s_->audio = false;
    }
    CloseScreen();
    CloseWindow();
    s_->FreeCursor();
    if (s_->video) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        s_->video = false;
    }
    s_->pending.clear();
}

bool SdlRuntime::OpenWindow(int width, int height, const std::string& title, bool borderless) {
    if (!s_->video || s_->window || width <= 0 || height <= 0) return false;
    // Centred on the primary display, never pushed off its top-left corner.
    SDL_Rect bounds{0, 0, 0, 0};
    SDL_GetDisplayBounds(0, &bounds);
    const int x = bounds.x + std::max(0, (bounds.w - width) / 2);
    const int y = bounds.y + std::max(0, (bounds.h - height) / 2);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (borderless) flags |= SDL_WINDOW_BORDERLESS;
    s_->window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (!s_->window) {
        std::fprintf(stderr, "Tinselkin: cannot open the window: %s\n", SDL_GetError());
        return false;
    }
    s_->fullScreen = false;
    s_->minimized = s_->maximized = false;
    s_->pointerX = s_->pointerY = -1;
    return true;
}

void SdlRuntime::CloseWindow() {
    if (!s_->window) return;
    if (s_->renderer) CloseScreen();
    if (s_->window) SDL_DestroyWindow(s_->window);
    s_->window = nullptr;
    s_->pending.clear();
    s_->FreeCursor();
}

bool SdlRuntime::OpenWindowScreen() {
    if (!s_->window || s_->renderer) return false;
    s_->ownsWindowForScreen = false;
    if (!s_->CreateRenderer()) {
        std::fprintf(stderr, "Tinselkin: cannot open the screen: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

bool SdlRuntime::OpenFullScreen(int width, int height, const std::string& title) {
    if (!s_->video || s_->window || width <= 0 || height <= 0) return false;
    s_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_FULLSCREEN);
    if (!s_->window) {
        std::fprintf(stderr, "Tinselkin: cannot open the full screen: %s\n", SDL_GetError());
        return false;
    }
    SDL_DisplayMode wanted{SDL_PIXELFORMAT_RGB888, width, height, 0, nullptr};
    SDL_DisplayMode closest;
    if (SDL_GetClosestDisplayMode(0, &wanted, &closest)) SDL_SetWindowDisplayMode(s_->window, &closest);
    s_->fullScreen = true;
    s_->ownsWindowForScreen = true;
    if (!s_->CreateRenderer()) {
        std::fprintf(stderr, "Tinselkin: cannot open the full screen: %s\n", SDL_GetError());
        SDL_DestroyWindow(s_->window);
        s_->window = nullptr;
        s_->fullScreen = false;
        return false;
    }
    // The game draws its own pointer from summed relative movements, starting mid-screen.
    SDL_SetRelativeMouseMode(SDL_TRUE);
    s_->mouseX = s_->screenW / 2;
    s_->mouseY = s_->screenH / 2;
    s_->moveX = s_->moveY = 0;
    return true;
}

void SdlRuntime::CloseScreen() {
    s_->DestroySprites();
    if (s_->frame) SDL_DestroyTexture(s_->frame);
    s_->frame = nullptr;
    if (s_->renderer) SDL_DestroyRenderer(s_->renderer);
    s_->renderer = nullptr;
    s_->screenW = s_->screenH = 0;
    if (s_->ownsWindowForScreen && s_->window) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_DestroyWindow(s_->window);
        s_->window = nullptr;
    }
    s_->ownsWindowForScreen = false;
    s_->fullScreen = false;
}

void SdlRuntime::ShowWindow() {
    if (s_->window) SDL_ShowWindow(s_->window);
}

void SdlRuntime::ActivateWindow() {
    if (!s_->window) return;
    // Asks the window manager to bring the window forward and give it the keyboard. (Taking
    // the focus directly can fail with an X error while the window is still being mapped.)
    SDL_RaiseWindow(s_->window);
}

void SdlRuntime::MinimizeWindow() {
    if (s_->window) SDL_MinimizeWindow(s_->window);
}

WindowEvent SdlRuntime::NextWindowEvent() {
    if (!s_->pending.empty()) {
        const WindowEvent event = s_->pending.front();
        s_->pending.pop_front();
        return event;
    }
    if (!s_->video) return {};
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        const WindowEvent event = s_->Translate(e);
        if (event.type != WindowEventType::None) return event;
    }
    return {};
}

bool SdlRuntime::QuitSignalled() {
    return QuitSignalArrived();
}

void SdlRuntime::PointerPosition(int& x, int& y) {
    x = s_->pointerX;
    y = s_->pointerY;
}

bool SdlRuntime::ScreenActive() {
    if (!s_->window || !s_->renderer) return false;
    const Uint32 flags = SDL_GetWindowFlags(s_->window);
    if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return false;
    return s_->headlessVideo || (flags & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void SdlRuntime::Flip() {
    // Present only a frame that was drawn: an extra flip with nothing new keeps the last one.
    if (s_->renderer && s_->drawnSinceFlip) {
        // No clearing afterwards: every frame starts with a screen-sized picture.
        s_->Present();
        s_->drawnSinceFlip = false;
    }
    s_->Pump();
    s_->HoldFrameRate();
}

void SdlRuntime::RepaintLastFrame() {
    if (s_->renderer) s_->Present();
}

void SdlRuntime::SetFrameRateCap(int framesPerSecond) {
    s_->framePeriod = framesPerSecond > 0 ? SDL_GetPerformanceFrequency() / framesPerSecond : 0;
    s_->nextFrame = 0;
}

Size SdlRuntime::DesktopSize() {
    SDL_DisplayMode mode;
    if (!s_->video || SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
    return {mode.w, mode.h};
}

std::vector<Size> SdlRuntime::DisplayModes() {
    std::vector<Size> modes;
    if (!s_->video) return modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && SDL_BYTESPERPIXEL(mode.format) == 4)
            modes.push_back({mode.w, mode.h});
    }
    return modes;
}

bool SdlRuntime::CreateSprite(int slot, const Image& pixels, bool withAlpha) {
    if (!s_->renderer || pixels.Empty()) return false;
    Sprite sprite;
    sprite.pixels = pixels;
    if (!withAlpha) KeyOutPureBlack(sprite.pixels);
    sprite.alpha = withAlpha;
    if (!s_->direct) {
        sprite.texture = MakeTexture(s_->renderer, sprite.pixels, s_->filtered);
        if (!sprite.texture) return false;
    }
    sprite.uniform = IsUniform(sprite.pixels);
    const std::uint8_t* first = sprite.pixels.rgba.data();
    sprite.colour = {first[0], first[1], first[2], first[3]};
    sprite.clip = {0, 0, pixels.width, pixels.height};
    FreeSprite(slot);
    s_->sprites[slot] = std::move(sprite);
    return true;
}

void SdlRuntime::FreeSprite(int slot) {
    auto it = s_->sprites.find(slot);
    if (it == s_->sprites.end()) return;
    it->second.Destroy();
    s_->sprites.erase(it);
}

bool SdlRuntime::SpriteExists(int slot) { return s_->Find(slot) != nullptr; }

void SdlRuntime::ClipSprite(int slot, int x, int y, int width, int height) {
    Sprite* sprite = s_->Find(slot);
    if (!sprite) return;
    const int left = std::clamp(x, 0, sprite->pixels.width);
    const int top = std::clamp(y, 0, sprite->pixels.height);
    const SDL_Rect clip{left, top, std::clamp(width, 0, sprite->pixels.width - left),
                        std::clamp(height, 0, sprite->pixels.height - top)};
    if (clip.x != sprite->clip.x || clip.y != sprite->clip.y || clip.w != sprite->clip.w ||
        clip.h != sprite->clip.h)
        sprite->DropScaled();
    sprite->clip = clip;
}

void SdlRuntime::SetSpriteDisplaySize(int slot, int width, int height) {
    if (Sprite* sprite = s_->Find(slot)) {
        sprite->displayW = std::max(width, 0);
        sprite->displayH = std::max(height, 0);
    }
}

int SdlRuntime::SpriteWidth(int slot) {
    const Sprite* sprite = s_->Find(slot);
    return sprite ? sprite->clip.w : 0;
}

int SdlRuntime::SpriteHeight(int slot) {
    const Sprite* sprite = s_->Find(slot);
    return sprite ? sprite->clip.h : 0;
}

void SdlRuntime::DrawSprite(int slot, int x, int y) {
    Sprite* sprite = s_->Find(slot);
    if (sprite && s_->renderer) s_->Draw(*sprite, x, y, false, 255);
}

void SdlRuntime::DrawSpriteBlended(int slot, int x, int y, int opacity) {
    Sprite* sprite = s_->Find(slot);
    if (sprite && s_->renderer) s_->Draw(*sprite, x, y, true, opacity);
}

void SdlRuntime::SetFilteredSampling(bool on) {
    s_->filtered = on;
    for (auto& [slot, sprite] : s_->sprites) {
        if (sprite.texture)
            SDL_SetTextureScaleMode(sprite.texture, on ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        sprite.DropScaled();
    }
}

bool SdlRuntime::CopyScreenToSprite(int slot, int x, int y, int width, int height) {
    if (!s_->renderer || width <= 0 || height <= 0) return false;
    if (x < 0 || y < 0 || x + width > s_->screenW || y + height > s_->screenH) return false;
    Image copy;
    copy.width = width;
    copy.height = height;
    copy.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    const SDL_Rect area{x, y, width, height};
    if (SDL_RenderReadPixels(s_->renderer, &area, SDL_PIXELFORMAT_RGBA32, copy.rgba.data(), width * 4) != 0)
        return false;
    for (std::size_t i = 3; i < copy.rgba.size(); i += 4) copy.rgba[i] = 255;
    return CreateSprite(slot, copy, true);
}

bool SdlRuntime::SaveSpritePng(int slot, const std::string& path) {
    const Sprite* sprite = s_->Find(slot);
    if (!sprite) return false;
    return SavePng(CropImage(sprite->pixels, sprite->clip.x, sprite->clip.y, sprite->clip.w, sprite->clip.h),
                   path);
}

void SdlRuntime::PollKeyboard() {
    s_->Pump();
    s_->released = std::move(s_->pendingReleases);
    s_->pendingReleases.clear();
}

bool SdlRuntime::KeyReleased(ScanCode key) { return s_->released.count(key) != 0; }

void SdlRuntime::PollMouse() {
    s_->Pump();
    s_->mouseX = std::clamp(s_->mouseX + s_->moveX, 0, std::max(0, s_->screenW - 1));
    s_->mouseY = std::clamp(s_->mouseY + s_->moveY, 0, std::max(0, s_->screenH - 1));
    s_->moveX = s_->moveY = 0;
    s_->buttons = s_->video ? SDL_GetMouseState(nullptr, nullptr) : 0;
}

int SdlRuntime::MouseX() { return s_->mouseX; }
int SdlRuntime::MouseY() { return s_->mouseY; }

bool SdlRuntime::MouseButtonHeld(MouseButton button) {
    const Uint32 mask = button == MouseButton::Left ? SDL_BUTTON_LMASK : SDL_BUTTON_RMASK;
    return (s_->buttons & mask) != 0;
}

// The game has one sound, the music (number 0); it streams through SDL_mixer's music channel.
bool SdlRuntime::LoadSound(int sound, const std::vector<std::uint8_t>& oggBytes) {
    if (!s_->audio || sound != 0 || oggBytes.empty()) return false;
    s_->CloseMusic();
    s_->musicBytes = oggBytes;
    SDL_RWops* source = SDL_RWFromConstMem(s_->musicBytes.data(), static_cast<int>(s_->musicBytes.size()));
    s_->music = source ? Mix_LoadMUSType_RW(source, MUS_OGG, 1) : nullptr;
    // A stream cut short after its headers opens, but holds nothing that can ever play.
    if (s_->music && Mix_MusicDuration(s_->music) <= 0.0) {
        Mix_FreeMusic(s_->music);
        s_->music = nullptr;
    }
    if (!s_->music) {
        std::fprintf(stderr, "Tinselkin: the music does not decode: %s\n", Mix_GetError());
        s_->musicBytes.clear();
        return false;
    }
    return true;
}

void SdlRuntime::PlaySoundLooped(int sound) {
    if (sound != 0 || !s_->music) return;
    Mix_HaltMusic();
    Mix_ResumeMusic();  // a paused channel would otherwise start out paused
    if (Mix_PlayMusic(s_->music, -1) == 0) s_->musicStatus = SoundStatus::Playing;
}

void SdlRuntime::StopSound(int sound) {
    if (sound != 0 || !s_->music) return;
    Mix_HaltMusic();
    s_->musicStatus = SoundStatus::Stopped;
}

void SdlRuntime::PauseSound(int sound) {
    if (GetSoundStatus(sound) != SoundStatus::Playing) return;
    Mix_PauseMusic();
    s_->musicStatus = SoundStatus::Paused;
}

void SdlRuntime::ResumeSound(int sound) {
    if (GetSoundStatus(sound) != SoundStatus::Paused) return;
    Mix_ResumeMusic();
    s_->musicStatus = SoundStatus::Playing;
}

SoundStatus SdlRuntime::GetSoundStatus(int sound) {
    if (sound != 0 || !s_->music) return SoundStatus::Stopped;
    if (s_->musicStatus != SoundStatus::Stopped && !Mix_PlayingMusic()) s_->musicStatus = SoundStatus::Stopped;
    return s_->musicStatus;
}

void SdlRuntime::SetSoundVolume(int sound, int volume) {
    if (sound != 0 || !s_->audio) return;
    Mix_VolumeMusic(std::clamp(volume, 0, 100) * MIX_MAX_VOLUME / 100);
}

void SdlRuntime::ShowMessageBox(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
    if (SDL_ShowSimpleMessageBox(0, caption.c_str(), text.c_str(), s_->window) == 0) return;
    // SDL's X box needs X core fonts or zenity, which a fresh desktop may lack: then our own window.
    std::fprintf(stderr, "Tinselkin: the desktop cannot show a message box (%s); trying the game's own.\n",
                 SDL_GetError());
    if (!ShowMessageWindow(caption, text))
        std::fprintf(stderr, "Tinselkin: no window could show the message.\n");
}

void SdlRuntime::Sleep(int milliseconds) {
    if (milliseconds > 0) SDL_Delay(static_cast<Uint32>(milliseconds));
}

DateTime SdlRuntime::Now() { return LocalDateTimeNow(); }

bool SdlRuntime::LoadWindowCursor(const std::string& path) {
    s_->FreeCursor();
    if (!s_->video) return false;
    Image picture;
    int hotX = 0, hotY = 0;
    if (!LoadCursorFile(path, picture, hotX, hotY)) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        picture.rgba.data(), picture.width, picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    s_->cursor = SDL_CreateColorCursor(surface, hotX, hotY);
    SDL_FreeSurface(surface);
    if (!s_->cursor) {
        std::fprintf(stderr, "Tinselkin: cannot make the window cursor: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

void SdlRuntime::ApplyWindowCursor() {
    if (!s_->video) return;
    // SDL has one cursor for all its windows, and the game has only the one window.
    SDL_Cursor* cursor = s_->cursor ? s_->cursor : SDL_GetDefaultCursor();
    if (cursor) SDL_SetCursor(cursor);
}

}  // namespace tk
