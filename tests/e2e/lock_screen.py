"""The application lock end to end, with a real Secret Service: a signed-in session and a lock
password seeded in the keyring and the lock switched on in the preferences before the start; the
lock screen covers the window, a wrong password is refused and the right one shows the main
window.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_lock, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/lock_screen.py"""

import atexit
import hashlib
import json
import uuid

import harness

# The keyring starts when this file is read, before the program, which finds it on the bus.
_KEYRING = harness.start_secret_service()
atexit.register(_KEYRING.terminate)

SERVICE = "com.zarn.quorvel.mac"


def _seed(session, password="abcd"):
    answer = json.loads(harness.standin_control(session, "POST", "127.0.0.1", "/__fake/session", {}))
    harness.store_secret(SERVICE, "session", json.dumps({"cookies": answer["cookies"], "userId": harness.DEMO_USER_ID}))
    salt = str(uuid.uuid4()).upper()
    digest = hashlib.sha256((salt + password).encode("utf-8")).hexdigest()
    harness.store_secret(SERVICE, "appLockPassword",
                         json.dumps({"appLockPasswordSalt": salt, "appLockPasswordHash": digest}))
    session.seed_defaults({"hasCompletedOnboarding": True, "appLock": True, "autoLock": "5"})


def _drive_names_in_tree(session):
    """Names of the drive (the sidebar, the root's folders) anywhere in the accessibility tree,
    shown or hidden: a screen reader walks the hidden objects as well."""
    wanted = {"全部文件", "文档", "Photos", "Archive"}
    found = []
    for accessible, _ in session._walk(session.application):
        try:
            if (accessible.name or "") in wanted:
                found.append(accessible.name)
        except Exception:
            continue
    return found


def test_a_seeded_lock_covers_the_window_until_the_right_password(session):
    session.find("heading", "已锁定")
    # The main window has had time to list the root behind the lock.
    harness.wait_for(lambda: any(e["path"].endswith("/files") for e in session.request_log()), 10)
    leaked = _drive_names_in_tree(session)
    if leaked:
        session.fail("the drive is on the accessibility bus beneath the lock: %r" % leaked)
    # The field is named on the bus as the user reads it, its placeholder.
    session.find("password text", "锁定密码").press()
    session.type("abce")
    session.key("Return")
    session.find("label", "密码错误，请重试")
    session.type("abcd")
    session.key("Return")
    session.find("push button", "全部文件")
    if harness.wait_for(lambda: not session.find_all("heading", "已锁定"), 5) is None:
        session.fail("the lock screen is still shown")


test_a_seeded_lock_covers_the_window_until_the_right_password.before_launch = _seed

