#include "platform/quit_signals.h"

#include <signal.h>

#include <csignal>

namespace tk {

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kCount = sizeof kQuitSignals / sizeof kQuitSignals[0];

// Three things at file scope, because signal handling belongs to the whole process, not to one
// runtime. The flag: a handler can reach the rest of the program only through a flag of this
// type, set by the handler and read by the loop.
volatile std::sig_atomic_t quitSignal = 0;
// Catching nests: each runtime that catches releases in turn, and only the last puts back the
// handlers that were there before the first, kept here.
int catchers = 0;
struct sigaction previous[kCount];

extern "C" void NoteQuitSignal(int) {
    quitSignal = 1;
}

}  // namespace

void CatchQuitSignals() {
    quitSignal = 0;
    if (catchers++ > 0) return;
    struct sigaction action {};
    action.sa_handler = NoteQuitSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads, writes and waits inside the libraries carry on as if nothing happened.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int i = 0; i < kCount; ++i) {
        sigaction(kQuitSignals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler != SIG_IGN) sigaction(kQuitSignals[i], &action, nullptr);
    }
}

void ReleaseQuitSignals() {
    if (catchers == 0 || --catchers > 0) return;
    for (int i = 0; i < kCount; ++i) sigaction(kQuitSignals[i], &previous[i], nullptr);
}

void IgnoreBrokenPipes() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

bool QuitSignalArrived() {
    return quitSignal != 0;
}

}  // namespace tk
