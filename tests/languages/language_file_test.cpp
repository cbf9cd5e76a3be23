// Reading one language file: encodings, line ends, comments, groups, keys and values, the header.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "content/language_pack.h"

namespace tk {
namespace {

// The table a load would leave when it starts from nothing: every text written in file order.
std::map<std::string, std::string> TableOf(const LanguageFile& file) {
    // Assigning through the key lets a later text replace an earlier one, whereas an insert would
    // keep the first.
    std::map<std::string, std::string> table;
    for (const auto& [key, value] : file.texts) table[key] = value;
    return table;
}

using Table = std::map<std::string, std::string>;

// Without a mark every byte is one Latin-1 letter, so C3 A9 becomes U+00C3 and U+00A9, written as
// C3 83 C2 A9. After a mark the text is UTF-8, and a bad byte turns into U+FFFD (EF BF BD) while
// the good ones around it stay.
TEST(LanguageFileTest, ReaderEdgeCases) {
    const struct {
        const char* what;
        // A hex escape takes in every hex digit that follows it, so a new case with a letter from
        // a to f or a digit right after an escape needs its literal split in two.
        std::string bytes;
        // Compared as a whole, so a key that shouldn't be there fails the case just as a missing
        // one does. Groups don't appear: the same key in two groups is one entry.
        Table texts;       // the whole table the file gives
        // Filled only by the name key inside the header group, in any letter case. The key also
        // stays in the table, spelled as in the file.
        std::string name;  // the header's display name
    } cases[] = {
        {"UTF-8 after a byte-order mark",
         "\xEF\xBB\xBF[Menu]\ntMenuOK = Caf\xC3\xA9\n",
         {{"tMenuOK", "Caf\xC3\xA9"}},
         ""},
        {"Latin-1 without a mark", "[Menu]\ntMenuOK = Caf\xE9\n", {{"tMenuOK", "Caf\xC3\xA9"}}, ""},
        {"UTF-8 bytes without a mark are two Latin-1 letters",
         "[Menu]\ntMenuOK = Caf\xC3\xA9\n",
         {{"tMenuOK", "Caf\xC3\x83\xC2\xA9"}},
         ""},
        {"the mark only counts at the very start",
         "[Menu]\ntMenuOK = \xEF\xBB\xBFx\n",
         {{"tMenuOK", "\xC3\xAF\xC2\xBB\xC2\xBFx"}},
         ""},
        {"broken UTF-8 after a mark",
         "\xEF\xBB\xBF[Menu]\ntMenuOK = a\xC3(\xFF\n",
         {{"tMenuOK", "a\xEF\xBF\xBD(\xEF\xBF\xBD"}},
         ""},
        {"CR-only line ends", "[Menu]\rtMenuOK = A\rtMenuNO = B\r", {{"tMenuOK", "A"}, {"tMenuNO", "B"}}, ""},
        {"CR LF and LF mixed, no end at the last line",
         "[Menu]\r\ntMenuOK = A\n\r\ntMenuNO = B",
         {{"tMenuOK", "A"}, {"tMenuNO", "B"}},
         ""},
        {"leading spaces and tabs",
         "  \t[Menu]\n\t  tMenuOK = A\n \t; tMenuNO = commented\n",
         {{"tMenuOK", "A"}},
         ""},
        {"comments", "; heading\n[Menu]\n;tMenuOK = no\ntMenuNO = B\n", {{"tMenuNO", "B"}}, ""},
        {"key lines before the first group are not texts",
         "tMenuOK = early\n\n[Menu]\ntMenuNO = B\n",
         {{"tMenuNO", "B"}},
         ""},
        {"a later line for the same key wins",
         "[Menu]\ntMenuOK=A\n[Other]\n  tMenuOK   =   B  \n",
         {{"tMenuOK", "B"}},
         ""},
        {"keys are case-sensitive",
         "[Menu]\ntMenuOK = A\ntmenuok = B\n",
         {{"tMenuOK", "A"}, {"tmenuok", "B"}},
         ""},
        {"a value may hold = and ;", "[Menu]\ntMenuOK = a = b ; c\n", {{"tMenuOK", "a = b ; c"}}, ""},
        {"an empty value", "[Menu]\ntMenuOK =\ntMenuNO = \t \n", {{"tMenuOK", ""}, {"tMenuNO", ""}}, ""},
        {"tabs around key and value", "[Menu]\ntMenuOK\t\t=\tA B\t\n", {{"tMenuOK", "A B"}}, ""},
        {"a group line without ]", "[Menu\ntMenuOK = A\n", {{"tMenuOK", "A"}}, ""},
        {"a line without = means nothing",
         "[Menu]\ntMenuOK\njust words\ntMenuNO = B\n",
         {{"tMenuNO", "B"}},
         ""},
        {"the header",
         "[LANGUAGE FILE]\ntLangFileNAME = English\n",
         {{"tLangFileNAME", "English"}},
         "English"},
        {"header group and key in any letter case",
         "[Language File]\nTLANGFILENAME = Deutsch\n",
         {{"TLANGFILENAME", "Deutsch"}},
         "Deutsch"},
        {"text after ] is ignored",
         "[LANGUAGE FILE] ; the header\ntLangFileNAME = Suomi\n",
         {{"tLangFileNAME", "Suomi"}},
         "Suomi"},
        {"a header group without ]",
         "[LANGUAGE FILE\ntLangFileNAME = Dansk\n",
         {{"tLangFileNAME", "Dansk"}},
         "Dansk"},
        {"the name key outside the header group is only a text",
         "[Menu]\ntLangFileNAME = Nope\n",
         {{"tLangFileNAME", "Nope"}},
         ""},
        {"the header ends at the next group",
         "[LANGUAGE FILE]\n[Menu]\ntLangFileNAME = Nope\n",
         {{"tLangFileNAME", "Nope"}},
         ""},
        {"the later name wins",
         "[LANGUAGE FILE]\ntLangFileNAME = A\n[language file]\ntlangfilename = B\n",
         {{"tLangFileNAME", "A"}, {"tlangfilename", "B"}},
         "B"},
        {"empty file", "", {}, ""},
        {"only a mark", "\xEF\xBB\xBF", {}, ""},
    };
    for (const auto& c : cases) {
        const LanguageFile file = ReadLanguageFile(c.bytes);
        // Neither check stops the loop, so one run reports every failing case by its description.
        EXPECT_EQ(TableOf(file), c.texts) << c.what;
        EXPECT_EQ(file.header.name, c.name) << c.what;
    }
}

TEST(LanguageFileTest, EveryHeaderKeyIsReadAndMissingOnesAreEmpty) {
    // The last two keys are in other letter cases on purpose, because header keys are matched
    // without regard to case although ordinary keys are not.
    const LanguageFile full = ReadLanguageFile(
        "\xEF\xBB\xBF[LANGUAGE FILE]\n"
        "tLangFileNAME = Svenska\ntLangFileVERSION = 1.0\ntLangFileDATE = 2017-12-01\n"
        "tLangFileAUTHOR = Someone\ntlangfilelangid = sv-SE\nTLANGFILESOFTWARE = Tinselkin\n");
    EXPECT_EQ(full.header.name, "Svenska");
    EXPECT_EQ(full.header.version, "1.0");
    EXPECT_EQ(full.header.date, "2017-12-01");
    EXPECT_EQ(full.header.author, "Someone");
    EXPECT_EQ(full.header.langId, "sv-SE");
    EXPECT_EQ(full.header.software, "Tinselkin");
    // Header lines count as texts too, one for each of the six keys.
    EXPECT_EQ(full.texts.size(), 6u);

    const LanguageFile partial = ReadLanguageFile("[LANGUAGE FILE]\ntLangFileNAME = Polski\n");
    EXPECT_EQ(partial.header.name, "Polski");
    // A key the file doesn't have gives an empty string, which can't be told apart from a key with
    // an empty value.
    EXPECT_EQ(partial.header.version, "");
    EXPECT_EQ(partial.header.software, "");
}

TEST(LanguageFileTest, TextsKeepFileOrder) {
    // Repeated keys stay as separate entries: k1 comes first with 1 and last with 3. The list has
    // to keep this order, since the later-line-wins rule in TableOf depends on it.
    const LanguageFile file = ReadLanguageFile("[A]\nk1 = 1\nk2 = 2\n[B]\nk1 = 3\n");
    ASSERT_EQ(file.texts.size(), 3u);
    EXPECT_EQ(file.texts[0], (std::pair<std::string, std::string>{"k1", "1"}));
    EXPECT_EQ(file.texts[1], (std::pair<std::string, std::string>{"k2", "2"}));
    EXPECT_EQ(file.texts[2], (std::pair<std::string, std::string>{"k1", "3"}));
}

TEST(LanguageFileTest, DecodingCoversEveryLatin1ByteAndRejectsBadUtf8) {
    std::string all;
    // Starts at 1, leaving out the zero byte. The bytes rise one by one, so the string doesn't
    // begin with EF BB BF and is read as Latin-1.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string decoded = DecodeLanguageText(all);
    // 127 ASCII bytes stay single, the 128 upper ones become two bytes each.
    EXPECT_EQ(decoded.size(), 127u + 2u * 128u);
    // The last byte, FF, splits into its top two bits and its lower six: C0 + 3 = C3 and 80 + 3F =
    // BF.
    EXPECT_EQ(decoded.substr(decoded.size() - 2), "\xC3\xBF");  // 0xFF is y with diaeresis

    // Each rejected byte gives its own U+FFFD, not one for the whole sequence: the two overlong
    // bytes give two, the three of the surrogate three, and the four past the end of Unicode four.
    const struct {
        std::string after;  // bytes after the mark
        std::string expected;
    } utf8[] = {
        {"\xF0\x9F\x8E\x84", "\xF0\x9F\x8E\x84"},                  // a four-byte character stays
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
        {"ab\xE2\x82", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},                              // cut short at the end
    };
    // The mark put in front selects UTF-8. It is missing from the expected text, so this also
    // checks that decoding removes it.
    for (const auto& c : utf8) EXPECT_EQ(DecodeLanguageText("\xEF\xBB\xBF" + c.after), c.expected);
}

}  // namespace
}  // namespace tk
