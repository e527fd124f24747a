"""Cloud download end to end, a torrent: one made by mktorrent and opened with the running
program is uploaded, parsed and shown in the BT sheet; the files left ticked there are the ones
the task is added with.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_cloud_bt, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/cloud_download_bt.py"""

import json
import os
import subprocess
import tempfile

import pyatspi

from harness import standin_control, wait_for

HOST = "clouddownload.zarn.example"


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

    tasks = wait_for(lambda: json.loads(standin_control(session, "GET", HOST, "/__test/clouddownload/state")).get("tasks"))
    if not tasks or len(tasks) != 1:
        session.fail("the stand-in holds %r" % tasks)
    wanted = ",".join(str(i) for i in range(len(paths)) if i != subtitle)
    if tasks[0].get("wanted") != wanted:
        session.fail("the task wants %r, not %r (files %r)" % (tasks[0].get("wanted"), wanted, paths))


test_an_opened_torrent_is_added_with_the_files_left_ticked.before_launch = _associate_torrents
