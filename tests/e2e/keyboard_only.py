"""The main window by the keyboard alone, in the running program: Tab goes through the window's
controls as they read (the title bar, the sidebar, the toolbar, the list), Return presses the
button that has the keys, the settings page is gone through by Tab, and the new-folder dialog is
filled in, left for its buttons by Tab and confirmed by Return without the pointer.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_keyboard, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/keyboard_only.py"""

import time

import pyatspi
from gi.repository import Atspi, GLib

from harness import drive_tree, programs_know_the_listeners, wait_for

ROOT_ID = "0"


def _focused(session):
    """(role, name) of the control that has the keys: the deepest focused accessible (the
    focus scopes that hold it read as focused too)."""
    best = None
    for accessible, depth in session._walk(session.application):
        try:
            if accessible.getState().contains(pyatspi.STATE_FOCUSED) and (best is None or depth >= best[0]):
                best = (depth, (accessible.getRoleName(), accessible.name or ""))
        except Exception:
            continue
    return best and best[1]


class _FocusEvents:
    """The controls that took the keys, as the program announces them on the accessibility bus.
    Reading the announcements is far cheaper than walking the whole tree after every key."""

    def __init__(self):
        self.taken = []
        self._listener = Atspi.EventListener.new(self._on_focus)
        self._listener.register("object:state-changed:focused")
        programs_know_the_listeners()

    def _on_focus(self, event):
        if event.detail1:
            try:
                self.taken.append((event.source.getRoleName(), event.source.name or ""))
            except Exception:
                pass

    def pump(self):
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def after(self, count, timeout=5):
        """The last control announced after the first `count`, once announcements have stopped
        for a moment (a focus scope and then its control may both be announced), else None."""
        deadline = time.monotonic() + timeout
        seen = len(self.taken)
        quiet_since = time.monotonic()
        while time.monotonic() < deadline:
            self.pump()
            if len(self.taken) != seen:
                seen = len(self.taken)
                quiet_since = time.monotonic()
            elif seen > count and time.monotonic() - quiet_since > 0.06:
                return self.taken[-1]
            time.sleep(0.02)
        return self.taken[-1] if seen > count else None


_events = None


def _tab(session, key="Tab"):
    """Presses Tab (or another key) and answers the control that took the keys; where none is
    announced, the deepest focused control of the tree."""
    global _events
    if _events is None:
        _events = _FocusEvents()
    _events.pump()
    count = len(_events.taken)
    session.key(key)
    return _events.after(count) or _focused(session)


def _tabs_reach(session, expected, limit):
    """Tab from where the keys are reaches the controls `expected` ((role, name) each) in that
    order, within `limit` presses; fails with the controls it went through."""
    seen = []
    wanted = list(expected)
    for _ in range(limit):
        now = _tab(session)
        seen.append(now)
        if wanted and now == wanted[0]:
            wanted.pop(0)
            if not wanted:
                return
    session.fail("Tab did not reach %r in order; it went through %r" % (wanted, seen))


def test_the_main_window_by_the_keyboard_alone(session):
    session.sign_in_as_demo()
    # The account button takes the user's name once the user's details, asked for after the
    # sign-in, have come (on a loaded machine that can be after the main window shows).
    session.find("push button", "演示用户")

    # From the window's start: the title bar, the sidebar as one stop (its chosen row, where the
    # arrows move between the rows), the capacity footer, then the toolbar.
    _tabs_reach(session, [
        ("push button", "收起或展开侧栏"), ("push button", "演示用户"), ("push button", "全部文件"),
    ], 40)
    if _tab(session, "Down") != ("push button", "最近上传"):
        session.fail("Down in the sidebar went to %r" % (_focused(session),))
    if _tab(session, "Up") != ("push button", "全部文件"):
        session.fail("Up in the sidebar went to %r" % (_focused(session),))
    if _tab(session) != ("push button", "扩容"):
        session.fail("Tab from the sidebar went to %r, not on to 扩容" % (_focused(session),))
    _tabs_reach(session, [
        ("push button", "上传"), ("push button", "新建"),
        ("text", "搜索文件"), ("push button", "刷新"), ("check box", "全选"), ("push button", "名称"),
    ], 40)

    # End goes to the sidebar's last row; Return opens the row that has the keys, which then
    # reads as chosen.
    _tabs_reach(session, [("push button", "全部文件")], 40)
    if _tab(session, "End") != ("push button", "设置"):
        session.fail("End in the sidebar went to %r" % (_focused(session),))
    session.key("Return")
    session.find("heading", "基础设置")
    chosen = session.find("push button", "设置")
    if not wait_for(lambda: chosen.accessible.getState().contains(pyatspi.STATE_SELECTED)):
        session.fail("the chosen sidebar row does not read as selected")
    if session.find("push button", "全部文件").accessible.getState().contains(pyatspi.STATE_SELECTED):
        session.fail("a sidebar row not chosen reads as selected")
    _tabs_reach(session, [
        ("page tab", "基础设置"), ("page tab", "传输设置"), ("page tab", "关于"), ("push button", "退出登录"),
        ("check box", "开机自动启动"), ("radio button", "自动"), ("combo box", "语言"), ("slider", "字体大小"),
        ("combo box", "每页文件数"), ("push button", "一键清理"),
    ], 60)

    # Back to the files (Tab reaches the sidebar on its chosen row), and a folder made by keys
    # alone: the field's Tab goes on to the buttons.
    _tabs_reach(session, [("push button", "设置")], 40)
    if _tab(session, "Home") != ("push button", "全部文件"):
        session.fail("Home in the sidebar went to %r" % (_focused(session),))
    session.key("Return")
    session.find("push button", "上传")
    session.find("table row", "文档")
    session.key("ctrl+shift+n")
    session.find("heading", "新建文件夹")
    session.find("text", "请输入文件夹名称")
    session.type("keys only")
    if _tab(session) != ("push button", "取消"):
        session.fail("Tab from the name went to %r, not to 取消" % (_focused(session),))
    if _tab(session) != ("push button", "创建"):
        session.fail("Tab from 取消 went to %r, not to 创建" % (_focused(session),))
    session.key("Return")
    session.find("label", "此文件夹为空")
    if not wait_for(lambda: "keys only" in drive_tree(session, ROOT_ID)["folders"]):
        session.fail("the stand-in's root is %r" % drive_tree(session, ROOT_ID))


def _gone(session, role, name):
    if not wait_for(lambda: not session.find_all(role, name)):
        session.fail("the %s %r is still showing" % (role, name))


def _frame_in_screen(session):
    """(left, top, right, bottom) of the main window on the screen, and the screen's size."""
    display = session._x_display()
    root = display.screen().root
    window = display.create_resource_object("window", session.x_window("Quorvel"))
    geometry = window.get_geometry()
    place = root.translate_coords(window, 0, 0)
    return ((place.x, place.y, place.x + geometry.width, place.y + geometry.height),
            (display.screen().width_in_pixels, display.screen().height_in_pixels))


def test_the_new_menu_opened_by_the_pointer_takes_the_keys(session):
    session.sign_in_as_demo()
    session.find("push button", "演示用户")
    session.find("table row", "文档")

    # The main window, larger than the login window before it, stays off the screen's edges.
    if not wait_for(lambda: _frame_in_screen(session)[0][2] - _frame_in_screen(session)[0][0] >= 1280):
        session.fail("the main window is %r" % (_frame_in_screen(session),))
    (left, top, right, bottom), (width, height) = _frame_in_screen(session)
    if left < 0 or right >= width:
        session.fail("the main window spans x %d to %d on a screen %d wide" % (left, right, width))

    # Opened by the pointer, the menu has the keys on its first row: Down and Up move through the
    # rows, and Return chooses the row, not the list's first folder behind it.
    session.find("push button", "新建").press()
    session.find("menu item", "文件夹")
    session.key("Down")
    session.key("Up")
    session.key("Return")
    session.find("heading", "新建文件夹")
    _gone(session, "menu item", "文件夹")
    session.key("Escape")
    _gone(session, "heading", "新建文件夹")

    # Escape closes the menu opened by the pointer.
    session.find("push button", "新建").press()
    session.find("menu item", "文件夹")
    session.key("Escape")
    _gone(session, "menu item", "文件夹")
    session.find("push button", "上传")
    session.find("table row", "文档")


def test_the_account_popover_by_the_keys(session):
    session.sign_in_as_demo()
    session.find("push button", "演示用户")
    session.find("table row", "文档")

    # Space on the account button opens the popover with the keys on its first command; Down and
    # Up go through the commands, Tab reaches its link as well, and Esc closes it and gives the
    # keys back to the button.
    _tabs_reach(session, [("push button", "演示用户")], 40)
    if _tab(session, "space") != ("menu item", "购买 VIP"):
        session.fail("the opened account popover did not take the keys: they are on %r" % (_focused(session),))
    for key, expected in [("Down", "设置"), ("Down", "退出登录"), ("Up", "设置")]:
        if _tab(session, key) != ("menu item", expected):
            session.fail("%s in the account popover went to %r, not to %s" % (key, _focused(session), expected))
    _tabs_reach(session, [("push button", "扩容"), ("menu item", "购买 VIP")], 8)
    if _tab(session, "Escape") != ("push button", "演示用户"):
        session.fail("Esc left the keys on %r, not on the account button" % (_focused(session),))
    _gone(session, "menu item", "设置")

    # The keys came back with their mark, so the popover opened again from them goes on by the
    # arrows from its first command. A dialog opened over it by its shortcut closes it; once the
    # dialog is closed the keys are on the account button again, with their mark.
    if _tab(session, "space") != ("menu item", "购买 VIP"):
        session.fail("the popover opened again left the keys on %r" % (_focused(session),))
    if _tab(session, "Down") != ("menu item", "设置"):
        session.fail("Down in the popover opened again went to %r, not to 设置" % (_focused(session),))
    session.key("ctrl+shift+n")
    session.find("heading", "新建文件夹")
    _gone(session, "menu item", "设置")
    if _tab(session, "Escape") != ("push button", "演示用户"):
        session.fail("Esc in the dialog left the keys on %r, not on the account button" % (_focused(session),))
    _gone(session, "heading", "新建文件夹")

    # Return opens it too, and presses the command that has the keys: 设置 opens the settings
    # page and closes the popover.
    if _tab(session, "Return") != ("menu item", "购买 VIP"):
        session.fail("Return on the account button left the keys on %r" % (_focused(session),))
    session.key("Down")
    session.key("Return")
    session.find("heading", "基础设置")
    _gone(session, "menu item", "设置")
