"""The video player closed by the window manager, as the title bar's close button closes it: a
clip of a folder of two plays three seconds before its end and the player window gets
WM_DELETE_WINDOW. Then no sound stream is left in the private PulseAudio, the stand-in sees no
request for the next clip (play information, history, its stream) in the next 10 s, and the
window has left the X server and the accessibility bus.

Run alone: ctest's e2e_wm_close_video, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/wm_close_video.py"""

import private_pulse
import wm_close_support as support

# The daemon starts when this file is read, before the program, which finds it through
# PULSE_SERVER in the environment it inherits.
_PULSE_SOCKET = private_pulse.start("quorvel-e2e-wmvideo-")


def test_the_video_player_closed_by_the_window_manager_stops_and_goes(session):
    videos = support.VideoFolder(session, _PULSE_SOCKET)
    # Three seconds before the end: a player still running after the close moves on to the
    # next clip within the 10 s watched.
    session.key("9")
    window = session.close_window(support.FIRST_CLIP)
    closed_at = session.last_request_id()
    session.wait_window_gone(support.FIRST_CLIP, window)
    support.expect_no_stream(session, _PULSE_SOCKET)
    session.expect_no_requests(closed_at, videos.next_clip_work, "the closed player went on to the next clip")
    support.expect_no_stream(session, _PULSE_SOCKET)
