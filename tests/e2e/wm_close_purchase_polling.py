"""The purchase centre closed by the window manager while it waits for a payment: the WeChat
code of a membership order shows (the window polls the order's state) when the window gets
WM_DELETE_WINDOW, as from its title bar's close button. Then the window has left the X server
and the accessibility bus, and the stand-in sees no request in the next 10 s: the polling ended
with the window.

Run alone: ctest's e2e_wm_close_purchase_polling, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/wm_close_purchase_polling.py"""

import harness
import wm_close_support as support
from purchase_pay import _press_shown

TITLE = "购买VIP"


def test_the_purchase_centre_closed_while_polling_an_order_stops_polling(session):
    session.sign_in_as_demo()
    session.find("push button", "演示用户").press()
    session.find("push button", "购买 VIP").press()
    frame = session.find("frame", TITLE)
    session.find("push button", "VIP服务")
    _press_shown(session, frame, "push button", "VIP 月卡 ¥30元")
    _press_shown(session, frame, "push button", "立即支付¥30.00")
    session.find("heading", "确认购买")
    session.find("check box", "阅读并同意《QuorvelVIP会员服务协议》").press()
    if harness.wait_for(lambda: [c for c in session.find_all("check box", "阅读并同意《QuorvelVIP会员服务协议》")
                                 if c.accessible.getState().contains(harness.pyatspi.STATE_CHECKED)] or None) is None:
        session.fail("the consent box is not ticked")
    session.key("Return")
    session.find("label", "请使用微信扫码支付", timeout=30)

    window = session.close_window(TITLE)
    closed_at = session.last_request_id()
    session.wait_window_gone(TITLE, window)
    session.expect_no_requests(closed_at, support.any_request, "the closed purchase centre went on polling")
