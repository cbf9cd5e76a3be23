// Everything one run of the game knows, gathered in one place and passed by reference. Each
// member is owned by the module that defines its type; nothing here is global.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/card_board.h"
#include "core/game_result.h"
#include "core/game_state.h"
#include "core/match.h"
#include "core/menu_hit_table.h"
#include "core/settings.h"
#include "core/snowfall.h"
#include "core/sound_effects.h"
#include "platform/diagnostic_log.h"
#include "platform/random.h"
#include "platform/runtime.h"
#include "platform/text_render.h"

namespace tk {

struct Paths {
    std::string
        gameDir;  // the executable's directory, or an installation's data folder; each path ends with "/"
    std::string userDir;
    std::string saveTo;  // where preferences, the log and screenshots are written
};

// Where the keys and a pad act: a place on the board, or an item of a menu screen.
struct FocusState {
    bool shown = false;                          // from the first focus key until the mouse moves
    GameState screen = GameState::StudioSplash;  // the screen `item` was chosen on
    int item = 0;                                // the screen's focus items, in reading order
    CellRef place;                               // kept while the menus are shown over the board
};

struct GameContext {
    explicit GameContext(Runtime& runtime) : rt(runtime) {}

    Runtime& rt;
    Random random;
    LoopState loop;
    Settings current;  // the settings in force
    Settings pending;  // the settings screen's working copy
    Paths paths;
    DiagnosticLog log;
    std::unordered_map<std::string, std::string> texts;  // the current language, by key
    std::vector<LanguageInfo> languages;                 // every language the game found
    std::vector<std::string> screenModes;                // window sizes offered, as "1280x720"
    std::vector<CardSetChoice> cardSets;                 // the players' sets a board can be dealt from
    std::map<int, Image> pictures;                       // numbered pictures that are not sprites
    Board board;
    std::vector<Image> photoFaces;  // the faces made from the player's card set for this deal
    // The set this deal's photo faces came from (the settings may name another by now), and the
    // picture each face was made from, in the faces' order; empty with the game's own faces.
    std::string photoFaceSet;
    std::vector<std::string> photoFaceFiles;
    Match match;  // who plays the board, and whose turn it is
    Snowfall snow;
    MenuHitTable hits{};
    std::array<Font, 4> fonts;  // menu items, options, credits, buttons
    int screenWidth = 0;
    int screenHeight = 0;
    FocusState focus;
    bool actingOnKey = false;  // a click made by Return or a pad's A, which never waits
    EffectCues cues;           // played, or dropped with the music off, at the end of the pass
    BestRecords best;          // each board's fewest moves and shortest time of any won solo game
    GameResult result;         // the game last won, as the well-done screen shows it

    // Writes the preferences file at an orderly quit; start-up sets it.
    std::function<void(GameContext&)> savePreferences;
    // Writes ctx.best to its file when a game beat it; start-up sets it.
    std::function<void(GameContext&)> saveBestResults;
    // At a win, before it counts: reads the best results' file again into ctx.best, keeping the
    // better of each record, for another copy of the game may have done better since start-up;
    // start-up sets it.
    std::function<void(GameContext&)> readBestResults;
    // Keeps the game in progress in its file for a later start (or removes the file when nothing
    // is worth keeping), and removes it when the game was won or a new one dealt; start-up sets
    // them.
    std::function<void(GameContext&)> keepGame;
    std::function<void(GameContext&)> forgetKeptGame;
};

// The current language's text for a key; empty when the language has none.
inline std::string Text(const GameContext& ctx, const std::string& key) {
    auto it = ctx.texts.find(key);
    return it == ctx.texts.end() ? std::string() : it->second;
}

// Window and borderless modes read the window's events; full screen polls the mouse.
inline bool InWindowMode(const GameContext& ctx) {
    return ctx.current.gameScreen == kWindowed || ctx.current.gameScreen == kBorderless;
}

// After a click that did something: full screen sees a held button in every frame, so a short
// wait there keeps one press one click. A key is one press already.
inline void WaitInFullScreen(GameContext& ctx) {
    if (!InWindowMode(ctx) && !ctx.actingOnKey) ctx.rt.Sleep(kHeldClickSleepMs);
}

}  // namespace tk
