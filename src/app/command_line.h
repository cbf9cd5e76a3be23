// The command line's questions about the game itself, answered without starting it.
#pragma once

#include <string>
#include <vector>

namespace tk {

// The text "--help" or "--version" asks for, as the first argument (as /LOG counts only there);
// "" for any other command line, which starts the game.
std::string InformationText(const std::vector<std::string>& arguments);

}  // namespace tk
