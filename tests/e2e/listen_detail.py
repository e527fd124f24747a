"""An entry's detail page end to end: signed in to the stand-in, "我听" opens "Lullaby" from its
shelf (its card named by its file), the files switch to the grid and the numbers, "设为听单" turns into "取消听单", and the
entry deleted from its page is gone from the library and the home.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_listen_detail, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/listen_detail.py"""

import json

from harness import standin_control, wait_for
from listen_steps import scroll_into_view


def _pills(session):
    return [c for c in session.find_all("push button") if c.name.startswith("01 ")]


def test_an_entry_switches_modes_becomes_a_playlist_and_is_deleted(session):
    session.sign_in_as_demo()
    session.find("push button", "我听").press()
    session.find("heading", "最近在听")
    scroll_into_view(session, "push button", "Lullaby.mp3").press()
    session.find("heading", "Lullaby")
    session.find("push button", "设为听单")

    # The files as a grid, then as numbers.
    session.find("push button", "宫格").press()
    if not wait_for(lambda: not _pills(session) and session.find_all("push button", "播放全部")):
        session.fail("the grid did not show")
    session.find("push button", "序号").press()
    if not wait_for(lambda: _pills(session)):
        session.fail("the numbers did not show")
    session.find("push button", "列表").press()

    # The playlist mark follows a successful toggle.
    session.find("push button", "设为听单").press()
    session.find("push button", "取消听单")

    # Deleted from its page: asked first, then gone.
    session.find("push button", "删除").press()
    session.find("dialog")
    wait_for(lambda: len(session.find_all("push button", "删除")) >= 2)
    session.find_all("push button", "删除")[-1].press()
    # Back on the home where it was left (scrolled down to its shelf).
    session.find("heading", "最近添加")
    library = json.loads(standin_control(session, "GET", "webapi.zarn.example", "/__test/multimedia/library?channel=1"))
    titles = [entry["title"] for entry in library["entries"]]
    if "Lullaby" in titles:
        session.fail("the library still holds Lullaby: %s" % titles)
    if not wait_for(lambda: not session.find_all("push button", "Lullaby.mp3")):
        session.fail("the home still shows Lullaby")
