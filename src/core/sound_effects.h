// The game's short sounds: which moves make one, and the cues a pass collects so each effect
// starts once at the end of it, however many times the pass asked for it.
#pragma once

#include <cstdint>

namespace tk {

// Each effect is the runtime's effect slot of the same number.
enum class Effect : int {
    CardTurn = 0,
    PairFound = 1,
    PairTurnedBack = 2,
    GameWon = 3,
    MenuChoice = 4,
    TurnPasses = 5,  // a game of several players: the next one's turn
};
constexpr int kEffectCount = 6;

// The effects asked for since the pass began, one bit each.
struct EffectCues {
    std::uint32_t pending = 0;

    void Cue(Effect effect) { pending |= 1u << static_cast<int>(effect); }
    bool Cued(Effect effect) const { return (pending & (1u << static_cast<int>(effect))) != 0; }
};

}  // namespace tk
