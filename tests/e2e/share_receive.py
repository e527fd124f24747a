"""Receiving a share end to end: a link the user copies (xclip puts it on the clipboard) opens
the "Zarn文件分享" sheet; the share needs its access code, which typed keys pass; "转存" saves
the selected entries into the demo drive's default receive folder "最近接收", and the sheet
closes itself.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_share, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/share_receive.py"""

import subprocess

from harness import NameAnnouncements, drive_tree, wait_for

# The stand-in's share of the second account that asks for the access code "ab12".
LINK = "https://zarnlink.example/s/swqv3k8"


def test_a_copied_link_is_received_into_the_drive(session):
    session.sign_in_as_demo()
    session.find("table row", "文档")
    # xclip keeps serving the clipboard in the background until another owner takes it.
    # Its output goes nowhere: the background copy must not hold the test runner's pipes open.
    subprocess.run(["xclip", "-selection", "clipboard"], input=LINK.encode(), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True, timeout=10)
    session.find("heading", "Zarn文件分享", timeout=20)
    session.find("label", "请输入链接访问码")
    session.type("ab12")
    session.find("heading", "旅行照片 等")
    announced = NameAnnouncements()
    session.find("push button", "转存").press()
    # The save is confirmed before the sheet closes itself.
    if not announced.wait(lambda name: name.startswith("已转存") and name.endswith("至「最近接收」")):
        session.fail("the save said nothing (announced: %r)" % announced.names)
    announced.close()

    def received():
        tree = drive_tree(session, "0")
        return any(f["path"] == "最近接收/说明.txt" for f in tree["files"]) and tree
    if not wait_for(received):
        session.fail("the drive holds %r" % drive_tree(session, "0"))
    if not wait_for(lambda: not session.find_all("heading", "Zarn文件分享")):
        session.fail("the sheet stays after the save")
