"""The login window's agreement and privacy pages, in the running program under a window manager.

Each opens in its sheet under the sheet's own heading, the page in a window of its own over the
place the sheet leaves for it, above the sheet's window under the window manager (its heading's
pixels show on the screen): the bus tells where the page's own heading is drawn (the placement
check of every control a case finds, and a click there reaches it). Esc from the page ends the
sheet; so does the window manager's close of the page's window. The login screen takes clicks
again after each.

Run alone: ctest's e2e_login_pages, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/login_pages.py"""

from harness import wait_for


def _top(session, window_id):
    display = session._x_display()
    window = display.create_resource_object("window", window_id)
    return display.screen().root.translate_coords(window, 0, 0).y


def _open(session, link, title, page_title):
    """Opens the page by its link; the page's X window: of the two the sheet brings (its own and
    the page's), the lower one, below the sheet's heading. The page's heading is drawn on the
    screen where it says: its page's window lies over the sheet's."""
    before = {w for w, _, mapped in session.x_windows() if mapped}
    session.find("push button", link).press()
    session.find("heading", title)
    heading = session.find("heading", page_title, timeout=20)
    if not wait_for(lambda: session.dark_pixels(heading) > 50):
        session.fail("the page of %s is not drawn where its heading says: the sheet lies over it" % title)
    def brought():
        new = [w for w, _, mapped in session.x_windows() if mapped and w not in before]
        return new if len(new) == 2 else None
    windows = wait_for(brought)
    if not windows:
        session.fail("the sheet of %s does not bring its own window and its page's: %r" % (title, session.x_windows()))
    return max(windows, key=lambda w: _top(session, w))


def _closed(session, title, page_title, page_window):
    if not wait_for(lambda: not session.find_all("heading", title) and not session.find_all("heading", page_title)):
        session.fail("the sheet of %s stays" % title)
    if not wait_for(lambda: not any(w == page_window and mapped for w, _, mapped in session.x_windows())):
        session.fail("the page's window of %s stays: %r" % (title, session.x_windows()))
    # The modal sheet has ended: the login screen takes clicks.
    session.find("page tab", "短信登录").press()
    session.find("page tab", "账号登录").press()
    session.find("text", "Zarn账号/手机号")


def test_the_agreement_and_privacy_pages_tell_true_places_and_close(session):
    session.find("push button", "下一步").press()
    session.find("push button", "开始使用").press()

    page_window = _open(session, "《用户服务协议》", "用户服务协议", "Quorvel用户服务协议")
    # A click in the page gives it the keys; Esc there ends the sheet as its close button does.
    session.find("heading", "Quorvel用户服务协议").press()
    session.key("Escape")
    _closed(session, "用户服务协议", "Quorvel用户服务协议", page_window)

    page_window = _open(session, "《隐私政策》", "隐私政策", "Quorvel隐私政策")
    session.close_window_by_id(page_window, "the privacy page's window")
    _closed(session, "隐私政策", "Quorvel隐私政策", page_window)
