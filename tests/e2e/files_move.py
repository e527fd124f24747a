"""A move into a folder shown in a second pane, end to end: with two panes side by side, the
right one showing the empty "Archive" folder, a file of the left pane is moved there through
the row's "移动到…" and the folder picker; the right pane then shows it without being reloaded by hand,
and the left pane no longer does.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_move, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/files_move.py"""

import pyatspi

from harness import drive_tree, wait_for

ARCHIVE_ID = "9007199254740997"


def _left(control):
    return control.accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[0]


def _rows_by_side(session, name):
    """The showing rows of that name, left pane first (an empty list where none shows)."""
    return sorted(session.find_all("table row", name), key=_left)


def test_a_file_moved_into_the_folder_of_the_second_pane_shows_there(session):
    session.sign_in_as_demo()
    session.find("table row", "文档")
    session.find(None, "窗格布局").press()
    session.find(None, "左右两栏").press()
    archives = wait_for(lambda: len(_rows_by_side(session, "Archive")) == 2 and _rows_by_side(session, "Archive"))
    if not archives:
        session.fail("no two panes listing the root")
    middle = _left(archives[1])

    # The right pane opens the empty folder.
    session.double_click(archives[1])
    session.find("label", "此文件夹为空")

    # The left pane's file goes there through its row's menu ("移动到…") and the folder picker.
    readme = wait_for(lambda: [r for r in _rows_by_side(session, "readme.txt") if _left(r) < middle])
    if not readme:
        session.fail("the left pane shows no readme.txt")
    x, y = readme[0].centre()
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "3")
    session.find(None, "移动到…").press()
    session.find("heading", "移动到（已选 1 项）")
    # The picker's row (the right pane's path shows an "Archive" button too; the sheet comes last).
    session.find("heading", "移动到（已选 1 项）")
    session.find_all("push button", "Archive")[-1].press()
    session.find("label", "此目录下没有文件夹，可直接移动到此")
    session.find("push button", "移动到此").press()
    if not wait_for(lambda: any(f["path"] == "readme.txt" for f in drive_tree(session, ARCHIVE_ID)["files"])):
        session.fail("the service's Archive holds %r" % drive_tree(session, ARCHIVE_ID))

    def moved():
        rows = _rows_by_side(session, "readme.txt")
        return len(rows) == 1 and _left(rows[0]) >= middle
    if not wait_for(moved):
        session.fail("readme.txt is not shown in the right pane alone: %d rows"
                     % len(_rows_by_side(session, "readme.txt")))
