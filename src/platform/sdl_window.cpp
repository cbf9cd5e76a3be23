// The SDL runtime's window and screen: opening a window, a screen on it or a full screen (with
// the choice of renderer), showing and minimizing, the window cursor, presenting a frame,
// repainting the last one and holding the frame rate. The events are in sdl_events.cpp.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/cursor_file.h"
#include "platform/display_watch.h"
#include "platform/quit_signals.h"
#include "platform/sdl_runtime.h"
#include "platform/sdl_runtime_state.h"

namespace tk {

namespace {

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

// Whether the system has a GPU device node at all: the kernel's render nodes, or the device
// files of the one vendor's driver that does without them.
bool GpuDevicePresent() {
#if defined(_WIN32)
    return true;  // Windows always has a Direct3D device, drawn by the processor where there is no GPU
#else
    for (const char* path : {"/dev/dri", "/dev/nvidiactl"})
        if (access(path, F_OK) == 0) return true;
    return false;
#endif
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

}  // namespace

void SdlRuntime::State::FreeCursor() {
    if (cursor) SDL_FreeCursor(cursor);  // the default cursor returns if it was showing
    cursor = nullptr;
}

void SdlRuntime::State::HoldFrameRate() {
    if (framePeriod == 0) return;
    Uint64 now = SDL_GetPerformanceCounter();
    if (nextFrame == 0 || now > nextFrame + framePeriod) {
        nextFrame = now;  // fell behind by more than a frame: start afresh, do not race
    } else {
        // Asleep for all of the wait: the kernel's timed sleep ends within a fraction of a
        // millisecond of the deadline, and waiting out the last millisecond awake cost more
        // processor time than drawing the frame.
        const Uint64 frequency = SDL_GetPerformanceFrequency();
        while (now < nextFrame) {
            const Uint64 ns = (nextFrame - now) * 1'000'000'000 / frequency;
            timespec wait{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
            nanosleep(&wait, nullptr);
            now = SDL_GetPerformanceCounter();
        }
    }
    nextFrame += framePeriod;
}

// Shows the frame in the back buffer: without a GPU, only where it changed.
void SdlRuntime::State::Present() {
    if (direct) {
        RenderRecorded();
        PayOwedBlack();  // a repaint before the first frame
        if (damagedAll)
            SDL_RenderPresent(renderer);  // the whole of the window's image
        else if (!damage.empty())
            SDL_UpdateWindowSurfaceRects(window, damage.data(), static_cast<int>(damage.size()));
        damage.clear();
        damagedAll = false;
        lastRedrawnArea = redrawnArea;
        redrawnArea = 0;
        return;
    }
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
void SdlRuntime::State::CreateFrameTexture(const SDL_RendererInfo& info) {
    if (!(info.flags & SDL_RENDERER_TARGETTEXTURE)) return;
    frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, screenW, screenH);
    if (frame && SDL_SetRenderTarget(renderer, frame) != 0) {
        SDL_DestroyTexture(frame);
        frame = nullptr;
    }
}

bool SdlRuntime::State::CreateRenderer() {
    const char* chosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (chosen && std::strcmp(chosen, "software") == 0) UnacceleratedFramebuffer();
    // A real GPU where there is one, presenting in step with the display. Where the system has
    // no GPU device at all, OpenGL could only be drawn by the processor: not even tried, as
    // loading it costs start-up time and tens of megabytes for a renderer we would drop.
    if (chosen || GpuDevicePresent()) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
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
    blackOwed = direct;
    if (!direct) SDL_RenderClear(renderer);
    SDL_RenderFlush(renderer);  // from here on we may write into the framebuffer ourselves
    drawnSinceFlip = false;
    recorded.clear();
    shown.clear();
    shownWhole = false;
    damage.clear();
    damagedAll = false;
    redrawnArea = lastRedrawnArea = 0;
    nextFrame = 0;
    return true;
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
    s_->WatchDisplay();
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
    s_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_FULLSCREEN);
    if (!s_->window) {
        std::fprintf(stderr, "Tinselkin: cannot open the full screen: %s\n", SDL_GetError());
        return false;
    }
    s_->WatchDisplay();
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
    if (std::exchange(s_->padsWanted, false)) s_->pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    s_->Pump();
    s_->HoldFrameRate();
}

void SdlRuntime::State::WatchDisplay() {
    if (window) WatchDisplayConnection(window, &displayLost);
}

void SdlRuntime::SetDisplayLostHandler(std::function<void()> save) {
    s_->displayLost = std::move(save);
}

void SdlRuntime::RepaintLastFrame() {
    if (!s_->renderer) return;
    s_->damagedAll = true;
    s_->Present();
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
