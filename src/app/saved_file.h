// The files the game keeps beside the preferences, each described by one table: its group, its
// comment, and for every key the field of the record it holds, its kind and its default. One
// reader and one writer serve them all; a new key is one row in its file's table.
//
// A file is read in one of two ways. A lenient file (the preferences, which players edit by hand)
// takes each key it has and gives the default for each it lacks, and a file without the group
// keeps its keys above the first group. A strict file (a record the game alone writes) is all or
// nothing: it must end with a line end, hold the group and every key, each well formed, or it
// counts as no record at all.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/key_value_file.h"
#include "platform/text_codec.h"

namespace tk {

enum class SavedKind {
    Text,     // the value as written, trailing blanks dropped; a key without "=" reads as empty
    Switch,   // 0 is off (0), any other number on (1)
    Integer,  // the leading decimal number (LeadingInt32: "abc" reads 0)
    Count,    // digits only, blanks around them, from `least` to the largest 32-bit number
    Range,    // digits only, blanks around them, from `least` to `most`; anything else the default
    Choice,   // one of `choices` (letter case ignored), kept as its position; anything else the default
};

template <class Record>
struct SavedKey {
    const char* key;
    SavedKind kind;
    // The field the key holds: a text for Text, a number for the others.
    std::string* (*text)(Record&) = nullptr;
    std::int32_t* (*number)(Record&) = nullptr;
    const char* textDefault = "";  // Text, when the key is missing
    // Switch and Integer: the value when the key is missing; Count: the least value accepted.
    std::int32_t numberDefault = 0;
    // Integer: a missing key leaves the field as it was instead of taking the default.
    bool keepWhenMissing = false;
    std::int32_t least = 0;  // Range
    std::int32_t most = 0;
    std::span<const char* const> choices = {};  // Choice, written as the text at the field's position
    // Not written while the field holds its default: a key added later leaves the file of a player
    // who never changed it as it was.
    bool omitWhenDefault = false;
};

struct SavedFileForm {
    std::string_view group;
    const char* comment;         // its first line; none when null
    bool byteOrderMark = false;  // the file starts with a UTF-8 mark on a line of its own
    bool strict = false;
};

namespace saved_file_detail {

// Digits only, at most blanks around them, within [least, the largest 32-bit number]; -1 for
// anything else.
std::int64_t Count(const KeyValueLine* line, std::int64_t least);
std::string Text(const KeyValueLine* line, const char* fallback);
// The position among `choices` of the line's value (blanks around it and letter case ignored); -1
// for a missing line or any other value.
int Choice(const KeyValueLine* line, std::span<const char* const> choices);
// The text a Range, Choice or number field is written as.
std::string NumberText(SavedKind kind, std::int32_t value, std::span<const char* const> choices);

}  // namespace saved_file_detail

// Reads the bytes into `record` by the table. A strict file that fails leaves `record` as it was and
// returns false; a lenient one always reads.
template <class Record>
bool ReadSavedFile(std::string_view bytes, const SavedFileForm& form, std::span<const SavedKey<Record>> keys,
                   Record& record) {
    using namespace saved_file_detail;
    // Every line we write ends: a file that does not was cut short, and its last value with it.
    if (form.strict && (bytes.empty() || bytes.back() != '\n')) return false;
    const KeyValueFile file(bytes);
    std::span<const KeyValueLine> lines;
    if (form.strict) {
        const auto group = file.Group(form.group);
        if (!group) return false;
        lines = *group;
    } else {
        lines = file.GroupOrTop(form.group);
    }
    Record read = record;
    for (const SavedKey<Record>& key : keys) {
        const KeyValueLine* line = FindKey(lines, key.key);
        switch (key.kind) {
            case SavedKind::Text:
                if (form.strict && line == nullptr) return false;
                *key.text(read) = Text(line, key.textDefault);
                break;
            case SavedKind::Switch:
                if (form.strict && line == nullptr) return false;
                *key.number(read) = (line ? LeadingInt32(line->value) : key.numberDefault) != 0 ? 1 : 0;
                break;
            case SavedKind::Integer:
                if (form.strict && line == nullptr) return false;
                if (line != nullptr)
                    *key.number(read) = LeadingInt32(line->value);
                else if (!key.keepWhenMissing)
                    *key.number(read) = key.numberDefault;
                break;
            case SavedKind::Count: {
                const std::int64_t count = Count(line, key.numberDefault);
                if (count < 0) {
                    if (form.strict) return false;
                    break;
                }
                *key.number(read) = static_cast<std::int32_t>(count);
                break;
            }
            case SavedKind::Range: {
                const std::int64_t count = Count(line, key.least);
                const bool fits = count >= 0 && count <= key.most;
                if (form.strict && !fits) return false;
                *key.number(read) = fits ? static_cast<std::int32_t>(count) : key.numberDefault;
                break;
            }
            case SavedKind::Choice: {
                const int position = Choice(line, key.choices);
                if (form.strict && position < 0) return false;
                *key.number(read) = position >= 0 ? position : key.numberDefault;
                break;
            }
        }
    }
    record = read;
    return true;
}

// The exact bytes of the file: the mark's line when the form has one, "; comment", "[group]", then
// "Key = value" for each key in table order, every line ending in CR LF.
template <class Record>
std::string FormatSavedFile(const SavedFileForm& form, std::span<const SavedKey<Record>> keys,
                            Record record) {
    std::string out;
    if (form.byteOrderMark) {
        out += kUtf8ByteOrderMark;
        out += "\r\n";
    }
    if (form.comment != nullptr) out += std::string("; ") + form.comment + "\r\n";
    out += '[';
    out += form.group;
    out += "]\r\n";
    for (const SavedKey<Record>& key : keys) {
        if (key.omitWhenDefault && (key.kind == SavedKind::Text ? *key.text(record) == key.textDefault
                                                                : *key.number(record) == key.numberDefault))
            continue;
        out += key.key;
        out += " = ";
        out += key.kind == SavedKind::Text
                   ? *key.text(record)
                   : saved_file_detail::NumberText(key.kind, *key.number(record), key.choices);
        out += "\r\n";
    }
    return out;
}

}  // namespace tk
