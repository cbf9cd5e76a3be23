/*
 * Encodes, checks, repairs, sorts and prints UTF-8 text, with a few small helpers for trimming,
 * comparing and reading numbers. Utf8SequenceLength is the one judge of what is well formed:
 * sorting, repair and printing step through text by its answer, and on 0 they deal with a single
 * byte and go on. AppendUtf8 is the writing side, shared by the Latin-1 conversion and the repair,
 * and DecodeTextFile picks one of those two for a whole file. No state is kept between calls. The
 * trimming functions return views into the caller's text, which must outlive them.
 */
#include "platform/text_codec.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

namespace tk {

// The value is not checked, so the caller must pass a real code point. Surrogates and numbers past
// U+10FFFF would be written out as they are.
void AppendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // U+20AC is split into 4, 6 and 6 bits and becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

namespace {

// The base letters of U+00C0 to U+017F, small, "" for the two signs among them (x and /).
constexpr const char* kLatinBases[] = {
    "a", "a", "a",  "a",  "a", "a", "ae", "c",  "e",  "e", "e", "e", "i",  "i",  "i", "i", "d", "n",
    "o", "o", "o",  "o",  "o", "",  "o",  "u",  "u",  "u", "u", "y", "th", "ss", "a", "a", "a", "a",
    "a", "a", "ae", "c",  "e", "e", "e",  "e",  "i",  "i", "i", "i", "d",  "n",  "o", "o", "o", "o",
    "o", "",  "o",  "u",  "u", "u", "u",  "y",  "th", "y", "a", "a", "a",  "a",  "a", "a", "c", "c",
    "c", "c", "c",  "c",  "c", "c", "d",  "d",  "d",  "d", "e", "e", "e",  "e",  "e", "e", "e", "e",
    "e", "e", "g",  "g",  "g", "g", "g",  "g",  "g",  "g", "h", "h", "h",  "h",  "i", "i", "i", "i",
    "i", "i", "i",  "i",  "i", "i", "ij", "ij", "j",  "j", "k", "k", "k",  "l",  "l", "l", "l", "l",
    "l", "l", "l",  "l",  "l", "n", "n",  "n",  "n",  "n", "n", "n", "n",  "n",  "o", "o", "o", "o",
    "o", "o", "oe", "oe", "r", "r", "r",  "r",  "r",  "r", "s", "s", "s",  "s",  "s", "s", "s", "s",
    "t", "t", "t",  "t",  "t", "t", "u",  "u",  "u",  "u", "u", "u", "u",  "u",  "u", "u", "u", "u",
    "w", "w", "y",  "y",  "y", "z", "z",  "z",  "z",  "z", "z", "s"};
// SortKey indexes the table with the code point less 0xC0, so one entry too few or too many would
// shift the letters after it.
static_assert(std::size(kLatinBases) == 0x180 - 0xC0);

// The code points of a UTF-8 text; a byte that starts no sequence stands for itself.
std::u32string CodePoints(std::string_view text) {
    std::u32string points;
    while (!text.empty()) {
        const std::size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            points.push_back(static_cast<std::uint8_t>(text[0]));
            text.remove_prefix(1);
            continue;
        }
        // The mask strips the length marker from the first byte, leaving 5, 4 or 3 bits for
        // lengths 2, 3 and 4. For C3 A9 that is 3, then 3 << 6 | 0x29 = 0xE9.
        std::uint32_t point =
            static_cast<std::uint8_t>(text[0]) & (length == 1 ? 0x7F : 0xFF >> (length + 1));
        for (std::size_t i = 1; i < length; ++i)
            point = point << 6 | (static_cast<std::uint8_t>(text[i]) & 0x3F);
        points.push_back(point);
        text.remove_prefix(length);
    }
    return points;
}

// What a reader compares first: each letter as its base letter, small.
std::u32string SortKey(const std::u32string& points) {
    std::u32string key;
    for (std::uint32_t c : points) {
        if (c >= 'A' && c <= 'Z') {
            key.push_back(c + 32);
        } else if (c >= 0xC0 && c < 0x180) {
            // One letter may add two to the key, as U+00DF adds "ss", or none, as the
            // multiplication sign does. Keys and code points therefore do not line up by position.
            for (const char* base = kLatinBases[c - 0xC0]; *base != '\0'; ++base) key.push_back(*base);
        } else if (c >= 0x218 && c <= 0x21B) {  // the comma-below letters of Romanian
            key.push_back(c < 0x21A ? 's' : 't');
        } else if (c >= 0x391 && c <= 0x3A9) {  // Greek capitals
            key.push_back(c + 32);
        } else if (c >= 0x386 && c <= 0x38F) {  // Greek capitals with a tonos
            static constexpr char32_t kBases[] = {0x3B1, 0, 0x3B5, 0x3B7, 0x3B9, 0, 0x3BF, 0, 0x3C5, 0x3C9};
            // A 0 marks 0x387, 0x38B and 0x38D, which are not capitals with a tonos and keep their
            // own value.
            key.push_back(kBases[c - 0x386] != 0 ? kBases[c - 0x386] : c);
        } else if (c >= 0x3AC && c <= 0x3AF) {  // small letters with a tonos
            static constexpr char32_t kBases[] = {0x3B1, 0x3B5, 0x3B7, 0x3B9};
            key.push_back(kBases[c - 0x3AC]);
        } else if (c == 0x3C2) {  // the final sigma
            // Sigma has a separate form at the end of a word, and both forms must compare as one
            // letter.
            key.push_back(0x3C3);
        } else if (c >= 0x3CC && c <= 0x3CE) {
            static constexpr char32_t kBases[] = {0x3BF, 0x3C5, 0x3C9};
            key.push_back(kBases[c - 0x3CC]);
        } else if (c >= 0x410 && c <= 0x42F) {  // Cyrillic capitals
            key.push_back(c + 32);
        } else if (c == 0x401 || c == 0x451) {  // yo sorts with ye
            // Tested before the wider range below, which would turn 0x401 into 0x451 and so place
            // it after 0x44F, the last letter of the basic alphabet.
            key.push_back(0x435);
        } else if (c >= 0x400 && c <= 0x40F) {
            key.push_back(c + 80);
        } else {
            key.push_back(c);
        }
    }
    return key;
}

}  // namespace

bool SortsBefore(std::string_view a, std::string_view b) {
    const std::u32string pointsA = CodePoints(a), pointsB = CodePoints(b);
    const std::u32string keyA = SortKey(pointsA), keyB = SortKey(pointsB);
    // Accents and capitals count only between texts whose base letters agree, so U+00E9 sorts
    // among the words in e and not after z.
    if (keyA != keyB) return keyA < keyB;
    if (pointsA != pointsB) return pointsA < pointsB;
    // A stray byte E9 and the sequence C3 A9 give the same code point, so the raw bytes decide
    // last. Only identical texts tie, which keeps the order the same however the input was
    // arranged.
    return a < b;
}

// The length of the well-formed sequence at the front of the bytes, or 0 when there is none: for
// empty input, a byte that cannot lead, a bad later byte, or a sequence cut short by the end.
std::size_t Utf8SequenceLength(std::string_view bytes) {
    if (bytes.empty()) return 0;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
    // C0 and C1 are no valid leads, since they could only spell U+0000 to U+007F, which take one
    // byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // shorter forms would do
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // shorter forms would do
        if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
        return 0;
    }
    // Must come before the checks below, which read as far as byte length - 1.
    if (bytes.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string text;
    // Bytes from 0x80 up grow to two. The extra eighth is a guess that saves reallocation, not a
    // limit.
    text.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) AppendUtf8(text, static_cast<std::uint8_t>(c));
    return text;
}

// Well-formed text comes out unchanged. A broken sequence gives one replacement for each of its
// bytes, so E2 82 at the end of the text becomes two.
std::string RepairUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t length = Utf8SequenceLength(bytes.substr(i));
        if (length == 0) {
            // Byte by byte: what follows a broken byte may still be good text.
            AppendUtf8(text, kReplacementCharacter);
            ++i;
        } else {
            text.append(bytes.substr(i, length));
            i += length;
        }
    }
    return text;
}

// maxBytes limits the text before the dots, so a shortened result can be up to three bytes longer.
// Neither a character nor an escape is split.
std::string PrintableText(std::string_view bytes, std::size_t maxBytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(std::min(bytes.size(), maxBytes));
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        std::size_t length = Utf8SequenceLength(bytes.substr(i));
        // U+0080 to U+009F arrive as C2 80 to C2 9F: control characters, like those below 0x20.
        const bool control = byte < 0x20 || byte == 0x7F ||
                             (length == 2 && byte == 0xC2 && static_cast<unsigned char>(bytes[i + 1]) < 0xA0);
        // An escape takes four bytes, a backslash, an x and two digits, and other characters take
        // their own length.
        const std::size_t escaped = control || length == 0 ? 4 : length;
        if (out.size() + escaped > maxBytes) {
            out += "...";
            break;
        }
        if (control || length == 0) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
            // Only one byte is consumed for an escape. For C2 85 the 85 then comes round alone,
            // starts no sequence and is escaped too, giving \xC2\x85.
            length = 1;
        } else {
            out.append(bytes.substr(i, length));
        }
        i += length;
    }
    return out;
}

std::string DecodeTextFile(std::string_view bytes) {
    if (bytes.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark)
        return RepairUtf8(bytes.substr(kUtf8ByteOrderMark.size()));
    // Without the mark the bytes are read as Latin-1 even if they happen to form UTF-8: C3 A9
    // becomes two characters.
    return Latin1ToUtf8(bytes);
}

std::string_view TrimBlanksLeft(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

std::string_view TrimBlanksRight(std::string_view text) {
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Letters are compared byte by byte, so texts of different lengths cannot match, and one index
    // serves both below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

// Reads an optional sign and the digits right after it. "12px" gives 12, while text without a
// leading digit, such as " 12" or "-", gives 0.
std::int32_t LeadingInt32(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    // The negative side reaches one further, to -2147483648.
    const std::int64_t limit = negative ? kLargest + 1 : kLargest;
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        magnitude = magnitude * 10 + (c - '0');
        // Holding the value at the limit after each digit keeps the next multiplication well
        // inside 64 bits. Further digits leave it there, so "99999999999" gives 2147483647.
        if (magnitude > limit) magnitude = limit;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace tk
