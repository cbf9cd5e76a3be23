// The preferences reader, fed arbitrary bytes. Besides not crashing, it must keep its promises:
// text values come out as single-line, well-formed UTF-8 without blanks at either end; whatever it
// read, the writer's file reads back to the same values; and anything after a written file (a
// later group, noise, a repeated key) changes nothing, because the first match wins.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/preferences.h"

namespace {

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t length = lead < 0x80   ? 1
                             : lead < 0xC2 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
        if (length == 0 || i + length > text.size()) return false;
        std::uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckText(const std::string& value) {
    Require(IsValidUtf8(value));
    Require(value.find_first_of("\r\n") == std::string::npos);
    Require(value.empty() || (!IsBlank(value.front()) && !IsBlank(value.back())));
}

bool SameKept(const tk::Settings& a, const tk::Settings& b) {
    return a.language == b.language && a.music == b.music && a.gameScreen == b.gameScreen &&
           a.screenMode == b.screenMode;
}

tk::Settings Start() {
    tk::Settings settings;
    settings.language = "start";
    settings.music = 7;
    settings.gameScreen = 9;
    settings.screenMode = "1x1";
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tk::Settings read = Start();
    tk::ParseSettings(bytes, read);
    CheckText(read.language);
    CheckText(read.screenMode);

    const std::string written = tk::FormatSettings(read);
    tk::Settings again = Start();
    tk::ParseSettings(written, again);
    Require(SameKept(again, read));

    tk::Settings followed = Start();
    tk::ParseSettings(written + std::string(bytes), followed);
    Require(SameKept(followed, read));
    return 0;
}
