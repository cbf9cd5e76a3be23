// The well-done screen over the finished board: the board darkens while the picture fades in, and
// a click anywhere goes back to the main menu. Its fade advances in the frame's update
// (AdvanceWellDone); drawing only shows it.
#pragma once

#include "core/game_context.h"
#include "ui/screen_layout.h"

namespace tk {

void DrawWellDone(const GameContext& ctx);
// The picture, which a click anywhere dismisses.
FocusItems WellDoneFocus(const GameContext& ctx);
void WellDoneClick(GameContext& ctx);

}  // namespace tk
