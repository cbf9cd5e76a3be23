// Loaded into a program with LD_PRELOAD by bench/startup_vs_floor.sh: when an SDL_RenderPresent
// has returned with a picture in the window (the software renderer has then put the frame to the
// X server and waited for it), writes the wall-clock time in nanoseconds to the file
// FIRST_PRESENT_STAMP names, once. A present of a still black window (a repaint before the first
// frame was drawn) does not count. The same stamp for the game and for the floor program, with no
// code of either changed. (The game presents only changed rectangles another way, but never a
// first frame: that one is always presented whole, through SDL_RenderPresent.)
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef void (*Present)(SDL_Renderer*);

// Whether any pixel of the window's image is not black.
static int Drawn(SDL_Renderer* renderer) {
    // Only the software renderer's frame is in the window's image; any other present counts.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)) return 1;
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : NULL;
    if (!surface || surface->format->BytesPerPixel != 4) return 1;  // cannot tell: count it
    for (int y = 0; y < surface->h; ++y) {
        const Uint32* row = (const Uint32*)((const Uint8*)surface->pixels + (size_t)y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if (row[x] & 0xffffff) return 1;
    }
    return 0;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static Present real;
    static int stamped;
    if (!real) real = (Present)dlsym(RTLD_NEXT, "SDL_RenderPresent");
    real(renderer);
    if (stamped) return;
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (!Drawn(renderer)) return;
    stamped = 1;
    const char* path = getenv("FIRST_PRESENT_STAMP");
    FILE* file = path ? fopen(path, "w") : NULL;
    if (file) {
        fprintf(file, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        fclose(file);
    }
    // For profiling start-up alone: end the program right there.
    if (getenv("FIRST_PRESENT_EXIT")) _exit(0);
}
