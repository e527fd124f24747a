"""The video library's home end to end: signed in to the stand-in as a member, "我看" shows its
sections, a search shows its results and comes back, two videos of the drive added as separate
entries through "添加文件" stand under "最近添加", and a recently watched entry opens the player
window.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_watch, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/watch_home.py"""

import json

from harness import DEMO_USER_ID, standin_control, wait_for
from listen_steps import scroll_to

VIDEOS = ["e2e 日出.mp4", "e2e 日落.mp4"]


def test_the_home_searches_adds_two_videos_and_plays_a_recent_one(session):
    standin_control(session, "POST", "passportapi.zarn.example", "/__test/account/profile",
                    {"user_id": DEMO_USER_ID, "profile": {"mark3": 1, "vip": "VIP"}})
    session.sign_in_as_demo()
    standin_control(session, "POST", "webapi.zarn.example", "/__test/add_files", {"pid": "0", "names": VIDEOS})
    session.find("push button", "我看").press()
    session.find("heading", "最近观看")

    # A search and back.
    session.find("text", "搜索视频").press()
    # An ASCII keyword: typed CJK text can lose characters on the way through xdotool.
    session.type("Travel")
    session.key("Return")
    session.find("heading", "搜索「Travel」")
    session.find("push button", "返回").press()
    session.find("heading", "最近观看")

    # Two videos picked, one entry each.
    session.find("push button", "添加文件").press()
    for video in VIDEOS:
        session.find("push button", video).press()
    session.find("push button", "添加 (2)").press()
    session.find(None, "为每个文件创建单独的详情页").press()
    session.find("push button", "确定").press()
    if not wait_for(lambda: not session.find_all("heading", "创建")):
        session.fail("the choice sheet did not close")
    library = json.loads(standin_control(session, "GET", "webapi.zarn.example", "/__test/multimedia/library?channel=5"))
    titles = [entry["title"] for entry in library["entries"]]
    if "e2e 日出" not in titles or "e2e 日落" not in titles:
        session.fail("the library holds %s" % titles)
    scroll_to(session, "heading", "最近添加", page="我看")
    for video in VIDEOS:
        scroll_to(session, "push button", video, page="我看")

    # A recently watched entry plays in the player window.
    scroll_to(session, "heading", "最近观看", page="我看")
    session.find("push button", "旅行 Travel.mp4").press()
    session.find("push button", "小窗播放", timeout=30)
