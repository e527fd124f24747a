"""Modal sheets by the keyboard, in the running program: each sheet, dialog and alert the cases
reach takes the keys as it opens (the control that has them is inside it), Tab stays inside it,
Return presses its default button, Esc does what its cancel does, and the control behind that had
the keys has them back once it has gone. The menus' file commands are enabled only where they can
act, and Esc in an entry's "编辑详情" with typed edits asks before it drops them.

Run one case: tests/e2e/run.py tests/e2e/modal_keys.py::test_name (ctest's e2e_modal_keys.*)."""

import os
import time
import urllib.parse

import harness
from harness import wait_for
from keyboard_only import _focused, _gone, _tab, _tabs_reach
from listen_steps import scroll_into_view


def _keys_stay_inside(session, what, inside, presses=None):
    """The control that has the keys is one of `inside` ((role, name) each), and stays one of them
    through Tab and Shift+Tab, round them all and once more. A sheet whose buttons come with an
    answer (the update sheet's 好 once the check has answered) gives them the keys as they show:
    the bus can tell the answer's other changes, such as the sheet's new name, before that focus,
    so the first look waits for the keys to arrive."""
    now = wait_for(lambda: (lambda focused: focused if focused in inside else None)(_focused(session)))
    if now is None:
        now = _focused(session)
        session.fail("%s opened with the keys on %r, not on one of %r" % (what, now, inside))
    for key in ["Tab"] * (presses or len(inside) + 1) + ["shift+Tab"]:
        now = _tab(session, key)
        if now not in inside:
            session.fail("%s in %s went to %r, outside it" % (key, what, now))


def _acts(session, menu, item):
    """Whether the item of the menu acts when clicked. Qt 6.4 tells the bus no item is disabled;
    a disabled item leaves its menu open when clicked, one that acts closes it."""
    session.find("menu item", menu).press()
    session.find("menu item", item).press()
    # A click on a disabled item is told by nothing but the menu staying: given a moment to close.
    time.sleep(0.5)
    acted = not session.find_all("menu item", item)
    if not acted:
        session.key("Escape")
        _gone(session, "menu item", item)
    return acted


def _check_for_update(session):
    session.find("menu item", "Quorvel").press()
    session.find("menu item", "检查更新…").press()
    session.find("heading", "已是最新版本")
    # Named by its answer, which came after it opened checking (a screen reader says the name
    # as the keys enter it).
    session.find("dialog", "已是最新版本")


def test_the_update_and_web_download_sheets_take_the_keys(session):
    session.sign_in_as_demo()
    session.find("push button", "演示用户")
    session.find("table row", "文档")
    # The keys on a control of the page behind the sheets.
    _tabs_reach(session, [("push button", "上传")], 40)

    # The update sheet: its one button has the keys, Tab keeps them there, Return presses it and
    # the keys go back to 上传 (Return did not reach the toolbar: no upload chooser opened).
    _check_for_update(session)
    _keys_stay_inside(session, "the update sheet", [("push button", "好")])
    session.key("Return")
    _gone(session, "heading", "已是最新版本")
    if not wait_for(lambda: _focused(session) == ("push button", "上传")):
        session.fail("the keys went to %r after the update sheet, not back to 上传" % (_focused(session),))
    # Esc closes it as 好 does, and so does Space on the button that has the keys.
    for key in ["Escape", "space"]:
        _check_for_update(session)
        session.key(key)
        _gone(session, "heading", "已是最新版本")
    if session.find_all("dialog", "上传"):
        session.fail("a key pressed in the update sheet reached the page behind it")

    # A web page's download link: the sheet opens on its default button 开始下载; Esc cancels
    # it, and Return, the second time, starts the download.
    files = [entry for entry in harness.drive_tree(session, "0")["files"] if "/" not in entry["path"]][:1]
    if not files:
        session.fail("the demo drive has no file at its root")
    name = files[0]["path"]
    link = "quorvel://download?uid=%d&files=%s&names=%s" % (
        harness.DEMO_USER_ID, files[0]["pick_code"], urllib.parse.quote(name, safe=""))
    downloads = os.path.join(session.home_folder(), "Downloads")
    session.start_again(link)
    session.find("heading", "从网页下载")
    if not wait_for(lambda: _focused(session) == ("push button", "开始下载")):
        session.fail("the download sheet opened with the keys on %r" % (_focused(session),))
    _keys_stay_inside(session, "the download sheet", [("push button", "取消"), ("push button", "开始下载")])
    session.key("Escape")
    _gone(session, "heading", "从网页下载")
    if os.path.exists(os.path.join(downloads, name)):
        session.fail("Esc in the download sheet downloaded %s" % name)
    session.start_again(link)
    session.find("heading", "从网页下载")
    session.key("Return")
    _gone(session, "heading", "从网页下载")
    if wait_for(lambda: os.path.exists(os.path.join(downloads, name)) or None, 60) is None:
        session.fail("Return in the download sheet did not download %s" % name)


def test_menu_commands_and_dialogs_act_as_they_say(session):
    session.sign_in_as_demo()
    session.find("push button", "演示用户")
    session.find("table row", "文档")

    # Nothing selected in the file list: the commands on a selection do nothing and are off.
    if _acts(session, "操作", "移动到…"):
        session.fail("移动到… acts with nothing selected")
    # On the transfers page no file list takes the commands.
    session.find("push button", "传输管理").press()
    session.find("page tab", "下载")
    for menu, item in [("操作", "打开"), ("操作", "属性"), ("文件", "新建文件夹"), ("显示", "列表视图")]:
        if _acts(session, menu, item):
            session.fail("%s › %s acts on the transfers page" % (menu, item))

    # A row chosen in the list: 移动到… acts (its folder picker opens, and Esc closes it); the
    # row's delete confirmation keeps the keys, and Esc leaves the row where it was.
    session.find("push button", "全部文件").press()
    session.find("table row", "文档").press()
    if not _acts(session, "操作", "移动到…"):
        session.fail("移动到… does nothing with a row selected")
    session.find("push button", "移动到此")
    session.key("Escape")
    _gone(session, "push button", "移动到此")
    session.key("Delete")
    session.find("dialog", "删除 1 个项目？")
    _keys_stay_inside(session, "the delete confirmation",
                      [("push button", "删除（可在回收站找回）"), ("push button", "取消")])
    session.key("Escape")
    _gone(session, "dialog", "删除 1 个项目？")
    session.find("table row", "文档")


def test_escape_in_an_edited_entry_asks_before_dropping_the_edits(session):
    session.sign_in_as_demo()
    session.find("push button", "我看").press()
    session.find("heading", "最近观看")
    scroll_into_view(session, "push button", "Concert.mkv", page="我看").press()
    session.find("heading", "Concert")

    # Unchanged, Esc leaves at once.
    session.find("push button", "编辑详情").press()
    session.find("heading", "基本信息")
    session.key("Escape")
    _gone(session, "heading", "基本信息")

    session.find("push button", "编辑详情").press()
    session.find("heading", "基本信息")
    session.find("text", "名称").press()
    session.type(" typed")
    # Esc asks; Return keeps editing, with what was typed.
    session.key("Escape")
    session.find("heading", "放弃修改？")
    _keys_stay_inside(session, "the question", [("push button", "放弃修改"), ("push button", "继续编辑")])
    session.key("Return")
    _gone(session, "heading", "放弃修改？")
    session.find("heading", "基本信息")
    # The keys are back in the name field: what is typed now goes on after what was.
    session.type("2")
    if not wait_for(lambda: any(field.text().endswith(" typed2") for field in session.find_all("text"))):
        session.fail("typing after 继续编辑 did not reach the name field (the keys are on %r)" % (_focused(session),))
    # Asked again, "放弃修改" drops the edits and the sheet.
    session.key("Escape")
    session.find("push button", "放弃修改").press()
    _gone(session, "heading", "基本信息")
    session.find("heading", "Concert")
