"""A video, a book and a photo uploaded through the program (handed over by `upvane`, as the file
manager's action does) open as themselves: the video plays from the bytes that were uploaded, the
EPUB shows its pages in the reader, and the photo's viewer shows the place its GPS position names
in its information panel. Each viewer is closed by Escape (the photo's information panel first).

Run alone: ctest's e2e_upload_open, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/upload_open.py"""

import json
import os
import re
import shutil
import subprocess

from desk_support import ROOT, build_dir, register_link_handler
from harness import DEMO_USER_ID, drive_tree, standin_control, wait_for

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures")
VIDEO = "上传的片段.mp4"
BOOK = "上传的书.epub"
PHOTO = "上传的照片.jpg"
SOURCES = {VIDEO: "media/h264_aac.mp4", BOOK: "ebooks/pandoc3.epub", PHOTO: "photos/gps.jpg"}
# The GPS position of photos/gps.jpg, as the service's photo record names it.
PLACE = "31.239700,121.490500"
FOOTER = re.compile(r"^第(\d+)页 / 共(\d+)页$")


def _uploaded(session):
    """Name -> pick code of the uploaded files in the drive's root."""
    return {os.path.basename(f["path"]): f.get("pick_code") for f in drive_tree(session, ROOT)["files"]
            if os.path.basename(f["path"]) in SOURCES}


def _upload(session):
    folder = os.path.join(session._home, "src")
    os.makedirs(folder, exist_ok=True)
    paths = []
    for name, source in SOURCES.items():
        paths.append(os.path.join(folder, name))
        shutil.copyfile(os.path.join(FIXTURES, source), paths[-1])
    register_link_handler(session)
    os.makedirs(os.path.join(session._home, "Downloads"), exist_ok=True)
    subprocess.run([os.path.join(build_dir(session), "Upvane", "upvane"), *paths], env=dict(session._env), check=True,
                   timeout=60)
    if not wait_for(lambda: len(_uploaded(session)) == len(SOURCES), timeout=60):
        session.fail("the handed-over files were not all uploaded: %s" % sorted(_uploaded(session)))
    return _uploaded(session)


def _requested(session, path):
    log = json.loads(standin_control(session, "GET", "webapi.zarn.example", "/__fake/log"))
    return [entry for entry in (log if isinstance(log, list) else log.get("requests", []))
            if entry.get("path") == path and entry.get("method") == "GET"]


def _footer(session):
    return any(FOOTER.match(label.name or "") for label in session.find_all("label"))


def _played(session):
    """The clip plays or has played: its pause button shows, or its position has left the start."""
    if session.find_all("push button", "暂停 (空格)"):
        return True
    for slider in session.find_all("slider", "播放进度"):
        try:
            if slider.accessible.queryValue().currentValue > 0:
                return True
        except Exception:
            # A slider without a value (or one gone while it was read): not moved.
            continue
    return False


def _close_by_escape(session, still_open, what, presses=1):
    """Escape until the viewer is gone: one press a layer (a panel over the viewer takes one)."""
    for press in range(presses):
        session.key("Escape")
        if wait_for(lambda: not still_open(), timeout=15 if press == presses - 1 else 3):
            return
    session.fail("Escape did not close the %s" % what)


def test_an_uploaded_video_book_and_photo_open_as_themselves(session):
    # Videos and books open for members; the playback core reaches the stand-in on loopback.
    standin_control(session, "POST", "passportapi.zarn.example", "/__test/account/profile",
                    {"user_id": DEMO_USER_ID, "profile": {"vip": "VIP", "mark3": 1023}})
    standin_control(session, "POST", "webapi.zarn.example", "/__test/media/loopback",
                    {"http_port": session.standin.http_port})
    session.sign_in_as_demo()
    picks = _upload(session)

    # The video plays from the bytes uploaded: the player reads them at the file's own address.
    # Its window is what opens; playing is a state of four seconds that a slow read of the
    # tree can miss, while the position it leaves behind stays.
    session.open_row(VIDEO, lambda: session.find_all("push button", "小窗播放"))
    if not wait_for(lambda: _requested(session, "/__upload/%s" % picks[VIDEO]), timeout=20):
        session.fail("the player did not read the uploaded video")
    if not wait_for(lambda: _played(session), timeout=30):
        session.fail("the uploaded video does not play")
    _close_by_escape(session, lambda: session.find_all("push button", "小窗播放"), "video player")

    # The book, whose derived bytes no reader could read, shows its pages.
    session.open_row(BOOK, lambda: _footer(session), attempts=3)
    _close_by_escape(session, lambda: _footer(session), "reader")

    # The photo's information names the place of its GPS position.
    session.open_row(PHOTO, lambda: session.find_all("push button", "属性"))
    session.find("push button", "属性").press()
    if not wait_for(lambda: session.find_all(None, PLACE), timeout=15):
        session.fail("the photo's information does not show its position %s" % PLACE)
    _close_by_escape(session, lambda: session.find_all("push button", "属性"), "photo viewer", presses=2)
