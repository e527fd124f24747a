"""What the accessibility bus tells of the program's windows, end to end: only what is on the
screen. From the first start to the main window the application lists the windows shown and no
other (a window a view declares for a sheet stands on the bus only while it shows), the login
window holds none of the introduction's nodes nor those of its hidden environment panel, the QR
caption reports the place where its sentence is drawn, and a minimised main window stays listed
without saying it is showing. Every window the user meets has its name on the bus, in the
language shown: a sheet's windows of their own by the sheet's heading, and a window open while
another language is chosen by its title in that language.

Every find of the harness checks the frames against the X server's windows and a text found
against its drawing (placement.py); this case asks for more: the whole tree, hidden nodes
included, as a screen reader that walks it meets them.

Run alone: ctest's e2e_bus_windows, or
    tests/e2e/run.py bus_windows.py::test_every_window_is_named_on_the_bus_in_the_language_shown"""

import harness
import pyatspi

# Nodes of the introduction and of the login window's environment panel.
INTRODUCTION = ("下一步", "开始使用")
ENVIRONMENT_PANEL = ("环境切换",)
CAPTION = "打开 Quorvel App 扫一扫登录"


def _main_frame(session):
    for i in range(session.application.childCount):
        child = session.application.getChildAtIndex(i)
        if child is not None and child.getRoleName() == "frame" and child.name == "Quorvel":
            return child
    session.fail("no frame Quorvel: %r" % session.top_level_accessibles())


def test_the_bus_lists_what_is_on_the_screen_and_where_it_is_drawn(session):
    session.find("push button", "下一步").press()
    session.find("push button", "开始使用").press()
    session.find("page tab", "账号登录")
    left = harness.wait_for(lambda: not (session.names_in_tree() & set(INTRODUCTION + ENVIRONMENT_PANEL)))
    if not left:
        session.fail("the login window keeps %r" % sorted(session.names_in_tree() & set(INTRODUCTION + ENVIRONMENT_PANEL)))
    # As wide as the sentence drawn (the check of every find), not as its first piece.
    caption = session.find("label", CAPTION)
    _, _, width, _ = caption.accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if width < 120:
        session.fail("the caption reports %d px of width" % width)

    session.log_in_as_demo()
    session.find("push button", "同意并继续").press()
    session.find("push button", "全部文件")
    frames = harness.wait_for(lambda: [t for t in session.top_level_accessibles() if t[0] == "frame"] == [
        ("frame", "Quorvel", True)])
    if not frames:
        session.fail("the bus lists %r beside the main window" % session.top_level_accessibles())

    window = session.x_window("Quorvel")
    session.xdotool("windowminimize", str(window))
    # Still listed (open), not showing.
    if not harness.wait_for(lambda: not _main_frame(session).getState().contains(pyatspi.STATE_SHOWING)):
        session.fail("the minimised main window says it is showing: X windows %r" % session.x_windows())
    session.xdotool("windowactivate", str(window))
    if not harness.wait_for(lambda: _main_frame(session).getState().contains(pyatspi.STATE_SHOWING)):
        session.fail("the main window, back, says it is not showing")
    session.find("push button", "全部文件")


def _frame_names(session):
    return sorted(t[1] for t in session.top_level_accessibles() if t[0] == "frame")


def test_every_window_is_named_on_the_bus_in_the_language_shown(session):
    # The login window's agreement: its sheet in a window of its own and the page's window over
    # it, each named by the sheet's heading (untitled, each stood on the bus as a frame named '').
    session.find("push button", "下一步").press()
    session.find("push button", "开始使用").press()
    session.find("push button", "《用户服务协议》").press()
    session.find("heading", "用户服务协议")
    session.find("heading", "Quorvel用户服务协议", timeout=20)
    if not harness.wait_for(lambda: _frame_names(session).count("用户服务协议") == 2):
        session.fail("the agreement's windows are listed as %r" % session.top_level_accessibles())
    session.find("heading", "Quorvel用户服务协议").press()
    session.key("Escape")
    if not harness.wait_for(lambda: "用户服务协议" not in _frame_names(session)):
        session.fail("the agreement's windows stay: %r" % session.top_level_accessibles())

    # The in-app web window, open while English is chosen in the settings: its title and its
    # name on the bus follow (the check of every find holds the bus's names to the X titles), and
    # so do those of its page's window of its own below the toolbar.
    session.log_in_as_demo()
    session.find("push button", "同意并继续").press()
    session.find("push button", "全部文件")
    # The settings first: the help page has names of its own.
    session.find("push button", "设置").press()
    session.find("combo box", "语言")
    session.find("menu item", "帮助").press()
    session.find("menu item", "使用帮助").press()
    if not harness.wait_for(lambda: "使用帮助" in _frame_names(session)):
        session.fail("no web window named 使用帮助: %r" % session.top_level_accessibles())
    # Back to the main window, beside the web window, to choose the language there.
    session.xdotool("windowactivate", str(session.x_window("Quorvel")))
    session.find("combo box", "语言").press()
    session.find("list item", "English").press()
    if not harness.wait_for(lambda: _frame_names(session) == ["Quorvel", "User Guide", "User Guide"]):
        session.fail("after English is chosen the bus lists %r" % session.top_level_accessibles())
    session.x_window("User Guide")
    session.find("push button", "Settings")
