/*
 * Tests the fitting of pictures to a screen, and then the loading of music, effects and pictures
 * from an archive into a headless runtime. Each loading test starts from a full set of entries in
 * memory, changes some, writes the archive to a scratch folder and runs the loaders. What is
 * checked is both the runtime's state (sprites, sounds, message boxes) and the exact text of the
 * log file. The order matters: entries are changed before the archive is written, the screen is
 * opened before pictures load, and the log is closed before it is read.
 */
#include "content/asset_loading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/screen_build.h"
#include "core/sprite_slot.h"
#include "platform/headless_runtime.h"
#include "platform/png_codec.h"
#include "support/scratch_dir.h"
#include "support/test_archive.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

// Alpha is not looked at. The test pictures use colours other than black, so black here means a
// band.
bool IsBlack(const Image& image, int x, int y) {
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

TEST(FitToScreenTest, ScreenSizedPictureOnEveryShapeOfScreen) {
    Image picture = BlankImage(1920, 1080, 40, 80, 120);
    // On 2560x1080 columns 0 to 253 and 2306 to 2559 are black, which leaves 2052 for the picture;
    // on 1080x1920 the bands of 680 leave 560 rows. On the other screens the picture reaches all
    // the edges.
    const struct {
        int w, h;
        int blackLeft, blackTop;  // width of the black band at the left, height at the top
    } cases[] = {
        {1280, 720, 0, 0}, {1280, 1024, 0, 0}, {1920, 1080, 0, 0}, {2560, 1080, 254, 0}, {1080, 1920, 0, 680},
    };
    for (const auto& c : cases) {
        const Image fitted = FitToScreen(picture, c.w, c.h);
        ASSERT_EQ(fitted.width, c.w);
        ASSERT_EQ(fitted.height, c.h);
        // The first pixel inside the bands and, on the next line, the last one must show the
        // picture.
        EXPECT_FALSE(IsBlack(fitted, c.blackLeft, c.blackTop)) << c.w << "x" << c.h;
        EXPECT_FALSE(IsBlack(fitted, c.w - 1 - c.blackLeft, c.h - 1 - c.blackTop)) << c.w << "x" << c.h;
        // Looks one pixel outside the picture on each side. With the checks above this pins the
        // band to the exact column: 253 black, 254 not.
        if (c.blackLeft > 0) {
            EXPECT_TRUE(IsBlack(fitted, c.blackLeft - 1, c.h / 2));
            EXPECT_TRUE(IsBlack(fitted, c.w - c.blackLeft, c.h / 2));
        }
        if (c.blackTop > 0) {
            EXPECT_TRUE(IsBlack(fitted, c.w / 2, c.blackTop - 1));
            EXPECT_TRUE(IsBlack(fitted, c.w / 2, c.h - c.blackTop));
        }
    }
    // On a screen of its own size the picture must come back byte for byte.
    EXPECT_EQ(FitToScreen(picture, 1920, 1080).rgba, picture.rgba);
    // A picture too small to measure is stretched rather than divided by zero.
    EXPECT_EQ(FitToScreen(BlankImage(50, 40, 1, 2, 3), 640, 360).width, 640);
}

// Odd shapes of screen-sized picture: a low strip on a wide screen scales to many screens' width
// (1899 x 100 to 19440 x 1080), a long thin one far past the screen; each still makes exactly a
// screen, showing the picture where it covers it.
TEST(FitToScreenTest, OddShapesMakeJustTheScreen) {
    const struct {
        int w, h, screenW, screenH;
    } cases[] = {
        {1899, 100, 1920, 1080}, {100, 16384, 1280, 720}, {16384, 100, 1280, 720},
        {1, 16384, 1280, 720},   {4096, 4096, 1280, 720},
    };
    for (const auto& c : cases) {
        const Image fitted = FitToScreen(BlankImage(c.w, c.h, 40, 80, 120), c.screenW, c.screenH);
        ASSERT_EQ(fitted.width, c.screenW) << c.w << "x" << c.h;
        ASSERT_EQ(fitted.height, c.screenH) << c.w << "x" << c.h;
        // Just the middle is tested for colour, because thin pictures may have bands beside them.
        EXPECT_FALSE(IsBlack(fitted, c.screenW / 2, c.screenH / 2)) << c.w << "x" << c.h;
    }
}

// GoogleTest makes a new object for each test, so changed entries do not leak from one test to the
// next.
class AssetLoadingTest : public ::testing::Test {
protected:
    HeadlessRuntime rt;
    // Holds on to rt, so rt must be declared before it. A test that wants a clean runtime assigns
    // to rt in place and ctx goes on using it.
    GameContext ctx{rt};
    fs::path dir;
    testing::ArchiveEntries entries;

    void SetUp() override {
        dir = testing::FreshTestDir("tk-assets");
        ctx.paths.gameDir = dir.string() + "/";
        ctx.current.gameScreen = kWindowed;
        // The small screen is the size that the screen-sized sprites are expected to have after
        // loading.
        ctx.screenWidth = 320;
        ctx.screenHeight = 180;
        // The title given here becomes the first line of the log.
        ASSERT_TRUE(CreateLogFile(ctx.log, (dir / "log.txt").string(), "Tinselkin"));
        EnableLogging(ctx.log);
        // Nothing is on disk yet: a test that does not call Write runs without an archive.
        entries = testing::GameAssets();
    }
    void TearDown() override {
        // Closed before the folder goes, since Windows will not delete an open file. LogLines may
        // already have closed it, so closing twice has to work.
        CloseLogFile(ctx.log);
        fs::remove_all(dir);
    }

    // A name that is not among the entries changes nothing and gives no sign of it. The name
    // should occur once, because data is moved into the entry that matches.
    void Replace(const std::string& name, std::vector<std::uint8_t> data) {
        for (auto& entry : entries)
            if (entry.first == name) entry.second = std::move(data);
    }

    void Write() { testing::WriteStoredArchive((dir / kDataArchive).string(), entries); }

    // Music comes first, and if it fails the pictures are not tried. The window is checked with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    bool OpenScreenAndLoad() {
        EXPECT_TRUE(rt.OpenWindow(320, 180, "t", false) && rt.OpenWindowScreen());
        return LoadMusic(ctx) && LoadPictures(ctx);
    }

    std::vector<std::string> LogLines() {
        // Closing writes out what is still buffered. Anything logged later needs a newly created
        // log file.
        CloseLogFile(ctx.log);
        std::ifstream in(dir / "log.txt", std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            // Log lines end in CR LF and the file is read in binary, so the CR is taken off here.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(AssetLoadingTest, LoadsEveryAssetInOrderWithItsLogLine) {
    Write();
    ASSERT_TRUE(OpenScreenAndLoad());
    // The title and the music stand before the pictures, which follow in load order.
    std::vector<std::string> expected = {"Tinselkin", "Load asset (music.ogg):\t\tOK",
                                         "Load asset (background.jpg):\t\tOK", "Load asset (back.png):\t\tOK",
                                         "Load asset (shadow.png):\t\tOK"};
    for (int card = 1; card <= 24; ++card) {
        char line[64];
        std::snprintf(line, sizeof line, "Load asset (card%02d.png):\t\tOK", card);
        expected.push_back(line);
    }
    for (const char* name : {"menu.png", "menushadow.png", "well done shadow.png", "well done.png",
                             "gradient.png", "pointer.png", "left.png"})
        expected.push_back(std::string("Load asset (") + name + "):\t\tOK");
    // This line is expected without brackets round the name. The whole log is compared exactly, so
    // it is written out apart from its neighbours.
    expected.push_back("Load asset left off.png:\t\tOK");
    for (const char* name : {"right.png", "right off.png", "box.png", "boxx.png", "snowflake.png",
                             "logo tk.png", "logo qgs.png"})
        expected.push_back(std::string("Load asset (") + name + "):\t\tOK");
    // Comparing the whole list also catches an extra, missing or swapped line: the title, the
    // music and 42 pictures make 44.
    EXPECT_EQ(LogLines(), expected);

    EXPECT_EQ(rt.SpriteWidth(kSlotFirstCardFace + 6), 7);  // card07.png went to sprite 11
    // The expected widths equal the card numbers, 7 and 24, so a face put in the wrong slot shows.
    EXPECT_EQ(rt.SpriteWidth(kSlotLastCardFace), 24);
    // Screen-sized pictures are fitted on loading, so their sprites have the size of the 320x180
    // screen.
    for (int slot : {kSlotBackground, kSlotTitleLogo, kSlotStudioLogo}) {
        EXPECT_EQ(rt.SpriteWidth(slot), 320);
        EXPECT_EQ(rt.SpriteHeight(slot), 180);
    }
    // Pictures 51 and 53 are kept in the context's own table; 51 is then shown to have no sprite.
    EXPECT_EQ(ctx.pictures.at(51).width, 16);
    EXPECT_EQ(ctx.pictures.at(53).width, 16);
    EXPECT_FALSE(rt.SpriteExists(51));
    EXPECT_TRUE(rt.Sound(kMusicSound).loaded);
    // Loading the music must not start it.
    EXPECT_EQ(rt.GetSoundStatus(kMusicSound), SoundStatus::Stopped);
    EXPECT_TRUE(rt.messageBoxes.empty());
}

// An archive from before the effects loads without them and says nothing of them; an effect that
// is there but does not load is logged as FAILED, as any other entry.
TEST_F(AssetLoadingTest, EffectsLoadWhenPresentAndOnlyADamagedOneIsLogged) {
    // Without them (an archive from before them), with all, and with one damaged and one missing.
    const std::vector<std::uint8_t> ogg = {'O', 'g', 'g', 'S', 7};
    struct Case {
        std::vector<std::pair<int, std::vector<std::uint8_t>>> added;  // effect, bytes
        int loaded;
        std::string failedLine;  // after the music's line
    };
    // The last case adds effects 0, 3 and 4 whole, 1 damaged and 2 not at all. Three load, and
    // just the damaged one earns a log line.
    const Case cases[] = {
        {{}, 0, ""},
        {{{0, ogg}, {1, ogg}, {2, ogg}, {3, ogg}, {4, ogg}}, 5, ""},
        {{{0, ogg}, {1, {'R', 'I', 'F', 'F'}}, {3, ogg}, {4, ogg}},
         3,
         "Load asset (pair found.ogg):\t\tFAILED\r"},
    };
    // Filled by the first case, the one without effects, and used as the base for all of them.
    // That case therefore has to stay first.
    std::vector<std::string> logWithout;
    int index = 0;
    for (const Case& c : cases) {
        const fs::path caseDir = dir / std::to_string(index++);
        fs::create_directories(caseDir);
        testing::ArchiveEntries withEffects = entries;
        for (const auto& [effect, bytes] : c.added) withEffects.push_back({kEffectEntries[effect], bytes});
        testing::WriteStoredArchive((caseDir / kDataArchive).string(), withEffects);
        // Each case has its own runtime, context and folder, so sounds loaded by one case cannot
        // raise the count of the next.
        HeadlessRuntime fresh;
        GameContext game{fresh};
        game.paths.gameDir = caseDir.string() + "/";
        game.current.gameScreen = kWindowed;
        game.screenWidth = 320;
        game.screenHeight = 180;
        ASSERT_TRUE(CreateLogFile(game.log, (caseDir / "log.txt").string(), "Tinselkin"));
        EnableLogging(game.log);
        ASSERT_TRUE(fresh.OpenWindow(320, 180, "t", false) && fresh.OpenWindowScreen());
        ASSERT_TRUE(LoadMusic(game));
        // Effects load between the music and the pictures, which is why a failure's line lands at
        // index 2, after the title and the music.
        EXPECT_EQ(LoadEffects(game), c.loaded);
        ASSERT_TRUE(LoadPictures(game));
        CloseLogFile(game.log);
        std::ifstream in(caseDir / "log.txt", std::ios::binary);
        std::vector<std::string> lines;
        // These lines keep their CR, unlike those from LogLines, so failedLine ends in one as
        // well.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        if (logWithout.empty()) logWithout = lines;
        std::vector<std::string> expected = logWithout;
        if (!c.failedLine.empty()) expected.insert(expected.begin() + 2, c.failedLine);
        EXPECT_EQ(lines, expected) << c.loaded;
        EXPECT_TRUE(fresh.messageBoxes.empty());
        // Only the loaded ones play.
        for (int effect = 0; effect < kEffectCount; ++effect) fresh.PlayEffect(effect);
        // Every effect was asked to play, and those that did not load must leave no entry.
        EXPECT_EQ(static_cast<int>(fresh.effectPlays.size()), c.loaded);
    }
    // Guards the comparisons above: two logs that both stopped early would be equal too.
    EXPECT_GT(logWithout.size(), 40u);
}

TEST_F(AssetLoadingTest, PictureThatDoesNotDecodeLeavesItsSlotEmpty) {
    // Four bytes that are no picture. For a small entry this is not fatal: the load goes on, the
    // log says OK and the slot stays empty.
    Replace("snowflake.png", {1, 2, 3, 4});
    Write();
    ASSERT_TRUE(OpenScreenAndLoad());
    EXPECT_FALSE(rt.SpriteExists(kSlotSnowflake));
    EXPECT_EQ(rt.SpriteWidth(kSlotSnowflake), 0);
    const std::vector<std::string> lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Load asset (snowflake.png):\t\tOK"), lines.end());
}

// A small entry's picture past its limits leaves the slot empty, though the same picture as a
// screen-sized entry is loaded; the limits themselves are still taken.
TEST_F(AssetLoadingTest, SmallPicturesPastTheirLimitsLeaveTheirSlotsEmpty) {
    // 1025x1024 is 1,049,600 pixels, one column more than the 1024x1024 that card02.png shows to
    // be accepted. The single flat colour packs small, so the pixel limit is tested and not the
    // extraction buffer.
    const std::vector<std::uint8_t> tooMany = testing::PngBytes(BlankImage(1025, 1024, 9, 9, 9));
    Replace("card01.png", tooMany);
    Replace("card02.png", testing::PngBytes(BlankImage(1024, 1024, 9, 9, 9)));
    // Few pixels but a side of 2049, against the 2048 that menu.png shows to be accepted: the side
    // has a limit of its own.
    Replace("snowflake.png", testing::PngBytes(BlankImage(2049, 1, 9, 9, 9)));
    Replace("menu.png", testing::PngBytes(BlankImage(2048, 2, 9, 9, 9)));
    Replace("logo tk.png", tooMany);
    Write();
    ASSERT_TRUE(OpenScreenAndLoad());
    EXPECT_FALSE(rt.SpriteExists(kSlotFirstCardFace));
    EXPECT_FALSE(rt.SpriteExists(kSlotSnowflake));
    EXPECT_EQ(rt.SpriteWidth(kSlotFirstCardFace + 1), 1024);
    EXPECT_EQ(rt.SpriteWidth(kSlotMenuPanel), 2048);
    // The same picture that card01.png was refused for loads as a logo and is fitted to the
    // screen's width.
    EXPECT_EQ(rt.SpriteWidth(kSlotTitleLogo), 320);
    const std::vector<std::string> lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Load asset (card01.png):\t\tOK"), lines.end());
    EXPECT_TRUE(rt.messageBoxes.empty());
}

TEST_F(AssetLoadingTest, FatalStopsNameTheEntry) {
    // The ways to stop: an entry one byte larger than its buffer, for a picture and for the music;
    // a screen-sized picture that does not decode, which is fatal where a small one is not; music
    // bytes that are no Ogg; and a missing entry.
    const struct {
        const char* entry;
        std::vector<std::uint8_t> data;
        const char* logged;
        bool removed;
    } cases[] = {
        {"back.png", std::vector<std::uint8_t>(kPictureBuffer + 1, 7), "Load asset (back.png):\t\tFAILED",
         false},
        {"logo qgs.png", {9, 9, 9}, "Load asset (logo qgs.png):\t\tFAILED", false},
        {"music.ogg", std::vector<std::uint8_t>(kMusicBuffer + 1, 'O'), "Load asset (music.ogg):\t\tFAILED",
         false},
        {"music.ogg", {'n', 'o', 't'}, "Load asset (music.ogg):\t\tFAILED", false},
        {"card07.png", {}, "Load asset (card07.png):\t\tFAILED", true},
    };
    for (const auto& c : cases) {
        // GoogleTest runs these once for the whole test, so each case calls them by hand to get a
        // new folder, log and set of entries. The last case is cleaned up by GoogleTest's own
        // TearDown.
        TearDown();
        SetUp();
        // Clears the message boxes and the release count of the case before, without breaking the
        // reference held by ctx.
        rt = HeadlessRuntime{};
        if (c.removed) {
            // Letter case counts: "Card07.png" is not "card07.png".
            for (auto& entry : entries)
                if (entry.first == c.entry) entry.first = "Card07.png";
        } else {
            Replace(c.entry, c.data);
        }
        Write();
        EXPECT_FALSE(OpenScreenAndLoad()) << c.entry;
        const std::vector<std::string> lines = LogLines();
        ASSERT_FALSE(lines.empty());
        // The failed entry is the last line, which shows that nothing more was loaded after it.
        EXPECT_EQ(lines.back(), c.logged);
        // The player is told once, and then screen, window and runtime are let go, the release
        // happening exactly once.
        ASSERT_EQ(rt.messageBoxes.size(), 1u) << c.entry;
        EXPECT_EQ(rt.messageBoxes[0].caption, "Tinselkin::Error");
        EXPECT_FALSE(rt.screenOpen);
        EXPECT_FALSE(rt.windowOpen);
        EXPECT_EQ(rt.releases, 1);
    }
}

// The music read ahead is what loads: it needs the archive no more, and music bytes that do not
// play, or none, stop the game as a music entry that will not load does.
TEST_F(AssetLoadingTest, MusicReadAheadIsTheMusicLoaded) {
    EXPECT_TRUE(MusicAhead(ctx.paths.gameDir).Take().empty()) << "no archive yet";
    Write();
    std::vector<std::uint8_t> music = MusicAhead(ctx.paths.gameDir).Take();
    // Makes sure there are four bytes before memcmp reads them.
    ASSERT_GE(music.size(), 4u);
    EXPECT_EQ(std::memcmp(music.data(), "OggS", 4), 0);
    // With the archive gone, the music can come from nowhere but the bytes handed over.
    fs::remove(dir / kDataArchive);
    EXPECT_TRUE(LoadMusic(ctx, std::move(music)));
    EXPECT_EQ(LogLines().back(), "Load asset (music.ogg):\t\tOK");

    // LogLines has closed the log, so a new one is opened for the second attempt.
    ASSERT_TRUE(CreateLogFile(ctx.log, (dir / "log.txt").string(), "Tinselkin"));
    EnableLogging(ctx.log);
    EXPECT_FALSE(LoadMusic(ctx, {'n', 'o', 't', ' ', 'o', 'g', 'g'}));
    EXPECT_EQ(LogLines().back(), "Load asset (music.ogg):\t\tFAILED");
}

TEST_F(AssetLoadingTest, MissingArchiveNamesTheMusicThenNothing) {
    EXPECT_FALSE(LoadMusic(ctx));
    EXPECT_EQ(LogLines().back(), "Load asset (music.ogg):\t\tFAILED");

    // A second runtime and context, so that LoadPictures is seen on its own, without the music
    // failure before it.
    HeadlessRuntime other;
    GameContext pictures{other};
    pictures.paths.gameDir = ctx.paths.gameDir;
    ASSERT_TRUE(CreateLogFile(pictures.log, (dir / "log2.txt").string(), "Tinselkin"));
    EnableLogging(pictures.log);
    // The screen is opened so that the last check can show it being closed by the failure.
    ASSERT_TRUE(other.OpenFullScreen(320, 180, "t"));
    EXPECT_FALSE(LoadPictures(pictures));
    CloseLogFile(pictures.log);
    std::ifstream in(dir / "log2.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The whole file is compared, CR LF included. With no archive to open, the failure is logged
    // with an empty name, not with that of the first picture, and nothing follows it.
    EXPECT_EQ(text.str(), "Tinselkin\r\nLoad asset ():\t\tFAILED\r\n");
    EXPECT_FALSE(other.screenOpen);
}

}  // namespace
}  // namespace tk
