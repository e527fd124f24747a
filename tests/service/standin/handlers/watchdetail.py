"""Entries of the video library for tests of the detail page, on request. The libraries of
multimedia.py stay as they are seeded (the home's tests count their entries) until a test asks
for these.

    POST /__test/multimedia/watch_detail   JSON body, every member optional:
         "user_id"      the account (the demo account when left out).
         "sizes"        the file counts of the sized entries, default [0, 1, 50, 51, 120, 250]:
                        one entry "Files <n> 文件" each, without an entry cover (so cover
                        generation has work) and without a length of its own. Its files are new
                        drive files in the hidden folder "/视频 Videos/详情 Details": "<n>-<k>.mp4"
                        (k from 001), k × 30 s long, k MiB, definitions 1 to 5 in turn; the
                        entry of one file holds "a.mp4".
         "full"         false leaves out the full entry (made by default): "全貌 Full Entry" with
                        an animated cover (/anim/full.gif of the thumbnail host), cover shown
                        (enable_cover 1), two types, a description of six lines, language "国语",
                        country "中国大陆", release date "2024-05-01", no length of its own,
                        seventeen people over the categories "导演" and "演员" and one person
                        in a category that has no name, ratings of the platforms 1 to 6 (platform 3
                        an integer 8), platform 8 "影迷评分" and platform 9 "Other" by their names,
                        the extra information with only "scene" "学习", two child entries
                        "花絮 Extras" and "续集 Sequel" (one file each, portrait covers) and
                        four files: "Opening 开场.mp4" (30 s), "Feature 正片.mkv" (45 s),
                        "Disc 光盘.ISO" (a disc image, no length) and "No Code 无码.mp4" (no pick
                        code, so no cover and no download).
         "cover_count"  the covers already generated today (the daily count of multimedia.py's
                        cover call): 4, then a generation for one sized entry answers
                        today_count 5 of daily_limit 20.
         Answers {"state": true, "sizes": {"<n>": id, ...}, "full": id, "children": [id, id],
         "files": {"iso": file id, "no_pick_code": file id}} ("full", "children" and "files"
         only with the full entry).
"""
import json
import time

from aiohttp import web

from standin import accounts, hosts
from standin.handlers import files, multimedia
from standin.registry import route

DEFAULT_SIZES = [0, 1, 50, 51, 120, 250]
MIB = 1024 * 1024
DESCRIPTION = "\n".join(["第一行：一段关于这部片子的介绍。", "第二行：拍摄于海边的小镇。", "第三行：讲述一家人的夏天。",
                         "第四行：配乐温柔。", "第五行：适合周末观看。", "第六行：全片约两小时。"])
DIRECTOR, ACTOR, UNNAMED = 5, 6, 99
PEOPLE = ([(DIRECTOR, "Ada Lens"), (DIRECTOR, "周星驰")]
          + [(ACTOR, name) for name in ("édith Roux", "张曼玉", "梁朝伟", "Quorvel Ensemble", "刘德华", "Maggie Lin",
                                        "王祖贤", "Jonathan Appleseed", "林青霞", "吴孟达", "Chris Rowe", "张国荣",
                                        "Sofia Marquez", "成龙")]
          + [(ACTOR, "李连杰"), (UNNAMED, "无名氏")])
RATINGS = [(1, 8.6), (2, 9.2), (3, 8), (4, 7.5), (5, 8.7), (6, 7.9), (8, 8, "影迷评分"), (9, 6.5, "Other")]


def _folder(drive: files.Drive, parent: int, name: str, now: int) -> int:
    for node in drive.nodes.values():
        if node.is_folder and node.parent == parent and node.name == name:
            return node.id
    node = files.Node(id=drive.new_id(), parent=parent, name=name, is_folder=True, ptime=now, utime=now)
    drive.nodes[node.id] = node
    return node.id


def _videos_folder(drive: files.Drive) -> int:
    return next((n.id for n in drive.nodes.values() if n.is_folder and n.name == "视频 Videos"), 0)


def _entry(lib: multimedia.Library, title: str, created: int, **fields) -> multimedia.Entry:
    entry = multimedia.Entry(lib.new_id(), title, created=created, updated=created, **fields)
    lib.entries[entry.id] = entry
    return entry


def _attach(drive: files.Drive, folder: int, entry: multimedia.Entry, name: str, play: int, size: int,
            vdi: int = 0) -> files.Node:
    node = files._add_file(drive, folder, name, size=size)
    node.play = play
    node.vdi = vdi
    entry.files.append(multimedia.Linked(node.id, entry.created + len(entry.files), len(entry.files) + 1))
    return node


def _sized(drive: files.Drive, folder: int, lib: multimedia.Library, count: int, created: int) -> int:
    entry = _entry(lib, f"Files {count} 文件", created)
    for k in range(1, count + 1):
        name = "a.mp4" if count == 1 else f"{count}-{k:03d}.mp4"
        _attach(drive, folder, entry, name, 30 * k, k * MIB, 1 + (k - 1) % 5)
    return entry.id


def _full(drive: files.Drive, folder: int, lib: multimedia.Library, created: int) -> dict:
    lib.categories.setdefault(DIRECTOR, "导演")
    lib.categories.setdefault(ACTOR, "演员")
    for category, name in PEOPLE:
        if category in lib.categories:
            people = lib.people.setdefault(category, [])
            if name not in people:
                people.append(name)
    types = [t for t in (12, 13) if t in lib.types]
    entry = _entry(lib, "全貌 Full Entry", created, cover=f"https://{multimedia.THUMB}/anim/full.gif", enable_cover=1,
                   types=types, description=DESCRIPTION, language="国语", country="中国大陆", release_date="2024-05-01",
                   related=list(PEOPLE), ratings=list(RATINGS), extra={"scene": "学习"})
    _attach(drive, folder, entry, "Opening 开场.mp4", 30, 300 * MIB, 3)
    _attach(drive, folder, entry, "Feature 正片.mkv", 45, 2 * 1024 * MIB, 4)
    iso = _attach(drive, folder, entry, "Disc 光盘.ISO", 0, 4 * 1024 * MIB)
    no_code = _attach(drive, folder, entry, "No Code 无码.mp4", 0, 12 * MIB, 1)
    no_code.pick_code = ""
    children = []
    for n, title in enumerate(("花絮 Extras", "续集 Sequel")):
        child = _entry(lib, title, created + 1 + n, parent_id=entry.id, duration=600 * (n + 1),
                       cover=f"https://{multimedia.THUMB}/cover/child{n}.jpg")
        _attach(drive, folder, child, title + ".mp4", 600 * (n + 1), 80 * MIB, 2)
        children.append(child.id)
    return {"full": entry.id, "children": children, "files": {"iso": str(iso.id), "no_pick_code": str(no_code.id)}}


@route(hosts.WEBAPI, "POST", "/__test/multimedia/watch_detail")
async def watch_detail(request: web.Request) -> web.StreamResponse:
    raw = await request.read()
    body = json.loads(raw) if raw.strip() else {}
    user_id = int(body.get("user_id", accounts.DEMO_USER_ID))
    lib = multimedia._library(user_id, multimedia.VIDEO)
    drive = files._drive(user_id)
    now = int(time.time())
    folder = _folder(drive, _videos_folder(drive), "详情 Details", now)
    answer = {"state": True, "sizes": {}}
    for n, count in enumerate(body.get("sizes", DEFAULT_SIZES)):
        answer["sizes"][str(count)] = _sized(drive, folder, lib, int(count), now - 1000 + n)
    if body.get("full", True):
        answer.update(_full(drive, folder, lib, now - 500))
    if "cover_count" in body:
        lib.cover_count = int(body["cover_count"])
    return web.json_response(answer)
