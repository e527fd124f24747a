"""The audio library's home end to end: signed in to the stand-in, "我听" shows its shelves, a
search shows its results and comes back, and two audio files of the drive added as separate
entries through "添加文件" stand under "最近添加".

Run alone (one program per run reaches the accessibility bus): ctest's e2e_listen, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/listen_home.py"""

import json

from harness import standin_control, wait_for
from listen_steps import scroll_to

SONGS = ["e2e 晨曲.mp3", "e2e 夜曲.mp3"]


def test_the_home_searches_and_adds_two_files_as_separate_entries(session):
    session.sign_in_as_demo()
    standin_control(session, "POST", "webapi.zarn.example", "/__test/add_files", {"pid": "0", "names": SONGS})
    session.find("push button", "我听").press()
    session.find("heading", "最近在听")
    scroll_to(session, "heading", "最近添加")

    # A search and back.
    session.find("text", "搜索音频").press()
    # An ASCII keyword: typed CJK text can lose characters on the way through xdotool.
    session.type("Night")
    session.key("Return")
    session.find("heading", "搜索「Night」")
    session.find("push button", "返回").press()
    session.find("heading", "最近在听")

    # Two files picked, one entry each.
    session.find("push button", "添加文件").press()
    for song in SONGS:
        session.find("push button", song).press()
    session.find("push button", "添加 (2)").press()
    # The choice's role reads as a push button once the accessibility bus is on (the control
    # sets its own role then): found by its name alone.
    session.find(None, "为每个文件创建单独的详情页").press()
    session.find("push button", "确定").press()
    if not wait_for(lambda: not session.find_all("heading", "创建")):
        session.fail("the choice sheet did not close")
    library = json.loads(standin_control(session, "GET", "webapi.zarn.example", "/__test/multimedia/library?channel=1"))
    titles = [entry["title"] for entry in library["entries"]]
    if "e2e 晨曲" not in titles or "e2e 夜曲" not in titles:
        session.fail("the library holds %s" % titles)
    # The reloaded shelves show both under "最近添加" (and "还未听过").
    scroll_to(session, "heading", "最近添加")
    for song in SONGS:
        scroll_to(session, "push button", song)
