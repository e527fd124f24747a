"""The shared folders end to end: a member makes a shared folder from the create menu, its row
appears, its manage sheet opens from the row's hover bar, and copying the invitation link puts
the address and "#" on the clipboard.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_familyshare, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/family_share.py"""

import subprocess

from harness import DEMO_USER_ID, standin_control, wait_for

NAME = "Holiday2025"


def _clipboard():
    done = subprocess.run(["xclip", "-o", "-selection", "clipboard"], stdin=subprocess.DEVNULL,
                          capture_output=True, timeout=10)
    return done.stdout.decode("utf-8", "replace") if done.returncode == 0 else ""


def test_a_member_makes_a_shared_folder_and_copies_its_invitation(session):
    # A member: shared folders are for VIPs only.
    standin_control(session, "POST", "passportapi.zarn.example", "/__test/account/profile",
                    {"user_id": DEMO_USER_ID, "profile": {"mark3": 1, "vip": "VIP"}})
    session.sign_in_as_demo()
    session.find("push button", "家庭共享").press()
    session.find("list item", "家庭相册")

    session.find(None, "新建").press()
    session.find(None, "新建共享文件夹").press()
    session.find("heading", "新建共享文件夹")
    session.type(NAME)
    session.find("push button", "确定").press()
    row = session.find("list item", NAME)

    # The row's hover bar: its manage action opens the sheet of that folder.
    x, y = row.centre()
    session.xdotool("mousemove", str(x), str(y))
    session.find("push button", "设置共享").press()
    session.find("heading", "共享文件夹：" + NAME)

    session.find("push button", "复制链接").press()
    if not wait_for(lambda: "#\n" in _clipboard()):
        session.fail("the clipboard holds %r" % _clipboard())
    text = _clipboard()
    address = text.split("#", 1)[0]
    if not address.startswith("http") or NAME not in text:
        session.fail("the invitation copied reads %r" % text)
