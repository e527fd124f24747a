"""The recent-operations log shows the user's own operations, end to end: a file moved into a
folder through its row menu and the folder picker is listed in the log as that move.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_recent_own, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/recent_own.py"""

from harness import drive_tree, wait_for

ARCHIVE_ID = "9007199254740997"


def test_a_move_of_the_users_own_shows_in_the_log(session):
    session.sign_in_as_demo()
    x, y = session.find("table row", "readme.txt").centre()
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "3")
    session.find(None, "移动到…").press()
    session.find("heading", "移动到（已选 1 项）")
    session.find_all("push button", "Archive")[-1].press()
    session.find("label", "此目录下没有文件夹，可直接移动到此")
    session.find("push button", "移动到此").press()
    if not wait_for(lambda: any(f["path"] == "readme.txt" for f in drive_tree(session, ARCHIVE_ID)["files"])):
        session.fail("the service's Archive holds %r" % drive_tree(session, ARCHIVE_ID))

    session.find("push button", "最近操作").press()
    session.find("list item", "移动 readme.txt")
