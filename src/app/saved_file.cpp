/*
 * Turns a key's line into a number, text or position for the header's reader, and a number back
 * into text for its writer. Count and Choice answer -1 for a missing or unacceptable line, leaving
 * the reader to refuse the file or carry on.
 */
#include "app/saved_file.h"

#include <limits>

namespace tk::saved_file_detail {

std::int64_t Count(const KeyValueLine* line, std::int64_t least) {
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    if (line == nullptr || !line->hasEquals) return -1;
    const std::string_view digits = TrimBlanksRight(TrimBlanksLeft(line->value));
    // Ten digits are enough for 2147483647 and cannot overflow the 64-bit sum; leading zeros count
    // towards the ten.
    if (digits.empty() || digits.size() > 10) return -1;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    // 9999999999 passes the length check and is refused only here.
    return value >= least && value <= kLargest ? value : -1;
}

// A key line without "=" is still that key, with an empty value.
std::string Text(const KeyValueLine* line, const char* fallback) {
    return line ? std::string(TrimBlanksRight(line->value)) : std::string(fallback);
}

int Choice(const KeyValueLine* line, std::span<const char* const> choices) {
    if (line == nullptr) return -1;
    const std::string_view value = TrimBlanksRight(TrimBlanksLeft(line->value));
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (EqualIgnoringAsciiCase(value, choices[i])) return static_cast<int>(i);
    return -1;
}

std::string NumberText(SavedKind kind, std::int32_t value, std::span<const char* const> choices) {
    // A position outside the choices gives no text instead of reading past them.
    if (kind == SavedKind::Choice)
        return value >= 0 && static_cast<std::size_t>(value) < choices.size() ? choices[value] : "";
    return std::to_string(value);
}

}  // namespace tk::saved_file_detail
