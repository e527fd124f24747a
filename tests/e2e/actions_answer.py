"""What the user does answers where it was done, end to end: a download that the disk cannot take,
a link the program does not follow, and a session the service ends in the middle.

Run one case: tests/e2e/run.py tests/e2e/actions_answer.py::test_name (ctest: e2e_actions.*)."""

from harness import NameAnnouncements, standin_control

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
