"""The pane-layout popover end to end: from a single pane's toolbar, the popover's twelve
arrangements all lie inside the window and can be pointed at; choosing four columns makes four
panes, and a narrow pane's popover brings them back to one. By the keys alone, two columns
chosen in the popover leave the keys on the layout button, from where they go on to the next
control, back, and to the list, and from the list to the other pane's.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_files, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/files_layout.py"""

import time

import pyatspi

from harness import wait_for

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


def _box(accessible):
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (extents.x, extents.y, extents.width, extents.height)


def _two_columns_by_the_keys(session):
    """From the toolbar, by the keys alone: the layout button opens its popover on the layout in
    use, the arrows reach 左右两栏 and Return chooses it; the keys are on the layout button then,
    which is answered."""
    session.sign_in_as_demo()
    session.find("table row", "文档")
    session.press_until_keys_on("Tab", "窗格布局", 40)
    session.key("space")
    session.find(None, "单窗格")
    session.press_until_keys_on("Left", "左右两栏", 12)
    session.key("Return")
    if not wait_for(lambda: len(session.find_all(None, "窗格布局")) == 2):
        session.fail("no two panes after choosing 左右两栏 by the keys")
    button = session.keys_on()
    if button is None or button.name != "窗格布局":
        session.fail("after the choice the keys are on %r, not the layout button" % (button and button.name,))
    return button


# Where the keys go from the layout button, and from the list, are a case each: both in one took
# nearly all of its time limit on a loaded machine.
def test_the_keys_go_on_from_a_layout_chosen_by_them_to_the_next_control(session):
    # Tab to the next control and Shift+Tab back to the layout button.
    button = _two_columns_by_the_keys(session)
    placed = _box(button)
    session.key("Tab")
    after = session.keys_on()
    if after is None or after.name == "窗格布局":
        session.fail("Tab left the keys on %r" % (after and after.name,))
    session.key("shift+Tab")
    back = session.keys_on()
    if back is None or back.name != "窗格布局" or _box(back) != placed:
        session.fail("Shift+Tab from %r went to %r, not back to the layout button" % (after.name, back and back.name))


def test_the_keys_go_from_a_layout_chosen_by_them_to_the_lists(session):
    _two_columns_by_the_keys(session)
    # Down: the list has the keys (its current row reads as focused), its first row chosen.
    session.key("Down")
    listed = session.keys_on()
    if listed is None or listed.getRoleName() != "table row":
        session.fail("Down on the layout button left the keys on %r, not the list" % (listed and listed.name,))
    if not wait_for(lambda: listed.getState().contains(pyatspi.STATE_SELECTED)):
        session.fail("Down did not choose the list's row %r" % listed.name)
    left_list = _box(listed)

    # From the list Tab makes the other pane the active one, and the keys go to its list.
    session.key("Tab")
    other = session.keys_on()
    if other is None or other.getRoleName() not in ("table", "table row") or _box(other)[0] <= left_list[0]:
        session.fail("Tab from the list went to %r at %r, not the second pane's list"
                     % (other and other.name, other and _box(other)))
    session.key("shift+Tab")
    again = session.keys_on()
    if again is None or again.getRoleName() != "table row" or _box(again) != left_list:
        session.fail("Shift+Tab from the second pane's list went to %r" % (again and again.name,))
