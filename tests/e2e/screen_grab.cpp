// Reads what the X display shows into a binary PPM picture, for the end-to-end tests to look at
// between moves. It asks the server for the pixels (XGetImage) and nothing else: no grab of the
// pointer, the keyboard or the server, and no input to the game, so it can be called as often as
// a test likes while the game is played. The server takes the software cursor off what it reads.
//
//   tk_screen_grab OUTPUT.ppm [X Y WIDTH HEIGHT]     (the whole screen without the rectangle)
//
// The picture is written beside OUTPUT and renamed onto it, so a reader never sees half of one.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool ParseInt(const char* text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 0 || parsed > 65535) return false;
    value = static_cast<int>(parsed);
    return true;
}

// The channel's value in 0-255 from a pixel and the visual's mask for it.
unsigned Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long bits = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    return static_cast<unsigned>(value * 255 / bits);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 6) {
        std::fprintf(stderr, "usage: tk_screen_grab OUTPUT.ppm [X Y WIDTH HEIGHT]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "tk_screen_grab: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    int x = 0, y = 0;
    int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    if (argc == 6 && !(ParseInt(argv[2], x) && ParseInt(argv[3], y) && ParseInt(argv[4], width) &&
                       ParseInt(argv[5], height) && width > 0 && height > 0)) {
        std::fprintf(stderr, "tk_screen_grab: the rectangle is not four whole numbers\n");
        XCloseDisplay(display);
        return 2;
    }
    XImage* image = XGetImage(display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fprintf(stderr, "tk_screen_grab: the display gave no picture of %dx%d+%d+%d\n", width, height, x,
                     y);
        XCloseDisplay(display);
        return 1;
    }
    std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    const std::size_t header = bytes.size();
    bytes.resize(header + static_cast<std::size_t>(width) * height * 3);
    std::size_t at = header;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            bytes[at++] = static_cast<char>(Channel(pixel, image->red_mask));
            bytes[at++] = static_cast<char>(Channel(pixel, image->green_mask));
            bytes[at++] = static_cast<char>(Channel(pixel, image->blue_mask));
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);

    const std::string output = argv[1];
    const std::string partial = output + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "tk_screen_grab: cannot write %s\n", partial.c_str());
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written || std::rename(partial.c_str(), output.c_str()) != 0) {
        std::fprintf(stderr, "tk_screen_grab: cannot write %s\n", output.c_str());
        std::remove(partial.c_str());
        return 1;
    }
    return 0;
}
