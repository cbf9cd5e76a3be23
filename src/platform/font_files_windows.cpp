// The faces of font_files.h on Windows: the heavy sans the game brings, opened from the game's
// own folder, so that every Windows machine draws the same letters whatever fonts it has.
#include "platform/files.h"
#include "platform/font_files.h"
#include "platform/system_paths.h"

namespace tk {

namespace {

constexpr const char* kBundledFontFile = "Lato-Black.ttf";
constexpr const char* kBundledFontFamily = "Lato Black";

}  // namespace

bool FindFaceOrFallback(const std::string&, FaceFile& out) {
    const std::string path = ExecutableDirectory() + kBundledFontFile;
    if (FileSize(path) <= 0) return false;
    out.path = path;
    out.index = 0;
    out.family = kBundledFontFamily;
    out.heavy = true;
    return true;
}

}  // namespace tk
