"""What the accessibility bus tells of the program's windows, end to end: only what is on the
screen. From the first start to the main window the application lists the windows shown and no
other (a window a view declares for a sheet stands on the bus only while it shows), the login
window holds none of the introduction's nodes nor those of its hidden environment panel, the QR
caption reports the place where its sentence is drawn, and a minimised main window stays listed
without saying it is showing.

Every find of the harness checks the frames against the X server's windows and a text found
against its drawing (placement.py); this case asks for more: the whole tree, hidden nodes
included, as a screen reader that walks it meets them."""

import harness
import pyatspi

# Nodes of the introduction and of the login window's environment panel.
INTRODUCTION = ("下一步", "开始使用")
ENVIRONMENT_PANEL = ("环境切换",)
CAPTION = "打开 Quorvel App 扫一扫登录"


def _names(session):
    """Every name in the tree, shown or hidden."""
    names = set()
    for node, _ in session._walk(session.application):
        try:
            names.add(node.name or "")
        except Exception:
            continue
    return names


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
    left = harness.wait_for(lambda: not (_names(session) & set(INTRODUCTION + ENVIRONMENT_PANEL)))
    if not left:
        session.fail("the login window keeps %r" % sorted(_names(session) & set(INTRODUCTION + ENVIRONMENT_PANEL)))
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
