"""What the player and the reader say while they wait or cannot show, read off the accessibility
bus by name while it shows: the video player's "正在加载…" while the stand-in holds the clip's
first request, then "缓冲 0%" after a seek into a part of the clip the stand-in holds; the
reader's "此页图片过大，无法显示" on a comic page whose picture claims 60,000 pixels square.
A hidden item stays on the bus with its name (Qt 6.4), so each is looked for as showing, and
gone from the showing ones once its wait is over.

Run alone: ctest's e2e_status_hints, or
    dbus-run-session -- tests/support/run-on-own-display.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/status_hints.py"""

import base64
import io
import json
import os
import struct
import zipfile
import zlib

import private_pulse
from harness import DEMO_USER_ID, standin_control, wait_for

# The player plays its sound to this daemon's null sink; it starts when this file is read, before
# the program, which finds it through PULSE_SERVER.
_PULSE_SOCKET = private_pulse.start("quorvel-e2e-hints-")

VIDEOS = "9007199254740995"
BOOKS = "9007199254741200"
CLIP = "片段 Clip.mp4"
COMIC = "大图 Big.cbz"


def _showing(session, name):
    return session.find_all("label", name)


def test_the_players_loading_and_buffering_hints_are_read_while_they_show(session):
    if not wait_for(lambda: os.path.exists(_PULSE_SOCKET), timeout=20):
        session.fail("the sound daemon did not start")
    added = json.loads(standin_control(session, "POST", "webapi.zarn.example", "/__test/video/file",
                                       {"pid": VIDEOS, "name": CLIP, "fixture": "media/clip_30s.mp4"}))
    clip = "http://127.0.0.1:%d/__media/clip_30s.mp4" % session.standin.http_port
    standin_control(session, "POST", "webapi.zarn.example", "/__test/video/describe",
                    {"pick_code": added["pick_code"], "play": {"state": True, "file_name": CLIP, "play_long": 30,
                                                               "download_url": clip}})
    standin_control(session, "POST", "passportapi.zarn.example", "/__test/account/profile",
                    {"user_id": DEMO_USER_ID, "profile": {"mark3": 1, "vip": "VIP"}})
    # The clip's first request waits at a gate: the player opens and stays loading.
    standin_control(session, "POST", "127.0.0.1", "/__fake/script",
                    {"path": "/__media/clip_30s.mp4", "gate": "opening"})
    session.sign_in_as_demo()
    session.open_folder("视频 Videos")
    session.double_click(session.find("table row", CLIP))
    session.find("label", "正在加载…", timeout=30)

    standin_control(session, "POST", "127.0.0.1", "/__fake/open", {"gate": "opening"})
    session.find("push button", "暂停 (空格)", timeout=30)
    if not wait_for(lambda: not _showing(session, "正在加载…")):
        session.fail("the loading hint is still told as showing while the clip plays")
    # Every further request of the clip is held: a seek to 90 % waits for its data, and the
    # player buffers.
    standin_control(session, "POST", "127.0.0.1", "/__fake/script",
                    {"path": "/__media/clip_30s.mp4", "gate": "held", "times": 50})
    session.key("9")
    session.find("label", "缓冲 0%", timeout=30)


def _chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)


def _png(width, height, colour, claimed=None):
    """A PNG of one colour; `claimed` is the size its head states instead of its own."""
    rows = b"".join(b"\x00" + bytes(colour) * width for _ in range(height))
    stated = claimed or (width, height)
    return (b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", struct.pack(">IIBBBBB", stated[0], stated[1], 8, 2, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(rows)) + _chunk(b"IEND", b""))


def _comic():
    """Five pages; the third's picture claims 60,000 pixels square, past any picture kept."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as archive:
        archive.writestr("p0.png", _png(60, 80, (0, 200, 0)))
        archive.writestr("p1.png", _png(60, 80, (200, 0, 0)))
        archive.writestr("p2.png", _png(8, 8, (0, 0, 0), claimed=(60000, 60000)))
        archive.writestr("p3.png", _png(60, 80, (0, 0, 200)))
        archive.writestr("p4.png", _png(60, 80, (200, 200, 0)))
    return out.getvalue()


def test_the_readers_too_large_page_is_read_while_it_shows(session):
    standin_control(session, "POST", "webapi.zarn.example", "/__test/pane/drive", {"action": "unhide", "id": BOOKS})
    standin_control(session, "POST", "passportapi.zarn.example", "/__test/account/profile",
                    {"user_id": DEMO_USER_ID, "profile": {"vip": "VIP", "mark3": 1023}})
    standin_control(session, "POST", "webapi.zarn.example", "/__test/video/file",
                    {"pid": BOOKS, "name": COMIC, "bytes_b64": base64.b64encode(_comic()).decode()})
    session.sign_in_as_demo()
    session.open_folder("电子书 Books")
    session.open_row(COMIC, lambda: session.find_all("label", "第1页 / 共5页"))
    # The first spread shows two pictures; the next one the page too large, told by its text.
    if _showing(session, "此页图片过大，无法显示"):
        session.fail("the first spread tells a page too large")
    session.key("Right")
    session.find("label", "此页图片过大，无法显示")
    session.key("Right")
    if not wait_for(lambda: not _showing(session, "此页图片过大，无法显示")):
        session.fail("the text of the page too large is still told as showing on the next spread")
