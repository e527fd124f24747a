"""The recent-operations log end to end: a group's record deleted from its context menu, once
confirmed, leaves the list.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_recent, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/recent_operations.py"""

from harness import wait_for


def test_a_record_deleted_from_its_menu_is_gone(session):
    session.sign_in_as_demo()
    session.find("push button", "最近操作").press()
    # The stand-in's log: the renamed file's move is one of its four groups.
    row = session.find("list item", "移动 新名字.txt")
    x, y = row.centre()
    session.xdotool("mousemove", str(x), str(y), "click", "3")
    session.find("menu item", "删除记录").press()
    session.find("push button", "删除").press()
    if not wait_for(lambda: not session.find_all("list item", "移动 新名字.txt")):
        session.fail("the deleted record is still listed")
    session.find("list item", "上传 video.mp4")
