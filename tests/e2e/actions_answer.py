"""What the user does answers where it was done, end to end: a download that the disk cannot take
(from the file list, and from a web page's link, whose sheet has closed when the refusal comes),
a link the program does not follow, and a session the service ends in the middle.

Run one case: tests/e2e/run.py tests/e2e/actions_answer.py::test_name (ctest: e2e_actions.*)."""

import urllib.parse

from harness import DEMO_USER_ID, NameAnnouncements, drive_tree, standin_control, wait_for

WEBAPI = "webapi.zarn.example"
# Larger than any disk the tests run on: the engine's space check refuses it before a byte.
HUGE = 1 << 50


def test_a_download_the_disk_cannot_take_says_so_in_the_file_list(session):
    standin_control(session, "POST", WEBAPI, "/__test/add_files",
                    {"pid": "0", "names": ["大文件.iso"], "size": HUGE})
    session.sign_in_as_demo()
    session.find("table row", "大文件.iso").press()
    announced = NameAnnouncements()
    session.key("ctrl+d")
    if not announced.wait("磁盘空间不足"):
        session.fail("Ctrl+D on a file larger than the disk said nothing (announced: %r)" % announced.names)
    announced.close()


def test_a_web_download_the_disk_cannot_take_says_so_in_the_window(session):
    standin_control(session, "POST", WEBAPI, "/__test/add_files",
                    {"pid": "0", "names": ["大文件.iso"], "size": HUGE})
    session.sign_in_as_demo()
    entry = next(f for f in drive_tree(session, "0")["files"] if f["path"] == "大文件.iso")
    # The link names the file alone: its size comes with its address, once the sheet has closed.
    session.start_again("quorvel://download?uid=%d&files=%s&names=%s" % (
        DEMO_USER_ID, entry["pick_code"], urllib.parse.quote("大文件.iso", safe="")))
    session.find("heading", "从网页下载")
    session.find("push button", "开始下载")
    announced = NameAnnouncements()
    session.key("Return")
    if not announced.wait("磁盘空间不足"):
        session.fail("a web download larger than the disk said nothing (announced: %r)" % announced.names)
    announced.close()
    if not wait_for(lambda: not session.find_all("heading", "从网页下载")):
        session.fail("the download sheet stays after 开始下载")


def test_a_link_the_program_does_not_follow_says_so(session):
    session.sign_in_as_demo()
    session.start_again("quorvel://open?path=/Photos")
    session.find("label", "Quorvel 不支持此链接：quorvel://open?path=/Photos")
    session.find("push button", "好").press()
    session.find("push button", "全部文件")


def test_a_session_the_service_ends_says_why_on_the_login_window(session):
    session.sign_in_as_demo()
    session.find("table row", "文档")
    # The service no longer takes the session: its next listing answers 401.
    standin_control(session, "POST", WEBAPI, "/__fake/script",
                    {"method": "GET", "host": WEBAPI, "path": "/files", "status": 401,
                     "times": 3, "json": {"state": False, "error": "登录已失效"}})
    session.open_folder("文档")
    session.find("label", "登录已过期，请重新登录")
    session.find("push button", "好").press()
    session.find("page tab", "账号登录")
