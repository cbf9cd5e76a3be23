/*
 * Answers "--help" and "--version" from text compiled in, touching no file, screen or game state.
 * An empty string doubles as "no question asked", so neither answer may be empty.
 */
#include "app/command_line.h"

#include "core/build_info.h"

namespace tk {

namespace {

// Written out by hand: the keys repeat what ReadKeys and HandleWindowEvent do, and the folder
// repeats kUserSubPath, so a change to either must be made here too.
constexpr const char* kHelp =
    "Usage: tinselkin [/LOG]\n"
    "       tinselkin --help | --version\n"
    "\n"
    "A winter-holiday memory card game: turn two cards at a time on an 8 x 6 board\n"
    "of 24 picture pairs and find every pair.\n"
    "\n"
    "  /LOG       write a diagnostic log of the start-up (letter case counts)\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "\n"
    "Keys: Escape goes back to the main menu and quits from there, Space skips a\n"
    "splash, S saves a screenshot, M turns the music and effects on or off; the\n"
    "right mouse button goes from the board to the main menu. The arrows, Tab and\n"
    "Return move the focus ring and act on what it is round; a gamepad's D-pad\n"
    "and A, B and Start do the same.\n"
    "\n"
    "Settings, screenshots and logs go to the folder\n"
    "  $XDG_DATA_HOME/Quillmoth game studio/Tinselkin/\n"
    "($XDG_DATA_HOME is ~/.local/share when not set), or beside the game's data\n"
    "when a Tinselkin.prefs stands there. The manual page tinselkin(6) says more.\n";

}  // namespace

std::string InformationText(const std::vector<std::string>& arguments) {
    // front() on an empty vector is undefined, so this must come before the comparisons.
    if (arguments.empty()) return "";
    // The match is whole and case-sensitive: "--Help" gets the empty answer.
    if (arguments.front() == "--help") return kHelp;
    if (arguments.front() == "--version")
        return std::string(kProductName) + " " + kProductVersion + "\n" + kStudioName + " (" +
               kStudioWebAddress + ")\n";
    return "";
}

}  // namespace tk
