"""The video player's mini player closed by the window manager (WM_DELETE_WINDOW, as a title
bar's close button sends it; the mini window has no title bar, a key of the window manager
closes it so): a clip of a folder of two plays in the mini player three seconds before its end
and its window gets the close. Then no sound stream is left in the private PulseAudio, the
stand-in sees no request for the next clip in the next 10 s, and the window has left the X
server and the accessibility bus.

Run alone: ctest's e2e_wm_close_video_mini, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/wm_close_video_mini.py"""

import private_pulse
import wm_close_support as support
from harness import wait_for

# The daemon starts when this file is read, before the program, which finds it through
# PULSE_SERVER in the environment it inherits.
_PULSE_SOCKET = private_pulse.start("quorvel-e2e-wmmini-")


def test_the_mini_video_player_closed_by_the_window_manager_stops_and_goes(session):
    videos = support.VideoFolder(session, _PULSE_SOCKET)
    session.find("push button", "小窗播放").press()
    if not wait_for(lambda: not session.find_all("push button", "小窗播放")):
        session.fail("the player did not become the mini player")
    session.key("9")
    window = session.close_window(support.FIRST_CLIP)
    closed_at = session.last_request_id()
    session.wait_window_gone(support.FIRST_CLIP, window)
    support.expect_no_stream(session, _PULSE_SOCKET)
    session.expect_no_requests(closed_at, videos.next_clip_work, "the closed mini player went on to the next clip")
