"""The forgotten lock password while the program is locked: the passport asks for a human check,
and its captcha page opens over the forgotten-password sheet above the lock screen; closed, it
leaves the sheet with the typed password, and the next check goes through to the new-password
step.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_lock_forgot, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/lock_forgot.py"""

import time

import harness
# Its keyring starts as the module is read, before the program.
from lock_screen import _seed

PASSPORT = "passportapi.zarn.example"


def _gone(session, role, name, timeout=10.0):
    deadline = time.monotonic() + timeout
    while session.find_all(role, name):
        if time.monotonic() >= deadline:
            session.fail("the %s %r is still showing" % (role, name))
        time.sleep(0.1)


def _password_field(session, name, timeout=10.0):
    """The showing masked field of that name."""
    return session.find("password text", name, timeout=timeout)


def test_the_forgotten_password_check_shows_its_captcha_over_the_lock(session):
    # The demo account's next right password is answered with the passport's "human check" code.
    harness.standin_control(session, "POST", PASSPORT, "/__test/passport/account", {
        "user_id": harness.DEMO_USER_ID, "account": "demo", "mobile": "13800138000", "password": "demo-password",
        "user_name": "演示用户", "extra": {"captcha_codes": [40101064]}})
    session.find("heading", "已锁定")
    session.find("push button", "忘记密码？").press()
    _password_field(session, "账号密码").press()
    session.type("demo-password")
    session.key("Return")
    session.find("heading", "安全验证")
    # The page's window over the sheet shows under the lock, its controls where the bus says.
    session.find("push button", "验证失败")
    session.find("heading", "已锁定")
    if session.find_all("push button", "全部文件"):
        session.fail("the main window is read out beneath the lock")

    # Closed, the captcha leaves the sheet as it was; checked again, the password is right.
    session.find("push button", "关闭").press()
    _gone(session, "heading", "安全验证")
    session.find("push button", "验证").press()
    _password_field(session, "输入密码（至少 4 位）")


test_the_forgotten_password_check_shows_its_captcha_over_the_lock.before_launch = _seed
