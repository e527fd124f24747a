"""The media libraries of the multimedia interface (web-API host, signed in), for both channels:
1 (audio: paths multimedia/recent_listen, collection_listen, listen) and 5 (video:
recent_watch, collection_watch, watch). Shared paths: multimedia/relation, date, relate_file,
cover, type, related, related_value. Every answer is the envelope {"state", "errno"/"code",
"error"/"message", "data"}; numbers travel sometimes as text and optional keys are left out.

Each account gets its own libraries at its first call, seeded from the demo drive: the audio
library holds four songs of the hidden folder "/音乐 Music" (one of them without a known play
length, so that the recent list looks it up through "category/get", which files.py answers), the
collection "Evening" holding two of them, and the video library the two videos of "/视频 Videos"
and a collection around the first. Both have a type tree and role categories with people.

    GET  recent_*        channel_id, limit, offset: the visited entries, last visit first; each
         record has its own "id" and the entry's "multimedia_id"; "play_long" 0 when the entry
         has no length of its own.
    POST recent_*        channel_id, action=clear: forgets every visit of the channel.
    GET  collection_*    channel_id, sort, asc, limit, offset: the collected entries.
    POST collection_*    channel_id, multimedia_id, collection 1 or 0.
    GET  listen|watch    multimedia_id alone: the entry's detail (a rating's "platform_name" is
         the name stored with it, else the known platform's: 1 to 6). Otherwise a listing: channel_id,
         sort (0 by change, 1 and 2 by creation), asc, limit (0 lists all), offset and the
         filters keyword (in the title or a file name, case-insensitive), type_id (the type or a
         type below it), related_name, date (the release date's beginning), country, collection
         (1 only collections, 0 none), exclude_multimedia_id (the collection and what it holds),
         parent_id (the collection's children) and visit_type=2 (never visited).
    POST listen|watch    is_delete=1 with multimedia_id: deletes the entry (its children stay,
         at the top level). Otherwise the edit form (pairs in order; "type_id[]",
         "related_id[][<category>]", "rating[<platform>]", "extra_info[<key>]"): creates an entry
         (no multimedia_id; a new entry is a collection, as the playlist creator makes them) or
         changes one; answers the entry's id as data. An empty title is refused with 20001.
         People named in the form join their category.
    POST relation        multimedia_id (ids joined by ","), parent_id, op relate or unrelate.
    GET  date            channel_id, limit, offset, format=Y: one {"date_time"} per entry, newest
         first, the empty text for an entry without a release date (duplicates stay).
    GET  relate_file     multimedia_id, offset, limit (0 all), o (user_ptime, file_name, file_size,
         created_time, custom_sort), asc [, cover_size]: the entry's files, "count" and
         "last_file_id" (the file visited last, as text; left out when none was). A file
         without a pick code has no cover address "u".
    POST relate_file     op=relate with channel_id, multimedia_id (0 makes new entries: one for all
         the files, or one each with one_by_one=1), file_ids; op=delete; op=update with
         visited 1 or 2 (marks the files and the entry visited, or forgets them) or with sort
         (the files given take that order).
    POST cover           channel_id, ids, overwrite: entries with files and without a cover (or
         any with overwrite=1) get one; counts against a daily limit of DAILY_COVER_LIMIT,
         refused with 990010 once it is spent.
    GET  type            channel_id [, parent_id]: the type tree as a flat list.
    POST type            channel_id, parent_id, type_name, sort [, type_id] saves (the new id as
         data); type_id with is_delete=1 deletes the node and those below it.
    GET  related         channel_id: the role categories; with related_id: the category's people.
    POST related         channel_id, related_name [, related_id] saves; related_id with
         is_delete=1 deletes.
    POST related_value   channel_id, related_id, value, op=update with new_value, or op=delete.

Unknown entries are refused with 990002 "数据不存在"; a call without a session answers 990009.

Test control (web-API host):
    GET  /__test/multimedia/library?channel=1   the account's library as it stands (the demo
         account's): {"entries": [...], "types", "categories", "cover_count"}.
    Entries for the detail page's tests: watchdetail.py (POST /__test/multimedia/watch_detail).
"""
import time
from dataclasses import dataclass, field
from typing import Dict, List, Optional
from urllib.parse import unquote

from aiohttp import web

from standin import accounts, hosts
from standin.handlers import files
from standin.registry import on_reset, route

THUMB = "thumb.zarnimg.example"
DAILY_COVER_LIMIT = 20
PLATFORMS = {1: "豆瓣", 2: "猫眼", 3: "烂番茄", 4: "优酷", 5: "Quorvel", 6: "IMDB"}
AUDIO, VIDEO = 1, 5
PATHS = {AUDIO: ("recent_listen", "collection_listen", "listen"), VIDEO: ("recent_watch", "collection_watch", "watch")}


@dataclass
class Linked:
    file_id: int
    created: int
    sort: int = 0
    visited: int = 0


@dataclass
class Entry:
    id: int
    title: str
    parent_id: int = 0
    is_collection: bool = False
    cover: str = ""
    description: Optional[str] = None
    country: Optional[str] = None
    language: Optional[str] = None
    release_date: str = ""
    duration: int = 0
    created: int = 0
    updated: int = 0
    visited: int = 0
    collected: bool = False
    types: List[int] = field(default_factory=list)
    related: List[tuple] = field(default_factory=list)
    # (platform, score) or (platform, score, name): a name of its own for a platform the client
    # does not know
    ratings: List[tuple] = field(default_factory=list)
    extra: Optional[Dict[str, str]] = None
    enable_cover: int = 0
    files: List[Linked] = field(default_factory=list)


@dataclass
class Library:
    channel: int
    entries: Dict[int, Entry] = field(default_factory=dict)
    types: Dict[int, dict] = field(default_factory=dict)
    categories: Dict[int, str] = field(default_factory=dict)
    people: Dict[int, List[str]] = field(default_factory=dict)
    cover_count: int = 0
    next_id: int = 0
    next_visit: int = 0
    # entry id -> the id of its record in the recent list
    visit_ids: Dict[int, int] = field(default_factory=dict)

    def new_id(self) -> int:
        self.next_id += 1
        return self.next_id


_libraries: Dict[tuple, Library] = {}

MUSIC = 9007199254741100
SUNNY, NIGHT, DAWN, LULLABY, UNMEASURED = (9007199254741101, 9007199254741102, 9007199254741103, 9007199254741104,
                                           9007199254741105)
TRAVEL, CONCERT = 9007199254741010, 9007199254741011


@on_reset
def _reset(settings) -> None:
    _libraries.clear()


def _now() -> int:
    return int(time.time())


def _seed_audio(lib: Library) -> None:
    lib.types = {1: {"name": "风格", "parent": 0}, 2: {"name": "流行", "parent": 1}, 3: {"name": "古典", "parent": 1},
                 4: {"name": "场景", "parent": 0}, 5: {"name": "睡前", "parent": 4}}
    lib.categories = {1: "歌手", 2: "作曲"}
    lib.people = {1: ["周杰伦", "Quorvel Ensemble"], 2: ["周杰伦"]}
    lib.entries = {
        101: Entry(101, "晴天", cover=f"https://{THUMB}/cover/sunny.jpg", description="故事的小黄花",
                   country="中国台湾", language="中文", release_date="2003-07-31", duration=269, created=1680001000,
                   updated=1680001000, visited=1700000300, types=[2], related=[(1, "周杰伦"), (2, "周杰伦")],
                   ratings=[(1, 9.1), (5, 8.75)], extra={"version": "录音室", "timbre": "", "track": "3", "scene": ""},
                   files=[Linked(SUNNY, 1680001000, 1, 1700000300)]),
        102: Entry(102, "Night Rain", parent_id=105, language="English", release_date="2019", created=1680002000,
                   updated=1680002000, visited=1700000200, types=[3], related=[(1, "Quorvel Ensemble")],
                   files=[Linked(NIGHT, 1680002000, 1, 1700000200)]),
        103: Entry(103, "Dawn Chorus", parent_id=105, release_date="2020-05-01", duration=185, created=1680003000,
                   updated=1680003000, visited=1700000100, files=[Linked(DAWN, 1680003000, 1)]),
        104: Entry(104, "Lullaby", release_date="2020", duration=142, created=1680004000, updated=1680004000,
                   types=[5], files=[Linked(LULLABY, 1680004000, 1)]),
        105: Entry(105, "Evening", is_collection=True, created=1680005000, updated=1680005000, collected=True,
                   description="傍晚的听单"),
    }
    lib.next_id = 1000


# Further seeds of every new video library (other modules add theirs), run after the entries.
VIDEO_SEEDS: List = []


def _seed_video(lib: Library) -> None:
    lib.types = {11: {"name": "类型", "parent": 0}, 12: {"name": "纪录片", "parent": 11}}
    lib.categories = {5: "导演"}
    lib.people = {5: ["Ada Lens"]}
    lib.entries = {
        201: Entry(201, "旅行 Travel", parent_id=203, country="中国", release_date="2023", duration=3725,
                   created=1690001000, updated=1690001000, visited=1700001000, types=[12], related=[(5, "Ada Lens")],
                   ratings=[(6, 7.5)], files=[Linked(TRAVEL, 1690001000, 1, 1700001000)]),
        202: Entry(202, "Concert", release_date="2021", created=1690002000, updated=1690002000,
                   files=[Linked(CONCERT, 1690002000, 1)]),
        203: Entry(203, "合集 Trips", is_collection=True, created=1690003000, updated=1690003000, collected=True),
    }
    lib.next_id = 2000
    for seed in VIDEO_SEEDS:
        seed(lib)


def _library(user_id: int, channel: int) -> Library:
    key = (user_id, channel)
    lib = _libraries.get(key)
    if lib is None:
        lib = Library(channel)
        (_seed_audio if channel == AUDIO else _seed_video)(lib)
        for entry in sorted(lib.entries.values(), key=lambda e: e.visited):
            if entry.visited:
                lib.next_visit += 1
                lib.visit_ids[entry.id] = 7000 + lib.next_visit
        _libraries[key] = lib
    return lib


def _fail(code: int, message: str) -> web.Response:
    return web.json_response({"state": False, "errno": code, "code": code, "error": message, "message": message})


def _ok(data=None) -> web.Response:
    body = {"state": True, "errno": 0, "error": ""}
    if data is not None:
        body["data"] = data
    return web.json_response(body)


def _int(text, default: int = 0) -> int:
    try:
        return int(text)
    except (TypeError, ValueError):
        return default


def _ids(text: str) -> List[int]:
    return [int(x) for x in (text or "").split(",") if x.strip().lstrip("-").isdigit()]


def _signed_in(handler):
    async def with_user(request: web.Request) -> web.StreamResponse:
        user = accounts.current_user(request)
        if user is None:
            return accounts.not_logged_in()
        return await handler(request, user.user_id)
    with_user.__name__ = handler.__name__
    return with_user


def _channel_of(request_channel: str, fallback: int) -> int:
    return VIDEO if request_channel == "5" else (AUDIO if request_channel == "1" else fallback)


def _page(items: list, query) -> list:
    offset, limit = _int(query.get("offset")), _int(query.get("limit"))
    return items[offset:] if limit == 0 else items[offset:offset + limit]


# ---- records on the wire


def _node(user_id: int, file_id: int):
    return files._drive(user_id).nodes.get(file_id)


def _cover_url(cover: str) -> str:
    return cover if cover.startswith("https://") else (f"https://{THUMB}/cover/{cover}.jpg" if cover else "")


def _item(user_id: int, lib: Library, entry: Entry, record_id: Optional[int] = None, recent: bool = False) -> dict:
    item = {"id": record_id if record_id is not None else entry.id, "title": entry.title,
            "files_count": str(len(entry.files)), "created_time": entry.created, "is_mark": "1" if entry.collected else 0}
    if record_id is not None:
        item["multimedia_id"] = entry.id
    if lib.channel == AUDIO:
        item["channel_id"] = AUDIO
    if entry.cover:
        item["cover"] = entry.cover
        item["cover_url"] = _cover_url(entry.cover)
    if entry.duration:
        item["duration"] = str(entry.duration)
    if entry.visited:
        item["listened_time" if lib.channel == AUDIO else "watched_time"] = str(entry.visited)
    first = next((n for n in (_node(user_id, f.file_id) for f in entry.files) if n is not None), None)
    if first is not None:
        item.update({"file_id": str(first.id), "pick_code": first.pick_code, "sha1": first.sha,
                     "file_size": str(first.size), "file_name": first.name})
    if recent:
        item["play_long"] = entry.duration
    return item


def _detail(lib: Library, entry: Entry) -> dict:
    data = {"id": entry.id, "title": entry.title, "duration": entry.duration, "created_time": str(entry.created),
            "updated_time": entry.updated, "release_date": entry.release_date, "enable_cover": entry.enable_cover,
            "type_data": [{"type_id": t, "type_name": lib.types[t]["name"]} for t in entry.types if t in lib.types],
            "related_data": [{"id": n + 1, "related_id": str(cat), "value": name,
                              "related_name": lib.categories.get(cat, "")} for n, (cat, name) in enumerate(entry.related)],
            "rating_data": [{"platform_id": r[0], "rating": r[1],
                             "platform_name": r[2] if len(r) > 2 else PLATFORMS.get(r[0], "")} for r in entry.ratings],
            "children_data": [{"id": e.id} for e in lib.entries.values() if e.parent_id == entry.id]}
    if entry.parent_id:
        data["parent_id"] = str(entry.parent_id)
    for key in ("description", "country", "language"):
        if getattr(entry, key) is not None:
            data[key] = getattr(entry, key)
    if entry.cover:
        data["cover"] = entry.cover
        data["cover_url"] = _cover_url(entry.cover)
    if entry.visited:
        data["visited_time"] = entry.visited
        last = max(entry.files, key=lambda f: f.visited, default=None)
        if last is not None and last.visited:
            data["last_file_id"] = str(last.file_id)
    if entry.extra is not None:
        data["extra_info"] = entry.extra
    return data


# ---- listings


def _below(lib: Library, type_id: int) -> set:
    found = {type_id}
    grew = True
    while grew:
        more = {t for t, node in lib.types.items() if node["parent"] in found} - found
        grew = bool(more)
        found |= more
    return found


def _file_names(user_id: int, entry: Entry) -> List[str]:
    return [n.name for n in (_node(user_id, f.file_id) for f in entry.files) if n is not None]


def _sorted(entries: List[Entry], sort: int, asc: bool) -> List[Entry]:
    key = (lambda e: (e.updated, e.id)) if sort == 0 else (lambda e: (e.created, e.id))
    return sorted(entries, key=key, reverse=not asc)


def _listing(user_id: int, lib: Library, q) -> web.Response:
    entries = list(lib.entries.values())
    if "parent_id" in q:
        entries = [e for e in entries if e.parent_id == _int(q["parent_id"])]
    if q.get("keyword"):
        word = q["keyword"].casefold()
        entries = [e for e in entries if word in e.title.casefold()
                   or any(word in name.casefold() for name in _file_names(user_id, e))]
    if "type_id" in q:
        wanted = _below(lib, _int(q["type_id"]))
        entries = [e for e in entries if wanted & set(e.types)]
    if q.get("related_name"):
        entries = [e for e in entries if any(name == q["related_name"] for _, name in e.related)]
    if q.get("date"):
        entries = [e for e in entries if e.release_date.startswith(q["date"])]
    if q.get("country"):
        entries = [e for e in entries if e.country == q["country"]]
    if "collection" in q:
        entries = [e for e in entries if e.is_collection == (q["collection"] == "1")]
    if "exclude_multimedia_id" in q:
        excluded = _int(q["exclude_multimedia_id"])
        entries = [e for e in entries if e.id != excluded and e.parent_id != excluded]
    if q.get("visit_type") == "2":
        entries = [e for e in entries if not e.visited]
    entries = _sorted(entries, _int(q.get("sort")), q.get("asc") == "1")
    items = [_item(user_id, lib, e) for e in _page(entries, q)]
    return _ok({"count": str(len(entries)), "list": items})


def _library_routes(channel: int) -> None:
    recent_path, collection_path, entry_path = PATHS[channel]

    @route(hosts.WEBAPI, "GET", f"/multimedia/{recent_path}")
    @_signed_in
    async def recent(request: web.Request, user_id: int) -> web.StreamResponse:
        lib = _library(user_id, channel)
        visited = sorted((e for e in lib.entries.values() if e.visited), key=lambda e: (-e.visited, e.id))
        items = [_item(user_id, lib, e, lib.visit_ids.get(e.id, e.id), recent=True) for e in _page(visited, request.query)]
        return _ok({"count": len(visited), "list": items})

    @route(hosts.WEBAPI, "POST", f"/multimedia/{recent_path}")
    @_signed_in
    async def clear_recent(request: web.Request, user_id: int) -> web.StreamResponse:
        form = await request.post()
        if form.get("action") != "clear":
            return _fail(20001, "参数错误")
        lib = _library(user_id, channel)
        for entry in lib.entries.values():
            entry.visited = 0
            for linked in entry.files:
                linked.visited = 0
        lib.visit_ids.clear()
        return _ok()

    @route(hosts.WEBAPI, "GET", f"/multimedia/{collection_path}")
    @_signed_in
    async def collected(request: web.Request, user_id: int) -> web.StreamResponse:
        lib = _library(user_id, channel)
        q = request.query
        entries = _sorted([e for e in lib.entries.values() if e.collected], _int(q.get("sort")), q.get("asc") == "1")
        return _ok({"count": len(entries), "list": [_item(user_id, lib, e) for e in _page(entries, q)]})

    @route(hosts.WEBAPI, "POST", f"/multimedia/{collection_path}")
    @_signed_in
    async def collect(request: web.Request, user_id: int) -> web.StreamResponse:
        form = await request.post()
        entry = _library(user_id, channel).entries.get(_int(form.get("multimedia_id")))
        if entry is None:
            return _fail(990002, "数据不存在")
        entry.collected = form.get("collection") == "1"
        return _ok()

    @route(hosts.WEBAPI, "GET", f"/multimedia/{entry_path}")
    @_signed_in
    async def entries(request: web.Request, user_id: int) -> web.StreamResponse:
        lib = _library(user_id, channel)
        q = request.query
        if "multimedia_id" in q and "channel_id" not in q:
            entry = lib.entries.get(_int(q["multimedia_id"]))
            return _fail(990002, "数据不存在") if entry is None else _ok(_detail(lib, entry))
        return _listing(user_id, lib, q)

    @route(hosts.WEBAPI, "POST", f"/multimedia/{entry_path}")
    @_signed_in
    async def save(request: web.Request, user_id: int) -> web.StreamResponse:
        lib = _library(user_id, channel)
        pairs = _ordered_pairs(await request.read())
        form = dict(pairs)
        if form.get("is_delete") == "1":
            entry = lib.entries.pop(_int(form.get("multimedia_id")), None)
            if entry is None:
                return _fail(990002, "数据不存在")
            for child in lib.entries.values():
                if child.parent_id == entry.id:
                    child.parent_id = 0
            return _ok()
        return _save_entry(lib, pairs)


def _ordered_pairs(body: bytes) -> List[tuple]:
    """The form's pairs in order; "+" is a plus here (the client writes a blank as %20)."""
    pairs = []
    for piece in body.decode("utf-8").split("&"):
        if not piece:
            continue
        name, _, value = piece.partition("=")
        pairs.append((unquote(name), unquote(value)))
    return pairs


def _save_entry(lib: Library, pairs: List[tuple]) -> web.Response:
    form = dict(pairs)
    if not form.get("title"):
        return _fail(20001, "标题不能为空")
    if "multimedia_id" in form:
        entry = lib.entries.get(_int(form["multimedia_id"]))
        if entry is None:
            return _fail(990002, "数据不存在")
    else:
        entry = Entry(lib.new_id(), "", created=_now())
        lib.entries[entry.id] = entry
        entry.is_collection = True
    entry.title = form["title"]
    entry.parent_id = _int(form.get("parent_id"))
    entry.updated = _now()
    for key in ("description", "country", "language"):
        if key in form:
            setattr(entry, key, form[key])
    entry.release_date = form.get("release_date", entry.release_date)
    entry.cover = form.get("cover", entry.cover)
    if "duration" in form:
        entry.duration = _int(form["duration"])
    if "enable_cover" in form:
        entry.enable_cover = _int(form["enable_cover"])
    entry.types = [_int(v) for k, v in pairs if k == "type_id[]"]
    entry.related = []
    entry.ratings = []
    extra = {}
    for name, value in pairs:
        if name.startswith("related_id[]["):
            category = _int(name[len("related_id[]["):-1])
            entry.related.append((category, value))
            people = lib.people.setdefault(category, [])
            if value and value not in people:
                people.append(value)
        elif name.startswith("rating["):
            entry.ratings.append((_int(name[len("rating["):-1]), float(value)))
        elif name.startswith("extra_info["):
            extra[name[len("extra_info["):-1]] = value
    entry.extra = extra or None
    return _ok(str(entry.id))


for _channel in (AUDIO, VIDEO):
    _library_routes(_channel)


# ---- shared paths


def _lib_of(user_id: int, form_or_query) -> Library:
    return _library(user_id, _channel_of(form_or_query.get("channel_id", ""), AUDIO))


def _lib_holding(user_id: int, entry_id: int) -> Optional[Library]:
    for channel in (AUDIO, VIDEO):
        lib = _library(user_id, channel)
        if entry_id in lib.entries:
            return lib
    return None


@route(hosts.WEBAPI, "POST", "/multimedia/relation")
@_signed_in
async def relation(request: web.Request, user_id: int) -> web.StreamResponse:
    form = await request.post()
    parent, ids = _int(form.get("parent_id")), _ids(form.get("multimedia_id", ""))
    lib = _lib_holding(user_id, parent)
    if lib is None or not ids or form.get("op") not in ("relate", "unrelate"):
        return _fail(20001, "参数错误")
    for entry_id in ids:
        entry = lib.entries.get(entry_id)
        if entry is None:
            continue
        if form["op"] == "relate":
            entry.parent_id = parent
        elif entry.parent_id == parent:
            entry.parent_id = 0
    return _ok()


@route(hosts.WEBAPI, "GET", "/multimedia/date")
@_signed_in
async def dates(request: web.Request, user_id: int) -> web.StreamResponse:
    lib = _lib_of(user_id, request.query)
    ordered = sorted(lib.entries.values(), key=lambda e: (e.release_date, e.id), reverse=True)
    years = [{"date_time": e.release_date[:4]} for e in ordered]
    return _ok({"list": _page(years, request.query)})


_FILE_ORDERS = {
    "user_ptime": lambda n, f: n.ptime, "file_name": lambda n, f: n.name, "file_size": lambda n, f: n.size,
    "created_time": lambda n, f: f.created, "custom_sort": lambda n, f: f.sort,
}


@route(hosts.WEBAPI, "GET", "/multimedia/relate_file")
@_signed_in
async def relate_files(request: web.Request, user_id: int) -> web.StreamResponse:
    q = request.query
    entry_id = _int(q.get("multimedia_id"))
    lib = _lib_holding(user_id, entry_id)
    order = _FILE_ORDERS.get(q.get("o", ""))
    if lib is None or order is None:
        return _fail(990002, "数据不存在") if lib is None else _fail(20001, "参数错误")
    entry = lib.entries[entry_id]
    linked = [(n, f) for n, f in ((_node(user_id, f.file_id), f) for f in entry.files) if n is not None]
    linked.sort(key=lambda pair: (order(*pair), pair[0].id), reverse=q.get("asc") != "1")
    size = q.get("cover_size")
    listed = []
    for node, f in _page(linked, q):
        ext = files._ext(node.name).lower()
        record = {"file_id": str(node.id), "file_name": node.name, "pick_code": node.pick_code,
                  "file_size": str(node.size), "file_type": 4 if ext in files.VIDEO_EXTS else 3,
                  "is_mark": 1 if node.star_time else "0", "user_ptime": str(node.ptime), "created_time": f.created,
                  "sha1": node.sha, "sort": f.sort, "play_long": node.play}
        if node.pick_code:
            record["u"] = f"https://{THUMB}/cover/{node.pick_code}.jpg" + (f"?s={size}" if size else "")
        if ext in files.VIDEO_EXTS:
            record.update({"iv": 1, "vdi": node.vdi})
        listed.append(record)
    data = {"count": len(linked), "list": listed}
    last = max(entry.files, key=lambda f: f.visited, default=None)
    if last is not None and last.visited:
        data["last_file_id"] = str(last.file_id)
    return _ok(data)


def _visit(lib: Library, entry: Entry, file_ids: List[int], on: bool) -> None:
    stamp = _now()
    for linked in entry.files:
        if linked.file_id in file_ids:
            linked.visited = stamp if on else 0
    entry.visited = max((f.visited for f in entry.files), default=0)
    if entry.visited:
        lib.next_visit += 1
        lib.visit_ids[entry.id] = 7000 + lib.next_visit
    else:
        lib.visit_ids.pop(entry.id, None)


@route(hosts.WEBAPI, "POST", "/multimedia/relate_file")
@_signed_in
async def change_files(request: web.Request, user_id: int) -> web.StreamResponse:
    form = await request.post()
    op, entry_id = form.get("op"), _int(form.get("multimedia_id"))
    file_ids = _ids(form.get("file_ids", ""))
    drive = files._drive(user_id)
    if op == "relate":
        lib = _lib_of(user_id, form)
        nodes = [drive.nodes[i] for i in file_ids if i in drive.nodes and not drive.nodes[i].is_folder]
        if entry_id == 0:
            groups = [[n] for n in nodes] if form.get("one_by_one") == "1" else ([nodes] if nodes else [])
            for group in groups:
                entry = Entry(lib.new_id(), group[0].name.rpartition(".")[0] or group[0].name, created=_now(),
                              updated=_now())
                entry.files = [Linked(n.id, _now(), k + 1) for k, n in enumerate(group)]
                lib.entries[entry.id] = entry
            return _ok()
        entry = lib.entries.get(entry_id)
        if entry is None:
            return _fail(990002, "数据不存在")
        known = {f.file_id for f in entry.files}
        for node in nodes:
            if node.id not in known:
                entry.files.append(Linked(node.id, _now(), len(entry.files) + 1))
        return _ok()
    lib = _lib_holding(user_id, entry_id)
    if lib is None:
        return _fail(990002, "数据不存在")
    entry = lib.entries[entry_id]
    if op == "delete":
        entry.files = [f for f in entry.files if f.file_id not in file_ids]
    elif op == "update" and form.get("visited") in ("1", "2"):
        _visit(lib, entry, file_ids, form["visited"] == "1")
    elif op == "update" and "sort" in form:
        position = {fid: k + 1 for k, fid in enumerate(file_ids)}
        for linked in entry.files:
            linked.sort = position.get(linked.file_id, len(file_ids) + linked.sort)
    else:
        return _fail(20001, "参数错误")
    return _ok()


@route(hosts.WEBAPI, "POST", "/multimedia/cover")
@_signed_in
async def covers(request: web.Request, user_id: int) -> web.StreamResponse:
    form = await request.post()
    lib = _lib_of(user_id, form)
    overwrite = form.get("overwrite") == "1"
    chosen = [lib.entries[i] for i in _ids(form.get("ids", "")) if i in lib.entries]
    wanted = [e for e in chosen if e.files and (overwrite or not e.cover)]
    if lib.cover_count + len(wanted) > DAILY_COVER_LIMIT:
        return _fail(990010, "今日封面生成次数已用完")
    for entry in wanted:
        entry.cover = f"generated-{entry.id}"
    lib.cover_count += len(wanted)
    return _ok({"submitted_count": len(wanted), "skipped_count": str(len(chosen) - len(wanted)),
                "today_count": lib.cover_count, "daily_limit": DAILY_COVER_LIMIT})


@route(hosts.WEBAPI, "GET", "/multimedia/type")
@_signed_in
async def types(request: web.Request, user_id: int) -> web.StreamResponse:
    lib = _lib_of(user_id, request.query)
    nodes = sorted(lib.types.items())
    if "parent_id" in request.query:
        nodes = [(i, n) for i, n in nodes if n["parent"] == _int(request.query["parent_id"])]
    listed = []
    for type_id, node in nodes:
        record = {"id": str(type_id), "type_name": node["name"]}
        if node["parent"]:
            record["parent_id"] = node["parent"]
        listed.append(record)
    return _ok(listed)


@route(hosts.WEBAPI, "POST", "/multimedia/type")
@_signed_in
async def save_type(request: web.Request, user_id: int) -> web.StreamResponse:
    form = await request.post()
    lib = _lib_of(user_id, form)
    if form.get("is_delete") == "1":
        gone = _below(lib, _int(form.get("type_id")))
        if not gone & set(lib.types):
            return _fail(990002, "数据不存在")
        for type_id in gone:
            lib.types.pop(type_id, None)
        return _ok()
    if not form.get("type_name"):
        return _fail(20001, "名称不能为空")
    type_id = _int(form["type_id"]) if "type_id" in form else lib.new_id()
    lib.types[type_id] = {"name": form["type_name"], "parent": _int(form.get("parent_id"))}
    return _ok(type_id)


@route(hosts.WEBAPI, "GET", "/multimedia/related")
@_signed_in
async def related(request: web.Request, user_id: int) -> web.StreamResponse:
    lib = _lib_of(user_id, request.query)
    if "related_id" in request.query:
        return _ok(list(lib.people.get(_int(request.query["related_id"]), [])))
    return _ok([{"id": cat, "related_name": name} for cat, name in sorted(lib.categories.items())])


@route(hosts.WEBAPI, "POST", "/multimedia/related")
@_signed_in
async def save_related(request: web.Request, user_id: int) -> web.StreamResponse:
    form = await request.post()
    lib = _lib_of(user_id, form)
    if form.get("is_delete") == "1":
        if lib.categories.pop(_int(form.get("related_id")), None) is None:
            return _fail(990002, "数据不存在")
        return _ok()
    if not form.get("related_name"):
        return _fail(20001, "名称不能为空")
    category = _int(form["related_id"]) if "related_id" in form else lib.new_id()
    lib.categories[category] = form["related_name"]
    return _ok(str(category))


@route(hosts.WEBAPI, "POST", "/multimedia/related_value")
@_signed_in
async def related_value(request: web.Request, user_id: int) -> web.StreamResponse:
    form = await request.post()
    lib = _lib_of(user_id, form)
    category, value = _int(form.get("related_id")), form.get("value", "")
    people = lib.people.get(category, [])
    if value not in people:
        return _fail(990002, "数据不存在")
    if form.get("op") == "update" and form.get("new_value"):
        people[people.index(value)] = form["new_value"]
        for entry in lib.entries.values():
            entry.related = [(c, form["new_value"] if (c, n) == (category, value) else n) for c, n in entry.related]
    elif form.get("op") == "delete":
        people.remove(value)
        for entry in lib.entries.values():
            entry.related = [(c, n) for c, n in entry.related if (c, n) != (category, value)]
    else:
        return _fail(20001, "参数错误")
    return _ok()


@route(hosts.WEBAPI, "GET", "/__test/multimedia/library")
async def inspect(request: web.Request) -> web.StreamResponse:
    lib = _library(accounts.DEMO_USER_ID, _channel_of(request.query.get("channel", "1"), AUDIO))
    listed = [{"id": e.id, "title": e.title, "parent_id": e.parent_id, "description": e.description,
               "country": e.country, "release_date": e.release_date, "cover": e.cover, "types": e.types,
               "related": [list(r) for r in e.related], "ratings": [list(r) for r in e.ratings], "extra": e.extra,
               "enable_cover": e.enable_cover, "collected": e.collected, "visited": e.visited,
               "files": [[str(f.file_id), f.sort, f.visited] for f in e.files]}
              for e in sorted(lib.entries.values(), key=lambda e: e.id)]
    return web.json_response({"entries": listed, "types": {str(k): v for k, v in lib.types.items()},
                              "categories": {str(k): v for k, v in lib.categories.items()},
                              "people": {str(k): v for k, v in lib.people.items()}, "cover_count": lib.cover_count})


@route(hosts.WEBAPI, "POST", "/__test/multimedia/fill")
async def fill(request: web.Request) -> web.StreamResponse:
    """Replaces or extends the demo account's library of a channel for tests of long lists. JSON
    body: "channel" (1), "clear" (drop the seeded entries first), "count" entries titled
    "pattern" ({n} counts from 1), visited (so they stand in the recent list) when "visited",
    collections when "collection"; "people": [[category, name], ...] added to the categories
    (made as needed, in order); "years": release dates given to the entries in turn."""
    body = await request.json()
    lib = _library(accounts.DEMO_USER_ID, _channel_of(str(body.get("channel", 1)), AUDIO))
    if body.get("clear"):
        lib.entries.clear()
        lib.visit_ids.clear()
    for category, name in body.get("people", []):
        cat = next((c for c, n in lib.categories.items() if n == category), None)
        if cat is None:
            cat = max(lib.categories, default=0) + 1
            lib.categories[cat] = category
        lib.people.setdefault(cat, [])
        if name not in lib.people[cat]:
            lib.people[cat].append(name)
    years = body.get("years", [])
    now = _now()
    for n in range(1, int(body.get("count", 0)) + 1):
        entry = Entry(lib.new_id(), body.get("pattern", "Entry {n}").replace("{n}", str(n)), created=now + n,
                      updated=now + n, is_collection=bool(body.get("collection")),
                      collected=bool(body.get("collection")), duration=int(body.get("duration", 0)))
        if years:
            entry.release_date = str(years[(n - 1) % len(years)])
        if body.get("visited"):
            entry.visited = now + n
            lib.next_visit += 1
            lib.visit_ids[entry.id] = 7000 + lib.next_visit
        lib.entries[entry.id] = entry
    return web.json_response({"state": True, "count": len(lib.entries)})
