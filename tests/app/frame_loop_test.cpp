/*
 * Drives the game loop against a headless runtime and checks what a pass does to the game state,
 * the music, the window and the list of draws. The fixture opens a small screen, creates sprites,
 * loads the music and then begins the loop, so a test starts in the studio splash with the music
 * playing. Tests set a state or queue input, run a pass and read back what the runtime recorded.
 * RunPass returns true while the game goes on and false once the quit sequence has run. Derived
 * fixtures change the screen mode or add a scratch folder for screenshots.
 */
#include "app/frame_loop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <utility>

#include "core/sprite_slot.h"
#include "platform/headless_runtime.h"
#include "platform/png_codec.h"
#include "support/scratch_dir.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 64;
constexpr int kH = 36;

class FrameLoopTest : public ::testing::Test {
protected:
    HeadlessRuntime rt;
    // Built from rt, so rt has to be declared first: members are constructed in order of
    // declaration and destroyed in reverse.
    GameContext ctx{rt};
    // Raised by the hook that Start installs. Quit tests compare it with 1, which catches both a
    // skipped and a repeated save.
    int preferencesSaved = 0;

    // Borderless unless a derived fixture overrides this. A test may also change
    // ctx.current.gameScreen afterwards, which alters what the loop reads but reopens nothing.
    void SetUp() override { Start(kBorderless); }

    // Everything the loop uses has to be in place before BeginLoop, which starts the music at once
    // and, except in full screen, shows the window. A failed ASSERT_TRUE returns from here and,
    // being fatal within SetUp, also keeps gtest from running the test body.
    void Start(int gameScreen) {
        ctx.current.gameScreen = gameScreen;
        ctx.screenWidth = kW;
        ctx.screenHeight = kH;
        if (gameScreen == kFullScreen) {
            ASSERT_TRUE(rt.OpenFullScreen(kW, kH, "t"));
        } else {
            // The window and the screen inside it are opened in two steps, where full screen takes
            // one. The last argument is true for borderless alone.
            ASSERT_TRUE(rt.OpenWindow(kW, kH, "t", gameScreen == kBorderless));
            ASSERT_TRUE(rt.OpenWindowScreen());
        }
        // Each picture has its own colour, so a pixel read back from a screenshot tells which one
        // was showing: 10, 20, 30 is the background.
        Fill(kSlotBackground, 10, 20, 30);
        Fill(kSlotTitleLogo, 200, 0, 0);
        Fill(kSlotStudioLogo, 0, 200, 0);
        ASSERT_TRUE(rt.CreateSprite(kSlotPointer, BlankImage(4, 4, 255, 255, 255), true));
        ASSERT_TRUE(rt.LoadSound(kMusicSound, {'O', 'g', 'g', 'S', 0}));
        ctx.savePreferences = [this](GameContext&) { ++preferencesSaved; };
        BeginLoop(ctx);
    }

    // Returns void because ASSERT_TRUE needs that. A failure leaves this helper alone, so Start
    // still runs on to its end.
    void Fill(int slot, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        ASSERT_TRUE(rt.CreateSprite(slot, BlankImage(kW, kH, r, g, b), false));
    }

    // The first sprite drawn in a pass tells which screen it showed.
    int PassShowing() {
        // The list holds the draws since it was last cleared; without this, front() could still be
        // a sprite from an earlier pass. A pass that draws nothing gives -1, which matches none of
        // the slots compared.
        rt.ClearDraws();
        EXPECT_TRUE(RunPass(ctx));
        return rt.draws.empty() ? -1 : rt.draws.front().slot;
    }

    // Queues the key before the pass, since the loop polls the keyboard while the pass runs. The
    // result is RunPass's own, false when the key ended the game.
    bool PassWithKey(ScanCode key) {
        rt.PressKey(key);
        return RunPass(ctx);
    }

    SoundStatus Music() { return rt.GetSoundStatus(kMusicSound); }
};

TEST_F(FrameLoopTest, StartOfLoopCapsFrameRateShowsWindowAndStartsMusic) {
    EXPECT_EQ(rt.frameRateCap, 60);
    EXPECT_TRUE(rt.windowShown);
    EXPECT_TRUE(rt.windowActivated);
    EXPECT_EQ(Music(), SoundStatus::Playing);

    // A second runtime is needed because SetUp has already started the fixture's music. With the
    // setting at 0, BeginLoop has to leave the loaded sound stopped.
    HeadlessRuntime quiet;
    GameContext silent{quiet};
    silent.current.music = 0;
    ASSERT_TRUE(quiet.LoadSound(kMusicSound, {'O', 'g', 'g', 'S'}));
    BeginLoop(silent);
    EXPECT_EQ(quiet.GetSoundStatus(kMusicSound), SoundStatus::Stopped);
}

TEST_F(FrameLoopTest, SplashesShow101And100FramesThenMainMenu) {
    int studio = 0, title = 0;
    // The pass that ends one count is carried over in shown as the first of the next, so no pass
    // is lost between the loops: 101 studio passes, 100 title passes, then one that shows the
    // background.
    int shown = PassShowing();
    for (; shown == kSlotStudioLogo; shown = PassShowing()) ++studio;
    for (; shown == kSlotTitleLogo; shown = PassShowing()) ++title;
    EXPECT_EQ(studio, 101);
    EXPECT_EQ(title, 100);
    EXPECT_EQ(shown, kSlotBackground);
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    // Leaving the last splash also puts the counter back to 0.
    EXPECT_EQ(ctx.loop.frameCounter, 0);
}

// A splash's screen-sized logo is let go once its splash is over, whether it ran out or was
// skipped. (A reopened screen loads them anew and lets them go at once: the settings' tests.)
TEST_F(FrameLoopTest, ASplashLogoGoesWhenItsSplashIsOver) {
    // Reads both logos at once, studio first, so one comparison also shows that ending one splash
    // leaves the other's logo alone.
    const auto held = [this] {
        return std::pair{rt.SpriteExists(kSlotStudioLogo), rt.SpriteExists(kSlotTitleLogo)};
    };
    ASSERT_EQ(PassShowing(), kSlotStudioLogo);
    EXPECT_EQ(held(), std::pair(true, true));
    while (ctx.loop.state == GameState::StudioSplash) ASSERT_TRUE(RunPass(ctx));
    // The studio logo goes in the very pass that changes the state, before the title splash has
    // drawn anything. This is the case where the splash ran out; the key below covers the skipped
    // one.
    EXPECT_EQ(held(), std::pair(false, true));
    ASSERT_EQ(PassShowing(), kSlotTitleLogo);
    ASSERT_TRUE(PassWithKey(ScanCode::Space));
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    EXPECT_EQ(held(), std::pair(false, false));
    EXPECT_EQ(PassShowing(), kSlotBackground);
    // One more pass in the menu shows that nothing brings the logos back.
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(held(), std::pair(false, false));
}

// One row of the key table: the state a key is pressed in, the state it should lead to, and
// whether it ends the game. When quits is true, the test does not compare the state with to.
struct KeyCase {
    GameState from;
    ScanCode key;
    GameState to;
    bool quits;
};

class GlobalKeyTest : public FrameLoopTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(GlobalKeyTest, EscapeAndSpaceInEveryState) {
    const KeyCase c = GetParam();
    ctx.loop.state = c.from;
    // Any value but 0 would do; it lets the check below tell a counter that was reset from one
    // that was never touched.
    ctx.loop.frameCounter = 7;
    const bool goesOn = PassWithKey(c.key);
    EXPECT_EQ(goesOn, !c.quits);
    EXPECT_EQ(ctx.loop.quitRequested, c.quits);
    if (!c.quits) {
        EXPECT_EQ(ctx.loop.state, c.to);
    }
    // Relies on the enum's order, with the two splashes at the bottom. Both keys leave either
    // splash, so the counter has to be 0 in all four of those rows.
    if (c.from <= GameState::TitleSplash) {
        EXPECT_EQ(ctx.loop.frameCounter, 0);
    }
}

// Nine states with two keys make 18 rows. Escape goes one splash onward, quits from the main menu
// and otherwise returns to it; Space skips a splash and does nothing elsewhere. A new state needs
// a row for each key.
INSTANTIATE_TEST_SUITE_P(
    AllStates, GlobalKeyTest,
    ::testing::Values(KeyCase{GameState::StudioSplash, ScanCode::Escape, GameState::TitleSplash, false},
                      KeyCase{GameState::TitleSplash, ScanCode::Escape, GameState::MainMenu, false},
                      KeyCase{GameState::Playing, ScanCode::Escape, GameState::MainMenu, false},
                      KeyCase{GameState::MainMenu, ScanCode::Escape, GameState::MainMenu, true},
                      KeyCase{GameState::NewGamePrompt, ScanCode::Escape, GameState::MainMenu, false},
                      KeyCase{GameState::Settings, ScanCode::Escape, GameState::MainMenu, false},
                      KeyCase{GameState::Credits, ScanCode::Escape, GameState::MainMenu, false},
                      KeyCase{GameState::QuitPrompt, ScanCode::Escape, GameState::MainMenu, false},
                      KeyCase{GameState::WellDone, ScanCode::Escape, GameState::MainMenu, false},
                      KeyCase{GameState::StudioSplash, ScanCode::Space, GameState::TitleSplash, false},
                      KeyCase{GameState::TitleSplash, ScanCode::Space, GameState::MainMenu, false},
                      KeyCase{GameState::Playing, ScanCode::Space, GameState::Playing, false},
                      KeyCase{GameState::MainMenu, ScanCode::Space, GameState::MainMenu, false},
                      KeyCase{GameState::NewGamePrompt, ScanCode::Space, GameState::NewGamePrompt, false},
                      KeyCase{GameState::Settings, ScanCode::Space, GameState::Settings, false},
                      KeyCase{GameState::Credits, ScanCode::Space, GameState::Credits, false},
                      KeyCase{GameState::QuitPrompt, ScanCode::Space, GameState::QuitPrompt, false},
                      KeyCase{GameState::WellDone, ScanCode::Space, GameState::WellDone, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
        // Gtest needs unique names of plain letters and digits, so the state's number is used: a
        // state with value 3 gives EscapeInState3 and SpaceInState3.
        return std::string(info.param.key == ScanCode::Escape ? "Escape" : "Space") + "InState" +
               std::to_string(static_cast<int>(info.param.from));
    });

TEST_F(FrameLoopTest, KeyIsReadOncePerRelease) {
    rt.PressKey(ScanCode::Space);
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(ctx.loop.state, GameState::TitleSplash);
    // No key is pressed for this pass. If the first press still counted, it would skip the title
    // splash as well and land in the main menu.
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(ctx.loop.state, GameState::TitleSplash);
}

TEST_F(FrameLoopTest, RightClickOpensMainMenuOnlyFromTheBoard) {
    // Walks the enum by number, so it needs values without gaps and WellDone as the last one. A
    // state added after it would not be tested here.
    for (int s = 0; s <= static_cast<int>(GameState::WellDone); ++s) {
        const GameState state = static_cast<GameState>(s);
        // Set again on each round, because the click on the board has moved the loop to the main
        // menu.
        ctx.loop.state = state;
        rt.QueueEventAt(WindowEventType::RightClick, 5, 5);
        ASSERT_TRUE(RunPass(ctx));
        EXPECT_EQ(ctx.loop.state, state == GameState::Playing ? GameState::MainMenu : state) << s;
    }
}

TEST_F(FrameLoopTest, LeftClickLeavesWellDoneForMainMenu) {
    ctx.loop.state = GameState::WellDone;
    rt.QueueEventAt(WindowEventType::LeftClick, 3, 4);
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    EXPECT_TRUE(rt.sleeps.empty());  // only a held button in full screen needs the pause
}

TEST_F(FrameLoopTest, MTogglesMusicExceptInSettings) {
    ctx.loop.state = GameState::MainMenu;
    PassWithKey(ScanCode::M);
    EXPECT_EQ(ctx.current.music, 0);
    EXPECT_EQ(Music(), SoundStatus::Stopped);

    PassWithKey(ScanCode::M);
    EXPECT_EQ(ctx.current.music, 1);
    EXPECT_EQ(Music(), SoundStatus::Playing);
    // BeginLoop made the first start and switching the music back on the second; resuming a paused
    // sound would have left the count at 1.
    EXPECT_EQ(rt.Sound(kMusicSound).timesStarted, 2);  // from the beginning again

    ctx.loop.state = GameState::Settings;
    PassWithKey(ScanCode::M);
    EXPECT_EQ(ctx.current.music, 1);
    EXPECT_EQ(Music(), SoundStatus::Playing);
}

TEST_F(FrameLoopTest, InactivePassDrawsNothingRunsNoTimerAndPausesMusic) {
    // The key is queued while the screen is inactive, so this pass must leave it unread. The
    // active pass further down then finds it and skips the splash.
    rt.screenActive = false;
    rt.PressKey(ScanCode::Space);
    const int flipsBefore = rt.flips;
    rt.ClearDraws();
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_TRUE(rt.draws.empty());
    EXPECT_EQ(ctx.loop.frameCounter, 0);
    EXPECT_EQ(ctx.loop.state, GameState::StudioSplash);
    EXPECT_EQ(rt.keyboardPolls, 0);
    // An inactive pass flips twice and sleeps once for 100, although it draws nothing. The
    // difference is taken so that flips made before the pass do not count.
    EXPECT_EQ(rt.flips - flipsBefore, 2);
    EXPECT_EQ(rt.sleeps, std::vector<int>{100});
    EXPECT_EQ(Music(), SoundStatus::Paused);

    // In a window, activation resumes the music; the key waits for an active pass.
    rt.screenActive = true;
    rt.QueueEvent(WindowEventType::WindowActivated);
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(Music(), SoundStatus::Playing);
    EXPECT_EQ(ctx.loop.state, GameState::TitleSplash);
}

TEST_F(FrameLoopTest, WindowEventsPauseAndResumeMusic) {
    // One window event in one screen mode, with the music's status before and after. The last
    // field tells whether the loop itself should minimise the window in answer.
    struct Case {
        int gameScreen;
        WindowEventType event;
        SoundStatus before;
        SoundStatus after;
        bool minimises;
    };
    // Minimising pauses the music in a window but not in borderless; losing activation does the
    // reverse and also minimises. Restoring and activating resume paused music, while stopped
    // music stays stopped, as the last row shows.
    const Case cases[] = {
        {kWindowed, WindowEventType::WindowMinimized, SoundStatus::Playing, SoundStatus::Paused, false},
        {kBorderless, WindowEventType::WindowMinimized, SoundStatus::Playing, SoundStatus::Playing, false},
        {kWindowed, WindowEventType::WindowRestored, SoundStatus::Paused, SoundStatus::Playing, false},
        {kWindowed, WindowEventType::WindowActivated, SoundStatus::Paused, SoundStatus::Playing, false},
        {kBorderless, WindowEventType::WindowActivated, SoundStatus::Paused, SoundStatus::Playing, false},
        {kWindowed, WindowEventType::WindowDeactivated, SoundStatus::Playing, SoundStatus::Playing, false},
        {kBorderless, WindowEventType::WindowDeactivated, SoundStatus::Playing, SoundStatus::Paused, true},
        {kBorderless, WindowEventType::WindowRestored, SoundStatus::Stopped, SoundStatus::Stopped, false},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so mode, window flag and sound are all set anew. Playing
        // comes first, because a sound has to be running before it can be paused or stopped.
        ctx.current.gameScreen = c.gameScreen;
        rt.windowMinimized = false;
        rt.PlaySoundLooped(kMusicSound);
        if (c.before == SoundStatus::Paused) rt.PauseSound(kMusicSound);
        if (c.before == SoundStatus::Stopped) rt.StopSound(kMusicSound);
        rt.QueueEvent(c.event);
        ASSERT_TRUE(RunPass(ctx));
        EXPECT_EQ(Music(), c.after) << static_cast<int>(c.event) << " in " << c.gameScreen;
        EXPECT_EQ(rt.windowMinimized, c.minimises) << static_cast<int>(c.event) << " in " << c.gameScreen;
    }
}

TEST_F(FrameLoopTest, FirstDeactivationAfterReopeningDoesNotMinimise) {
    // The flag covers a single deactivation: the first one clears it and leaves the window up, and
    // the second, with the flag gone, minimises as usual.
    ctx.loop.screenReopened = true;
    rt.QueueEvent(WindowEventType::WindowDeactivated);
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_FALSE(rt.windowMinimized);
    EXPECT_FALSE(ctx.loop.screenReopened);
    rt.QueueEvent(WindowEventType::WindowDeactivated);
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_TRUE(rt.windowMinimized);
}

// A flip presents only what was drawn since the last one, so in the background, where nothing
// is drawn, only showing the last frame again repairs an uncovered window.
TEST_F(FrameLoopTest, RepaintRequestShowsTheLastFrameAgainAlsoInTheBackground) {
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active ? "active" : "in the background");
        rt.screenActive = active;
        const int flips = rt.flips, repaints = rt.repaints;
        rt.ClearDraws();
        rt.QueueEvent(WindowEventType::RepaintRequest);
        ASSERT_TRUE(RunPass(ctx));
        EXPECT_EQ(rt.repaints - repaints, 1);
        EXPECT_EQ(rt.flips - flips, active ? 1 : 2);  // the pass's own, no extra one
        EXPECT_EQ(rt.draws.empty(), !active);
    }
    // No request, no repaint.
    const int repaints = rt.repaints;
    // The loop above ended with the screen inactive, so this pass also runs in the background.
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(rt.repaints, repaints);
}

TEST_F(FrameLoopTest, CloseRequestQuitsThroughTheQuitSequence) {
    rt.QueueEvent(WindowEventType::CloseRequest);
    EXPECT_FALSE(RunPass(ctx));
    EXPECT_EQ(preferencesSaved, 1);
    // The fade goes down in ten steps of 10 and ends at 10, not 0; stopping the sound afterwards
    // brings the silence.
    EXPECT_EQ(rt.volumeHistory, (std::vector<int>{100, 90, 80, 70, 60, 50, 40, 30, 20, 10}));
    EXPECT_EQ(Music(), SoundStatus::Stopped);
    EXPECT_EQ(rt.releases, 1);
    EXPECT_FALSE(rt.windowOpen);
}

TEST_F(FrameLoopTest, QuitWithMusicOffOrPausedSkipsTheFade) {
    // Each round builds its own runtime and context, since quitting releases the runtime. With the
    // setting at 0 the music never starts; in the other round it starts and is then paused.
    for (const bool paused : {false, true}) {
        HeadlessRuntime other;
        GameContext quiet{other};
        int saved = 0;
        quiet.savePreferences = [&saved](GameContext&) { ++saved; };
        ASSERT_TRUE(other.LoadSound(kMusicSound, {'O', 'g', 'g', 'S'}));
        quiet.current.music = paused ? 1 : 0;
        BeginLoop(quiet);
        if (paused) other.PauseSound(kMusicSound);
        quiet.loop.state = GameState::MainMenu;
        // Escape in the main menu quits, so this reaches the quit sequence without a window event.
        other.PressKey(ScanCode::Escape);
        EXPECT_FALSE(RunPass(quiet));
        EXPECT_EQ(saved, 1);
        EXPECT_TRUE(other.volumeHistory.empty());
        EXPECT_EQ(other.releases, 1);
    }
}

// The same loop in full screen, where the pointer is a sprite the game draws and the mouse is
// polled instead of arriving as events.
class FullScreenLoopTest : public FrameLoopTest {
protected:
    void SetUp() override { Start(kFullScreen); }
};

TEST_F(FullScreenLoopTest, ReadsNoWindowEventsAndDrawsThePointer) {
    EXPECT_FALSE(rt.windowShown);

    // Splash: no pointer yet. A queued close is never read in full screen.
    rt.QueueEvent(WindowEventType::CloseRequest);
    rt.SetMouse(10, 12, false, false);
    ASSERT_TRUE(RunPass(ctx));
    for (const DrawCall& d : rt.draws) EXPECT_NE(d.slot, kSlotPointer);

    ctx.loop.state = GameState::Playing;
    rt.ClearDraws();
    rt.SetMouse(10, 12, false, true);  // right button held over the board
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    ASSERT_FALSE(rt.draws.empty());
    // The pointer has to be the last draw, or a menu or card would cover it. It appears in the
    // same pass in which the held button opens the menu.
    const DrawCall pointer = rt.draws.back();
    EXPECT_EQ(pointer.slot, kSlotPointer);
    EXPECT_EQ(pointer.x, 10);
    EXPECT_EQ(pointer.y, 12);
    EXPECT_TRUE(pointer.blended);
    EXPECT_EQ(pointer.opacity, 255);
    // One poll for each of the two passes so far, the splash included, although the splash draws
    // no pointer.
    EXPECT_EQ(rt.mousePolls, 2);

    ctx.loop.state = GameState::WellDone;
    rt.SetMouse(10, 12, true, false);  // held left button
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(ctx.loop.state, GameState::MainMenu);
    // This is the whole record of sleeps, so the held right button earlier caused none and the
    // held left button exactly one.
    EXPECT_EQ(rt.sleeps, std::vector<int>{100});
    EXPECT_FALSE(ctx.loop.quitRequested);
}

TEST_F(FullScreenLoopTest, ResumesMusicWhenActiveAgain) {
    rt.screenActive = false;
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(Music(), SoundStatus::Paused);
    // No window event is queued here: in full screen the return of activity alone has to resume
    // the music.
    rt.screenActive = true;
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(Music(), SoundStatus::Playing);
}

// The system asking the game to end (SIGTERM, SIGINT, SIGHUP) runs the quit sequence in every
// screen mode, whether the screen is active or in the background; full screen reads no window
// events, so it must not depend on them.
using ScreenAndActivity = std::tuple<int, bool>;  // the game screen, and whether it is active

class QuitSignalLoopTest : public FrameLoopTest, public ::testing::WithParamInterface<ScreenAndActivity> {
protected:
    void SetUp() override { Start(std::get<0>(GetParam())); }
};

TEST_P(QuitSignalLoopTest, EndsThroughTheQuitSequence) {
    rt.screenActive = std::get<1>(GetParam());
    ctx.loop.state = GameState::Playing;
    // A pass without the signal shows that nothing is saved early. In the background cases it also
    // pauses the music, which is why no fade is expected below.
    ASSERT_TRUE(RunPass(ctx));
    EXPECT_EQ(preferencesSaved, 0);

    rt.quitSignal = true;
    EXPECT_FALSE(RunPass(ctx));
    EXPECT_EQ(preferencesSaved, 1);
    EXPECT_EQ(rt.releases, 1);
    EXPECT_FALSE(rt.screenOpen);
    // Music still playing fades out; music an inactive pass paused just stops.
    if (rt.screenActive)
        EXPECT_EQ(rt.volumeHistory, (std::vector<int>{100, 90, 80, 70, 60, 50, 40, 30, 20, 10}));
    else
        EXPECT_TRUE(rt.volumeHistory.empty());
    EXPECT_EQ(Music(), SoundStatus::Stopped);
}

std::string ScreenAndActivityName(const ::testing::TestParamInfo<ScreenAndActivity>& info) {
    // The game screen's value is the index, so the names have to stand in the order of those
    // values, starting from 0.
    static const char* const kNames[] = {"FullScreen", "Windowed", "Borderless"};
    return std::string(kNames[std::get<0>(info.param)]) +
           (std::get<1>(info.param) ? "Active" : "InTheBackground");
}

// Three screens, each active and in the background, make six runs.
INSTANTIATE_TEST_SUITE_P(EveryScreen, QuitSignalLoopTest,
                         ::testing::Combine(::testing::Values(kFullScreen, kWindowed, kBorderless),
                                            ::testing::Bool()),
                         ScreenAndActivityName);

TEST(ScreenshotPathTest, DayMonthYearHoursMinutesSeconds) {
    // Day, month and time are padded to two digits, so 5 minutes and 9 seconds give 05-09. The
    // folder is put in front as it stands and must bring its own separator; an empty one leaves
    // the bare name.
    EXPECT_EQ(ScreenshotPath("/saves/", DateTime{2017, 12, 24, 18, 5, 9}),
              "/saves/Tinselkin 24-12-2017 18-05-09.png");
    EXPECT_EQ(ScreenshotPath("", DateTime{2026, 1, 2, 3, 4, 5}), "Tinselkin 02-01-2026 03-04-05.png");
}

class ScreenshotTest : public FrameLoopTest {
protected:
    fs::path dir;

    void SetUp() override {
        FrameLoopTest::SetUp();
        dir = testing::FreshTestDir("tk-shots");
        // The separator is added here because ScreenshotPath does not insert one.
        ctx.paths.saveTo = dir.string() + "/";
    }
    void TearDown() override { fs::remove_all(dir); }

    // Lists the folder itself without descending into others. The order is unspecified, so tests
    // compare it only when a single entry is expected.
    std::vector<fs::path> Files() {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir)) files.push_back(entry.path());
        return files;
    }

    static Image Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        return DecodePng(bytes);
    }
};

TEST_F(ScreenshotTest, SecondShotInTheSameSecondReplacesTheFirst) {
    ASSERT_TRUE(PassWithKey(ScanCode::S));  // the studio logo, green
    std::vector<fs::path> files = Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "Tinselkin 24-12-2017 18-05-09.png");

    ctx.loop.state = GameState::MainMenu;  // now the background
    ASSERT_TRUE(PassWithKey(ScanCode::S));
    files = Files();
    ASSERT_EQ(files.size(), 1u);
    // The corner pixel decides which shot was kept: 10, 20, 30 is the background, while the first
    // shot would give 0, 200, 0.
    const Image shot = Read(files[0]);
    ASSERT_EQ(shot.width, kW);
    ASSERT_EQ(shot.height, kH);
    EXPECT_EQ(shot.rgba[0], 10);
    EXPECT_EQ(shot.rgba[1], 20);
    EXPECT_EQ(shot.rgba[2], 30);
}

TEST_F(ScreenshotTest, FailedShotIsLoggedAndTheGameRunsOn) {
    const fs::path logPath = dir / "game.log";
    ASSERT_TRUE(CreateLogFile(ctx.log, logPath.string(), "Tinselkin"));
    EnableLogging(ctx.log);
    // The copy of the screen fails here while the folder is good. Below, the copy works but the
    // folder does not exist, so both causes have to give the same log line.
    rt.failScreenCopy = true;
    ASSERT_TRUE(PassWithKey(ScanCode::S));
    rt.failScreenCopy = false;
    // Appending an empty part ends the path with a separator, which the screenshot's name needs in
    // front of it.
    ctx.paths.saveTo = (dir / "missing" / "").string();
    ASSERT_TRUE(PassWithKey(ScanCode::S));
    ASSERT_TRUE(PassWithKey(ScanCode::S) && RunPass(ctx));
    // Closed before reading, so that all the text has reached the disk. The stream below is binary
    // to keep the \r\n endings as written.
    CloseLogFile(ctx.log);

    std::ifstream in(logPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(),
              "Tinselkin\r\nSaving screenshot:\t\tFAILED\r\nSaving screenshot:\t\tFAILED\r\n"
              "Saving screenshot:\t\tFAILED\r\n");
    // Only the log is left, so a failed shot leaves no empty or half-written picture behind.
    EXPECT_EQ(Files(), std::vector<fs::path>{logPath});
}

}  // namespace
}  // namespace tk
