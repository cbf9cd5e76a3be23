/*
 * Cuts the decoded text into group and key lines once, in the constructor; the lookups then only
 * scan that vector and return views into it, so their results must not outlive the KeyValueFile.
 * Group and GroupOrTop pick a run of lines through KeysFrom, which FindKey can search.
 */
#include "platform/key_value_file.h"

#include "platform/text_codec.h"

namespace tk {

KeyValueFile::KeyValueFile(std::string_view fileBytes) : text_(DecodeTextFile(fileBytes)) {
    const std::string_view text = text_;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        // A CR LF pair leaves an empty line between the two, dropped like any other.
        const std::string_view line = TrimBlanksLeft(text.substr(start, end - start));
        // After the last line this is one past text.size(), which ends the loop.
        start = end + 1;
        if (line.empty() || line.front() == ';') continue;
        KeyValueLine parsed;
        if (line.front() == '[') {
            parsed.isGroup = true;
            const std::string_view inside = line.substr(1);
            parsed.name = inside.substr(0, inside.find(']'));
        } else {
            // The first "=" cuts: "a = b = c" gives name "a" and value "b = c".
            const std::size_t equals = line.find('=');
            parsed.hasEquals = equals != std::string_view::npos;
            parsed.name = TrimBlanksRight(line.substr(0, equals));
            if (parsed.hasEquals) parsed.value = TrimBlanksLeft(line.substr(equals + 1));
        }
        lines_.push_back(parsed);
    }
}

std::span<const KeyValueLine> KeyValueFile::KeysFrom(std::size_t begin) const {
    // When a group line ends the file, begin equals lines_.size() and the span is empty.
    std::size_t end = begin;
    while (end < lines_.size() && !lines_[end].isGroup) ++end;
    return std::span<const KeyValueLine>(lines_).subspan(begin, end - begin);
}

std::optional<std::span<const KeyValueLine>> KeyValueFile::Group(std::string_view group) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].isGroup && EqualIgnoringAsciiCase(lines_[i].name, group)) return KeysFrom(i + 1);
    return std::nullopt;
}

std::span<const KeyValueLine> KeyValueFile::GroupOrTop(std::string_view group) const {
    // A group that is present but has no keys gives its empty span, not the top lines.
    return Group(group).value_or(KeysFrom(0));
}

const KeyValueLine* FindKey(std::span<const KeyValueLine> lines, std::string_view key) {
    for (const KeyValueLine& line : lines)
        if (!line.isGroup && EqualIgnoringAsciiCase(line.name, key)) return &line;
    return nullptr;
}

}  // namespace tk
