"""The audio library's home end to end: signed in to the stand-in, "我听" shows its shelves, a
search shows its results and comes back, and two audio files of the drive added as separate
entries through "添加文件" stand under "最近添加".

Run alone (one program per run reaches the accessibility bus): ctest's e2e_listen, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/listen_home.py"""

from harness import standin_control
from listen_steps import add_as_separate_entries, scroll_to, search_and_back

SONGS = ["e2e 晨曲.mp3", "e2e 夜曲.mp3"]


def test_the_home_searches_and_adds_two_files_as_separate_entries(session):
    session.sign_in_as_demo()
    standin_control(session, "POST", "webapi.zarn.example", "/__test/add_files", {"pid": "0", "names": SONGS})
    session.find("push button", "我听").press()
    session.find("heading", "最近在听")
    scroll_to(session, "heading", "最近添加")

    search_and_back(session, "搜索音频", "Night", "最近在听")
    add_as_separate_entries(session, SONGS, 1)
    # The reloaded shelves show both under "最近添加" (and "还未听过").
    scroll_to(session, "heading", "最近添加")
    for song in SONGS:
        scroll_to(session, "push button", song)
