"""The batch rename end to end: three files of a demo folder are chosen and F2 opens the batch
rename; a find-and-replace rule previews the new names, "确定" applies them and the file list
says so; the stand-in's tree holds exactly the previewed names. Opened again on the renamed
files, the history lists the three renames, and "恢复 (3)" gives the old names back. A new name
the folder holds already, by a rule or by a row of an imported CSV file, is marked and not sent.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_rename, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/batch_rename.py"""

import os

import pyatspi

from harness import NameAnnouncements, drive_tree, wait_for

DOCS_ID = "9007199254740993"
OLD = ["file2.txt", "file10.txt", "File1.txt"]
# Letter case is ignored unless the rule says otherwise.
NEW = ["doc-2.txt", "doc-10.txt", "doc-1.txt"]


def _choose(session, names):
    """Clicks the first row and ctrl-clicks the others, then asks for the batch rename."""
    for index, name in enumerate(names):
        x, y = session.find("table row", name).centre()
        if index == 0:
            session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "1")
        else:
            session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "keydown", "ctrl", "click", "1",
                            "keyup", "ctrl")
    session.key("F2")
    session.find("heading", session.says("批量重命名"))


def _names(session):
    return sorted(f["path"] for f in drive_tree(session, DOCS_ID)["files"])


def test_three_files_are_renamed_by_a_rule_and_restored_from_the_history(session):
    session.sign_in_as_demo()
    session.open_folder("文档")
    before = _names(session)
    _choose(session, OLD)
    session.find("label", "共 3 项，将实时展示重命名效果")

    session.find("text", "输入要查找的内容").press()
    session.type("file")
    session.find("text", "输入替换后的内容（留空则删除）").press()
    session.type("doc-")
    # The preview follows after its pause: the new names show in the rows.
    for name in NEW:
        session.find("label", name)
    # The toasts are read from their announcements: a toast lives its own 2 s, which a walk of
    # the tree on a loaded machine can outlast.
    announced = NameAnnouncements()
    session.find("push button", "确定").press()
    if not announced.wait("已成功重命名 3 个文件"):
        session.fail("no toast of the rename (announced: %r)" % announced.names)

    expected = sorted(set(before) - set(OLD) | set(NEW))
    if not wait_for(lambda: _names(session) == expected):
        session.fail("the stand-in's names are %r, the preview's %r" % (_names(session), expected))

    _choose(session, NEW)
    session.find("push button", "历史记录").press()
    session.find("heading", "重命名历史")
    for name in OLD:
        session.find("check box", "选择恢复 " + name).press()
    session.find("push button", "恢复 (3)").press()
    if not announced.wait("已恢复 3 个文件的名称"):
        session.fail("no toast of the restore (announced: %r)" % announced.names)
    announced.close()
    if not wait_for(lambda: _names(session) == before):
        session.fail("the stand-in's names are %r after the restore, not %r" % (_names(session), before))


def test_a_new_name_the_folder_holds_is_marked_and_not_sent(session):
    """file10.txt → File1.txt while File1.txt (not chosen) stays: the preview marks the row, "确定"
    says why and sends nothing; the folder keeps one File1.txt."""
    session.sign_in_as_demo()
    session.open_folder("文档")
    before = _names(session)
    _choose(session, ["file2.txt", "file10.txt"])
    session.find("text", "输入要查找的内容").press()
    session.type("file10")
    session.find("text", "输入替换后的内容（留空则删除）").press()
    session.type("File1")
    session.find("label", "File1.txt")
    session.find("label", "该名称已存在")
    session.find("push button", "确定").press()
    session.find("label", "“File1.txt”：该名称已存在")
    if _names(session) != before:
        session.fail("the stand-in's names changed: %r" % _names(session))
    if any(e["path"] == "/files/batch_rename" for e in session.request_log()):
        session.fail("the clashing names were sent")


def test_a_csv_row_onto_a_name_the_folder_holds_is_marked_and_not_sent(session):
    """An imported CSV file maps file2.txt → file10.txt (File1.txt, also chosen, to nothing)
    while file10.txt (not chosen) stays: the CSV table and the preview mark the row, "确定" says
    why and sends nothing; the folder keeps one file10.txt."""
    csv_path = os.path.join(session.home_folder(), "names.csv")
    with open(csv_path, "w", encoding="utf-8") as f:
        f.write("原文件名,新文件名\nfile2.txt,file10.txt\n")
    session.sign_in_as_demo()
    session.open_folder("文档")
    before = _names(session)
    _choose(session, ["file2.txt", "File1.txt"])
    session.find("combo box", "规则类型").press()
    session.find(None, "基于CSV文件重命名").press()
    session.find("push button", "选择文件").press()
    session.find("push button", "导入CSV文件").press()
    session.choose_file("导入CSV文件", csv_path)
    session.find("label", "file10.txt 该名称已存在")
    session.key("Escape")
    session.find("label", "该名称已存在")
    session.find("push button", "确定").press()
    session.find("label", "“file10.txt”：该名称已存在")
    if _names(session) != before:
        session.fail("the stand-in's names changed: %r" % _names(session))
    if any(e["path"] == "/files/batch_rename" for e in session.request_log()):
        session.fail("the clashing name was sent")


def _english_dark_and_large(session):
    session.choose_language("en")
    session.seed_defaults({"appearance": "dark", "appFontScale": 4})


def test_the_new_rules_add_button_is_scrolled_into_sight_with_the_keys(session):
    """In English at the largest text size, "Add Rule" pressed while the first rule's field has
    the keys: the new last card's "Add Rule" has them, and the rules have scrolled so that it
    shows inside the dialog (the new card is laid out with a frame that comes after the keys
    moved)."""
    session.sign_in_as_demo()
    session.open_folder("文档")
    _choose(session, OLD)
    session.find("text", session.says("输入替换后的内容（留空则删除）")).press()
    session.type("g")
    session.find("push button", session.says("添加规则")).press()
    dialog = session.find("dialog", session.says("批量重命名"))
    _, top, _, height = dialog.accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    def shown_with_the_keys():
        for button in session.find_all("push button", session.says("添加规则")):
            _, y, _, h = button.accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            state = button.accessible.getState()
            if state.contains(pyatspi.STATE_FOCUSED) and top <= y and y + h <= top + height:
                return True
        return False
    if not wait_for(shown_with_the_keys):
        session.fail("the new \"Add Rule\" is not in sight with the keys")


test_the_new_rules_add_button_is_scrolled_into_sight_with_the_keys.before_launch = _english_dark_and_large
