"""Started as root without switching Chromium's sandbox off, the program opens no web page and
says why: each way to one shows the notice "无法打开网页", opens no window of its own, and the
program goes on; Qt WebEngine is never mapped. The ways: the login window's agreement page and
third-party sign-in, the help menu's "使用帮助" (twice: the notice shows again once closed) and
"联系客服", a file's remark editor, the purchase window's service agreement ("扩容", "立即支付",
the agreement link of the confirm sheet) and its cashier (paid by Alipay).

The program is started as the root its check judges by (QUORVEL_TEST_EFFECTIVE_USER=0, honoured
by builds other than a release), without the QTWEBENGINE_DISABLE_SANDBOX=1 that the test run
gives every other case: as the user meets it on a plain root start, whatever user the tests run as.

Run alone: ctest's e2e_web_as_root, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/web_pages_as_root.py"""

import os

from harness import pyatspi, wait_for

NOTICE = "无法打开网页"
LIBRARIES = ("libQuorvelWebEngine.so", "libQt6WebEngineCore.so", "libQt6WebEngineQuick.so")


def _as_root_with_the_sandbox_on(session):
    session._env.pop("QTWEBENGINE_DISABLE_SANDBOX", None)
    session._env["QUORVEL_TEST_EFFECTIVE_USER"] = "0"


def _mapped(pid):
    with open("/proc/%d/maps" % pid) as maps:
        names = {os.path.basename(line.split()[5]) for line in maps if len(line.split()) > 5}
    return {library for library in LIBRARIES if any(name.startswith(library) for name in names)}


def _notices(session):
    return [t for t in session.top_level_accessibles() if t[0] == "alert" and t[1] == NOTICE and t[2]]


def _told(session, way, frames):
    """The notice shows for `way`, alone among the program's windows but `frames`; "好" closes
    it, and the program runs on without Qt WebEngine."""
    if not wait_for(lambda: _notices(session) or None):
        session.fail("%s: no notice that web pages cannot open" % way)
    others = sorted(t[1] for t in session.top_level_accessibles() if t[2] and t[1] != NOTICE)
    if others != sorted(frames):
        session.fail("%s: the program shows %s beside the notice, not %s" % (way, others, sorted(frames)))
    session.find("push button", "好").press()
    if not wait_for(lambda: not _notices(session)):
        session.fail("%s: the notice stays after 好" % way)
    if session.app.poll() is not None:
        session.fail("%s: the program ended" % way)
    mapped = _mapped(session.app.pid)
    if mapped:
        session.fail("%s: the program maps %s" % (way, ", ".join(sorted(mapped))))


def _agreed(session):
    box = session.find("check box", "我已阅读并同意")
    return box.accessible.getState().contains(pyatspi.STATE_CHECKED)


def test_every_way_to_a_web_page_tells_the_user_and_the_program_goes_on(session):
    session.find("push button", "下一步").press()
    session.find("push button", "开始使用").press()

    session.find("push button", "《用户服务协议》").press()
    _told(session, "the login window's agreement", ["Quorvel"])
    session.find("push button", "微信登录").press()
    session.find("push button", "同意并继续").press()
    _told(session, "third-party sign-in", ["Quorvel"])

    # Agreed on the way to the third party: the account login asks no more.
    if not _agreed(session):
        session.fail("the agreement prompt's consent did not tick the agreement box")
    session.log_in_as_demo()
    session.find("push button", "全部文件")

    for way in ("使用帮助", "使用帮助", "联系客服"):
        session.find("menu item", "帮助").press()
        session.find("menu item", way).press()
        _told(session, way, ["Quorvel"])

    x, y = session.find("table row", "readme.txt").centre()
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "3")
    session.find("menu item", "备注…").press()
    _told(session, "the remark editor", ["Quorvel"])

    session.find("push button", "演示用户").press()
    session.find("label", "普通用户")
    # The account menu's, after the sidebar's of the same name.
    session.find_all("push button", "扩容")[-1].press()
    session.find("frame", "购买VIP")
    session.find("push button", "立即支付¥10.00").press()
    session.find("heading", "确认购买")
    # The confirm sheet's link, after the page's of the same name.
    session.find_all("push button", "《Zarn空间服务协议》")[-1].press()
    _told(session, "the purchase agreement", ["Quorvel", "购买VIP"])

    # Paid on a web page, Alipay's order goes to the cashier window.
    session.find(None, "支付宝").press()
    session.find("check box", "阅读并同意《Zarn空间服务协议》").press()
    if not wait_for(lambda: [c for c in session.find_all("check box", "阅读并同意《Zarn空间服务协议》")
                             if c.accessible.getState().contains(pyatspi.STATE_CHECKED)] or None):
        session.fail("the consent box is not ticked")
    # The sheet's pay button is its default action (the page's pay buttons of that name lie
    # behind the sheet).
    session.key("Return")
    _told(session, "the cashier", ["Quorvel", "购买VIP"])


test_every_way_to_a_web_page_tells_the_user_and_the_program_goes_on.before_launch = _as_root_with_the_sandbox_on
