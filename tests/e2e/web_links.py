"""The service's pages the program links, each visited from where the program offers it: the help
menu's two pages and the about page's agreement, privacy, help and version pages; the purchase
centre's agreement and cart, its confirm sheet's help centre and its payment sheet's "支付遇到问题".
(Qt 6.4 puts every button drawn as a link on the bus as a push button.) Each opens in the web window as the service's own page, under its heading, for the signed-in
account where it greets one (the stand-in answers a page for every address the program builds,
never its "not found"), and the page's heading is drawn where the bus says, below the toolbar.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_web_links.<case>, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/web_links.py"""

import harness
from harness import wait_for
from purchase_pay import _inside, _press_shown

WEB_HEADING_TIMEOUT = 20


def _page_shows(session, title, page_heading, greets=True):
    """The web window of that title shows the service's page under `page_heading`; then it is
    closed by the window manager."""
    heading = session.find("heading", page_heading, timeout=WEB_HEADING_TIMEOUT)
    # Drawn in the place it reports: a page counted from its window's corner reported its heading
    # a toolbar's height above where it drew it.
    if not wait_for(lambda: session.dark_pixels(heading) > 50):
        session.fail("the heading %r of %r is not drawn where the bus says" % (page_heading, title))
    if session.find_all("label", "not found") or any("not found" in (t.name or "") for t in session.find_all("label")):
        session.fail("the page of %r says the service has no such page" % title)
    if greets:
        session.find("label", "用户 %d" % harness.DEMO_USER_ID)
    window = session.close_window(title)
    session.wait_window_gone(title, window)


def test_the_help_menu_and_the_about_page_open_their_pages(session):
    session.sign_in_as_demo()
    for item, title, page_heading in (("使用帮助", "使用帮助", "帮助中心"), ("联系客服", "联系客服", "联系我们")):
        session.find("menu item", "帮助").press()
        session.find("menu item", item).press()
        _page_shows(session, title, page_heading)

    session.find("push button", "设置").press()
    session.find("page tab", "关于").press()
    for link, page_heading, greets in (("用户服务协议", "Quorvel用户服务协议", False), ("隐私政策", "Quorvel隐私政策", False),
                                      ("帮助中心", "帮助中心", True)):
        session.find("push button", link).press()
        _page_shows(session, link, page_heading, greets)
    session.find("push button", "版本介绍").press()
    _page_shows(session, "版本介绍", "版本介绍")


def _open_the_purchase_centre(session):
    session.sign_in_as_demo()
    session.find("push button", "演示用户").press()
    session.find("menu item", "购买 VIP").press()
    frame = session.find("frame", "购买VIP")
    session.find("page tab", "VIP服务")
    return frame


# The purchase centre's four pages are two cases: each page is a web window of its own, and all
# four in one case took over half of its time limit on a busy machine.
def test_the_purchase_centres_links_open_their_pages(session):
    frame = _open_the_purchase_centre(session)
    _press_shown(session, frame, "push button", "《QuorvelVIP会员服务协议》")
    _page_shows(session, "服务协议", "QuorvelVIP会员服务协议")
    _press_shown(session, frame, "push button", "购物车")
    _page_shows(session, "购物车", "购物车")


def test_the_purchase_sheets_help_links_open_their_pages(session):
    frame = _open_the_purchase_centre(session)
    _press_shown(session, frame, "radio button", "VIP 月卡 ¥30元")
    _press_shown(session, frame, "push button", "立即支付¥30.00")
    session.find("heading", "确认购买")
    session.find("push button", "Quorvel帮助中心").press()
    _page_shows(session, "帮助中心", "Quorvel帮助中心")

    session.find("check box", "阅读并同意《QuorvelVIP会员服务协议》").press()
    if wait_for(lambda: [c for c in session.find_all("check box", "阅读并同意《QuorvelVIP会员服务协议》")
                         if c.accessible.getState().contains(harness.pyatspi.STATE_CHECKED)] or None) is None:
        session.fail("the consent box is not ticked")
    session.key("Return")
    session.find("label", "请使用微信扫码支付", timeout=30)
    session.find("push button", "支付遇到问题").press()
    _page_shows(session, "帮助中心", "Quorvel帮助中心")
    # The sheet stays, waited for: a read of the tree finds nothing the program is too busy to
    # answer for within the accessibility library's time (as it is while it takes the page's
    # window down), and a sheet that went does not come back by itself.
    if not wait_for(lambda: [c for c in session.find_all("push button", "支付遇到问题") if _inside(c, frame)]):
        session.fail("the payment sheet went with the help page")
