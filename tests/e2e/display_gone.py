"""The display server gone under the program, as when the desktop session ends with viewers open:
the reader showing a book, a film playing in its window and a song in the full audio player.
Qt's connection to the display breaks and Qt ends the program ("The X11 connection broke"); it
ends with that status, 1, killed by no signal (no crash, no core), and its preferences file is
whole.

Runs through ctest (e2e_display_gone), whose display of its own it stops; by hand
    dbus-run-session -- tests/support/run-on-own-display.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/display_gone.py"""

import json
import os
import signal
import time

import private_pulse
import wm_close_support as support
from ebook_reader import BOOKS_FOLDER_ID, EPUB, _footer
from harness import DEMO_USER_ID, TIME_FACTOR, standin_control, wait_for

# The daemon starts when this file is read, before the program, which finds it through
# PULSE_SERVER in the environment it inherits.
_PULSE_SOCKET = private_pulse.start("quorvel-e2e-display-gone-")

# Only a program that does not end at all is given up on.
HANG_LIMIT = 120.0


def _activate_main(session):
    session.xdotool("windowactivate", "--sync", str(session.main_window_id()))


def _opened_beside(session):
    """The one mapped window of the program beside the main window (the reader's)."""
    found = wait_for(lambda: [w for w, title, mapped in session.x_windows() if mapped and title != "Quorvel"])
    if not found or len(found) != 1:
        session.fail("not one window beside the main window: %r" % session.x_windows())
    return found[0]


def test_the_program_ends_without_a_crash_when_its_display_goes(session):
    server = os.environ.get("QUORVEL_TEST_XSERVER_PID")
    if not server:
        session.fail("no display server of the case's own to stop (run it on tests/support/run-on-own-display.sh)")
    if not wait_for(lambda: os.path.exists(_PULSE_SOCKET), timeout=20):
        session.fail("the sound daemon did not start")
    standin_control(session, "POST", "webapi.zarn.example", "/__test/pane/drive", {"action": "unhide", "id": BOOKS_FOLDER_ID})
    clip = "http://127.0.0.1:%d/__media/clip_30s.mp4" % session.standin.http_port
    added = json.loads(standin_control(session, "POST", "webapi.zarn.example", "/__test/video/file",
                                       {"pid": support.VIDEOS, "name": support.FIRST_CLIP, "fixture": "media/clip_30s.mp4"}))
    standin_control(session, "POST", "webapi.zarn.example", "/__test/video/describe",
                    {"pick_code": added["pick_code"],
                     "play": {"state": True, "file_name": support.FIRST_CLIP, "play_long": 30, "download_url": clip}})
    standin_control(session, "POST", "webapi.zarn.example", "/__test/music/describe",
                    {"pick_code": "pc54741012",
                     "download": {"state": True, "file_url": "http://127.0.0.1:%d/__media/tone_880_30s.opus"
                                  % session.standin.http_port}})
    standin_control(session, "POST", "passportapi.zarn.example", "/__test/account/profile",
                    {"user_id": DEMO_USER_ID, "profile": {"vip": "VIP", "mark3": 1023}})
    # The playback core resolves host names itself: the streams name the stand-in directly.
    standin_control(session, "POST", "webapi.zarn.example", "/__test/media/loopback",
                    {"http_port": session.standin.http_port})
    session.sign_in_as_demo()

    # The book in the reader.
    session.open_folder("电子书 Books")
    session.open_row(EPUB, lambda: _footer(session) is not None)
    reader = _opened_beside(session)
    # The film in its window.
    _activate_main(session)
    session.key("ctrl+Up")
    session.open_folder("视频 Videos")
    session.open_row(support.FIRST_CLIP, lambda: session.find_all("push button", "暂停 (空格)"))
    film = session.x_window(support.FIRST_CLIP)
    # The song in the full player over the main window.
    _activate_main(session)
    session.open_row(support.SONG, lambda: session.find_all("push button", "小窗播放"))
    # Both have their sound streams, the song's playing (the film's may wait for its data on a
    # loaded machine).
    def streams():
        inputs = support.sink_inputs(_PULSE_SOCKET)
        return len(inputs) >= 2 and any(not corked for _, corked in inputs)
    if not wait_for(streams, timeout=30):
        session.fail("the film and the song do not both have their streams: %r" % (support.sink_inputs(_PULSE_SOCKET),))
    shown = {w for w, _, mapped in session.x_windows() if mapped}
    if reader not in shown or film not in shown:
        session.fail("the reader or the film went as the song opened: %r" % session.x_windows())

    app = session.app
    session.display_gone()
    os.kill(int(server), signal.SIGKILL)
    deadline = time.monotonic() + HANG_LIMIT * TIME_FACTOR
    while app.poll() is None:
        if time.monotonic() >= deadline:
            session.fail("the program still runs %.0f s after its display went" % (HANG_LIMIT * TIME_FACTOR))
        time.sleep(0.1)
    print("  ended with %s after its display went" % app.returncode, flush=True)
    if app.returncode < 0:
        session.fail("the program died of signal %d after its display went" % -app.returncode)
    if app.returncode != 1:
        session.fail("the program ended with %d, not Qt's 1 for a display that went" % app.returncode)
    with open(session.defaults_path(), encoding="utf-8") as f:
        stored = json.load(f)
    if "hasCompletedOnboarding" not in stored.get("values", {}):
        session.fail("the preferences file lost what the session stored: %r" % sorted(stored.get("values", {})))
