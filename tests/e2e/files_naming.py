"""The file list's naming dialogs end to end: after a password sign-in, a folder of the demo
drive is opened with a double click and shows its entries by name; one of them is renamed
through the rename dialog (its extension kept), and a folder is made through the new-folder
dialog. The stand-in's tree then holds both.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_files, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/files_naming.py"""

from harness import drive_tree, wait_for

DOCS_ID = "9007199254740993"


def test_a_file_is_renamed_and_a_folder_made_through_the_naming_dialogs(session):
    session.sign_in_as_demo()
    session.open_folder("文档")
    row = session.find("table row", "file2.txt")
    session.find("table row", "年度报告 2023.pdf")
    session.find("table row", "项目 Project")

    # The row's rename button shows while the pointer is over the row.
    x, y = row.centre()
    session.xdotool("mousemove", str(x), str(y))
    session.find("push button", "重命名").press()
    session.find("heading", "重命名")
    session.find("label", ".txt")
    session.find("text", "请输入新名称")
    session.key("ctrl+a")
    session.type("contract draft")
    session.find("push button", "确定").press()
    session.find("table row", "contract draft.txt")

    session.find(None, "新建").press()
    session.find("menu item", "文件夹").press()
    session.find("heading", "新建文件夹")
    session.find("text", "请输入文件夹名称")
    session.type("e2e folder")
    session.find("push button", "创建").press()
    # The new folder is opened: it is empty.
    session.find("label", "此文件夹为空")

    def both_there():
        tree = drive_tree(session, DOCS_ID)
        return "e2e folder" in tree["folders"] and any(f["path"] == "contract draft.txt" for f in tree["files"])
    if not wait_for(both_there):
        session.fail("the stand-in's tree is %r" % drive_tree(session, DOCS_ID))
    if any(f["path"] == "file2.txt" for f in drive_tree(session, DOCS_ID)["files"]):
        session.fail("the old name is still there")
