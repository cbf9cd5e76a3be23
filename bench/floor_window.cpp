// The floor for start-up: the least a program can do to show what the game shows first. It opens
// the same borderless, desktop-sized window on the software renderer, presents one screen-sized
// picture, and then waits to be ended, answering the window's events.
#include <SDL.h>

#include <cstdint>
#include <vector>

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return 1;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Window* window = SDL_CreateWindow("Floor", 0, 0, desktop.w, desktop.h, SDL_WINDOW_BORDERLESS);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) return 1;
    // A picture that is not one colour, made here so that no file is read.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(desktop.w) * desktop.h);
    for (int y = 0; y < desktop.h; ++y)
        for (int x = 0; x < desktop.w; ++x)
            pixels[static_cast<std::size_t>(y) * desktop.w + x] =
                0xff000000u | (x & 0xff) << 16 | (y & 0xff) << 8 | ((x + y) & 0xff);
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, desktop.w, desktop.h);
    if (!picture) return 1;
    SDL_UpdateTexture(picture, nullptr, pixels.data(), desktop.w * 4);
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    for (SDL_Event e; SDL_WaitEvent(&e);)
        if (e.type == SDL_QUIT) break;
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
