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
#include "fuzz_checks.h"

namespace {

using tk::fuzz::IsBlank;
using tk::fuzz::IsValidUtf8;
using tk::fuzz::Require;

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
