#include "app/preferences.h"

#include <cstdint>
#include <span>

#include "platform/files.h"
#include "platform/key_value_file.h"
#include "platform/text_codec.h"

namespace tk {

namespace {

constexpr std::string_view kGroupName = "Settings";
constexpr const char* kComment = "Tinselkin 1.0 Preferences";
constexpr const char* kDefaultScreenMode = "1280x720";
constexpr std::int32_t kDefaultMusic = 1;

// A key line without "=" is still that key, with an empty value.
std::string TextValue(const KeyValueLine* line, const char* fallback) {
    return line ? std::string(TrimBlanksRight(line->value)) : std::string(fallback);
}

std::int32_t IntegerValue(const KeyValueLine* line, std::int32_t fallback) {
    return line ? LeadingInt32(line->value) : fallback;
}

}  // namespace

void ParseSettings(std::string_view fileBytes, Settings& settings) {
    const KeyValueFile file(fileBytes);
    // Our group's keys; a file without our group keeps its keys above the first group.
    const std::span<const KeyValueLine> keys = file.GroupOrTop(kGroupName);
    settings.language = TextValue(FindKey(keys, "Language"), "");
    // On or off: any other number would show a ticked box that a click leaves ticked.
    settings.music = IntegerValue(FindKey(keys, "Music"), kDefaultMusic) != 0 ? 1 : 0;
    settings.gameScreen = IntegerValue(FindKey(keys, "GameScreen"), settings.gameScreen);
    settings.screenMode = TextValue(FindKey(keys, "ScreenMode"), kDefaultScreenMode);
}

bool ReadSettingsFile(const std::string& directory, Settings& settings) {
    std::string bytes;
    if (!ReadWholeFile(directory + kPreferencesFileName, kMaxPreferencesBytes, bytes)) return false;
    ParseSettings(bytes, settings);
    return true;
}

std::string FormatSettings(const Settings& settings) {
    std::string out(kUtf8ByteOrderMark);
    out += "\r\n";
    out += std::string("; ") + kComment + "\r\n";
    out += '[';
    out += kGroupName;
    out += "]\r\n";
    out += "Language = " + settings.language + "\r\n";
    out += "Music = " + std::to_string(settings.music) + "\r\n";
    out += "GameScreen = " + std::to_string(settings.gameScreen) + "\r\n";
    out += "ScreenMode = " + settings.screenMode + "\r\n";
    return out;
}

bool WriteSettingsFile(const std::string& directory, const Settings& settings) {
    return ReplaceFileContents(directory + kPreferencesFileName, FormatSettings(settings));
}

bool SavePreferences(GameContext& ctx) {
    const std::string path = ctx.paths.saveTo + kPreferencesFileName;
    // A run killed while saving leaves its half-written file beside ours; this is the moment to
    // clear it away.
    RemoveStaleReplacements(path);
    // A file the player made read-only keeps what they put in it.
    if (IsReadOnlyFile(path)) {
        LogOutcome(ctx.log, kPreferencesReadOnlyLabel, false);
        return false;
    }
    // A quit goes on whether or not the file could be written.
    if (WriteSettingsFile(ctx.paths.saveTo, ctx.current)) return true;
    LogOutcome(ctx.log, kPreferencesNotSavedLabel, false);
    return false;
}

}  // namespace tk
