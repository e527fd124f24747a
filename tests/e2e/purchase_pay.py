"""Paying for a membership end to end: signed in, "购买 VIP" opens the purchase window on the VIP
tab; a card, its pay button, the consent box and the confirm sheet's pay button show the WeChat
code; the stand-in pays the order; "支付成功" and "完成" show, and after closing the window the
account menu names the new membership.

A run of its own (one program per run reaches the accessibility bus): ctest's
e2e_purchase_pay, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/purchase_pay.py"""

import json

import harness


def _inside(control, frame):
    """The control's centre lies in the frame: scrolled out of the window it takes no click."""
    x, y = control.centre()
    fx, fy, fw, fh = frame.accessible.queryComponent().getExtents(harness.pyatspi.DESKTOP_COORDS)
    return fx <= x < fx + fw and fy <= y < fy + fh


def _press_shown(session, frame, role, name):
    """Presses the last control of that role and name inside the window: the page's pay button may
    be scrolled under the floating bar, whose button of that name comes after it and always shows."""
    found = harness.wait_for(lambda: [c for c in session.find_all(role, name) if _inside(c, frame)] or None)
    if not found:
        session.fail("no %s %r inside the window" % (role, name))
    found[-1].press()


def show_wechat_code_for_a_monthly_card(session):
    """From the signed-in main window: "购买 VIP", the monthly card, its pay button, the consent
    box and the confirm sheet's default action, until the WeChat code of the order shows."""
    session.find("push button", "演示用户").press()
    session.find("label", "普通用户")
    session.find("menu item", "购买 VIP").press()
    frame = session.find("frame", "购买VIP")
    session.find("page tab", "VIP服务")
    _press_shown(session, frame, "radio button", "VIP 月卡 ¥30元")
    _press_shown(session, frame, "push button", "立即支付¥30.00")

    session.find("heading", "确认购买")
    session.find("check box", "阅读并同意《QuorvelVIP会员服务协议》").press()
    if harness.wait_for(lambda: [c for c in session.find_all("check box", "阅读并同意《QuorvelVIP会员服务协议》")
                                 if c.accessible.getState().contains(harness.pyatspi.STATE_CHECKED)] or None) is None:
        session.fail("the consent box is not ticked")
    # The sheet's pay button is its default action (the page's pay buttons of that name lie
    # behind the sheet).
    session.key("Return")
    session.find("label", "请使用微信扫码支付", timeout=30)


def test_a_membership_is_paid_by_wechat_through_the_sheets(session):
    session.sign_in_as_demo()
    show_wechat_code_for_a_monthly_card(session)

    orders = json.loads(harness.standin_control(session, "GET", "pay.zarn.example", "/__test/shop/orders"))
    order_id = max(int(k) for k in orders)
    harness.standin_control(session, "POST", "pay.zarn.example", "/__test/shop/pay", {"order_id": order_id})
    session.find("heading", "支付成功", timeout=30)
    session.find("push button", "完成").press()
    if harness.wait_for(lambda: not session.find_all("heading", "支付成功") or None) is None:
        session.fail("the payment sheet stays after 完成")

    # Closed by the window manager, as its title bar's close button would.
    session.key("alt+F4")
    if harness.wait_for(lambda: not session.find_all("frame", "购买VIP") or None) is None:
        session.fail("the purchase window stays")
    session.find("push button", "演示用户").press()
    session.find("label", "月费VIP")
