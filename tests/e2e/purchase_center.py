"""The purchase centre end to end: signed in, the account menu's "购买 VIP" opens the purchase
window on the VIP tab; a card chosen shows its price on the pay button, and the currency tab
shows its amount and price.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_purchase, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/purchase_center.py"""

import harness


def test_the_account_menu_opens_the_purchase_centre_on_the_vip_tab(session):
    session.sign_in_as_demo()
    session.find("push button", "演示用户").press()
    session.find("menu item", "购买 VIP").press()
    session.find("frame", "购买VIP")
    # The tabs are page tabs to screen readers and the cards radio buttons.
    session.find("page tab", "VIP服务")

    session.find("radio button", "VIP 月卡 ¥30元").press()
    if harness.wait_for(lambda: session.find_all("push button", "立即支付¥30.00") or None, 10) is None:
        session.fail("the pay button does not name the chosen card's price")

    session.find("page tab", "Korrin充值").press()
    session.find("label", "Korrin 500 个")
    session.find("push button", "立即支付¥5.00")
