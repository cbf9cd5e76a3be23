// tinselkin-cursor: writes a Windows cursor file from a PNG picture.
//
//   tinselkin-cursor <in.png> <out.cur> <hot-x> <hot-y>
//
// The content build makes TinselkinCursor.tkn with it from the rendered cursor picture, its hot
// spot on the arrow's tip.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cursor_file.h"
#include "platform/files.h"
#include "platform/png_codec.h"

namespace {

bool ParseCoordinate(const char* text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 0 || parsed >= tk::art::kMaxCursorSide) return false;
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int hotX = 0, hotY = 0;
    if (argc != 5 || !ParseCoordinate(argv[3], hotX) || !ParseCoordinate(argv[4], hotY)) {
        std::fprintf(stderr, "usage: tinselkin-cursor <in.png> <out.cur> <hot-x> <hot-y>\n");
        return 2;
    }
    const tk::Image picture = tk::LoadPngFile(argv[1]);
    if (picture.Empty()) {
        std::fprintf(stderr, "tinselkin-cursor: %s is not a PNG picture that can be read\n", argv[1]);
        return 1;
    }
    std::string error;
    std::vector<std::uint8_t> bytes;
    if (!tk::art::BuildCursorFile(picture, hotX, hotY, bytes, error)) {
        std::fprintf(stderr, "tinselkin-cursor: %s\n", error.c_str());
        return 1;
    }
    // Written beside the target and renamed over it, so a failed run never leaves half a cursor.
    if (!tk::ReplaceFileContents(
            argv[2], std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        std::fprintf(stderr, "tinselkin-cursor: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
