"""A download through the transfer manager, end to end: a file downloaded from the file list's
row menu shows under "传输管理" → "下载"; "暂停" shows it paused and "开始" sets it going again;
once finished it shows under "已完成", where "删除记录" and "删除" take it off the list; while its
server sends nothing its row says it waits for the server. The stand-in paces the file's bytes
so that the download runs long enough to be paused.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_transfers, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/transfers.py"""

from harness import standin_control, wait_for

FILE = "照片备份.zip"


def _pace(session, bytes_per_second, hold=False):
    standin_control(session, "POST", "cdn.zarncdn.example", "/__test/cdn/filepace",
                    {"pace": bytes_per_second, "hold": hold})


def _status(session, prefix):
    """The row's status line once it starts with the prefix."""
    return wait_for(lambda: [c for c in session.find_all("label") if (c.name or "").startswith(prefix)])


def _start_paced(session):
    """Signs in and downloads FILE paced from the row menu; the transfer manager shows it."""
    session.sign_in_as_demo()
    _pace(session, 256 * 1024)
    x, y = session.find("table row", FILE).centre()
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "3")
    session.find("menu item", "下载").press()
    session.find("push button", "传输管理").press()
    session.find("page tab", "下载").press()
    session.find("table row", FILE)
    if not _status(session, "下载中"):
        session.fail("the download is not running")


def _start_paced_and_pause(session):
    """Signs in, downloads FILE paced from the row menu and pauses it in the transfer manager."""
    _start_paced(session)
    session.find("push button", "暂停").press()
    if not _status(session, "已暂停"):
        session.fail("the paused download does not say so")


def test_a_download_pauses_resumes_and_its_record_is_deleted(session):
    _start_paced_and_pause(session)

    # Unpaced from here on, so that it finishes soon after it starts again.
    _pace(session, 0)
    session.find("push button", "开始").press()
    session.find("page tab", "已完成").press()
    session.find("table row", FILE, timeout=60)

    session.find("push button", "删除记录").press()
    session.find("push button", "删除").press()
    if not wait_for(lambda: not session.find_all("table row", FILE)):
        session.fail("the deleted record is still listed")
    session.find("label", "暂无完成记录")


def test_a_paused_download_stays_paused_across_speed_limit_changes(session):
    """Paused, then the download and upload limits switched on and off in the settings: the
    download asks the CDN for nothing more and still says it is paused."""
    _start_paced_and_pause(session)
    # Unpaced: a download that went on would finish at once.
    _pace(session, 0)
    mark = session.last_request_id()

    session.find("push button", "设置").press()
    session.find("page tab", "传输设置").press()
    session.find("heading", "传输设置")
    for title in ("上限", "不限制"):
        for radio in session.find_all("radio button", title):
            radio.press()
    session.expect_no_requests(mark, lambda e: e["host"].startswith("cdn."),
                               "the paused download went on after the limits changed", seconds=5)
    session.find("push button", "传输管理").press()
    session.find("page tab", "下载").press()
    session.find("table row", FILE)
    if not _status(session, "已暂停"):
        session.fail("the download no longer says it is paused")


def test_a_download_whose_server_falls_silent_says_so_until_bytes_come_again(session):
    """The CDN sends nothing more on any connection of the running download: its row says it
    waits for the server, at a speed of nothing; once the bytes come again it reads "下载中"
    with its speed."""
    _start_paced(session)
    _pace(session, 256 * 1024, hold=True)
    silent = _status(session, "等待服务器响应")
    if not silent:
        session.fail("the row does not say that the server sends nothing")
    if "  0B/s  " not in silent[0].name:
        session.fail(f"the silent row reads a speed: {silent[0].name}")
    _pace(session, 256 * 1024)
    moving = wait_for(lambda: [c for c in session.find_all("label")
                               if (c.name or "").startswith("下载中") and "B/s" in c.name
                               and "  0B/s  " not in c.name])
    if not moving:
        session.fail("the row does not read its speed again once bytes come")
