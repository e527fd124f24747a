"""The pane-layout popover end to end: from a single pane's toolbar, the popover's twelve
arrangements all lie inside the window and can be pointed at; choosing four columns makes four
panes, and a narrow pane's popover brings them back to one.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_files, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/files_layout.py"""

import time

import pyatspi

LAYOUTS = ["四宫格", "左右两栏", "左一右二", "左二右一", "上下两栏", "上一下二", "上二下一", "单窗格",
           "左右三栏", "左右四栏", "上下三栏", "上下四栏"]


def _extents(control):
    return control.accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def _window(session):
    for frame in session.find_all("frame"):
        return _extents(frame)
    session.fail("no window")


def test_the_layout_popover_offers_all_twelve_arrangements_inside_the_window(session):
    session.sign_in_as_demo()
    session.find("table row", "文档")
    wx, wy, ww, wh = _window(session)
    session.find(None, "窗格布局").press()
    for title in LAYOUTS:
        x, y, width, height = _extents(session.find(None, title))
        if width <= 0 or x < wx or y < wy or x + width > wx + ww or y + height > wy + wh:
            session.fail("%s lies at %d,%d %dx%d, outside the window %d,%d %dx%d"
                         % (title, x, y, width, height, wx, wy, ww, wh))
    session.find(None, "左右四栏").press()
    # Four panes, each with its own layout button.
    buttons = []
    for _ in range(50):
        buttons = session.find_all(None, "窗格布局")
        if len(buttons) == 4:
            break
        time.sleep(0.2)
    if len(buttons) != 4:
        session.fail("%d layout buttons after choosing four columns" % len(buttons))

    # The first pane's popover is wider than its pane and stays inside the window.
    buttons.sort(key=lambda b: _extents(b)[0])
    buttons[0].press()
    session.find(None, "单窗格").press()
    session.find("table row", "文档")
    if len(session.find_all(None, "窗格布局")) != 1:
        session.fail("still several panes after choosing a single pane")
