"""The recycle bin holds what the user deletes, end to end: a file deleted from the file list's row
menu leaves the stand-in's folder, is listed in the bin, and a restore from its row puts it back
in the folder it came from.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_recycle_restore, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/recycle_restore.py"""

import pyatspi

import harness
from harness import drive_tree, wait_for

DOCS_ID = "9007199254740993"


def test_a_file_deleted_from_the_list_waits_in_the_bin_and_comes_back(session):
    session.sign_in_as_demo()
    session.open_folder("文档")
    x, y = session.find("table row", "file2.txt").centre()
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "3")
    session.find("menu item", "删除").press()
    session.find("push button", "删除（可在回收站找回）").press()

    def in_docs():
        return any(f["path"] == "file2.txt" for f in drive_tree(session, DOCS_ID)["files"])
    if not wait_for(lambda: not in_docs()):
        session.fail("the stand-in still holds file2.txt in 文档")

    session.find("push button", "回收站").press()
    row = session.find("list item", "file2.txt")
    x, y = row.centre()
    session.xdotool("mousemove", str(x), str(y))
    session.find("push button", "还原").press()
    if not wait_for(in_docs):
        session.fail("the restored file is not back in 文档: %r" % drive_tree(session, DOCS_ID))
    if not wait_for(lambda: not session.find_all("list item", "file2.txt")):
        session.fail("the restored file is still listed in the bin")


def _focused(control):
    try:
        return control.accessible.getState().contains(pyatspi.STATE_FOCUSED)
    except Exception:
        return False


def test_an_entry_is_restored_by_the_keyboard_alone(session):
    """In the bin, Tab reaches the list as one stop named by its contents; Down moves the
    current entry (announced as focused), Shift+F10 opens its menu, named for what it is, with the
    keys on its first entry, "还原": Return restores it."""
    session.sign_in_as_demo()
    session.open_folder("文档")
    x, y = session.find("table row", "file2.txt").centre()
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "3")
    session.find("menu item", "删除").press()
    session.find("push button", "删除（可在回收站找回）").press()

    def in_docs():
        return any(f["path"] == "file2.txt" for f in drive_tree(session, DOCS_ID)["files"])
    if not wait_for(lambda: not in_docs()):
        session.fail("the stand-in still holds file2.txt in 文档")

    session.find("push button", "回收站").press()
    session.find("list item", "file2.txt")
    session.find("push button", "刷新").press()
    body = None
    for _ in range(30):
        session.key("Tab")
        found = session.find_all("list", "回收站文件")
        if found and wait_for(lambda: _focused(found[0]), timeout=1):
            body = found[0]
            break
    if body is None:
        session.fail("Tab did not reach the bin's list")
    for _ in range(20):
        session.key("Down")
        entry = session.find("list item", "file2.txt")
        if wait_for(lambda: _focused(entry), timeout=1):
            break
    else:
        session.fail("Down did not reach file2.txt")
    session.key("shift+F10")
    session.find("popup menu", "回收站菜单")
    restore = session.find("menu item", "还原")
    if not wait_for(lambda: _focused(restore)):
        session.fail("the bin's menu opened with the keys off its first entry")
    session.key("Return")
    if not wait_for(in_docs):
        session.fail("the file restored by the keys is not back in 文档: %r" % drive_tree(session, DOCS_ID))
    if not wait_for(lambda: not session.find_all("list item", "file2.txt")):
        session.fail("the restored file is still listed in the bin")


def test_a_restore_onto_a_name_the_folder_holds_is_refused_and_said(session):
    """A folder deleted to the bin, then one of its name made at the same place: the restore is
    refused by the service and the refusal is shown in a notice named on the bus, which Return
    closes; the drive keeps one folder of that name."""
    name = "照片🌸2026"
    harness.standin_control(session, "POST", "webapi.zarn.example", "/__test/pane/drive",
                            {"action": "add", "pid": "0", "name": name, "folder": True})
    session.sign_in_as_demo()
    x, y = session.find("table row", name).centre()
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "3")
    session.find("menu item", "删除").press()
    session.find("push button", "删除（可在回收站找回）").press()

    def root_folders():
        return [f for f in drive_tree(session, "0")["folders"] if f == name]
    if not wait_for(lambda: not root_folders()):
        session.fail("the stand-in still holds %s at the root" % name)
    harness.standin_control(session, "POST", "webapi.zarn.example", "/__test/pane/drive",
                            {"action": "add", "pid": "0", "name": name, "folder": True})

    session.find("push button", "回收站").press()
    x, y = session.find("list item", name).centre()
    session.xdotool("mousemove", str(x), str(y))
    session.find("push button", "还原").press()
    session.find("label", "该目录名称已存在。")
    # The notice is a dialog named by its heading, with the keys on its button.
    session.find("dialog", "提示")
    session.key("Return")
    if not wait_for(lambda: not session.find_all("dialog", "提示")):
        session.fail("Return left the notice up")
    if len(root_folders()) != 1:
        session.fail("the root holds %r" % root_folders())
    if not session.find_all("list item", name):
        session.fail("the refused entry left the bin's list")
