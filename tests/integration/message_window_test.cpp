// The game's own message window: its layout on the menus' real face, its picture, and that it
// never waits for a player on a display nobody sees.
#include "platform/message_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "integration_support.h"

namespace tk {
namespace {

constexpr int kDpi = 96;

std::string WithoutSpaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n') out += c;
    return out;
}

struct Ink {
    int left, top, right, bottom;  // right and bottom exclusive; left > right when none
};

// Where pixels matching the test lie within a rectangle of the picture.
template <typename Test>
Ink FindInk(const Image& image, int x, int y, int w, int h, Test test) {
    Ink ink{x + w, y + h, x, y};
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) {
            const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(row) * image.width + col) * 4];
            if (!test(p[0], p[1], p[2])) continue;
            ink = {std::min(ink.left, col), std::min(ink.top, row), std::max(ink.right, col + 1),
                   std::max(ink.bottom, row + 1)};
        }
    return ink;
}

bool White(int r, int g, int b) {
    return r > 230 && g > 230 && b > 230;
}
bool DarkLabel(int r, int g, int b) {
    return r < 140 && g < 70 && b < 60;
}

class MessageWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadMessageFont(font, kDpi)); }
    Font font;
};

TEST_F(MessageWindowTest, TextWrapsIntoTheColumnAndTheButtonSitsCentredBelowIt) {
    const struct {
        const char* name;
        std::string text;
        int lines;  // 0: more than one, however many the face needs
    } kCases[] = {
        {"one word", "Error", 1},
        {"the asset message", "A game file could not be loaded. Please reinstall the game.", 0},
        {"line breaks kept", "First line\nsecond line", 2},
        {"accented",
         "Une partie du jeu n\xC3\xA9"
         "cessaire n'a pas pu d\xC3\xA9marrer. "
         "Ein ben\xC3\xB6tigter Teil des Computers konnte nicht gestartet werden.",
         0},
        {"a word wider than the column", std::string(120, 'W') + "\xC3\xA9\xC3\xA9\xC3\xA9 end", 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const MessageLayout layout = LayOutMessage(font, c.text);
        ASSERT_FALSE(layout.lines.empty());
        if (c.lines > 0) {
            EXPECT_EQ(static_cast<int>(layout.lines.size()), c.lines);
        } else {
            EXPECT_GT(layout.lines.size(), 1u);
        }
        std::string joined;
        for (const std::string& line : layout.lines) {
            EXPECT_LE(TextWidth(font, line), layout.textWidth) << line;
            // Broken only between whole characters: no line starts inside one.
            if (!line.empty()) {
                EXPECT_NE(static_cast<unsigned char>(line[0]) & 0xC0, 0x80) << line;
            }
            joined += line;
        }
        EXPECT_EQ(WithoutSpaces(joined), WithoutSpaces(c.text)) << "nothing lost, nothing added";
        EXPECT_GT(layout.textLeft, 0);
        EXPECT_EQ(layout.textLeft * 2 + layout.textWidth, layout.width) << "the column is centred";
        const int textBottom = layout.textTop + static_cast<int>(layout.lines.size()) * layout.lineHeight;
        EXPECT_GT(layout.buttonY, textBottom);
        EXPECT_LT(layout.buttonY + layout.buttonHeight, layout.height);
        EXPECT_LE(std::abs(2 * layout.buttonX + layout.buttonWidth - layout.width), 1);
        EXPECT_GE(layout.buttonWidth, TextWidth(font, "OK") + 2 * FontPixelHeight(font));
        EXPECT_TRUE(InsideButton(layout, layout.buttonX, layout.buttonY));
        EXPECT_FALSE(InsideButton(layout, layout.buttonX + layout.buttonWidth, layout.buttonY));
        EXPECT_FALSE(InsideButton(layout, layout.buttonX, layout.buttonY - 1));
    }
}

TEST_F(MessageWindowTest, PictureShowsCentredWhiteTextOnRedAndAButtonThatAnswersThePointer) {
    const MessageLayout layout = LayOutMessage(font, "Error");
    const Image normal = DrawMessage(layout, font, ButtonLook::Normal);
    ASSERT_EQ(normal.width, layout.width);
    ASSERT_EQ(normal.height, layout.height);

    // The one line, centred in the window.
    const Ink text = FindInk(normal, 0, 0, layout.width, layout.buttonY, White);
    ASSERT_LT(text.left, text.right) << "no text drawn";
    EXPECT_LE(std::abs(text.left - (layout.width - text.right)), 2);
    EXPECT_GE(text.top, layout.textTop);

    // The body is the menu's red.
    const std::uint8_t* body =
        &normal.rgba[(static_cast<std::size_t>(layout.height / 2) * layout.width + 20) * 4];
    EXPECT_GT(body[0], 120);
    EXPECT_LT(body[1], 40);
    EXPECT_LT(body[2], 40);

    // "OK" sits in the middle of its button, both ways.
    const Ink label = FindInk(normal, layout.buttonX + 3, layout.buttonY + 3, layout.buttonWidth - 6,
                              layout.buttonHeight - 6, DarkLabel);
    ASSERT_LT(label.left, label.right) << "no label drawn";
    EXPECT_LE(std::abs((label.left - layout.buttonX) - (layout.buttonX + layout.buttonWidth - label.right)),
              2);
    EXPECT_LE(std::abs((label.top - layout.buttonY) - (layout.buttonY + layout.buttonHeight - label.bottom)),
              2);

    // Under the pointer and held down, the button looks different; nothing else changes.
    const Image hover = DrawMessage(layout, font, ButtonLook::Hover);
    const Image pressed = DrawMessage(layout, font, ButtonLook::Pressed);
    const auto at = [&](const Image& image, int x, int y) {
        const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
        return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    };
    const int bx = layout.buttonX + 6, by = layout.buttonY + 6;
    EXPECT_NE(at(normal, bx, by), at(hover, bx, by));
    EXPECT_NE(at(normal, bx, by), at(pressed, bx, by));
    EXPECT_NE(at(hover, bx, by), at(pressed, bx, by));
    EXPECT_EQ(at(normal, 20, layout.height / 2), at(hover, 20, layout.height / 2));
}

// The dummy driver draws nowhere: the message must not wait there for an answer that cannot come,
// and the video the window started for itself is stopped again.
TEST(MessageWindowDisplay, NoWindowWhereNobodyCouldSeeIt) {
    ASSERT_STREQ(std::getenv("SDL_VIDEODRIVER"), "dummy");
    const Uint32 videoBefore = SDL_WasInit(SDL_INIT_VIDEO);
    EXPECT_FALSE(ShowMessageWindow("Tinselkin::Error", "Nobody reads this."));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), videoBefore);
}

}  // namespace
}  // namespace tk
