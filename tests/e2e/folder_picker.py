"""The folder picker end to end: after sign-in, "file2.txt" of "文档" moves into "Archive"
through the picker ("移动到此"), the stand-in's tree has it there, and the next picker offers
"Archive" among its recent folders ("最近操作"); copying the file into a folder "Reports" made in
that picker ("新建文件夹", "复制到此") puts a copy there.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_picker, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/folder_picker.py"""
import pyatspi

from harness import drive_tree, wait_for

ARCHIVE_ID = "9007199254740997"


def _row_menu(session, name, entry):
    x, y = session.find("table row", name).centre()
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "3")
    session.find(None, entry).press()


def test_a_move_and_a_copy_through_the_folder_picker(session):
    session.sign_in_as_demo()
    session.open_folder("文档")
    _row_menu(session, "file2.txt", "移动到…")
    session.find("heading", "移动到（已选 1 项）")
    session.find("push button", "Archive").press()
    session.find("label", "此目录下没有文件夹，可直接移动到此")
    session.find("push button", "移动到此").press()
    if not wait_for(lambda: any(f["path"] == "file2.txt" for f in drive_tree(session, ARCHIVE_ID)["files"])):
        session.fail("the service's Archive holds %r" % drive_tree(session, ARCHIVE_ID))

    # The copy starts from Archive, where the file now is (the path shows an "Archive" button too).
    session.find("push button", "根目录").press()
    session.open_folder("Archive")
    _row_menu(session, "file2.txt", "复制到…")
    session.find("heading", "复制到（已选 1 项）")
    session.find("label", "最近操作")
    if not wait_for(lambda: len(session.find_all("push button", "Archive")) >= 3):
        session.fail("no recent-folder chip \"Archive\" beside the row and the path")
    session.find("push button", "新建文件夹").press()
    session.find("text", "新建文件夹")
    # The new row's field takes focus on the next turn; typing earlier loses the first keys.
    if not wait_for(lambda: any(field.accessible.getState().contains(pyatspi.STATE_FOCUSED)
                                for field in session.find_all("text", "新建文件夹"))):
        session.fail("the new folder's name field did not take the keys")
    session.key("ctrl+a")
    session.type("Reports")
    session.key("Return")
    session.find("label", "此目录下没有文件夹，可直接复制到此")
    session.find("push button", "复制到此").press()
    if not wait_for(lambda: any(f["path"] == "Reports/file2.txt" for f in drive_tree(session, "0")["files"])):
        session.fail("no copy in Reports: %r" % [f["path"] for f in drive_tree(session, "0")["files"]])
