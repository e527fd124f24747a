"""Cloud download end to end: two links typed into the add sheet become tasks under "正在下载";
stepped to finished by the stand-in they show under "完成记录", and "查看" opens the drive
folder they were saved into. A torrent made by mktorrent, opened with the program while it runs,
shows its files in the BT sheet; the files left ticked are the ones the task is added with.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_cloud, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/cloud_download.py"""

import http.client
import json
import os
import subprocess
import tempfile

import pyatspi

from harness import wait_for

HOST = "clouddownload.zarn.example"
# The seeded drive folder "/Photos".
PHOTOS = "9007199254740994"


def _control(session, method, path, body=None):
    connection = http.client.HTTPConnection("127.0.0.1", session.standin.http_port, timeout=10)
    try:
        connection.request(method, "/__test/clouddownload/" + path, json.dumps(body) if body is not None else None,
                            {"Host": HOST, "Content-Type": "application/json"})
        return json.loads(connection.getresponse().read().decode("utf-8") or "{}")
    finally:
        connection.close()


def test_two_links_are_added_finish_and_open_their_folder(session):
    session.sign_in_as_demo()
    session.find("push button", "云下载").press()
    session.find("push button", "添加云下载").press()
    session.find(None, "下载链接").press()
    session.type("https://a.example/first.iso")
    session.key("Return")
    session.type("https://a.example/second.iso")
    session.find("push button", "开始下载").press()
    session.find(None, "成功添加 2 个下载任务")
    session.find(None, "first.iso")
    session.find(None, "second.iso")

    tasks = wait_for(lambda: _control(session, "GET", "state").get("tasks"))
    if not tasks or len(tasks) != 2:
        session.fail("the stand-in holds %r" % tasks)
    for task in tasks:
        _control(session, "POST", "step", {"info_hash": task["info_hash"], "to": "finished", "file_id": PHOTOS,
                                           "is_file": False})
    # The counts follow a reload.
    session.find("push button", "刷新").press()
    session.find("push button", "完成记录 2").press()
    session.find(None, "first.iso")
    session.find("push button", "查看").press()
    # The all-files page shows the folder.
    session.find(None, "IMG_0001.jpg")


def _make_torrent(folder):
    """A torrent of three files made by mktorrent, and the paths of its files in its own order."""
    import libtorrent
    content = os.path.join(folder, "holiday")
    os.makedirs(os.path.join(content, "extras"))
    for name, size in (("a.mkv", 3000), ("b.srt", 200), ("extras/c.txt", 50)):
        with open(os.path.join(content, name), "wb") as f:
            f.write(b"x" * size)
    torrent = os.path.join(folder, "holiday.torrent")
    subprocess.run(["mktorrent", "-a", "http://tracker.example/announce", "-o", torrent, content],
                   check=True, capture_output=True, timeout=60)
    files = libtorrent.torrent_info(torrent).files()
    return torrent, [files.file_path(i) for i in range(files.num_files())]


def _associate_torrents(session):
    session.seed_defaults({"associateTorrentFiles": True})


def test_an_opened_torrent_is_added_with_the_files_left_ticked(session):
    torrent, paths = _make_torrent(tempfile.mkdtemp(prefix="quorvel-e2e-torrent-"))
    session.sign_in_as_demo()
    # Opened with the running program: it goes to the cloud download screen, uploads the unknown
    # torrent, has it parsed and shows its files.
    session.start_again(torrent)
    session.find(None, "新建BT种子任务")
    subtitle = next(i for i, path in enumerate(paths) if path.endswith("b.srt"))
    rows = wait_for(lambda: [r for r in session.find_all("check box") if r.name.endswith("b.srt")])
    if not rows:
        session.fail("no row for b.srt among %r" % paths)
    rows[0].press()
    if not wait_for(lambda: not rows[0].accessible.getState().contains(pyatspi.STATE_CHECKED)):
        session.fail("b.srt stayed ticked")
    session.find("push button", "开始下载").press()

    tasks = wait_for(lambda: _control(session, "GET", "state").get("tasks"))
    if not tasks or len(tasks) != 1:
        session.fail("the stand-in holds %r" % tasks)
    wanted = ",".join(str(i) for i in range(len(paths)) if i != subtitle)
    if tasks[0].get("wanted") != wanted:
        session.fail("the task wants %r, not %r (files %r)" % (tasks[0].get("wanted"), wanted, paths))


test_an_opened_torrent_is_added_with_the_files_left_ticked.before_launch = _associate_torrents
