"""The recycle bin end to end: an entry restored from its row leaves the list; emptying a bin
protected by a password asks for the key after the first attempt, and the bin then shows empty.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_recycle, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/recycle_bin.py"""

import http.client
import json

from harness import wait_for


def _fill(session, settings):
    connection = http.client.HTTPConnection("127.0.0.1", session.standin.http_port, timeout=10)
    try:
        connection.request("POST", "/__test/rb/fill", json.dumps(settings),
                           {"Host": "webapi.zarn.example", "Content-Type": "application/json"})
        connection.getresponse().read()
    finally:
        connection.close()


def test_a_restored_entry_leaves_and_a_protected_bin_empties_with_its_key(session):
    session.sign_in_as_demo()
    _fill(session, {"count": 4, "password": "246802"})
    session.find("push button", "回收站").press()
    row = session.find("list item", "回收 2.txt")

    # Restore from the row's hover action.
    x, y = row.centre()
    session.xdotool("mousemove", str(x), str(y))
    session.find("push button", "还原").press()
    if not wait_for(lambda: not session.find_all("list item", "回收 2.txt")):
        session.fail("the restored entry is still listed")

    # Empty the bin: confirmed, refused for want of the key, then the key.
    session.find("push button", "清空回收站").press()
    session.find("push button", "确认删除").press()
    session.find(None, "删除或清空操作不可撤销，文件将被永久移除")
    session.type("246802")
    session.find("label", "回收站是空的")
