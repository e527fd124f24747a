"""A lived-in video library for the demo account, on request: what the home and its section
lists show to someone who has used it for a while. The libraries of multimedia.py stay as they
are seeded until a test asks for this.

    POST /__test/multimedia/watch_demo   JSON body, every member optional:
         "huge": true also adds an entry of HUGE_FILES files (new drive files in the hidden
         folder "/视频 Videos/长片").
         "now": seconds since the epoch the history counts back from (the stand-in's clock
         when absent).
         Covers from the thumbnail host for the seeded entries; a watch history over today,
         yesterday and older days (the local midnight of the stand-in decides the days); two more
         collections with entries inside. Answers {"state": true, "count": <entries>}.
"""
import json
import time

from aiohttp import web

from standin import accounts, hosts
from standin.handlers import files, multimedia
from standin.registry import route

HUGE_FILES = 20500
# Seconds before now of each watched entry: two today (unless now is just past midnight), one
# yesterday, two older.
HISTORY = [("Morning News 晨间新闻", 60), ("猫 Cats - Season 1", 1800), ("Yesterday's Match", 86400 + 600),
           ("Mountain 山脉 - Ada Lens", 3 * 86400), ("Old Film 老电影", 40 * 86400)]
COLLECTIONS = [("周末片单 Weekend", ["Sunday Drive", "Lake Day"]), ("Documentaries 纪录", ["Deep Sea"])]


def _video_folder(drive: files.Drive) -> int:
    for node in drive.nodes.values():
        if node.is_folder and node.name == "视频 Videos":
            return node.id
    return 0


def _entry(lib: multimedia.Library, title: str, created: int, **fields) -> multimedia.Entry:
    entry = multimedia.Entry(lib.new_id(), title, created=created, updated=created, **fields)
    lib.entries[entry.id] = entry
    return entry


def _with_file(drive: files.Drive, folder: int, entry: multimedia.Entry, name: str, play: int) -> None:
    node = files._add_file(drive, folder, name, size=64 * 1024 * 1024)
    node.play = play
    entry.files.append(multimedia.Linked(node.id, entry.created, 1))


@route(hosts.WEBAPI, "POST", "/__test/multimedia/watch_demo")
async def watch_demo(request: web.Request) -> web.StreamResponse:
    raw = await request.read()
    body = json.loads(raw) if raw.strip() else {}
    lib = multimedia._library(accounts.DEMO_USER_ID, multimedia.VIDEO)
    drive = files._drive(accounts.DEMO_USER_ID)
    folder = _video_folder(drive)
    now = int(body.get("now", time.time()))
    for entry in list(lib.entries.values()):
        if not entry.cover:
            entry.cover = f"https://{multimedia.THUMB}/cover/watch{entry.id}.jpg"
    for n, (title, ago) in enumerate(HISTORY):
        entry = _entry(lib, title, now - ago - 100, duration=1500 + 600 * n,
                       cover=f"https://{multimedia.THUMB}/cover/history{n}.jpg")
        _with_file(drive, folder, entry, title + ".mp4", entry.duration)
        entry.visited = now - ago
        entry.files[0].visited = entry.visited
        lib.next_visit += 1
        lib.visit_ids[entry.id] = 7000 + lib.next_visit
    for title, children in COLLECTIONS:
        collection = _entry(lib, title, now - 7200, is_collection=True, collected=True,
                            cover=f"https://{multimedia.THUMB}/cover/{len(lib.entries)}.jpg")
        for child in children:
            entry = _entry(lib, child, now - 7000, parent_id=collection.id, duration=2400)
            _with_file(drive, folder, entry, child + ".mkv", entry.duration)
    if body.get("huge"):
        long_folder = files.Node(id=drive.new_id(), parent=folder, name="长片", is_folder=True, ptime=now, utime=now)
        drive.nodes[long_folder.id] = long_folder
        entry = _entry(lib, "Marathon 马拉松", now - 3600, duration=60)
        for n in range(1, HUGE_FILES + 1):
            _with_file(drive, long_folder.id, entry, f"Part {n:05d}.mp4", 60)
    return web.json_response({"state": True, "count": len(lib.entries)})
