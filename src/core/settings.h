// The four settings the player can change and keep.
#pragma once

#include <cstdint>
#include <string>

namespace tk {

enum GameScreenKind : std::int32_t {
    kFullScreen = 0,
    kWindowed = 1,
    kBorderless = 2,
};

struct Settings {
    std::string language;    // a language code such as "en_GB"
    std::int32_t music = 1;  // 0 off, anything else on
    std::int32_t gameScreen = kBorderless;
    std::string screenMode = "1280x720";  // the window size, used in window mode only
    // Where the settings screen stands in the language and window-size lists.
    std::int32_t languageRow = 0;
    std::int32_t screenModeRow = 0;
};

struct LanguageInfo {
    std::string code;  // the language file's name without its extension, such as "en_GB"
    std::string name;  // as the language calls itself
};

}  // namespace tk
