// tinselkin-cursor: writes a Windows cursor file from a PNG picture.
//
//   tinselkin-cursor <in.png> <out.cur> <hot-x> <hot-y>
//
// The content build makes TinselkinCursor.tkn with it from the rendered cursor picture, its hot
// spot on the arrow's tip.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cursor_file.h"

namespace {

bool ParseCoordinate(const char* text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < 0 || parsed >= tk::art::kMaxCursorSide) return false;
    value = static_cast<int>(parsed);
    return true;
}

// Written beside the target and renamed over it, so a failed run never leaves half a cursor.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file.good()) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    int hotX = 0, hotY = 0;
    if (argc != 5 || !ParseCoordinate(argv[3], hotX) || !ParseCoordinate(argv[4], hotY)) {
        std::fprintf(stderr, "usage: tinselkin-cursor <in.png> <out.cur> <hot-x> <hot-y>\n");
        return 2;
    }
    tk::art::RgbaPicture picture;
    std::string error;
    std::vector<std::uint8_t> bytes;
    if (!tk::art::ReadPngFile(argv[1], picture, error) ||
        !tk::art::BuildCursorFile(picture, hotX, hotY, bytes, error)) {
        std::fprintf(stderr, "tinselkin-cursor: %s\n", error.c_str());
        return 1;
    }
    if (!WriteFile(argv[2], bytes)) {
        std::fprintf(stderr, "tinselkin-cursor: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
