// Fixed facts about this build of the game.
#pragma once

namespace tk {

constexpr const char* kProductName = "Tinselkin";
constexpr const char* kProductVersion = "1.0.0.3";
constexpr const char* kStudioName = "Marrowbeck Interactive";
// The year of the copyright notice on the credits.
constexpr const char* kCopyrightYear = "2026";
// Shown in the window title and on the credits.
constexpr const char* kStudioWebAddress = "www.marrowbeck.example";

}  // namespace tk
