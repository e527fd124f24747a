"""A sheet in a window of its own closed by the window manager, as its title bar's close button
closes it (WM_DELETE_WINDOW): the SMS login's country picker (720 × 620, larger than the
login window, so a child window) is the sheet's own cancel. Its window leaves the X server and
the accessibility bus, and the login screen takes clicks again (the modal wait has ended).

Run alone: ctest's e2e_wm_close_sheet, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/wm_close_sheet.py"""

from harness import wait_for

PICKER = "选择国家 / 地区"


def test_a_sheet_window_closed_by_the_window_manager_is_cancelled(session):
    session.find("push button", "下一步").press()
    session.find("push button", "开始使用").press()
    session.find("page tab", "短信登录").press()
    before = {w for w, _, _ in session.x_windows()}
    country = wait_for(lambda: [c for c in session.find_all("push button") if c.name.endswith("+86")])
    if not country:
        session.fail("no calling-code button on the login screen")
    country[0].press()
    session.find("heading", PICKER)
    sheet = wait_for(lambda: [w for w, _, mapped in session.x_windows() if mapped and w not in before])
    if not sheet:
        session.fail("the picker has no window of its own: %r" % session.x_windows())
    session.close_window_by_id(sheet[0], "the picker's window")
    if not wait_for(lambda: not session.find_all("heading", PICKER)):
        session.fail("the window manager's close left the picker showing")
    if not wait_for(lambda: not any(w == sheet[0] and mapped for w, _, mapped in session.x_windows())):
        session.fail("the picker's window stays: %r" % session.x_windows())
    # The login screen is no longer blocked by the modal sheet: the account login page opens.
    session.find("page tab", "账号登录").press()
    session.find("text", "Zarn账号/手机号")
