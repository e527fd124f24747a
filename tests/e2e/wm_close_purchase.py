"""The purchase centre closed by the window manager, as the title bar's close button closes it
(WM_DELETE_WINDOW): opened from the account menu's "购买 VIP", its window closed so. Then the
window has left the X server and the accessibility bus, and the stand-in sees no request in the
next 10 s (no catalogue or order polling of a closed window).

Run alone: ctest's e2e_wm_close_purchase, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/wm_close_purchase.py"""

import wm_close_support as support

TITLE = "购买VIP"


def test_the_purchase_centre_closed_by_the_window_manager_goes(session):
    session.sign_in_as_demo()
    session.find("push button", "演示用户").press()
    session.find("menu item", "购买 VIP").press()
    session.find("page tab", "VIP服务")
    window = session.close_window(TITLE)
    closed_at = session.last_request_id()
    session.wait_window_gone(TITLE, window)
    if session.find_all("page tab", "VIP服务"):
        session.fail("the closed purchase centre's tabs still show")
    session.expect_no_requests(closed_at, support.any_request, "the closed purchase centre went on fetching")
