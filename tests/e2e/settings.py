"""The settings screen end to end: signed in, the transfer page's download concurrency chosen and
stored, the upload filter edited and saved, the lock at start switched on with its password, and
after a restart on the same home the lock screen takes that password to the main window.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_settings, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/settings.py"""

import atexit
import json
import os

import harness

# The lock's password lives in the keyring, which starts before the program finds it on the bus.
_KEYRING = harness.start_secret_service()
atexit.register(_KEYRING.terminate)


def _stored(session, key):
    path = session.defaults_path()
    if not os.path.exists(path):
        return None
    try:
        with open(path, encoding="utf-8") as f:
            entry = json.load(f)["values"].get(key)
    except (OSError, ValueError):
        return None
    return None if entry is None else entry["v"]


def _wait_stored(session, key, value):
    if harness.wait_for(lambda: _stored(session, key) == value or None, 10) is None:
        session.fail("%s is %r, not %r" % (key, _stored(session, key), value))


def test_settings_are_stored_and_the_lock_holds_after_a_restart(session):
    session.sign_in_as_demo()
    session.find("push button", "设置").press()
    session.find("heading", "基础设置")
    session.find("page tab", "传输设置").press()
    session.find("heading", "传输设置")

    session.find("combo box", "同时下载最大任务数").press()
    # Its list is named on the bus as the picker it drops from.
    session.find("dialog", "同时下载最大任务数")
    session.find("list item", "5").press()
    _wait_stored(session, "maxConcurrentDownloads", 5)

    # The upload rows lie below the window's fold: the page scrolls under the pointer.
    x, y = session.find("heading", "传输设置").centre()
    session.xdotool("mousemove", str(x), str(y + 300), "click", "--repeat", "12", "--delay", "50", "5")
    session.find("push button", "编辑").press()
    session.find("heading", "上传过滤文件")
    session.key("ctrl+End")
    session.type(",*.tmp")
    session.find("push button", "保存").press()
    session.find("label", ".DS_Store,Thumbs.db,Desktop.ini,*.tmp")
    _wait_stored(session, "uploadFilter", ".DS_Store,Thumbs.db,Desktop.ini,*.tmp")

    session.find("page tab", "安全隐私").press()
    session.find("check box", "启动时需要解锁").press()
    session.find("heading", "设置锁定密码")
    session.find("password text", "输入密码（至少 4 位）")
    session.type("1234")
    session.key("Tab")
    session.type("1234")
    session.key("Return")
    _wait_stored(session, "appLock", True)

    session.restart()
    session.find("heading", "已锁定")
    session.find("password text", "锁定密码").press()
    session.type("1234")
    session.key("Return")
    session.find("push button", "全部文件")
