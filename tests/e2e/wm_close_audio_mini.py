"""The mini audio player closed by the window manager (WM_DELETE_WINDOW; the panel has no title
bar, a key of the window manager closes it so): the full player minimised to its panel, the
panel closed so, is the panel's own close: no sound stream is left in the private PulseAudio,
the stand-in sees no request for a track in the next 10 s, and the panel has left the X server
and the accessibility bus.

Run alone: ctest's e2e_wm_close_audio_mini, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/wm_close_audio_mini.py"""

import private_pulse
import wm_close_support as support

# The daemon starts when this file is read, before the program, which finds it through
# PULSE_SERVER in the environment it inherits.
_PULSE_SOCKET = private_pulse.start("quorvel-e2e-wmaudiomini-")


def test_the_mini_audio_player_closed_by_the_window_manager_stops_and_goes(session):
    tracks = support.AudioFolder(session, _PULSE_SOCKET)
    session.find("push button", "小窗播放").press()
    # The panel as its user sees it, cover and all, before it is closed.
    session.find("push button", "暂停")
    support.wait_for_stream(session, _PULSE_SOCKET)
    window = session.close_window("Song")
    closed_at = session.last_request_id()
    session.wait_window_gone("Song", window)
    support.expect_no_stream(session, _PULSE_SOCKET)
    session.expect_no_requests(closed_at, tracks.player_work, "the closed player went on playing")
