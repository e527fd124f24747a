"""The contents of a joined shared folder end to end: the demo account, granted saving, opens
Lin Yue's "家庭相册", enters "2024", selects "beach.jpg" and saves it ("转存") into the root of its
own drive, where the stand-in then has it ("已转存到我的网盘"); "下载" in the menu of another file
of the folder puts it in the transfers.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_familyshare_contents, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/family_share_contents.py"""

from harness import DEMO_USER_ID, NameAnnouncements, drive_tree, standin_control, wait_for


def test_a_member_saves_a_shared_file_and_downloads_another(session):
    standin_control(session, "POST", "webapi.zarn.example", "/__test/sharedfolders/describe",
                    {"share_id": "800001", "privileges": {str(DEMO_USER_ID): "1,4,8"}})
    session.sign_in_as_demo()
    session.find("push button", "家庭共享").press()
    session.open_row_of_role("list item", "家庭相册", lambda: session.find_all("push button", "管理"))
    session.open_row_of_role("list item", "2024", lambda: session.find_all("list item", "beach.jpg"))

    x, y = session.find("list item", "beach.jpg").centre()
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "1")
    session.find(None, "已选 1 项")
    session.find("push button", "转存").press()
    # The toast is read from its announcement: it lives its own 2 s, which a walk of the tree
    # on a loaded machine can outlast.
    announced = NameAnnouncements()
    session.find("push button", "保存到此").press()
    if not announced.wait("已转存到我的网盘"):
        session.fail("no toast \"已转存到我的网盘\" (announced: %r)" % announced.names)
    announced.close()
    if not wait_for(lambda: any(f["path"] == "beach.jpg" for f in drive_tree(session, "0")["files"])):
        session.fail("the drive's root holds %r" % [f["path"] for f in drive_tree(session, "0")["files"]])

    # Another file of the folder, by its menu: it goes to the transfers.
    x, y = session.find("list item", "clip.mp4").centre()
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "3")
    session.find("menu item", "下载").press()
    session.find("push button", "传输管理").press()
    session.find("page tab", "下载").press()

    def listed_under():
        for tab in ("正在下载", "已完成", "下载失败"):
            session.find("page tab", tab).press()
            if session.find_all("table row", "clip.mp4"):
                return tab
        return None

    tab = wait_for(listed_under, 30)
    if tab is None:
        session.fail("clip.mp4 is nowhere in the transfers")
    if tab == "下载失败":
        session.fail("the download of clip.mp4 failed")
