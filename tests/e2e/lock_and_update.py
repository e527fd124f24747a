"""The application lock and the update window end to end, with a real Secret Service and a
recording xdg-open.

A lock seeded in the preferences and the keyring covers the window at the next start: a wrong
password is refused, the right one shows the main window. The start-up check offers the stand-in's
newer version; "下载更新" fetches the package, checks its signature against the stand-in's key
and hands the file to xdg-open.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_lock, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/lock_and_update.py"""

import atexit
import hashlib
import http.client
import json
import os
import shutil
import tempfile
import uuid

import harness

# Both start when this file is read, before the program, which inherits them.
_KEYRING = harness.start_secret_service()
_OPENED = harness.record_xdg_open()
_KEY_DIR = tempfile.mkdtemp(prefix="quorvel-e2e-updatekey-")
_KEY_FILE = os.path.join(_KEY_DIR, "update-key.pem")
os.environ["QUORVEL_TEST_UPDATE_KEY"] = _KEY_FILE


def _stop():
    _KEYRING.terminate()
    shutil.rmtree(_KEY_DIR, ignore_errors=True)
    shutil.rmtree(os.path.dirname(_OPENED), ignore_errors=True)


atexit.register(_stop)

VERSION_HOST = "version.zarn.example"


def _control(session, method, path, body=None):
    connection = http.client.HTTPConnection("127.0.0.1", session.standin.http_port, timeout=30)
    try:
        connection.request(method, path, None if body is None else json.dumps(body),
                           {"Host": VERSION_HOST, "Content-Type": "application/json"})
        return connection.getresponse().read()
    finally:
        connection.close()


def test_a_seeded_lock_covers_the_window_until_the_right_password(session):
    session.sign_in_as_demo()
    salt = str(uuid.uuid4()).upper()
    digest = hashlib.sha256((salt + "abcd").encode("utf-8")).hexdigest()
    harness.store_secret("com.zarn.quorvel.mac", "appLockPassword",
                         json.dumps({"appLockPasswordSalt": salt, "appLockPasswordHash": digest}).encode())
    session.relaunch(defaults={"appLock": True, "autoLock": "5"})

    session.find("heading", "已锁定")
    if session.find_all("push button", "全部文件"):
        session.fail("the main window is read out beneath the lock")
    session.find("password text", "锁定密码").press()
    session.type("abce")
    session.key("Return")
    session.find("label", "密码错误，请重试")
    session.type("abcd")
    session.key("Return")
    session.find("push button", "全部文件")
    if harness.wait_for(lambda: not session.find_all("heading", "已锁定"), 5) is None:
        session.fail("the lock screen is still shown")


def test_the_start_up_check_hands_the_verified_package_to_xdg_open(session):
    with open(_KEY_FILE, "wb") as f:
        f.write(_control(session, "GET", "/__test/update/key"))
    _control(session, "POST", "/__test/update/describe",
             {"version_code": "99.0.0", "version_url": None, "version_type": 1, "version_desc": "修复了若干问题。"})
    session.sign_in_as_demo()
    session.find("push button", "下载更新").press()

    opened = harness.wait_for(lambda: os.path.exists(_OPENED) and open(_OPENED).read().strip(), 60)
    if not opened:
        session.fail("nothing was handed to xdg-open")
    path = opened.splitlines()[0]
    if not path.endswith("quorvel_99.0.0_amd64.deb") or not os.path.exists(path):
        session.fail("xdg-open got %r" % opened)
    if os.getxattr(path, "user.xdg.origin.url").decode().split("/")[-1] != "quorvel_99.0.0_amd64.deb":
        session.fail("the package is not marked with its origin")
