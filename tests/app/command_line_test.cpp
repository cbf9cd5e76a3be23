/*
 * Checks the text that the command line's information arguments print, and that other arguments
 * give an empty text, which means the game is to start.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tk {
namespace {

TEST(CommandLineTest, HelpAndVersionAnswerOnlyAsTheFirstArgument) {
    const struct {
        std::vector<std::string> arguments;
        const char* startsWith;  // "" when the game is to start
    } cases[] = {
        {{"--help"}, "Usage: tinselkin [/LOG]\n"},
        {{"--help", "/LOG"}, "Usage: tinselkin [/LOG]\n"},
        {{"--version"}, "Tinselkin 1.0.0.3\nMarrowbeck Interactive (www.marrowbeck.example)\n"},
        {{"--version", "--help"}, "Tinselkin 1.0.0.3\n"},
        {{}, ""},
        {{"/LOG"}, ""},
        {{"/LOG", "--help"}, ""},
        {{"--HELP"}, ""},
        {{"-help"}, ""},
        {{"--versions"}, ""},
        {{""}, ""},
    };
    for (const auto& c : cases) {
        std::string line;
        // The brackets tell an empty argument, traced as "[]", from no argument at all.
        for (const std::string& argument : c.arguments) line += "[" + argument + "]";
        SCOPED_TRACE(line);
        const std::string text = InformationText(c.arguments);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. An empty prefix matches any text, which is why the next line compares emptiness as
        // well.
        EXPECT_EQ(text.rfind(c.startsWith, 0), 0u) << text;
        EXPECT_EQ(text.empty(), std::string(c.startsWith).empty());
    }
}

TEST(CommandLineTest, HelpNamesEveryArgumentAndKey) {
    const std::string help = InformationText({"--help"});
    for (const char* word :
         {"/LOG", "--help", "--version", "Escape", "Space", "S saves", "M turns", "right mouse", "arrows",
          "Tab", "Return", "gamepad", "XDG_DATA_HOME", "Tinselkin.prefs", "tinselkin(6)"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    // Every line fits a terminal of 80 columns.
    std::size_t start = 0;
    while (start < help.size()) {
        const std::size_t end = help.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the text ends without a newline";
        // The length leaves out the newline: 80 characters pass and 81 fail. The assertion above
        // stops the test first if no newline is found, so the subtraction has a real end.
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
        start = end + 1;
    }
}

}  // namespace
}  // namespace tk
