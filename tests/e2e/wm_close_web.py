"""The in-app web window closed by the window manager, as the title bar's close button closes
it (WM_DELETE_WINDOW): the help menu's "使用帮助" opens the service's page in it, its window is
closed so. Then the window has left the X server and the accessibility bus, and the stand-in
sees no request in the next 10 s (the closed page loads nothing more).

Run alone: ctest's e2e_wm_close_web, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/wm_close_web.py"""

import wm_close_support as support
from harness import wait_for

TITLE = "使用帮助"


def test_the_web_window_closed_by_the_window_manager_goes(session):
    session.sign_in_as_demo()
    session.find("menu item", "帮助").press()
    session.find("menu item", TITLE).press()
    # The file list has a "刷新" of its own; the web window's toolbar adds one.
    if not wait_for(lambda: len(session.find_all("push button", "刷新")) > 1):
        session.fail("the web window's toolbar does not show")
    window = session.close_window(TITLE)
    closed_at = session.last_request_id()
    session.wait_window_gone(TITLE, window)
    if len(session.find_all("push button", "刷新")) > 1:
        session.fail("the closed web window's toolbar still shows")
    session.expect_no_requests(closed_at, support.any_request, "the closed web window went on loading")
