"""Online extraction end to end: a monthly member opens the demo drive's "照片备份.zip" (the
stand-in reads the real zip behind it), sees its top level once the service has prepared it,
extracts the whole archive with "全部解压" into "Archive" picked in the folder picker, and after
"完成" the service's Archive folder holds every entry of the archive, nested folders included.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_archive, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/archive_extract.py"""

import harness
from harness import DEMO_USER_ID, drive_tree, wait_for

ARCHIVE_ID = "9007199254740997"
EXPECTED_FILES = {"2023/春节/IMG_0101.jpg", "2023/春节/IMG_0102.jpg", "2023/旅行/海边.jpg", "2024/IMG_2001.jpg",
                  "说明.txt"}


def test_the_whole_archive_is_extracted_into_a_picked_folder(session):
    harness.standin_control(session, "POST", "passportapi.zarn.example", "/__test/account/profile",
                            {"user_id": DEMO_USER_ID, "profile": {"mark3": 1, "vip": "VIP"}})
    session.sign_in_as_demo()
    session.open_row("照片备份.zip", lambda: session.find_all("heading", "照片备份.zip"))
    # The archive's top level, once prepared.
    session.find("check box", "说明.txt")
    session.find("check box", "2023")
    session.find("push button", "全部解压").press()

    # The destination: the drive's "Archive", picked in the folder picker over the sheet.
    session.find("heading", "选择保存位置")
    session.find_all("push button", "Archive")[-1].press()
    session.find("push button", "保存到此").press()

    session.find("label", "已将整个压缩包解压到网盘", timeout=30)
    session.find("push button", "完成").press()
    if not wait_for(lambda: not session.find_all("heading", "照片备份.zip")):
        session.fail("the archive sheet stayed after \"完成\"")

    tree = drive_tree(session, ARCHIVE_ID)
    files = {f["path"] for f in tree["files"]}
    if files != EXPECTED_FILES or "空文件夹" not in tree["folders"]:
        session.fail("the service's Archive holds %r" % tree)
