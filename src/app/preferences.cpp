#include "app/preferences.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/files.h"

namespace tk {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kGroupName = "Settings";
constexpr const char* kComment = "Tinselkin 1.0 Preferences";
constexpr const char* kDefaultScreenMode = "1280x720";
constexpr std::int32_t kDefaultMusic = 1;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimLeading(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view TrimTrailing(std::string_view text) {
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

void AppendCodePoint(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// A file without the mark is Latin-1: every byte is the character of the same number.
std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) AppendCodePoint(out, static_cast<unsigned char>(c));
    return out;
}

// A file with the mark should be UTF-8; a broken sequence becomes U+FFFD, byte by byte, so that
// whatever we keep and later write back is well-formed.
std::string CleanUtf8(std::string_view bytes) {
    constexpr std::uint32_t kReplacement = 0xFFFD;
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80   ? 1
                                   : lead < 0xC2 ? 0
                                   : lead < 0xE0 ? 2
                                   : lead < 0xF0 ? 3
                                   : lead < 0xF5 ? 4
                                                 : 0;
        bool valid = length != 0 && i + length <= bytes.size();
        std::uint32_t cp = length <= 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && cp >= kSmallest[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (valid) {
            out.append(bytes.substr(i, length));
            i += length;
        } else {
            AppendCodePoint(out, kReplacement);
            ++i;
        }
    }
    return out;
}

// One meaningful line of the file. Comments and empty lines are dropped on the way in.
struct PrefsLine {
    bool group = false;
    std::string_view name;   // the group's name or the key
    std::string_view value;  // a key line's value, leading blanks already skipped
};

std::vector<PrefsLine> SplitLines(std::string_view text) {
    std::vector<PrefsLine> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = TrimLeading(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == ';') continue;
        PrefsLine parsed;
        if (line.front() == '[') {
            parsed.group = true;
            const std::string_view inside = line.substr(1);
            parsed.name = inside.substr(0, inside.find(']'));
        } else {
            const std::size_t equals = line.find('=');
            parsed.name = TrimTrailing(line.substr(0, equals));
            if (equals != std::string_view::npos) parsed.value = TrimLeading(line.substr(equals + 1));
        }
        lines.push_back(parsed);
    }
    return lines;
}

// Where keys are looked up: after our group's header up to the next group, or, in a file without
// our group, from the top to the first group.
struct LookupRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};

LookupRange FindSettingsGroup(const std::vector<PrefsLine>& lines) {
    std::size_t begin = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].group && EqualIgnoringCase(lines[i].name, kGroupName)) {
            begin = i + 1;
            break;
        }
    }
    std::size_t end = begin;
    while (end < lines.size() && !lines[end].group) ++end;
    return {begin, end};
}

const std::string_view* FindValue(const std::vector<PrefsLine>& lines, LookupRange range,
                                  std::string_view key) {
    for (std::size_t i = range.begin; i < range.end; ++i) {
        if (EqualIgnoringCase(lines[i].name, key)) return &lines[i].value;
    }
    return nullptr;
}

std::string TextValue(const std::string_view* value, const char* fallback) {
    return value ? std::string(TrimTrailing(*value)) : std::string(fallback);
}

// The decimal digits at the start, with an optional sign; anything after them does not count, and
// no digits at all read as 0. Values beyond the 32-bit range stop at its ends.
std::int32_t IntegerValue(const std::string_view* value, std::int32_t fallback) {
    if (!value) return fallback;
    std::string_view text = *value;
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    const std::int64_t limit = negative ? kLargest + 1 : kLargest;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) magnitude = limit;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

void ParseSettings(std::string_view fileBytes, Settings& settings) {
    const bool marked = fileBytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
    const std::string text =
        marked ? CleanUtf8(fileBytes.substr(kByteOrderMark.size())) : Latin1ToUtf8(fileBytes);
    const std::vector<PrefsLine> lines = SplitLines(text);
    const LookupRange range = FindSettingsGroup(lines);
    settings.language = TextValue(FindValue(lines, range, "Language"), "");
    // On or off: any other number would show a ticked box that a click leaves ticked.
    settings.music = IntegerValue(FindValue(lines, range, "Music"), kDefaultMusic) != 0 ? 1 : 0;
    settings.gameScreen = IntegerValue(FindValue(lines, range, "GameScreen"), settings.gameScreen);
    settings.screenMode = TextValue(FindValue(lines, range, "ScreenMode"), kDefaultScreenMode);
}

bool ReadSettingsFile(const std::string& directory, Settings& settings) {
    std::string bytes;
    if (!ReadWholeFile(directory + kPreferencesFileName, kMaxPreferencesBytes, bytes)) return false;
    ParseSettings(bytes, settings);
    return true;
}

std::string FormatSettings(const Settings& settings) {
    std::string out(kByteOrderMark);
    out += "\r\n";
    out += std::string("; ") + kComment + "\r\n";
    out += "[" + std::string(kGroupName) + "]\r\n";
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
