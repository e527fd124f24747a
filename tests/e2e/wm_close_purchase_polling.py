"""The purchase centre closed by the window manager while it waits for a payment: the WeChat
code of a membership order shows (the window polls the order's state) when the window gets
WM_DELETE_WINDOW, as from its title bar's close button. Then the window has left the X server
and the accessibility bus, and the stand-in sees no request in the next 10 s: the polling ended
with the window.

The order is fixed by a gate of the stand-in, not left to the clock: the first status query is
held unanswered, so the window closes while that poll is on the wire and no poll's timer runs
(otherwise a poll due just as the close goes out could reach the stand-in before the program has
read the close, and be counted as one after it). Its answer, a still open order, is let go only
once the window has gone: no poll may follow it.

Run alone: ctest's e2e_wm_close_purchase_polling, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/wm_close_purchase_polling.py"""

import json

import harness
import wm_close_support as support
from purchase_pay import show_wechat_code_for_a_monthly_card

TITLE = "购买VIP"
PAY = "pay.zarn.example"
GATE = "order poll"


def _is_poll(entry):
    return entry["host"] == PAY and entry["path"] == "/" and "ac=order_status" in entry["query"]


def test_the_purchase_centre_closed_while_polling_an_order_stops_polling(session):
    session.sign_in_as_demo()
    harness.standin_control(session, "POST", PAY, "/__fake/script", {
        "method": "GET", "host": PAY, "path": "/", "query": {"ct": "api", "ac": "order_status"}, "gate": GATE,
        "json": {"state": True, "code": 0, "message": "", "data": {"order_status": 0}}})
    show_wechat_code_for_a_monthly_card(session)
    held = harness.wait_for(lambda: [e for e in session.request_log() if _is_poll(e)] or None)
    if not held:
        session.fail("the purchase centre did not ask about its order")
    if len(held) != 1 or held[0]["completed"]:
        session.fail("the first status query was not held: %r" % held)

    window = session.close_window(TITLE)
    closed_at = session.last_request_id()
    session.wait_window_gone(TITLE, window)
    harness.standin_control(session, "POST", PAY, "/__fake/open", {"gate": GATE})
    session.expect_no_requests(closed_at, support.any_request, "the closed purchase centre went on polling")
