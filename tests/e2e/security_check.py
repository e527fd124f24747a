"""The account-risk check of a listing, and each way out of it without a ticket: a folder's listing
answers with code 911, the security verification panel shows the captcha page with an edge that
sets it apart from the white list below it; its close button, Esc and the window manager's close
of the panel each end it. Then the panel and its page's window leave the X server and the bus, no
unlock call is sent, the listing fails with its text, and the list takes the next listing.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_security_check, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/security_check.py"""

from Xlib import X

import harness
from harness import standin_control, wait_for

WEBAPI = "webapi.zarn.example"
TITLE = "安全验证"
CHALLENGE = {"state": False, "errno": 911, "code": 911, "data": {"url": "https://captcha.zarn.example/verify"}}


def _top(session, window_id):
    display = session._x_display()
    window = display.create_resource_object("window", window_id)
    return display.screen().root.translate_coords(window, 0, 0)


def _open_checked_folder(session, folder):
    """Opens the folder with its listing answered by the challenge; the panel's X window (of the
    two titled so, the panel's and its page's, the upper one) once the page's own button shows."""
    standin_control(session, "POST", WEBAPI, "/__fake/script",
                    {"method": "GET", "host": WEBAPI, "path": "/files", "times": 1, "json": CHALLENGE})
    session.double_click(session.find("table row", folder))
    session.find("heading", TITLE, timeout=20)
    session.find("push button", "验证", timeout=20)
    windows = wait_for(lambda: [w for w, t, mapped in session.x_windows() if t == TITLE and mapped] or None)
    if not windows or len(windows) != 2:
        session.fail("the panel does not show its window and its page's: %r" % session.x_windows())
    return min(windows, key=lambda w: _top(session, w).y)


def _has_an_edge(session, panel):
    """The panel's outermost column differs from the white inside it, beside its heading."""
    at = _top(session, panel)
    root = session._x_display().screen().root
    image = root.get_image(at.x, at.y + 20, 8, 1, X.ZPixmap, 0xFFFFFFFF).data
    edge, inside = image[0:3], image[4 * 6:4 * 6 + 3]
    return max(abs(a - b) for a, b in zip(edge, inside)) > 32


def _ended(session, panel):
    if not wait_for(lambda: not session.find_all("heading", TITLE)):
        session.fail("the panel stays")
    session.wait_window_gone(TITLE, panel)
    # The listing that met the challenge fails with its text; the list takes the next one.
    session.find("label", "操作失败（911）")
    session.find("push button", "好").press()
    if not wait_for(lambda: not session.find_all("label", "操作失败（911）")):
        session.fail("the failure stays")


def test_the_security_check_ends_by_its_close_button_by_esc_and_by_the_window_manager(session):
    session.sign_in_as_demo()

    panel = _open_checked_folder(session, "文档")
    if not _has_an_edge(session, panel):
        session.fail("the panel has no edge over the white list")
    session.find("push button", "关闭").press()
    _ended(session, panel)

    panel = _open_checked_folder(session, "文档")
    session.key("Escape")
    _ended(session, panel)

    panel = _open_checked_folder(session, "文档")
    session.close_window_by_id(panel, "the security check's panel")
    _ended(session, panel)

    if any(e["path"] == "/user/ali_captcha" for e in session.request_log()):
        session.fail("a check ended without a ticket sent the unlock call")
    # The list goes on: the folder opens.
    session.open_folder("文档")
