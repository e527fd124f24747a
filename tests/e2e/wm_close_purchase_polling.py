"""The purchase centre closed by the window manager while it waits for a payment: the WeChat
code of a membership order shows (the window polls the order's state) when the window gets
WM_DELETE_WINDOW, as from its title bar's close button. Then the window has left the X server
and the accessibility bus, and the stand-in sees no request in the next 10 s: the polling ended
with the window.

Run alone: ctest's e2e_wm_close_purchase_polling, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/wm_close_purchase_polling.py"""

import wm_close_support as support
from purchase_pay import show_wechat_code_for_a_monthly_card

TITLE = "购买VIP"


def test_the_purchase_centre_closed_while_polling_an_order_stops_polling(session):
    session.sign_in_as_demo()
    show_wechat_code_for_a_monthly_card(session)

    window = session.close_window(TITLE)
    closed_at = session.last_request_id()
    session.wait_window_gone(TITLE, window)
    session.expect_no_requests(closed_at, support.any_request, "the closed purchase centre went on polling")
