// Reads what the X display shows, for the end-to-end tests to look at between moves. It asks the
// server for the pixels (XGetImage) and nothing else: no grab of the pointer, the keyboard or the
// server, and no input to the game, so it can be called as often as a test likes while the game is
// played. The server takes the software cursor off what it reads.
//
//   tk_screen_grab OUTPUT.ppm [X Y WIDTH HEIGHT]
//       the rectangle (the whole screen without one) as a binary PPM picture, written beside
//       OUTPUT and renamed onto it, so that a reader never sees half of one
//   tk_screen_grab --look X Y WIDTH HEIGHT [X Y WIDTH HEIGHT ...]
//       one line for each rectangle, all read at one moment: how many of its pixels are warm (red
//       more than 20 above blue: a card's back or face, never the night sky, the hills or the
//       snow), a hash of all its pixels (it changes with every frame the snow moves in it), then
//       the mean red, green and blue of each of its 4 x 4 cells, row by row
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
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

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

bool ParseRect(char** args, Rect& rect) {
    return ParseInt(args[0], rect.x) && ParseInt(args[1], rect.y) && ParseInt(args[2], rect.width) &&
           ParseInt(args[3], rect.height) && rect.width > 0 && rect.height > 0;
}

// The pixels read at one moment, with the connection they came over.
class Pixels {
public:
    Pixels(Display* display, XImage* image) : display_(display), image_(image) {}
    ~Pixels() {
        XDestroyImage(image_);
        XCloseDisplay(display_);
    }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    // The pixel at (x, y) of what was read, as red, green and blue.
    void Rgb(int x, int y, unsigned rgb[3]) const {
        const unsigned long pixel = XGetPixel(image_, x, y);
        rgb[0] = Channel(pixel, image_->red_mask);
        rgb[1] = Channel(pixel, image_->green_mask);
        rgb[2] = Channel(pixel, image_->blue_mask);
    }

private:
    Display* display_;
    XImage* image_;
};

// A rectangle's warm pixels, hash and 4 x 4 cell means, on one line.
// The rectangle is on the screen; what was read starts at the screen's (origin.x, origin.y).
void Look(const Pixels& screen, const Rect& origin, const Rect& r) {
    long warm = 0;
    std::uint64_t hash = 1469598103934665603ull;
    double sums[4][4][3] = {};
    long counts[4][4] = {};
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) {
            unsigned rgb[3];
            screen.Rgb(x - origin.x, y - origin.y, rgb);
            if (static_cast<int>(rgb[0]) - static_cast<int>(rgb[2]) > 20) ++warm;
            for (const unsigned channel : rgb) hash = (hash ^ channel) * 1099511628211ull;
            const int cy = (y - r.y) * 4 / r.height, cx = (x - r.x) * 4 / r.width;
            for (int c = 0; c < 3; ++c) sums[cy][cx][c] += rgb[c];
            ++counts[cy][cx];
        }
    }
    std::printf("%ld %016llx", warm, static_cast<unsigned long long>(hash));
    for (int cy = 0; cy < 4; ++cy)
        for (int cx = 0; cx < 4; ++cx)
            for (int c = 0; c < 3; ++c)
                std::printf(" %d",
                            counts[cy][cx] ? static_cast<int>(sums[cy][cx][c] / counts[cy][cx] + 0.5) : 0);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const bool look = argc >= 2 && std::string(argv[1]) == "--look";
    if (look ? (argc < 6 || (argc - 2) % 4 != 0) : (argc != 2 && argc != 6)) {
        std::fprintf(stderr,
                     "usage: tk_screen_grab OUTPUT.ppm [X Y WIDTH HEIGHT]\n"
                     "       tk_screen_grab --look X Y WIDTH HEIGHT [X Y WIDTH HEIGHT ...]\n");
        return 2;
    }
    std::vector<Rect> rects;
    for (int at = 2; at + 4 <= argc; at += 4) {
        rects.emplace_back();
        if (!ParseRect(argv + at, rects.back())) {
            std::fprintf(stderr, "tk_screen_grab: a rectangle is not four whole numbers\n");
            return 2;
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "tk_screen_grab: cannot open the display\n");
        return 1;
    }
    const int number = DefaultScreen(display);
    const Rect whole{0, 0, DisplayWidth(display, number), DisplayHeight(display, number)};
    // What is read: the picture's rectangle (all the screen without one), or only what the looks
    // need, the bounding box of their rectangles.
    Rect read = !look && !rects.empty() ? rects[0] : whole;
    if (look) {
        int right = 0, bottom = 0;
        read.x = read.y = 65535;
        for (const Rect& r : rects) {
            read.x = std::min(read.x, r.x), read.y = std::min(read.y, r.y);
            right = std::max(right, r.x + r.width), bottom = std::max(bottom, r.y + r.height);
        }
        read.width = right - read.x, read.height = bottom - read.y;
    }
    for (const Rect& r : look ? rects : std::vector<Rect>{read}) {
        if (r.x + r.width > whole.width || r.y + r.height > whole.height) {
            std::fprintf(stderr, "tk_screen_grab: %dx%d+%d+%d is not on the %dx%d screen\n", r.width,
                         r.height, r.x, r.y, whole.width, whole.height);
            XCloseDisplay(display);
            return 2;
        }
    }
    XImage* image =
        XGetImage(display, RootWindow(display, number), read.x, read.y, static_cast<unsigned>(read.width),
                  static_cast<unsigned>(read.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fprintf(stderr, "tk_screen_grab: the display gave no picture\n");
        XCloseDisplay(display);
        return 1;
    }
    const Pixels screen(display, image);  // closes the display when done
    if (look) {
        for (const Rect& r : rects) Look(screen, read, r);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }

    std::string bytes = "P6\n" + std::to_string(read.width) + " " + std::to_string(read.height) + "\n255\n";
    for (int y = 0; y < read.height; ++y) {
        for (int x = 0; x < read.width; ++x) {
            unsigned rgb[3];
            screen.Rgb(x, y, rgb);
            for (const unsigned channel : rgb) bytes += static_cast<char>(channel);
        }
    }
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
