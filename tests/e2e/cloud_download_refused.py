"""Cloud download refuses what the service cannot start from, end to end: a malformed magnet link
typed into the add sheet is refused with the service's message, and the service holds no task.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_cloud_refused, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/cloud_download_refused.py"""

import json

from harness import standin_control

HOST = "clouddownload.zarn.example"


def _control(session, method, path, body=None):
    answer = standin_control(session, method, HOST, "/__test/clouddownload/" + path, body)
    return json.loads(answer.decode("utf-8") or "{}")


def test_a_malformed_magnet_is_refused_with_the_services_message(session):
    session.sign_in_as_demo()
    session.find("push button", "云下载").press()
    session.find("push button", "添加云下载").press()
    session.find(None, "下载链接").press()
    session.type("magnet:?xt=urn:btih:zzz")
    session.find("push button", "开始下载").press()
    session.find(None, "链接无效")
    if _control(session, "GET", "state").get("tasks"):
        session.fail("the stand-in queued the malformed link: %r" % _control(session, "GET", "state"))
