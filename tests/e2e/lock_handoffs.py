"""The application lock holds the keyboard, end to end: a signed-in session and a lock password
seeded in a real keyring (lock_screen's seeding), a share link on the clipboard and an update on
offer at the start. Both wait for the unlock: nothing opens above the lock, the keys typed go to
the lock field, and no request to the stand-in carries them; after the unlock the update window
and the share sheet asking for the link's access code show.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_lock_handoffs, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/lock_handoffs.py"""

import json
import subprocess
import urllib.parse

import harness
# Its keyring starts as it is read, before the program.
import lock_screen

# A password no request of the program has any reason to carry.
_DISTINCT_PASSWORD = "qv7lockpw"
# The stand-in's share that asks for its access code, and the version it offers.
_SHARE_LINK = "https://zarnlink.example/s/swqv3k8"


def _seed_with_link_and_update(session):
    lock_screen._seed(session, _DISTINCT_PASSWORD)
    harness.standin_control(session, "POST", "version.zarn.example", "/__test/update/describe",
                            {"version_code": "99.0.0", "version_url": None, "version_type": 1,
                             "version_desc": "修复了若干问题。"})
    # xclip keeps serving the clipboard in the background; its output goes nowhere.
    subprocess.run(["xclip", "-selection", "clipboard"], input=_SHARE_LINK.encode(), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True, timeout=10)


def test_a_copied_link_and_an_update_wait_for_the_unlock_and_the_keys_go_to_the_lock(session):
    session.find("heading", "已锁定")
    # The start-up's update check and a few clipboard ticks have had their turn under the lock.
    if harness.wait_for(lambda: session.find_all("push button", "下载更新") or session.find_all(
            "heading", "Zarn文件分享"), 6):
        session.fail("a sheet opened above the lock")
    # No click: the lock field has the keyboard.
    session.type(_DISTINCT_PASSWORD)
    session.key("Return")
    if harness.wait_for(lambda: not session.find_all("heading", "已锁定"), 10) is None:
        session.fail("the typed password did not reach the lock field")
    session.find("push button", "下载更新", timeout=20)
    session.find("heading", "Zarn文件分享", timeout=20)
    session.find("label", "请输入链接访问码")

    log = json.loads(harness.standin_control(session, "GET", "webapi.zarn.example", "/__fake/log"))
    entries = log if isinstance(log, list) else log.get("requests", [])
    forms = (_DISTINCT_PASSWORD, urllib.parse.quote(_DISTINCT_PASSWORD))
    carrying = [e.get("host", "") + e.get("path", "") for e in entries
                if any(f in json.dumps(e, ensure_ascii=False) for f in forms)]
    if carrying:
        session.fail("requests carry the lock password: %r" % carrying)


test_a_copied_link_and_an_update_wait_for_the_unlock_and_the_keys_go_to_the_lock.before_launch = \
    _seed_with_link_and_update
