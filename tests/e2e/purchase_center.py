"""The purchase centre end to end: signed in, the account menu's "购买 VIP" opens the purchase
window on the VIP tab; a card chosen shows its price on the pay button, and the currency tab
shows its amount and price.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_purchase, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/purchase_center.py"""

import json

import harness


def test_the_account_menu_opens_the_purchase_centre_on_the_vip_tab(session):
    session.sign_in_as_demo()
    session.find("push button", "演示用户").press()
    session.find("push button", "购买 VIP").press()
    session.find("frame", "购买VIP")
    # Qt 6.4 tells the tabs and cards as push buttons.
    session.find("push button", "VIP服务")

    session.find("push button", "VIP 月卡 ¥30元").press()
    if harness.wait_for(lambda: session.find_all("push button", "立即支付¥30.00") or None, 10) is None:
        session.fail("the pay button does not name the chosen card's price")

    session.find("push button", "Korrin充值").press()
    session.find("label", "Korrin 500 个")
    session.find("push button", "立即支付¥5.00")


def test_a_membership_is_paid_by_wechat_through_the_sheets(session):
    session.sign_in_as_demo()
    session.find("push button", "演示用户").press()
    session.find("push button", "购买 VIP").press()
    session.find("frame", "购买VIP")
    session.find("push button", "VIP 月卡 ¥30元").press()
    if harness.wait_for(lambda: session.find_all("push button", "立即支付¥30.00") or None, 10) is None:
        session.fail("the pay button does not name the chosen card's price")
    session.find("push button", "立即支付¥30.00").press()
    session.find("heading", "确认购买")
    session.find("check box", "阅读并同意《QuorvelVIP会员服务协议》").press()
    # The sheet's pay button is its default action (the page's pay buttons stay behind it).
    session.key("Return")
    session.find("label", "请使用微信扫码支付", timeout=30)

    orders = json.loads(harness.standin_control(session, "GET", "pay.zarn.example", "/__test/shop/orders"))
    order_id = max(int(k) for k in orders)
    harness.standin_control(session, "POST", "pay.zarn.example", "/__test/shop/pay", {"order_id": order_id})
    session.find("heading", "支付成功", timeout=30)
    session.find("push button", "完成").press()
    if harness.wait_for(lambda: not session.find_all("heading", "支付成功") or None, 10) is None:
        session.fail("the payment sheet stays after 完成")
