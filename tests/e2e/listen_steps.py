"""Steps the media libraries' end-to-end cases share."""

import json

from harness import standin_control, wait_for


def library(session, channel):
    """The stand-in's library of the channel (1 audio, 5 video)."""
    return json.loads(standin_control(session, "GET", "webapi.zarn.example",
                                      "/__test/multimedia/library?channel=%d" % channel))


def scroll_to(session, role, name, page="我听"):
    """Scrolls the shelves of the library `page` down (the pointer below the window's title) until
    the control shows."""
    x, y = session.find("heading", page).centre()
    session.xdotool("mousemove", str(x), str(y + 300))
    for _ in range(12):
        if session.find_all(role, name):
            return
        session.xdotool("click", "5")
        wait_for(lambda: session.find_all(role, name), timeout=0.5)
    session.find(role, name)


def scroll_into_view(session, role, name, room=600, page="我听"):
    """Scrolls the shelves of the library `page` down until the control's centre lies within
    `room` points below the page's heading, so that a click lands on it; the control, found
    again."""
    x, y = session.find("heading", page).centre()
    session.xdotool("mousemove", str(x), str(y + 300))
    for _ in range(30):
        found = session.find_all(role, name)
        if found and found[0].centre()[1] < y + room:
            return found[0]
        session.xdotool("click", "5")
        wait_for(lambda: False, timeout=0.3)
    return session.find(role, name)


def search_and_back(session, prompt, keyword, home_heading):
    """The home's search for `keyword`, typed in the field of that prompt, shows its results; back
    returns to the home, which shows `home_heading`."""
    session.find("text", prompt).press()
    # An ASCII keyword: typed CJK text can lose characters on the way through xdotool.
    session.type(keyword)
    session.key("Return")
    session.find("heading", "搜索「%s」" % keyword)
    session.find("push button", "返回").press()
    session.find("heading", home_heading)


def add_as_separate_entries(session, names, channel):
    """The drive files of these names picked through "添加文件", one entry each; the library of the
    channel then holds their titles (the names without their extensions)."""
    session.find("push button", "添加文件").press()
    for name in names:
        session.find("push button", name).press()
    session.find("push button", "添加 (%d)" % len(names)).press()
    # The choice's role reads as a push button once the accessibility bus is on (the control
    # sets its own role then): found by its name alone.
    session.find(None, "为每个文件创建单独的详情页").press()
    session.find("push button", "确定").press()
    if not wait_for(lambda: not session.find_all("heading", "创建")):
        session.fail("the choice sheet did not close")
    titles = [entry["title"] for entry in library(session, channel)["entries"]]
    if any(name.rsplit(".", 1)[0] not in titles for name in names):
        session.fail("the library holds %s" % titles)


def edit_entry(session, title, type_group, type_name, type_confirm, description, counter):
    """On an entry's page: "编辑详情" opens the edit sheet, the name becomes `title`, the country
    picker stacked over the sheet gives 日本 by "确认选择", the type `type_name` of `type_group`
    is chosen in the type picker stacked over the sheet and confirmed by `type_confirm`, the
    description below the fold gets `description` (its counter then reads `counter`), and
    "保存修改" saves; the page then shows the new title."""
    session.find("push button", "编辑详情").press()
    session.find("heading", "基本信息")

    session.find("text", "名称").press()
    session.key("ctrl+a")
    session.type(title)

    session.find("push button", "国家/地区 选择国家/地区").press()
    session.find("heading", "选择国家 / 地区")
    session.find("push button", "日本 +81").press()
    session.find("push button", "确认选择").press()
    session.find("push button", "国家/地区 日本")

    session.find("push button", "选择类型标签").press()
    session.find("radio button", type_group).press()
    session.find("check box", type_name).press()
    session.find("push button", type_confirm).press()
    session.find("label", "%s/%s" % (type_group, type_name))

    # The description lies below the fold: the form scrolls down under the pointer first.
    x, y = session.find("heading", "基本信息").centre()
    session.xdotool("mousemove", str(x + 300), str(y + 200))
    for _ in range(6):
        session.xdotool("click", "5")
    wait_for(lambda: False, timeout=0.5)
    session.find("text", "简介").press()
    session.type(description)
    if not wait_for(lambda: session.find_all("label", counter)):
        session.fail("the description did not take the text")

    session.find("push button", "保存修改").press()
    if not wait_for(lambda: session.find_all("heading", title)):
        session.fail("the page did not show the new title")
