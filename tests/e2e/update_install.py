"""The update window end to end, with a recording xdg-open: the stand-in offers a newer version,
the start-up check of the main window opens the update window, and "下载更新" fetches the package,
checks its detached signature against the stand-in's key (QUORVEL_TEST_UPDATE_KEY names the file
it is written to) and hands the verified file, marked with its origin, to xdg-open.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_update, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/update_install.py"""

import atexit
import os
import shutil
import tempfile

import harness

# Set when this file is read, before the program, which inherits them.
_OPENED = harness.record_xdg_open()
_KEY_DIR = tempfile.mkdtemp(prefix="quorvel-e2e-updatekey-")
_KEY_FILE = os.path.join(_KEY_DIR, "update-key.pem")
os.environ["QUORVEL_TEST_UPDATE_KEY"] = _KEY_FILE
atexit.register(shutil.rmtree, _KEY_DIR, True)
atexit.register(shutil.rmtree, os.path.dirname(_OPENED), True)

VERSION_HOST = "version.zarn.example"
PACKAGE = "quorvel_99.0.0_amd64.deb"


def _offer(session):
    with open(_KEY_FILE, "wb") as f:
        f.write(harness.standin_control(session, "GET", VERSION_HOST, "/__test/update/key"))
    harness.standin_control(session, "POST", VERSION_HOST, "/__test/update/describe",
                            {"version_code": "99.0.0", "version_url": None, "version_type": 1,
                             "version_desc": "修复了若干问题。"})


def test_the_start_up_check_hands_the_verified_package_to_xdg_open(session):
    session.sign_in_as_demo()
    session.find("push button", "下载更新").press()

    opened = harness.wait_for(lambda: os.path.exists(_OPENED) and open(_OPENED).read().strip(), 60)
    if not opened:
        session.fail("nothing was handed to xdg-open")
    path = opened.splitlines()[0]
    if path.startswith("file://"):
        path = path[len("file://"):]
    if not path.endswith(PACKAGE) or not os.path.exists(path):
        session.fail("xdg-open got %r" % opened)
    if not os.getxattr(path, "user.xdg.origin.url").decode().endswith("/" + PACKAGE):
        session.fail("the package is not marked with its origin")


test_the_start_up_check_hands_the_verified_package_to_xdg_open.before_launch = _offer
