// The system's requests to end the game on Windows: Ctrl+C or Ctrl+Break in a console, the
// console closed, the player logging off or the machine shutting down. As elsewhere the handler
// only notes the request and the frame loop runs the game's own quit sequence.
#include <windows.h>

#include <atomic>

#include "platform/quit_signals.h"

namespace tk {

namespace {

std::atomic<bool> quitRequested{false};
int catchers = 0;

BOOL WINAPI NoteQuitRequest(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // A second request while the quit runs is left to the system, which ends the process.
            return quitRequested.exchange(true) ? FALSE : TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

void CatchQuitSignals() {
    quitRequested = false;
    if (catchers++ > 0) return;
    SetConsoleCtrlHandler(NoteQuitRequest, TRUE);
}

void ReleaseQuitSignals() {
    if (catchers == 0 || --catchers > 0) return;
    SetConsoleCtrlHandler(NoteQuitRequest, FALSE);
}

void IgnoreBrokenPipes() {
    // A write to a pipe whose reader has gone fails on Windows; no signal ends the process.
}

bool QuitSignalArrived() {
    return quitRequested;
}

}  // namespace tk
