#include "app/preferences.h"

#include "app/saved_file.h"
#include "platform/files.h"

namespace tk {

namespace {

// The preferences: players edit them by hand, so a missing key takes its default, and GameScreen
// keeps the value start-up passed in.
constexpr SavedFileForm kForm{"Settings", "Tinselkin 1.0 Preferences", true, false};
// As the file writes them, by BoardSize and OpponentLevel.
constexpr const char* kBoardNames[kBoardSizes] = {"4x3", "6x4", "8x6"};
constexpr const char* kOpponentNames[kOpponentLevels] = {"none", "easy", "medium", "hard"};
constexpr SavedKey<Settings> kKeys[] = {
    {"Language", SavedKind::Text, [](Settings& s) { return &s.language; }, nullptr, ""},
    // On or off: any other number would show a ticked box that a click leaves ticked.
    {"Music", SavedKind::Switch, nullptr, [](Settings& s) { return &s.music; }, "", 1},
    {"GameScreen", SavedKind::Integer, nullptr, [](Settings& s) { return &s.gameScreen; }, "", 0, true},
    {"ScreenMode", SavedKind::Text, [](Settings& s) { return &s.screenMode; }, nullptr, "1280x720"},
    // Added after the first version: written only once the player chose other than the default.
    {.key = "Board",
     .kind = SavedKind::Choice,
     .number = [](Settings& s) { return &s.boardSize; },
     .numberDefault = kBoardLarge,
     .choices = kBoardNames,
     .omitWhenDefault = true},
    {.key = "Players",
     .kind = SavedKind::Range,
     .number = [](Settings& s) { return &s.people; },
     .numberDefault = 1,
     .least = 1,
     .most = kMostPeople,
     .omitWhenDefault = true},
    {.key = "Opponent",
     .kind = SavedKind::Choice,
     .number = [](Settings& s) { return &s.opponent; },
     .numberDefault = kNoOpponent,
     .choices = kOpponentNames,
     .omitWhenDefault = true},
    {.key = "CardSet",
     .kind = SavedKind::Text,
     .text = [](Settings& s) { return &s.cardSet; },
     .omitWhenDefault = true},
    {.key = "Effects",
     .kind = SavedKind::Switch,
     .number = [](Settings& s) { return &s.effects; },
     .numberDefault = 1,
     .omitWhenDefault = true},
};

}  // namespace

void ParseSettings(std::string_view fileBytes, Settings& settings) {
    ReadSavedFile<Settings>(fileBytes, kForm, kKeys, settings);
}

bool ReadSettingsFile(const std::string& directory, Settings& settings) {
    std::string bytes;
    if (!ReadWholeFile(directory + kPreferencesFileName, kMaxPreferencesBytes, bytes)) return false;
    ParseSettings(bytes, settings);
    return true;
}

std::string FormatSettings(const Settings& settings) {
    return FormatSavedFile<Settings>(kForm, kKeys, settings);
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
