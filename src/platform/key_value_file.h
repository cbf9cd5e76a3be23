// The one reader of our "[group]" / key = value text files, the preferences and the language files.
// It decodes the bytes (see DecodeTextFile), splits them into lines at CR or LF, skips blanks at the
// start of each line, and drops empty lines and "; comments". What is left is a group line, "[name]",
// or a key line, "key = value". What a key line means and which group it belongs to is each file's
// own rule, so those stay with the file's reader; this one only finds and cuts the lines.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

struct KeyValueLine {
    bool isGroup = false;
    // A key line that holds "=". The files differ on one without: to the preferences it is a key
    // with an empty value, to a language file it means nothing.
    bool hasEquals = false;
    // A group's name (after "[" up to "]" or the end of the line), or a key (up to the first "=" or
    // the end of the line, without trailing blanks).
    std::string_view name;
    // A key line's text after the "=", leading blanks skipped, trailing ones kept.
    std::string_view value;
};

class KeyValueFile {
public:
    explicit KeyValueFile(std::string_view fileBytes);
    // The lines point into the decoded text this object holds.
    KeyValueFile(const KeyValueFile&) = delete;
    KeyValueFile& operator=(const KeyValueFile&) = delete;

    // The meaningful lines in file order.
    const std::vector<KeyValueLine>& Lines() const { return lines_; }

    // The key lines after the first group line named `group` (letter case ignored) up to the next
    // group line; in a file without that group, the key lines from the top to the first group line.
    std::span<const KeyValueLine> GroupOrTop(std::string_view group) const;
    // The same group's key lines, or nothing in a file without that group.
    std::optional<std::span<const KeyValueLine>> Group(std::string_view group) const;

private:
    // The key lines from the line at `begin` up to the next group line.
    std::span<const KeyValueLine> KeysFrom(std::size_t begin) const;

    std::string text_;
    std::vector<KeyValueLine> lines_;
};

// The first key line among `lines` whose key is `key` (letter case ignored); nullptr when none is.
const KeyValueLine* FindKey(std::span<const KeyValueLine> lines, std::string_view key);

}  // namespace tk
