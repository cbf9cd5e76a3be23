// Another program's window for the end-to-end tests: one colour all over, mapped at a given place
// on top of everything. It stays until SIGTERM or SIGINT, then goes away, uncovering whatever was
// beneath it. With "focus" it also takes the keyboard focus, putting the game in the background.
//
//   tk_cover_window X Y WIDTH HEIGHT RRGGBB [focus]     (DISPLAY names the display)
//
// Prints "mapped WINDOW_ID" on standard output once the window shows.
#include <X11/Xlib.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool ReadNumber(const char* text, int base, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, base);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    long x = 0, y = 0, width = 0, height = 0, colour = 0;
    const bool focus = argc == 7 && std::strcmp(argv[6], "focus") == 0;
    if ((argc != 6 && !focus) || !ReadNumber(argv[1], 10, x) || !ReadNumber(argv[2], 10, y) ||
        !ReadNumber(argv[3], 10, width) || !ReadNumber(argv[4], 10, height) ||
        !ReadNumber(argv[5], 16, colour) || width <= 0 || height <= 0) {
        std::fprintf(stderr, "usage: tk_cover_window X Y WIDTH HEIGHT RRGGBB [focus]\n");
        return 2;
    }
    // Taken by sigwait below, never by a handler.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigprocmask(SIG_BLOCK, &ending, nullptr);

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "tk_cover_window: cannot open the display\n");
        return 1;
    }
    // On a 24-bit TrueColor screen, such as Xvfb's, a pixel value is its RRGGBB colour.
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), static_cast<int>(x), static_cast<int>(y),
                            static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0,
                            static_cast<unsigned long>(colour));
    XSelectInput(display, window, ExposureMask);
    XMapRaised(display, window);
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (event.type != Expose);
    if (focus) XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    std::printf("mapped %lu\n", static_cast<unsigned long>(window));
    std::fflush(stdout);

    int signal = 0;
    sigwait(&ending, &signal);
    XDestroyWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
