"""The player window's state across videos, end to end under the window manager: a clip played
from the file list, its player window maximised as the title bar's button does (the desktop's
_NET_WM_STATE request), then a second clip double-clicked in the main window: the player that
replaces the first opens maximised too, and the first has gone.

Run alone: ctest's e2e_video_window, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/video_window_state.py"""

import json

from harness import DEMO_USER_ID, standin_control, wait_for
from Xlib import X, protocol as xprotocol

VIDEOS = "9007199254740995"
FIRST = "第一段 First.mp4"
NEXT = "第二段 Next.mp4"
MAXIMISED = ("_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ")


def _add_clip(session, name):
    added = json.loads(standin_control(session, "POST", "webapi.zarn.example", "/__test/video/file",
                                       {"pid": VIDEOS, "name": name, "fixture": "media/clip_30s.mp4"}))
    clip = "http://127.0.0.1:%d/__media/clip_30s.mp4" % session.standin.http_port
    standin_control(session, "POST", "webapi.zarn.example", "/__test/video/describe",
                    {"pick_code": added["pick_code"], "play": {"state": True, "file_name": name, "play_long": 30,
                                                               "download_url": clip}})


def _states(session, window_id):
    """The window manager's state atoms of the window, by name."""
    d = session._x_display()
    window = d.create_resource_object("window", window_id)
    prop = window.get_full_property(d.intern_atom("_NET_WM_STATE"), X.AnyPropertyType)
    return {d.get_atom_name(atom) for atom in (prop.value if prop is not None else [])}


def _ask_maximised(session, window_id):
    """What the title bar's maximise button asks of the window manager (EWMH: add both)."""
    d = session._x_display()
    window = d.create_resource_object("window", window_id)
    message = xprotocol.event.ClientMessage(
        window=window, client_type=d.intern_atom("_NET_WM_STATE"),
        data=(32, [1, d.intern_atom(MAXIMISED[0]), d.intern_atom(MAXIMISED[1]), 1, 0]))
    d.screen().root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    d.flush()


def test_the_next_video_opens_maximised_when_the_player_window_was(session):
    _add_clip(session, FIRST)
    _add_clip(session, NEXT)
    # Videos play for members.
    standin_control(session, "POST", "passportapi.zarn.example", "/__test/account/profile",
                    {"user_id": DEMO_USER_ID, "profile": {"mark3": 1, "vip": "VIP"}})
    session.sign_in_as_demo()
    session.open_folder("视频 Videos")
    session.double_click(session.find("table row", FIRST))
    first = session.x_window(FIRST, timeout=30)
    _ask_maximised(session, first)
    if not wait_for(lambda: set(MAXIMISED) <= _states(session, first)):
        session.fail("the window manager did not maximise the player: %r" % _states(session, first))

    # From the main window, raised above the player, the second clip.
    session.xdotool("windowactivate", str(session.main_window_id()))
    session.double_click(session.find("table row", NEXT))
    following = session.x_window(NEXT, timeout=30)
    if not wait_for(lambda: set(MAXIMISED) <= _states(session, following)):
        session.fail("the next video's player is not maximised: %r" % _states(session, following))
    session.wait_window_gone(FIRST, first)
