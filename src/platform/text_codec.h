// The small text jobs every reader of our text files shares: turning a file's bytes into UTF-8 (a
// byte-order mark means UTF-8, anything else is Latin-1), blanks at the ends of a piece, ASCII letter
// case, and the lenient decimal numbers the settings hold. Pure functions on bytes, no locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tk {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// Appends the UTF-8 form of one code point (up to U+10FFFF).
void AppendUtf8(std::string& out, std::uint32_t codePoint);

// Length of the well-formed UTF-8 sequence at the start of `bytes`, or 0 when it is not one
// (overlong forms, surrogates, code points past U+10FFFF and sequences cut short included).
std::size_t Utf8SequenceLength(std::string_view bytes);

// Whether name `a` comes before name `b` in a list sorted as a reader expects: a letter with an
// accent sorts with its letter ("Čeština" among the C's, before "Dansk"), small and capital
// letters alike, Latin before Greek before Cyrillic; names alike in that way go by their accents
// and then their bytes, so that different names never sort as equal.
bool SortsBefore(std::string_view a, std::string_view b);

// Every byte as the Latin-1 character of the same number.
std::string Latin1ToUtf8(std::string_view bytes);

// The bytes with each byte that starts no well-formed sequence replaced by U+FFFD, so the result
// is always valid UTF-8.
std::string RepairUtf8(std::string_view bytes);

// The bytes as a line that shows what they are and nothing more: printable UTF-8 is kept, and every
// other byte (control characters, tab and newline among them, DEL, the C1 controls a terminal may
// obey, bytes of no well-formed sequence) is written as "\xNN". Past maxBytes of output the rest
// is left out and "..." ends the line. For paths and names in the log and on a terminal.
std::string PrintableText(std::string_view bytes, std::size_t maxBytes = SIZE_MAX);

// A text file's bytes as UTF-8: after a byte-order mark the rest is UTF-8 (repaired as above),
// without one every byte is a Latin-1 character.
std::string DecodeTextFile(std::string_view bytes);

// Spaces and tabs: the only blanks our files trim.
constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
std::string_view TrimBlanksLeft(std::string_view text);
std::string_view TrimBlanksRight(std::string_view text);

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
// Equal when only the letter case of A to Z differs; other bytes must match exactly.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// The decimal number at the start of `text`: an optional "+" or "-", then the digits up to the
// first other character; whatever follows does not count, and no digits read as 0. A number beyond
// the 32-bit range stops at the end of the range on its side, so a silly value stays a big one and
// never wraps.
std::int32_t LeadingInt32(std::string_view text);

}  // namespace tk
