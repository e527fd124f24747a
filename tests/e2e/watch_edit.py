"""A video entry edited end to end: signed in to the stand-in, "我看" opens "Concert" from its
shelf (its card named by its file), "编辑详情" opens the edit sheet, the name changes, the country
picker stacked over the sheet gives 日本 by "确认选择", a type is chosen in the type picker and
confirmed by "确定(1个)", a description is written (the entry has none, and the form asks for one),
"保存修改" saves, and the page shows the new title and 日本 (the stand-in holds the form).

Run alone (one program per run reaches the accessibility bus): ctest's e2e_watch_edit, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/watch_edit.py"""

import json

from harness import standin_control, wait_for
from listen_steps import scroll_into_view

FILE = "Concert.mkv"
TITLE = "Concert Live"


def _library(session):
    return json.loads(standin_control(session, "GET", "webapi.zarn.example", "/__test/multimedia/library?channel=5"))


def test_an_entry_is_edited_and_shows_its_new_title_and_country(session):
    session.sign_in_as_demo()
    session.find("push button", "我看").press()
    session.find("heading", "最近观看")
    scroll_into_view(session, "push button", FILE, page="我看").press()
    session.find("heading", "Concert")
    session.find("push button", "编辑详情").press()
    session.find("heading", "基本信息")

    session.find("text", "名称").press()
    session.key("ctrl+a")
    session.type(TITLE)

    session.find("push button", "国家/地区 选择国家/地区").press()
    session.find("heading", "选择国家 / 地区")
    session.find("push button", "日本 +81").press()
    session.find("push button", "确认选择").press()
    session.find("push button", "国家/地区 日本")

    # The entry has no type yet: one from the type picker stacked over the sheet.
    session.find("push button", "选择类型标签").press()
    session.find("radio button", "类型").press()
    session.find("check box", "纪录片").press()
    session.find("push button", "确定(1个)").press()
    session.find("label", "类型/纪录片")

    # The description lies below the fold: the form scrolls down under the pointer first.
    x, y = session.find("heading", "基本信息").centre()
    session.xdotool("mousemove", str(x + 300), str(y + 200))
    for _ in range(6):
        session.xdotool("click", "5")
    wait_for(lambda: False, timeout=0.5)
    session.find("text", "简介").press()
    session.type("Live")
    if not wait_for(lambda: session.find_all("label", "4/5000")):
        session.fail("the description did not take the text")

    session.find("push button", "保存修改").press()
    if not wait_for(lambda: session.find_all("heading", TITLE)):
        session.fail("the page did not show the new title")
    if not wait_for(lambda: session.find_all("label", "国家/地区：日本")):
        session.fail("the page did not show the new country")
    saved = [entry for entry in _library(session)["entries"] if entry["id"] == 202]
    if (not saved or saved[0]["title"] != TITLE or saved[0]["country"] != "日本"
            or saved[0]["description"] != "Live" or saved[0]["types"] != [12]):
        session.fail("the library holds %s" % saved)
