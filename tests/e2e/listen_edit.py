"""An entry edited end to end: signed in to the stand-in, "我听" opens "Lullaby" from its shelf (its
card named by its file), "编辑详情" opens the edit sheet, the name and the description change, the
country picker stacked over the sheet gives 日本 by "确认选择", a type is added in the type picker and confirmed, "保存修改" saves, and the page shows
the new title (the stand-in holds the form).

Run alone (one program per run reaches the accessibility bus): ctest's e2e_listen_edit, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/listen_edit.py"""

import json

from harness import standin_control, wait_for
from listen_steps import scroll_into_view


def test_an_entry_is_edited_and_shows_its_new_title(session):
    session.sign_in_as_demo()
    session.find("push button", "我听").press()
    session.find("heading", "最近在听")
    scroll_into_view(session, "push button", "Lullaby.mp3").press()
    session.find("heading", "Lullaby")
    session.find("push button", "编辑详情").press()
    session.find("heading", "基本信息")

    session.find("text", "名称").press()
    session.key("ctrl+a")
    session.type("Sunny Day")

    session.find("push button", "国家/地区 选择国家/地区").press()
    session.find("heading", "选择国家 / 地区")
    session.find("push button", "日本 +81").press()
    session.find("push button", "确认选择").press()
    session.find("push button", "国家/地区 日本")

    # A second type from the type picker stacked over the sheet.
    session.find("push button", "选择类型标签").press()
    session.find("radio button", "风格").press()
    session.find("check box", "古典").press()
    session.find("push button", "确定(2个)").press()
    session.find("label", "风格/古典")

    # The description lies below the fold: the form scrolls down under the pointer first.
    x, y = session.find("heading", "基本信息").centre()
    session.xdotool("mousemove", str(x + 300), str(y + 200))
    for _ in range(6):
        session.xdotool("click", "5")
    wait_for(lambda: False, timeout=0.5)
    session.find("text", "简介").press()
    session.type("Sleepy")
    if not wait_for(lambda: session.find_all("label", "6/5000")):
        session.fail("the description did not take the text")

    session.find("push button", "保存修改").press()
    if not wait_for(lambda: session.find_all("heading", "Sunny Day")):
        session.fail("the page did not show the new title")
    library = json.loads(standin_control(session, "GET", "webapi.zarn.example", "/__test/multimedia/library?channel=1"))
    saved = [entry for entry in library["entries"] if entry["id"] == 104]
    if (not saved or saved[0]["title"] != "Sunny Day" or saved[0]["country"] != "日本"
            or saved[0]["description"] != "Sleepy" or sorted(saved[0]["types"]) != [3, 5]):
        session.fail("the library holds %s" % saved)
