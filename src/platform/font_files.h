// Which font file the text is drawn with: the family asked for where the system has it, else the
// heavy sans the game brings or the setup installs.
#pragma once

#include <string>

namespace tk {

struct FaceFile {
    std::string path;    // the font file
    int index = 0;       // the face within it
    std::string family;  // the family of the face settled on
    bool heavy = false;  // as heavy as bold already
};

// The face for the family asked for, else the game's fallback faces; false when none is found.
bool FindFaceOrFallback(const std::string& family, FaceFile& out);

}  // namespace tk
