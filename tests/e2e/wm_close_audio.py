"""The full audio player closed by the window manager: it covers the main window, whose title
bar's close button then closes the player (WM_DELETE_WINDOW to the main window). While it shows,
the main window keeps its accessible name and the file list under it is not "showing". After
the close no sound stream is left in the private PulseAudio, the stand-in sees no request for a
track in the next 10 s, the player's controls have left the accessibility tree and the main
window stays, with the file list.

Run alone: ctest's e2e_wm_close_audio, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/wm_close_audio.py"""

import private_pulse
import wm_close_support as support
from harness import wait_for

# The daemon starts when this file is read, before the program, which finds it through
# PULSE_SERVER in the environment it inherits.
_PULSE_SOCKET = private_pulse.start("quorvel-e2e-wmaudio-")


def test_the_full_audio_player_closed_by_the_window_manager_stops_and_goes(session):
    tracks = support.AudioFolder(session, _PULSE_SOCKET)
    if not any(role == "frame" and name == "Quorvel" and showing
               for role, name, showing in session.top_level_accessibles()):
        session.fail("the main window lost its accessible name under the player: %r" % session.top_level_accessibles())
    if session.find_all("table row", support.SONG):
        session.fail("the file list shows under the full player")

    session.close_window_by_id(tracks.main_window, "the main window")
    closed_at = session.last_request_id()
    if not wait_for(lambda: not session.find_all("push button", "小窗播放")):
        session.fail("the window manager's close left the player open")
    support.expect_no_stream(session, _PULSE_SOCKET)
    session.find("table row", support.SONG)
    session.expect_no_requests(closed_at, tracks.player_work, "the closed player went on playing")
    if not any(w == tracks.main_window and mapped for w, _, mapped in session.x_windows()):
        session.fail("the main window went with the player: %r" % session.x_windows())
