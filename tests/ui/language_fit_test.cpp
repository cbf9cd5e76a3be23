// Every shipped language, measured with the game's own fonts: each text must fit the sprite it
// is drawn into, or a player sees it cut off.
#include <gtest/gtest.h>

#include <sstream>

#include "content/language_pack.h"
#include "core/build_info.h"
#include "platform/headless_runtime.h"
#include "platform/system_paths.h"
#include "ui/credits.h"
#include "ui/scoreboard.h"
#include "ui/text_sprites.h"
#include "ui/well_done.h"

namespace tk {
namespace {

// Greedy word wrap with the same measure the drawing uses: how many lines the text needs.
int LinesNeeded(const Font& font, const std::string& text, int width) {
    std::istringstream words(text);
    std::string word, line;
    int lines = 0;
    while (words >> word) {
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && TextWidth(font, longer) > width) {
            ++lines;
            line = word;
        } else {
            line = longer;
        }
    }
    return lines + (line.empty() ? 0 : 1);
}

// The smallest the well-done banner's words may be set, in pixels to the em.
constexpr int kLeastWellDonePixels = 75;

TEST(LanguageFitTest, EveryTextOfEveryShippedLanguageFitsItsSprite) {
    const std::string pack = ExecutableDirectory() + kLanguagePack;
    std::vector<LanguageInfo> languages;
    ASSERT_TRUE(EnumerateLanguages(pack, languages)) << pack;
    ASSERT_GE(languages.size(), 12u);
    HeadlessRuntime rt;
    GameContext ctx{rt};
    ASSERT_TRUE(LoadMenuFonts(ctx));
    const Font& menu = ctx.fonts[0];
    const Font& option = ctx.fonts[1];
    const Font& credits = ctx.fonts[2];
    const Font& button = ctx.fonts[3];

    struct Limit {
        const char* key;
        const Font* font;
        int width;
    };
    // Labels end before the arrows drawn 200 pixels into the labels panel.
    const Limit limits[] = {
        {"tMenuSTART", &menu, kMenuItemWidth},
        {"tMenuCONTINUE", &menu, kMenuItemWidth},
        {"tMenuSETTINGS", &menu, kMenuItemWidth},
        {"tMenuCREDITS", &menu, kMenuItemWidth},
        {"tMenuQUIT", &menu, kMenuItemWidth},
        {"tMenuOK", &button, kButtonWidth},
        {"tMenuYES", &button, kButtonWidth},
        {"tMenuNO", &button, kButtonWidth},
        {"tMenuCANCEL", &button, kButtonWidth},
        {"tMenuLANGUAGE", &option, 195},
        {"tMenuMUSIC", &option, 195},
        {"tMenuSOUNDS", &option, 195},
        {"tMenuGAMESCREEN", &option, 195},
        {"tMenuSCREENMODE", &option, 195},
        {"tMenuBOARD", &option, 195},
        {"tMenuPLAYERS", &option, 195},
        {"tMenuOPPONENT", &option, 195},
        {"tMenuCARDS", &option, 195},
        {"tMenuOWNCARDS", &option, kListWidth},
        {"tMenuNONE", &option, kListWidth},
        {"tMenuEASY", &option, kListWidth},
        {"tMenuMEDIUM", &option, kListWidth},
        {"tMenuHARD", &option, kListWidth},
        {"tPlayersCOMPUTER", &ctx.fonts[kScoreNameFont], kScoreTextWidth},
        {"tResultTIE", &button, kResultWidth - 2},
        {"tMenuFULLSCREEN", &option, kListWidth},
        {"tMenuWINDOWED", &option, kListWidth},
        {"tMenuBORDERLESS", &option, kListWidth},
        {"tLangFileNAME", &option, kListWidth},
        {"tCreditsCODEDESIGN", &option, kPanelWidth},
        {"tCreditsCARDSGFX", &credits, kPanelWidth},
        {"tCreditsXMASTREE", &credits, kPanelWidth},
        {"tCreditsSANTAHAND", &credits, kPanelWidth},
        {"tCreditsMUSIC", &credits, kPanelWidth},
    };
    // Two lines of the button font fit the 80-pixel question box.
    ASSERT_LE(2 * FontPixelHeight(button), kQuestionHeight);
    for (const LanguageInfo& language : languages) {
        LanguageTable texts;
        ASSERT_TRUE(LoadLanguage(pack, language.code, texts)) << language.code;
        for (const Limit& limit : limits) {
            const std::string& text = texts[limit.key];
            EXPECT_FALSE(text.empty()) << language.code << " " << limit.key;
            EXPECT_LE(TextWidth(*limit.font, text), limit.width)
                << language.code << " " << limit.key << ": " << text;
        }
        // The credits' copyright notice with the year and the studio filled in, as the panel draws
        // it (a long one in a smaller font), within the panel.
        const std::string& rights = texts[kCreditsRightsKey];
        for (const char* mark : {"%1", "%2"})
            EXPECT_NE(rights.find(mark), std::string::npos) << language.code << " " << kCreditsRightsKey;
        ctx.texts = texts;
        const CreditsLine notice = CreditsLines(ctx)[3];
        EXPECT_EQ(notice.text, FillResultText(rights, kCopyrightYear, kStudioName)) << language.code;
        EXPECT_LE(TextWidth(ctx.fonts[notice.font], notice.text), kPanelWidth)
            << language.code << ": " << notice.text;
        // The banner's words shrink to fit the ribbon; none should need to shrink so far that they
        // no longer stand out.
        const std::string& wellDone = texts[kWellDoneKey];
        EXPECT_FALSE(wellDone.empty()) << language.code;
        EXPECT_GE(WellDoneWordsPixels(wellDone), kLeastWellDonePixels) << language.code << ": " << wellDone;
        // The result lines with long counts filled in: both numbers shown, the line within its sprite.
        for (const char* key : {kResultMovesKey, kResultTimeKey}) {
            const std::string& pattern = texts[key];
            EXPECT_NE(pattern.find("%1"), std::string::npos) << language.code << " " << key;
            EXPECT_NE(pattern.find("%2"), std::string::npos) << language.code << " " << key;
            const std::string line = FillResultText(pattern, "9999", "59:59");
            EXPECT_LE(TextWidth(button, line), kResultWidth - 2)
                << language.code << " " << key << ": " << line;
        }
        EXPECT_FALSE(texts[kResultNewBestKey].empty()) << language.code;
        EXPECT_LE(TextWidth(button, texts[kResultNewBestKey]), kResultWidth - 2) << language.code;
        // The players' names and pairs beside the board, the winner and each one's pairs at the end,
        // with the longest numbers filled in.
        for (const auto& [key, marks] : {std::pair{"tPlayersPLAYER", 1},
                                         {"tPlayersPAIRS", 1},
                                         {"tResultWINNER", 1},
                                         {"tResultPAIRS", 2}})
            for (const char* mark : {"%1", "%2"})
                EXPECT_EQ(texts[key].find(mark) != std::string::npos, mark[1] - '0' <= marks)
                    << language.code << " " << key;
        const std::string player = FillResultText(texts["tPlayersPLAYER"], "4", "");
        const std::string longest = TextWidth(button, player) > TextWidth(button, texts["tPlayersCOMPUTER"])
                                        ? player
                                        : texts["tPlayersCOMPUTER"];
        EXPECT_LE(TextWidth(ctx.fonts[kScoreNameFont], player), kScoreTextWidth)
            << language.code << ": " << player;
        // A set's row with a name of twelve letters and a count of three digits.
        const std::string set = FillResultText(texts["tMenuSETPICTURES"], "Grandmother", "128");
        EXPECT_NE(texts["tMenuSETPICTURES"].find("%2"), std::string::npos) << language.code;
        EXPECT_LE(TextWidth(option, set), kListWidth) << language.code << ": " << set;
        const std::string pairs = FillResultText(texts["tPlayersPAIRS"], "24", "");
        EXPECT_LE(TextWidth(ctx.fonts[kScorePairsFont], pairs), kScoreTextWidth)
            << language.code << ": " << pairs;
        for (const std::string& line : {FillResultText(texts["tResultWINNER"], longest, ""),
                                        FillResultText(texts["tResultPAIRS"], longest, "24")})
            EXPECT_LE(TextWidth(button, line), kResultWidth - 2) << language.code << ": " << line;
        for (const char* question : {"tQuestionsQUIT", "tQuestionsSTART"}) {
            EXPECT_LE(LinesNeeded(button, texts[question], kQuestionWidth), 2)
                << language.code << " " << question << ": " << texts[question];
        }
    }
}

}  // namespace
}  // namespace tk
