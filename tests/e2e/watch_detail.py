"""A video entry's page end to end: signed in to the stand-in, "我看" opens "Concert" from its
shelf (its card named by its file), the files switch to the grid and the numbers, "设为合集" turns
into "取消合集", and the entry deleted from its page is gone from the library and the home; then
"周末电影" is made from the add menu's "新建合集" and its page opens.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_watch_detail, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/watch_detail.py"""

import json

from harness import standin_control, wait_for

FILE = "Concert.mkv"
COLLECTION = "周末电影"


def _scroll_into_view(session, role, name, room=600):
    """Scrolls the home's shelves down until the control's centre lies within `room` points below
    the page's heading, so that a click lands on it; the control, found again."""
    x, y = session.find("heading", "我看").centre()
    session.xdotool("mousemove", str(x), str(y + 300))
    for _ in range(30):
        found = session.find_all(role, name)
        if found and found[0].centre()[1] < y + room:
            return found[0]
        session.xdotool("click", "5")
        wait_for(lambda: False, timeout=0.3)
    return session.find(role, name)


def _pills(session):
    return session.find_all("push button", "01 " + FILE)


def _library(session):
    return json.loads(standin_control(session, "GET", "webapi.zarn.example", "/__test/multimedia/library?channel=5"))


def test_an_entry_switches_views_becomes_a_collection_and_is_deleted_then_a_collection_is_made(session):
    session.sign_in_as_demo()
    session.find("push button", "我看").press()
    session.find("heading", "最近观看")
    _scroll_into_view(session, "push button", FILE).press()
    session.find("heading", "Concert")
    session.find("push button", "设为合集")

    # The files as a grid (no row buttons, no pills), then as numbers, then as the list again.
    session.find("push button", "宫格").press()
    if not wait_for(lambda: not _pills(session) and not session.find_all("push button", "下载 " + FILE)
                    and session.find_all("push button", FILE)):
        session.fail("the grid did not show")
    session.find("push button", "序号").press()
    if not wait_for(lambda: _pills(session)):
        session.fail("the numbers did not show")
    session.find("push button", "列表").press()
    session.find("push button", "下载 " + FILE)

    # The collection mark follows a successful toggle.
    session.find("push button", "设为合集").press()
    session.find("push button", "取消合集")

    # Deleted from its page: asked first, then gone.
    session.find("push button", "删除").press()
    session.find("dialog")
    wait_for(lambda: len(session.find_all("push button", "删除")) >= 2)
    session.find_all("push button", "删除")[-1].press()
    # Back on the home where it was left (scrolled down to its shelf).
    session.find("push button", "添加菜单")
    if not wait_for(lambda: not session.find_all("heading", "Concert")):
        session.fail("the page stayed")
    titles = [entry["title"] for entry in _library(session)["entries"]]
    if "Concert" in titles:
        session.fail("the library still holds Concert: %s" % titles)
    # Its cards are gone from every shelf, those scrolled out of sight too.
    if not wait_for(lambda: repr(FILE) not in session.tree()):
        session.fail("the home still shows Concert")

    # A collection made from the add menu opens its page.
    session.find("push button", "添加菜单").press()
    session.find(None, "新建合集").press()
    name = session.find("text", "合集名称")
    for _ in range(3):
        name.press()
        session.key("ctrl+a", "BackSpace")
        # Pasted, as CJK text typed through xdotool can lose characters; checked by the counter.
        session.paste(COLLECTION)
        if wait_for(lambda: session.find_all(None, "%d/20" % len(COLLECTION)), timeout=3):
            break
    session.find("push button", "创建").press()
    if not wait_for(lambda: session.find_all("heading", COLLECTION)):
        session.fail("the new collection's page did not open")
    session.find("push button", "取消合集")
    created = [entry for entry in _library(session)["entries"] if entry["title"] == COLLECTION]
    if len(created) != 1:
        session.fail("the library holds %d entries named %s" % (len(created), COLLECTION))
