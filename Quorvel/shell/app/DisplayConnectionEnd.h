#pragma once

namespace quorvel {

// The end of the program when its display server has gone (the desktop session ended under it,
// the server crashed): Qt's connection to the X server breaks, and Qt and Xlib each end the
// process with exit(1) from whichever thread meets the broken connection first, the event
// loop's or a window's render thread, while every other thread runs on. exit() then destroys
// the program's statics and runs its threads' exit handlers under those threads (two threads
// at once ran the exit handlers; a playback queue logged through the user defaults after they
// were destroyed; a cancelled wait resumed into a log describer that was gone).
//
// While one lives, both ways end the process at once instead, with Qt's status 1: what the
// stores have taken is written first (platform::SerialQueue::finishStoresWrites, at most
// kWriteLimitMs each), then the process ends without destroying anything. The first thread to
// meet the end ends it; any other waits for that. Make one on the main thread once the
// application object exists, right before its event loop runs; it stops watching for Qt's exit
// from the loop when it goes (the loop has returned). Xlib's handler stays for the rest of the
// process.
class DisplayConnectionEnd {
public:
    static constexpr int kWriteLimitMs = 2000;

    DisplayConnectionEnd();
    ~DisplayConnectionEnd();
    DisplayConnectionEnd(const DisplayConnectionEnd &) = delete;
    DisplayConnectionEnd &operator=(const DisplayConnectionEnd &) = delete;

    // How the end came: Xlib met the broken connection (on any thread), or Qt called exit() from
    // the event loop.
    enum class Cause { connectionBroken, exitFromTheLoop };
    // Ends the process at once as above, saying why in the log. Any thread; never returns.
    [[noreturn]] static void endNow(Cause cause);
};

} // namespace quorvel
