"""The web bridge's confirmations end to end: a web page's login authorisation posted to the
running program's loopback bridge shows the sheet, "确认登录" confirms it at the stand-in's QR
host; a page of a foreign origin is refused with 403 and shows nothing; a download link handed to
a second start shows "从网页下载", and "开始下载" brings both files into the download folder.

The case runs in a network of its own, where the bridge's three fixed ports are free whatever
other programs on the machine hold: ctest's e2e_web_bridge, or
    tests/support/run-on-own-network.sh dbus-run-session -- tests/support/run-on-own-display.sh \\
        /usr/bin/python3 tests/e2e/run.py --app build/Quorvel/Quorvel \\
        --standin tests/service/standin.py tests/e2e/web_bridge.py"""

import http.client
import json
import os
import urllib.parse

import harness

QR_HOST = "qrcodeapi.zarn.example"
BRIDGE_PORTS = (52011, 52012, 52013)


def _bridge(method, port, path, body, origin):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    try:
        headers = {"Content-Type": "application/json", "Origin": origin}
        connection.request(method, path, None if body is None else json.dumps(body), headers)
        answer = connection.getresponse()
        return answer.status, answer.read()
    finally:
        connection.close()


def _listening_sockets(port):
    """The inodes of the loopback sockets listening on a TCP port."""
    inodes = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as rows:
                next(rows)
                for row in rows:
                    fields = row.split()
                    if fields[3] == "0A" and int(fields[1].rsplit(":", 1)[1], 16) == port:
                        inodes.add(fields[9])
        except OSError:
            continue
    return inodes


def _sockets_of(pid):
    """The inodes of the sockets a process holds open."""
    inodes = set()
    folder = "/proc/%d/fd" % pid
    try:
        descriptors = os.listdir(folder)
    except OSError:
        return inodes
    for descriptor in descriptors:
        try:
            link = os.readlink(os.path.join(folder, descriptor))
        except OSError:
            continue
        if link.startswith("socket:["):
            inodes.add(link[len("socket:["):-1])
    return inodes


def _bridge_port(session):
    """The candidate port this run's program listens and answers on: run in the shared network
    (where no namespace of its own can be made), another program on the machine may hold a port
    of the same range."""
    def answering():
        ours = _sockets_of(session.app.pid)
        for port in BRIDGE_PORTS:
            if not _listening_sockets(port) & ours:
                continue
            try:
                status, body = _bridge("GET", port, "/status", None, "https://www.zarn.example")
            except OSError:
                continue
            if status == 200 and b"quorvel" in body:
                return port
        return None
    port = harness.wait_for(answering, 15)
    if port is None:
        session.fail("no bridge answers on %s" % (BRIDGE_PORTS,))
    return port


def test_a_web_login_is_confirmed_a_foreign_page_refused_and_a_download_link_fetched(session):
    session.sign_in_as_demo()
    port = _bridge_port(session)
    token = json.loads(harness.standin_control(session, "GET", QR_HOST, "/api/1.0/os_mac/1.0.0/token?device_id=e2e&device_name=web"))
    page = token["data"]
    body = {"uid": page["uid"], "time": page["time"], "sign": page["sign"]}

    status, _ = _bridge("POST", port, "/authorize", body, "https://evil.example")
    if status != 403:
        session.fail("a foreign origin was answered %d" % status)
    if session.find_all("heading", "Quorvel网页版请求使用当前账号登录"):
        session.fail("a foreign origin's request showed the sheet")

    status, _ = _bridge("POST", port, "/authorize", body, "https://www.zarn.example")
    if status != 202:
        session.fail("the page's request was answered %d, not accepted" % status)
    session.find("heading", "Quorvel网页版请求使用当前账号登录")
    session.find("push button", "确认登录").press()

    def confirmed():
        state = json.loads(harness.standin_control(session, "GET", QR_HOST, "/__test/qrcode/token?uid=" + page["uid"]))
        return state.get("status") == 2 or None
    if harness.wait_for(confirmed, 15) is None:
        session.fail("the stand-in saw no confirmation")
    if harness.wait_for(lambda: not session.find_all("heading", "Quorvel网页版请求使用当前账号登录") or None, 10) is None:
        session.fail("the sheet stayed")

    # A web download link, handed over by a second start.
    files = [entry for entry in harness.drive_tree(session, "0")["files"] if "/" not in entry["path"]][:2]
    for entry in files:
        entry["name"] = entry["path"]
    if len(files) < 2:
        session.fail("the demo drive has fewer than two files at its root: %r" % files)
    link = "quorvel://download?uid=%d&files=%s&names=%s" % (
        harness.DEMO_USER_ID, ",".join(f["pick_code"] for f in files), ",".join(urllib.parse.quote(f["name"], safe="") for f in files))
    session.start_again(link)
    session.find("heading", "从网页下载")
    session.find("push button", "开始下载").press()
    downloads = os.path.join(session.home_folder(), "Downloads")

    def landed():
        return all(os.path.exists(os.path.join(downloads, f["name"])) for f in files) or None
    if harness.wait_for(landed, 60) is None:
        session.fail("the files did not land in %s: %r" % (downloads, os.listdir(downloads) if os.path.isdir(downloads) else None))
