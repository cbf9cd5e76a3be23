// The frame's update moves the snow and the fades on; drawing only shows them, so one state
// always draws one picture.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "app/frame_render.h"
#include "core/sprite_slot.h"
#include "platform/headless_runtime.h"
#include "ui/screen_layout.h"

namespace tk {
namespace {

constexpr int kW = 640;
constexpr int kH = 480;

using DrawKey = std::tuple<int, int, int, int, int, bool, int>;

std::vector<DrawKey> Keys(const std::vector<DrawCall>& draws) {
    std::vector<DrawKey> keys;
    for (const DrawCall& d : draws)
        keys.emplace_back(d.slot, d.x, d.y, d.width, d.height, d.blended, d.opacity);
    return keys;
}

class FrameUpdateTest : public ::testing::Test {
protected:
    HeadlessRuntime rt;
    GameContext ctx{rt};

    void SetUp() override {
        ctx.random.Seed(3);
        ctx.screenWidth = kW;
        ctx.screenHeight = kH;
        ASSERT_TRUE(rt.OpenWindow(kW, kH, "t", false));
        ASSERT_TRUE(rt.OpenWindowScreen());
        ASSERT_TRUE(CreateOverlay(ctx));
        for (int slot : {kSlotBackground, kSlotTitleLogo, kSlotStudioLogo}) Make(slot, kW, kH);
        for (int slot = kSlotCardShadow; slot <= kSlotLastCardFace; ++slot) Make(slot, 64, 64);
        Make(kSlotMenuPanel, 400, 300);
        Make(kSlotMenuShadow, 400, 300);
        Make(kSlotDivider, 200, 4);
        Make(kSlotWellDone, 300, 100);
        Make(kSlotWellDoneShadow, 302, 102);
        for (int slot = kSlotStart; slot <= kSlotNewGameQuestion; ++slot) Make(slot, 100 + 3 * slot, 40);
        for (int slot = kSlotLeftOff; slot <= kSlotSnowflake; ++slot) Make(slot, 20 + slot, 30);
        ctx.languages = {{"de_DE", "Deutsch"}, {"en_GB", "English"}};
        ctx.screenModes = {"1280x720", "1920x1080"};
        FillBoard(ctx.board);
        ComputeBoardGeometry(ctx.board, kW, kH);
        PlaceCards(ctx.board);
        CreateSnowflakes(ctx.snow, ctx.random, kW);
    }

    void Make(int slot, int w, int h) { ASSERT_TRUE(rt.CreateSprite(slot, BlankImage(w, h, 9, 9, 9), true)); }

    std::vector<DrawKey> Drawn() {
        rt.ClearDraws();
        DrawFrame(ctx);
        return Keys(rt.draws);
    }

    // A found pair in mid-fade, the first of it above the second in drawing order.
    void FadePair(int alpha) {
        ctx.board.At(3, 1).state = CardState::Fading;
        ctx.board.At(3, 4).state = CardState::Fading;
        ctx.board.fadeAlpha = alpha;
    }
};

TEST_F(FrameUpdateTest, DrawingTheSameStateTwiceGivesTheSameDrawListAndMovesNothing) {
    for (int s = static_cast<int>(GameState::StudioSplash); s <= static_cast<int>(GameState::WellDone); ++s) {
        ctx.loop.state = static_cast<GameState>(s);
        FadePair(203);
        ctx.board.wellDoneAlpha = 40;
        for (int i = 0; i < 5; ++i) UpdateFrame(ctx);
        const Snowfall snow = ctx.snow;
        const Board board = ctx.board;
        Random dice = ctx.random;

        const std::vector<DrawKey> first = Drawn();
        EXPECT_EQ(Drawn(), first) << "state " << s;
        EXPECT_GT(first.size(), 0u) << "state " << s;
        // Nothing the next update starts from has moved, the dice included.
        EXPECT_EQ(ctx.board.fadeAlpha, board.fadeAlpha) << "state " << s;
        EXPECT_EQ(ctx.board.wellDoneAlpha, board.wellDoneAlpha) << "state " << s;
        for (int i = 0; i < kSnowflakeCount; ++i) {
            ASSERT_EQ(ctx.snow[i].x, snow[i].x) << "state " << s << " flake " << i;
            ASSERT_EQ(ctx.snow[i].y, snow[i].y) << "state " << s << " flake " << i;
        }
        EXPECT_EQ(ctx.random.Int(0, 1 << 30), dice.Int(0, 1 << 30)) << "state " << s;
    }
}

TEST_F(FrameUpdateTest, AFoundPairFadesEightAFrameTheSecondCardFourBehindThenGoes) {
    ctx.loop.state = GameState::Playing;
    Board& board = ctx.board;
    // A pair in two columns, so drawing order (row by row) and storage order (column by column)
    // disagree on which card comes first.
    CardSlot& first = board.At(5, 1);
    CardSlot& second = board.At(2, 4);
    second.picture = first.picture;
    first.state = second.state = CardState::FaceUp;
    board.firstTurned = {2, 4};
    board.secondTurned = {5, 1};
    board.turnedCount = 2;

    // The loop's order: update, draw, then the pair is settled.
    std::vector<std::pair<int, int>> shown;  // the two faces' opacities, frame by frame
    for (int pass = 1; pass <= 40 && board.turnedCount == 2; ++pass) {
        UpdateFrame(ctx);
        rt.ClearDraws();
        DrawFrame(ctx);
        std::vector<int> faces;
        for (const DrawCall& d : rt.draws)
            if (d.slot == first.picture) faces.push_back(d.opacity);
        ASSERT_EQ(faces.size(), 2u) << "pass " << pass;
        shown.emplace_back(faces[0], faces[1]);
        ResolveTurnedPair(board, ctx.loop);
    }
    // One opaque frame while face up, then 32 fading ones from 255 and 251 down to 7 and 3.
    ASSERT_EQ(shown.size(), 33u);
    EXPECT_EQ(shown[0], std::make_pair(255, 255));
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const int expected = 255 - 8 * static_cast<int>(i - 1);
        EXPECT_EQ(shown[i], std::make_pair(expected, expected - 4)) << "frame " << i;
    }
    EXPECT_EQ(first.state, CardState::Removed);
    EXPECT_EQ(second.state, CardState::Removed);
    EXPECT_EQ(board.cardsLeft, kCardCount - 2);
    EXPECT_EQ(board.fadeAlpha, kOpaque);
}

TEST_F(FrameUpdateTest, SnowFallsOncePerUpdateAndNotAtAllBehindTheSplashes) {
    const Snowfall start = ctx.snow;
    Random dice = ctx.random;
    for (GameState splash : {GameState::StudioSplash, GameState::TitleSplash}) {
        ctx.loop.state = splash;
        UpdateFrame(ctx);
    }
    for (int i = 0; i < kSnowflakeCount; ++i) ASSERT_EQ(ctx.snow[i].y, start[i].y) << i;
    EXPECT_EQ(ctx.random.Int(0, 1 << 30), dice.Int(0, 1 << 30));

    ctx.loop.state = GameState::MainMenu;
    ctx.board.wellDoneAlpha = 12;
    UpdateFrame(ctx);
    UpdateFrame(ctx);
    // Two updates: each flake is shown one step down and stands two steps down for the next.
    const std::vector<DrawKey> drawn = Drawn();
    for (int i = 0; i < kSnowflakeCount; ++i) {
        ASSERT_EQ(ctx.snow[i].y, start[i].y + 2 * start[i].speed) << i;
        ASSERT_EQ(std::get<0>(drawn[1 + i]), kSlotSnowflake);
        ASSERT_EQ(std::get<1>(drawn[1 + i]), start[i].x) << i;
        ASSERT_EQ(std::get<2>(drawn[1 + i]), start[i].y + start[i].speed) << i;
    }
    // The well-done fade moves only on its own screen.
    EXPECT_EQ(ctx.board.wellDoneAlpha, 12);
    ctx.loop.state = GameState::WellDone;
    UpdateFrame(ctx);
    EXPECT_EQ(ctx.board.wellDoneShown, 12);
    EXPECT_EQ(ctx.board.wellDoneAlpha, 16);
}

}  // namespace
}  // namespace tk
