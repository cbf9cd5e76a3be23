// The system's requests to end the game: SIGTERM (a session logging out), SIGINT (Ctrl+C in a
// terminal) and SIGHUP (the terminal going away). The handler only notes the request; the frame
// loop asks for it once a pass, so every such end runs the game's own quit sequence, whatever
// the screen mode, and the settings are kept.
#pragma once

namespace tk {

// Starts catching the three signals and forgets any earlier request. A signal the process was
// told to ignore (as under nohup) stays ignored. The same signal a second time ends the process
// at once, as it would have without us: a way out should the quit itself hang.
void CatchQuitSignals();
// Puts back the handling there was before.
void ReleaseQuitSignals();
// Whether one of the signals has arrived since CatchQuitSignals.
bool QuitSignalArrived();

// A write to a pipe whose reader has gone (the game started as `tinselkin 2>&1 | head`) fails
// instead of ending the process with SIGPIPE: the game plays on, and a message meant for
// standard error still shows in its window. For the whole process, from its start.
void IgnoreBrokenPipes();

}  // namespace tk
