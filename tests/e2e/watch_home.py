"""The video library's home end to end: signed in to the stand-in as a member, "我看" shows its
sections, a search shows its results and comes back, two videos of the drive added as separate
entries through "添加文件" stand under "最近添加", and a recently watched entry opens the player
window.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_watch, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/watch_home.py"""

from harness import DEMO_USER_ID, standin_control
from listen_steps import add_as_separate_entries, scroll_to, search_and_back

VIDEOS = ["e2e 日出.mp4", "e2e 日落.mp4"]


def test_the_home_searches_adds_two_videos_and_plays_a_recent_one(session):
    standin_control(session, "POST", "passportapi.zarn.example", "/__test/account/profile",
                    {"user_id": DEMO_USER_ID, "profile": {"mark3": 1, "vip": "VIP"}})
    session.sign_in_as_demo()
    standin_control(session, "POST", "webapi.zarn.example", "/__test/add_files", {"pid": "0", "names": VIDEOS})
    session.find("push button", "我看").press()
    session.find("heading", "最近观看")

    search_and_back(session, "搜索视频", "Travel", "最近观看")
    add_as_separate_entries(session, VIDEOS, 5)
    scroll_to(session, "heading", "最近添加", page="我看")
    for video in VIDEOS:
        scroll_to(session, "push button", video, page="我看")

    # A recently watched entry plays in the player window.
    scroll_to(session, "heading", "最近观看", page="我看")
    session.find("push button", "旅行 Travel.mp4").press()
    session.find("push button", "小窗播放", timeout=30)
