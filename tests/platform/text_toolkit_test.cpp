// The shared text toolkit: UTF-8 encoding and checking, the byte-order-mark decision, blanks and
// letter case, the key = value line cutter, little-endian loads and stores, and the whole-file read. What the
// preferences and language tests already pin (Latin-1 bytes, the classic broken sequences, leading
// integers, each file's own rules) is not repeated here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/key_value_file.h"
#include "platform/little_endian.h"
#include "platform/text_codec.h"
#include "support/fifo.h"
#include "support/scratch_dir.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// An independent decoder for the round trip: the code point a well-formed sequence holds.
std::uint32_t DecodeOne(const std::string& bytes) {
    const auto lead = static_cast<std::uint8_t>(bytes[0]);
    if (bytes.size() == 1) return lead;
    std::uint32_t cp = lead & (0xFFu >> (bytes.size() + 1));
    for (std::size_t i = 1; i < bytes.size(); ++i)
        cp = (cp << 6) | (static_cast<std::uint8_t>(bytes[i]) & 0x3F);
    return cp;
}

TEST(Utf8Test, EveryCodePointEncodesToOneWellFormedSequence) {
    for (std::uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        std::string encoded;
        AppendUtf8(encoded, cp);
        const std::size_t length = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        ASSERT_EQ(encoded.size(), length) << cp;
        ASSERT_EQ(Utf8SequenceLength(encoded), length) << cp;
        ASSERT_EQ(DecodeOne(encoded), cp);
        // A sequence is judged by its own bytes only: what follows does not change it.
        ASSERT_EQ(Utf8SequenceLength(encoded + "\x80"), length) << cp;
    }
}

TEST(Utf8Test, SequenceLengthAtTheEdgesOfEveryLeadByte) {
    const struct {
        std::string bytes;
        std::size_t length;
    } cases[] = {
        {"", 0},
        {std::string(1, '\0'), 1},
        {"\x7F", 1},
        {"\x80", 0},      // a continuation byte cannot lead
        {"\xC1\xBF", 0},  // overlong two-byte form
        {"\xC2\x80", 2},
        {"\xC2\x7F", 0},  // second byte below the continuation range
        {"\xC2\xC0", 0},  // ... and above it
        {"\xDF\xBF", 2},
        {"\xE0\x9F\xBF", 0},  // overlong three-byte form
        {"\xE0\xA0\x80", 3},
        {"\xE1\x80\x7F", 0},      // third byte out of range
        {"\xED\x9F\xBF", 3},      // U+D7FF, the last before the surrogates
        {"\xED\xA0\x80", 0},      // U+D800
        {"\xEE\x80\x80", 3},      // U+E000, the first after them
        {"\xF0\x8F\xBF\xBF", 0},  // overlong four-byte form
        {"\xF0\x90\x80\x80", 4},
        {"\xF4\x8F\xBF\xBF", 4},  // U+10FFFF
        {"\xF4\x90\x80\x80", 0},  // past it
        {"\xF1\x80\x80", 0},      // cut short
        {"\xF5\x80\x80\x80", 0},
        {"\xFF", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8SequenceLength(c.bytes), c.length) << ::testing::PrintToString(c.bytes);
}

TEST(TextCodecTest, OnlyAWholeMarkMeansUtf8) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF"},  // a second mark is text (U+FEFF)
        {"\xEF\xBB\xBF\xC3\xA9\x80", "\xC3\xA9\xEF\xBF\xBD"},
        {"\xEF\xBB", "\xC3\xAF\xC2\xBB"},  // half a mark: Latin-1
        {"\xEF\xBB\xBE", "\xC3\xAF\xC2\xBB\xC2\xBE"},
        {"a\xEF\xBB\xBF", "a\xC3\xAF\xC2\xBB\xC2\xBF"},  // a mark later on: Latin-1
        {std::string("\0x", 2), std::string("\0x", 2)},  // NUL is a character like any other
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeTextFile(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
}

TEST(TextCodecTest, BlanksAreSpacesAndTabsOnlyAndCaseIsAsciiOnly) {
    const struct {
        std::string text, left, right;
    } trims[] = {
        {" \t a b \t ", "a b \t ", " \t a b"},   {"", "", ""}, {" \t", "", ""},
        {"\r\v\fx\n", "\r\v\fx\n", "\r\v\fx\n"},  // other white space is not a blank
        {"\xC2\xA0x", "\xC2\xA0x", "\xC2\xA0x"},  // nor is a no-break space
    };
    for (const auto& t : trims) {
        EXPECT_EQ(TrimBlanksLeft(t.text), t.left) << ::testing::PrintToString(t.text);
        EXPECT_EQ(TrimBlanksRight(t.text), t.right) << ::testing::PrintToString(t.text);
    }

    const struct {
        std::string a, b;
        bool equal;
    } compares[] = {
        {"Settings", "sETTINGS", true},
        {"LANGUAGE FILE", "language file", true},
        {"", "", true},
        {"a", "ab", false},
        {"[", "{", false},  // these differ by the case bit but are no letters
        {"@", "`", false},
        {"]", "}", false},
        {"\xC3\xA9", "\xC3\x89", false},  // only A to Z fold
    };
    for (const auto& c : compares) {
        EXPECT_EQ(EqualIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(EqualIgnoringAsciiCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

// Paths and names as the log and the pack tool show them: one line, nothing a terminal obeys, and a
// long one cut at a whole character.
TEST(TextCodecTest, PrintableTextEscapesWhatIsNotPrintableAndCutsWhatIsLong) {
    const struct {
        std::string bytes;
        std::size_t maxBytes;
        std::string shown;
    } cases[] = {
        {"/home/anna/Spiele/", SIZE_MAX, "/home/anna/Spiele/"},
        {"/home/\xC3\xA9lise/\xE2\x9D\x84/", SIZE_MAX, "/home/\xC3\xA9lise/\xE2\x9D\x84/"},  // UTF-8 kept
        {"two\nlines\r", SIZE_MAX, "two\\x0Alines\\x0D"},
        {"tab\there", SIZE_MAX, "tab\\x09here"},
        {"\x1B[2Jcleared", SIZE_MAX, "\\x1B[2Jcleared"},  // an escape sequence
        {"\xC2\x9B"
         "2J \xC2\xA0",
         SIZE_MAX, "\\xC2\\x9B2J \xC2\xA0"},  // C1 control CSI; no-break space kept
        {"del\x7F", SIZE_MAX, "del\\x7F"},
        {"bad\xFF\xC3", SIZE_MAX, "bad\\xFF\\xC3"},  // no well-formed sequence
        {std::string("nul\0x", 5), SIZE_MAX, "nul\\x00x"},
        {"a\\b", SIZE_MAX, "a\\b"},  // a backslash of a Windows path stays itself
        {"abcdefgh", 5, "abcde..."},
        {"abcd\xE2\x9D\x84", 6, "abcd..."},  // never half a character
        {"ab\n", 4, "ab..."},                // nor half an escape
        {"abc", 3, "abc"},
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrintableText(c.bytes, c.maxBytes), c.shown) << ::testing::PrintToString(c.bytes);
}

struct Line {
    bool isGroup;
    bool hasEquals;
    std::string name;
    std::string value;
    bool operator==(const Line&) const = default;
};

std::vector<Line> LinesOf(const KeyValueFile& file) {
    std::vector<Line> lines;
    for (const KeyValueLine& l : file.Lines())
        lines.push_back({l.isGroup, l.hasEquals, std::string(l.name), std::string(l.value)});
    return lines;
}

void PrintTo(const Line& l, std::ostream* os) {
    *os << (l.isGroup     ? "group "
            : l.hasEquals ? "key= "
                          : "key ")
        << ::testing::PrintToString(l.name) << " " << ::testing::PrintToString(l.value);
}

// Names sort as a reader expects: accents with their letters, capitals with small letters,
// Latin, then Greek, then Cyrillic; names alike but for accents or case still differ.
TEST(TextCodecTest, NamesSortAsAReaderExpects) {
    const std::vector<std::string> shipped = {
        "Türkçe",   "Čeština", "Svenska",  "Русский", "Română",       "Português",
        "Polski",   "English", "Ελληνικά", "Deutsch", "Norsk bokmål", "Nederlands",
        "Italiano", "Magyar",  "Français", "Suomi",   "Español",      "Dansk"};
    std::vector<std::string> sorted = shipped;
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string& a, const std::string& b) { return SortsBefore(a, b); });
    EXPECT_EQ(sorted, (std::vector<std::string>{"Čeština", "Dansk", "Deutsch", "English", "Español",
                                                "Français", "Italiano", "Magyar", "Nederlands",
                                                "Norsk bokmål", "Polski", "Português", "Română", "Suomi",
                                                "Svenska", "Türkçe", "Ελληνικά", "Русский"}));
    struct Case {
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"cote", "côte"},      {"Ärger", "Zebra"}, {"apple", "Banana"}, {"Ögon", "Pappa"},
        {"Straße", "Strauss"}, {"Șase", "Tren"},   {"Ωμέγα", "Азбука"}, {"Άλφα", "Βήτα"},
        {"ёлка", "жук"},       {"abc", "abcd"},    {"A", "a"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SortsBefore(c.first, c.second)) << c.first << " before " << c.second;
        EXPECT_FALSE(SortsBefore(c.second, c.first)) << c.second << " after " << c.first;
    }
    EXPECT_FALSE(SortsBefore("Dansk", "Dansk"));
    // Bytes that are no UTF-8 still sort, apart from each other.
    EXPECT_NE(SortsBefore("\xFF", "\xFE"), SortsBefore("\xFE", "\xFF"));
}

TEST(KeyValueFileTest, CutsTheLinesIntoGroupsAndKeys) {
    const std::string text =
        "\xEF\xBB\xBF\r\n"
        "; a comment = not a key\r\n"
        "  \t; an indented comment\n"
        "[Settings]  after the bracket\r"
        "\t[unclosed group\n"
        "[]\n"
        "key = value = more ; not a comment \t\r\n"
        "  Tight=1\n"
        "bare key \t\n"
        "= no key\n"
        "empty =\n"
        " \t \r\n"
        "\r\r\n\n"
        "last line without an end";
    const std::vector<Line> expected = {
        {true, false, "Settings", ""},
        {true, false, "unclosed group", ""},
        {true, false, "", ""},
        {false, true, "key", "value = more ; not a comment \t"},
        {false, true, "Tight", "1"},
        {false, false, "bare key", ""},
        {false, true, "", "no key"},
        {false, true, "empty", ""},
        {false, false, "last line without an end", ""},
    };
    EXPECT_EQ(LinesOf(KeyValueFile(text)), expected);
    // Without a mark the same bytes are Latin-1: the lines are cut the same way.
    EXPECT_EQ(LinesOf(KeyValueFile(text.substr(3))), expected);
    EXPECT_TRUE(KeyValueFile("").Lines().empty());
}

TEST(KeyValueFileTest, GroupOrTopAndFindKey) {
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> keys;  // the keys GroupOrTop("Wanted") gives, in order
    } cases[] = {
        {"the group's keys", "a=1\n[Other]\nb=2\n[Wanted]\nc=3\nd=4\n[Next]\ne=5\n", {"c", "d"}},
        {"letter case ignored", "[wANTED]\nc=3\n", {"c"}},
        {"the first group of the name", "[Wanted]\nc=3\n[Wanted]\nd=4\n", {"c"}},
        {"an empty group", "a=1\n[Wanted]\n[Next]\nb=2\n", {}},
        {"no such group: the top", "a=1\nb\n[Other]\nc=3\n", {"a", "b"}},
        {"no such group and nothing above", "[Other]\nc=3\n", {}},
        {"a longer name is another group", "top=1\n[Wanted2]\nc=3\n", {"top"}},
    };
    for (const auto& c : cases) {
        const KeyValueFile file(c.text);
        std::vector<std::string> keys;
        for (const KeyValueLine& line : file.GroupOrTop("Wanted")) {
            EXPECT_FALSE(line.isGroup) << c.what;
            keys.emplace_back(line.name);
        }
        EXPECT_EQ(keys, c.keys) << c.what;
    }

    const KeyValueFile file("[G]\nMusic = 0\nmusic = 1\nMusicVolume = 5\n[H]\nother = 2\n");
    const auto keys = file.GroupOrTop("g");
    const KeyValueLine* music = FindKey(keys, "MUSIC");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->value, "0");  // the first match wins
    EXPECT_EQ(FindKey(keys, "Musi"), nullptr);
    EXPECT_EQ(FindKey(keys, "other"), nullptr);      // another group's key
    EXPECT_EQ(FindKey(file.Lines(), "H"), nullptr);  // a group line is no key
}

TEST(LittleEndianTest, LowByteFirstWithoutSignExtension) {
    const std::uint8_t counting[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    EXPECT_EQ(LoadLe16(counting), 0x0201u);
    EXPECT_EQ(LoadLe32(counting), 0x04030201u);
    EXPECT_EQ(LoadLe64(counting), 0x0807060504030201ull);
    const std::uint8_t high[8] = {0xFF, 0x80, 0xFE, 0x81, 0x7F, 0x00, 0xC0, 0x90};
    EXPECT_EQ(LoadLe16(high), 0x80FFu);
    EXPECT_EQ(LoadLe32(high), 0x81FE80FFu);
    EXPECT_EQ(LoadLe64(high), 0x90C0007F81FE80FFull);
    // What is stored reads back, low byte first.
    std::uint8_t stored[8] = {};
    StoreLe64(0x90C0007F81FE80FFull, stored);
    EXPECT_TRUE(std::equal(stored, stored + 8, high));
    StoreLe16(0x80FF, stored);
    EXPECT_EQ(stored[0], 0xFF);
    EXPECT_EQ(stored[1], 0x80);
    EXPECT_EQ(stored[2], 0xFE);  // untouched
}

TEST(WholeFileTest, LimitsAndWhatStandsAtThePath) {
    const fs::path dir = testing::FreshTestDir("tk-whole");
    std::ofstream(dir / "five") << "snowy";
    const struct {
        const char* what;
        fs::path path;
        std::size_t maxBytes;
        WholeFileSource source;
        bool ok;
        int error;  // errno after a failure
    } cases[] = {
        {"exactly the limit", dir / "five", 5, WholeFileSource::kRegularFile, true, 0},
        {"one byte over", dir / "five", 4, WholeFileSource::kRegularFile, false, EFBIG},
        {"a directory", dir, 100, WholeFileSource::kRegularFile, false, EISDIR},
        {"a directory is no stream", dir, 100, WholeFileSource::kRegularFileOrStream, false, EISDIR},
        {"nothing there", dir / "missing", 100, WholeFileSource::kRegularFileOrStream, false, ENOENT},
        {"a device, for the tools", "/dev/null", 100, WholeFileSource::kRegularFileOrStream, true, 0},
        {"a device, for the game", "/dev/null", 100, WholeFileSource::kRegularFile, false, EINVAL},
    };
    for (const auto& c : cases) {
        std::string bytes = "old";
        errno = 0;
        EXPECT_EQ(ReadWholeFile(c.path.string(), c.maxBytes, bytes, c.source), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(bytes, c.path == "/dev/null" ? "" : "snowy") << c.what;
        } else {
            EXPECT_EQ(errno, c.error) << c.what;
            EXPECT_EQ(bytes, "") << c.what;
        }
    }
    fs::remove_all(dir);
}

// The tools read a pipe to its end, waiting for its writer as any reader of a pipe does.
TEST(WholeFileTest, ToolsReadAPipeToItsEnd) {
    const fs::path dir = testing::FreshTestDir("tk-whole-pipe");
    const fs::path pipe = dir / "pipe";
    ASSERT_TRUE(testing::MakeFifo(pipe));
    const std::string sent(200000, 'x');  // more than one read and more than the pipe holds
    std::thread writer([&] {
        // Waits for the reader without ever blocking, so a reader that does not wait fails the
        // test instead of hanging it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int fd = -1;
        while (fd < 0 && std::chrono::steady_clock::now() < giveUp) {
            fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (fd < 0) return;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        for (std::size_t done = 0; done < sent.size();) {
            const ssize_t n = ::write(fd, sent.data() + done, sent.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(pipe.string(), sent.size(), bytes, WholeFileSource::kRegularFileOrStream));
    writer.join();
    EXPECT_EQ(bytes.size(), sent.size());
    EXPECT_TRUE(bytes == sent);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace tk
