"""The drive: an in-memory file tree per account, seeded from tests/service/seed/files/, and
the web-API calls that list, search and change it.

Every account gets its own copy of the seeded tree the first time one of its sessions calls
(the demo account and any account a test adds). Ids lie above 2^53 and travel as text, or
as exact JSON integers where the service sends numbers. The seed's "bulk" folder is filled
with thousands of generated files at every reset, for paging.

Answers follow the service's habits that the client must cope with: identifiers as text or
numbers, sizes and times as numbers or digit strings, "errNo" in the listing and search
answers, "errno" in the others, "code" in the history lists.
"""
import functools
import hashlib
import json
import os
import re
import time
from dataclasses import dataclass, field
from typing import Dict, List, Optional

from aiohttp import web

from standin import accounts, hosts
from standin.registry import on_reset, route

SEED_FILE = os.path.join(os.path.dirname(__file__), "..", "..", "seed", "files", "demo.tree")
FIRST_NEW_ID = 9007199254900001
# The security key of every account; hidden mode asks for its MD5.
SECURITY_KEY = "123456"
LIST_PAGE_CAP = 1150
SEARCH_PAGE_SIZE = 1000
MOVE_PROGRESS_STEPS = (30, 70, 100)
EXPORT_POLLS_BEFORE_DONE = 2

IMAGE_EXTS = {"jpg", "jpeg", "png", "gif", "heic", "webp", "bmp"}
VIDEO_EXTS = {"mp4", "mkv", "mov", "avi", "ts"}
AUDIO_EXTS = {"mp3", "flac", "wav", "aac", "m4a"}
DOC_EXTS = {"pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx", "txt", "md"}
ARCHIVE_EXTS = {"zip", "rar", "7z", "tar", "gz"}
BOOK_EXTS = {"epub", "mobi", "azw3"}
APP_EXTS = {"exe", "dmg", "apk", "deb"}
TYPE_EXTS = {1: DOC_EXTS, 2: IMAGE_EXTS, 3: AUDIO_EXTS, 4: VIDEO_EXTS, 5: ARCHIVE_EXTS, 6: APP_EXTS, 7: BOOK_EXTS}


@dataclass
class Node:
    id: int
    parent: int
    name: str
    is_folder: bool
    size: int = 0
    ptime: int = 0
    utime: int = 0
    otime: int = 0
    star_time: int = 0
    top: bool = False
    hidden: bool = False
    score: int = 0
    shared: bool = False
    play: int = 0
    vdi: int = 0
    labels: List[int] = field(default_factory=list)
    desc: str = ""
    sha: str = ""
    pick_code: str = ""
    show_play_long: bool = False
    cover: int = 0
    show_cover: bool = False
    # The file of tests/fixtures/media whose bytes a video's addresses serve.
    media: str = ""


@dataclass
class Drive:
    nodes: Dict[int, Node] = field(default_factory=dict)
    labels: Dict[int, dict] = field(default_factory=dict)
    shortcuts: List[int] = field(default_factory=list)
    hidden_mode: int = 0
    folder_sorts: Dict[int, tuple] = field(default_factory=dict)
    folder_utime: Dict[int, int] = field(default_factory=dict)
    moves: Dict[str, List[int]] = field(default_factory=dict)
    exports: Dict[int, dict] = field(default_factory=dict)
    deleted_history: set = field(default_factory=set)
    received: List[dict] = field(default_factory=list)
    next_id: int = FIRST_NEW_ID
    next_label: int = 2001
    next_export: int = 9001

    def new_id(self) -> int:
        self.next_id += 1
        return self.next_id


_seed_nodes: List[Node] = []
_seed_labels: Dict[int, dict] = {}
_drives: Dict[int, Drive] = {}


def _attrs(text: str) -> Dict[str, str]:
    result = {}
    for piece in text.split():
        key, _, value = piece.partition("=")
        result[key] = value.replace("%20", " ")
    return result


def _sha_of(node_id: int) -> str:
    return hashlib.sha1(str(node_id).encode()).hexdigest().upper()


def _pick_code_of(node_id: int) -> str:
    return "pc" + str(node_id)[-8:]


def _load_seed(seed_dir: Optional[str]) -> None:
    _seed_nodes.clear()
    _seed_labels.clear()
    path = os.path.join(seed_dir, "files", "demo.tree") if seed_dir else SEED_FILE
    if not os.path.exists(path):
        path = SEED_FILE
    ids_by_path = {"": 0}
    same_sha = {}
    with open(path, encoding="utf-8") as seed:
        for raw in seed:
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            parts = line.split("\t")
            kind, node_id, where = parts[0], int(parts[1]), parts[2]
            attrs = _attrs(parts[3] if len(parts) > 3 else "")
            if kind == "label":
                _seed_labels[node_id] = {"id": node_id, "name": where, "color": attrs.get("color", ""),
                                         "create_time": int(attrs.get("ctime", "0"))}
                continue
            parent_path, _, name = where.rpartition("/")
            parent = ids_by_path[parent_path]
            ptime = int(attrs.get("ptime", "1690000000"))
            node = Node(id=node_id, parent=parent, name=name, is_folder=kind in ("folder", "bulk"),
                        size=int(attrs.get("size", "0")), ptime=ptime, utime=int(attrs.get("utime", str(ptime))),
                        otime=int(attrs.get("otime", "0")), star_time=int(attrs.get("star", "0")),
                        top=attrs.get("top") == "1", hidden=attrs.get("hidden") == "1",
                        score=int(attrs.get("score", "0")), shared=attrs.get("shared") == "1",
                        play=int(attrs.get("play", "0")), vdi=int(attrs.get("vdi", "0")),
                        labels=[int(x) for x in attrs.get("labels", "").split(",") if x], desc=attrs.get("desc", ""),
                        media=attrs.get("media", ""))
            if not node.is_folder:
                node.sha = _sha_of(node_id)
                node.pick_code = _pick_code_of(node_id)
                if "same" in attrs:
                    same_sha[node_id] = int(attrs["same"])
            _seed_nodes.append(node)
            ids_by_path[where] = node_id
            if kind == "bulk":
                first = int(attrs["first"])
                pattern = attrs.get("pattern", "file{n}.txt")
                for n in range(1, int(attrs["count"]) + 1):
                    fid = first + n - 1
                    _seed_nodes.append(Node(id=fid, parent=node_id, name=pattern.replace("{n}", str(n)), is_folder=False,
                                            size=n * 10, ptime=ptime + n, utime=ptime + n, sha=_sha_of(fid),
                                            pick_code=_pick_code_of(fid)))
    by_id = {n.id: n for n in _seed_nodes}
    for node_id, other in same_sha.items():
        by_id[node_id].sha = by_id[other].sha


@on_reset
def _reset(settings):
    _drives.clear()
    _load_seed(settings.seed_dir)


def _copy_node(node: Node) -> Node:
    return Node(**{**node.__dict__, "labels": list(node.labels)})


def _drive(user_id: int) -> Drive:
    drive = _drives.get(user_id)
    if drive is None:
        drive = Drive()
        for node in _seed_nodes:
            drive.nodes[node.id] = _copy_node(node)
        for label_id, label in _seed_labels.items():
            drive.labels[label_id] = dict(label)
        drive.received = [
            {"id": 501, "file_id": "9007199254741013", "parent_id": "0", "file_name": "readme.txt",
             "file_category": 1, "file_size": "42", "share_state": 1, "parent_name": "分享 Shared",
             "create_time": 1700100000},
            {"id": 502, "file_id": "", "parent_id": "0", "file_name": "合集", "file_category": 2,
             "file_size": 0, "share_state": 10, "create_time": 1700200000},
        ]
        _drives[user_id] = drive
    return drive


# ---- helpers


def _now() -> int:
    return int(time.time())


def _ext(name: str) -> str:
    base = name.rstrip("/").rpartition("/")[2]
    dot = base.rfind(".")
    return base[dot + 1:] if dot > 0 else ""


def _children(drive: Drive, cid: int, include_hidden: bool) -> List[Node]:
    return [n for n in drive.nodes.values() if n.parent == cid and (include_hidden or not n.hidden)]


def _descendants(drive: Drive, cid: int, include_hidden: bool) -> List[Node]:
    result = []
    stack = [cid]
    while stack:
        current = stack.pop()
        for child in _children(drive, current, include_hidden):
            result.append(child)
            if child.is_folder:
                stack.append(child.id)
    return result


def _path(drive: Drive, cid: int) -> List[Node]:
    steps = []
    while cid != 0 and cid in drive.nodes:
        node = drive.nodes[cid]
        steps.append(node)
        cid = node.parent
    return list(reversed(steps))


def _natural_key(name: str):
    return [(0, int(part), "") if part.isdigit() else (1, 0, part.casefold()) for part in re.split(r"(\d+)", name) if part]


def _touch(drive: Drive, cid: int) -> None:
    drive.folder_utime[cid] = max(drive.folder_utime.get(cid, 0) + 1, _now())


def _add_file(drive: Drive, parent: int, name: str, size: int = 0) -> Node:
    """A new file of the drive, uploaded now."""
    node = Node(id=drive.new_id(), parent=parent, name=name, is_folder=False, size=size, ptime=_now(), utime=_now())
    node.sha = _sha_of(node.id)
    node.pick_code = _pick_code_of(node.id)
    drive.nodes[node.id] = node
    return node


def _not_logged_in(style: str = "errno") -> web.Response:
    """The session check's answer, in the error members of the call."""
    body = json.loads(accounts.not_logged_in().body)
    if style == "errNo":
        body["errNo"] = 990009
    elif style == "code":
        body["code"] = 990009
        body["message"] = body.get("error", "")
    return web.json_response(body)


def _signed_in(style: str = "errno"):
    """Hands the handler the drive of the request's account; without a session the call
    answers as _not_logged_in(style) does."""
    def wrap(handler):
        @functools.wraps(handler)
        async def with_drive(request: web.Request) -> web.StreamResponse:
            user = accounts.current_user(request)
            if user is None:
                return _not_logged_in(style)
            return await handler(request, _drive(user.user_id))
        return with_drive
    return wrap


def _ok(data=None, **extra) -> web.Response:
    body = {"state": True, "code": 0, "message": "", **extra}
    if data is not None:
        body["data"] = data
    return web.json_response(body)


def _fail(code: int, message: str) -> web.Response:
    return web.json_response({"state": False, "errno": code, "code": code, "error": message, "message": message})


async def _form(request) -> Dict[str, str]:
    return {k: v for k, v in (await request.post()).items()}


def _indexed_ids(form: Dict[str, str]) -> List[int]:
    ids = []
    i = 0
    while f"fid[{i}]" in form:
        ids.append(int(form[f"fid[{i}]"]))
        i += 1
    return ids


def _id_list(text: str) -> List[int]:
    return [int(x) for x in text.split(",") if x.strip()]


def _label_objects(drive: Drive, node: Node) -> List[dict]:
    return [{"id": str(l), "name": drive.labels[l]["name"], "color": drive.labels[l]["color"]}
            for l in node.labels if l in drive.labels]


def _entry(drive: Drive, node: Node) -> dict:
    """A files API list entry. Sizes of odd ids and upload times travel as digit strings."""
    entry = {
        "n": node.name,
        "te": str(node.utime),
        "tp": node.ptime,
        "tu": str(node.utime),
        "m": 1 if node.star_time else 0,
        "is_top": 1 if node.top else 0,
        "hdf": 1 if node.hidden else 0,
        "fl": _label_objects(drive, node),
        "score": node.score,
        "fdes": 1 if node.desc else 0,
        "sh": 1 if node.shared else 0,
    }
    if node.otime:
        entry["to"] = node.otime
    if node.star_time:
        entry["star_time"] = str(node.star_time)
    if node.is_folder:
        entry["cid"] = str(node.id)
        entry["pid"] = str(node.parent)
        entry["ispl"] = 1 if node.show_play_long else 0
    else:
        entry["fid"] = str(node.id)
        entry["cid"] = str(node.parent)
        entry["s"] = str(node.size) if node.id % 2 else node.size
        entry["sha"] = node.sha
        entry["pc"] = node.pick_code
        entry["ico"] = _ext(node.name).lower()
        if _ext(node.name).lower() in IMAGE_EXTS:
            entry["u"] = f"https://thumb.zarnimg.example/{node.pick_code}_100"
        if node.play:
            entry["play_long"] = node.play
        if node.vdi:
            entry["vdi"] = node.vdi
    return entry


def _sort_nodes(nodes: List[Node], order: str, asc: bool, folders_first: bool) -> List[Node]:
    def value(node: Node):
        if order == "file_size":
            return node.size
        if order == "user_ptime":
            return node.ptime
        if order == "user_utime":
            return node.utime
        if order == "user_otime":
            return node.otime
        if order == "star_time":
            return node.star_time
        return _natural_key(node.name)

    result = sorted(nodes, key=lambda n: (_natural_key(n.name), n.id))
    result = sorted(result, key=value, reverse=not asc)
    if folders_first:
        result = sorted(result, key=lambda n: 0 if n.is_folder else 1)
    return sorted(result, key=lambda n: 0 if n.top else 1)


def _matches_type(node: Node, type_number: Optional[str], suffix: str) -> bool:
    ext = _ext(node.name).lower()
    if suffix:
        return not node.is_folder and ext == suffix.lower().lstrip(".")
    if type_number and type_number != "0":
        return not node.is_folder and ext in TYPE_EXTS.get(int(type_number), set())
    return True


def _size_text(size: int) -> str:
    for unit in ("B", "KB", "MB", "GB"):
        if size < 1024 or unit == "GB":
            return f"{size:.2f}{unit}" if unit != "B" else f"{size}B"
        size /= 1024
    return f"{size}B"


# ---- listing, star times, server sort


@route(hosts.WEBAPI, "GET", "/files")
@_signed_in("errNo")
async def list_files(request: web.Request, drive: Drive) -> web.StreamResponse:
    q = request.query
    try:
        cid = int(q.get("cid", "0"))
        offset = int(q.get("offset", "0"))
        limit = int(q.get("limit", "20"))
    except ValueError:
        return web.json_response({"state": False, "errNo": 990001, "error": "参数错误"})
    if cid != 0 and (cid not in drive.nodes or not drive.nodes[cid].is_folder):
        # A folder that is gone: the service answers with the root.
        cid = 0
    include_hidden = drive.hidden_mode == 1
    if q.get("star") == "1":
        nodes = [n for n in _descendants(drive, cid, include_hidden) if n.star_time]
    else:
        nodes = _children(drive, cid, include_hidden)
    nodes = [n for n in nodes if _matches_type(n, q.get("type"), q.get("suffix", ""))]
    if q.get("custom_order") == "0":
        order, asc, fc_mix = drive.folder_sorts.get(cid, ("user_ptime", False, 0))
    else:
        order = q.get("o", "user_ptime")
        asc = q.get("asc") == "1"
        fc_mix = int(q.get("fc_mix", "0") or 0)
    nodes = _sort_nodes(nodes, order, asc, fc_mix == 0)
    utime = drive.folder_utime.get(cid, 1700000000)
    last_utime = q.get("last_utime", "0")
    page = nodes[offset:offset + max(0, min(limit, LIST_PAGE_CAP))]
    body = {
        "state": True,
        "error": "",
        "errNo": 0,
        "aid": 1,
        "cid": cid,
        "count": len(nodes),
        "offset": offset,
        "limit": limit,
        "order": order,
        "is_asc": 1 if asc else 0,
        "fc_mix": fc_mix,
        "natsort": 1,
        "use_cache": 1 if last_utime != "0" and last_utime == str(utime) else 0,
        "last_utime": utime,
        "path": [{"cid": 0, "name": "根目录"}] + [{"cid": str(n.id), "name": n.name} for n in _path(drive, cid)],
        "data": [_entry(drive, n) for n in page],
    }
    if q.get("record_open_time") == "1" and cid in drive.nodes:
        drive.nodes[cid].otime = _now()
    return web.json_response(body)


@route(hosts.WEBAPI, "POST", "/files/order")
@_signed_in()
async def set_order(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    order = form.get("user_order", "")
    if order not in ("file_name", "file_size", "user_ptime", "user_utime", "user_otime", "star_time"):
        return _fail(990001, "排序参数错误")
    drive.folder_sorts[int(form.get("file_id", "0"))] = (order, form.get("user_asc") == "1", int(form.get("fc_mix", "0")))
    return _ok([])


# ---- search


@route(hosts.WEBAPI, "GET", "/files/search")
@_signed_in("errNo")
async def search(request: web.Request, drive: Drive) -> web.StreamResponse:
    q = request.query
    offset = int(q.get("offset", "0"))
    limit = int(q.get("limit", "20"))
    include_hidden = drive.hidden_mode == 1
    if "file_label" in q:
        label = int(q["file_label"])
        found = [n for n in _descendants(drive, 0, include_hidden) if label in n.labels]
        found = sorted(found, key=lambda n: n.id)
        return web.json_response({"state": True, "count": len(found), "offset": offset,
                                  "data": [_entry(drive, n) for n in found[offset:offset + limit]]})
    keyword = q.get("search_value", "").casefold()
    if not keyword:
        return web.json_response({"state": False, "errNo": 990001, "errCode": 990001, "error": "请输入搜索关键词"})
    cid = int(q.get("cid", "0"))
    found = [n for n in _descendants(drive, cid, include_hidden)
             if keyword in n.name.casefold() and _matches_type(n, q.get("type"), q.get("suffix", ""))]
    found = sorted(found, key=lambda n: (-n.ptime, n.id))
    page_size = min(limit, SEARCH_PAGE_SIZE)
    return web.json_response({"state": True, "count": len(found), "offset": offset, "page_size": str(page_size),
                              "data": [_entry(drive, n) for n in found[offset:offset + page_size]]})


# ---- history lists


@route(hosts.WEBAPI, "GET", "/history/list")
@_signed_in("code")
async def upload_history(request: web.Request, drive: Drive) -> web.StreamResponse:
    q = request.query
    offset, limit = int(q.get("offset", "0")), int(q.get("limit", "20"))
    if limit > 100:
        return web.json_response({"state": False, "code": 990001, "message": "limit 过大"})
    files = [n for n in drive.nodes.values() if not n.is_folder and str(n.id) not in drive.deleted_history]
    if q.get("file_type"):
        files = [n for n in files if _matches_type(n, q["file_type"], "")]
    files = sorted(files, key=lambda n: (-n.ptime, n.id))
    items = []
    for n in files[offset:offset + limit]:
        ext = _ext(n.name).lower()
        items.append({"id": str(n.id), "file_id": str(n.id), "parent_id": n.parent, "file_name": n.name,
                      "file_category": 1, "file_size": str(n.size), "sha1": n.sha, "pick_code": n.pick_code,
                      "is_mark": 1 if n.star_time else 0, "create_time": n.ptime, "update_time": str(n.utime),
                      "isv": 1 if ext in VIDEO_EXTS else 0, "ico": ext, "play_long": n.play, "vdi": n.vdi,
                      "current_time": 0})
    return web.json_response({"state": True, "code": 0, "message": "", "data": {"total": len(files), "list": items}})


@route(hosts.WEBAPI, "GET", "/history/receive_list")
@_signed_in("code")
async def receive_list(request: web.Request, drive: Drive) -> web.StreamResponse:
    q = request.query
    offset, limit = int(q.get("offset", "0")), int(q.get("limit", "20"))
    items = [e for e in drive.received if str(e["id"]) not in drive.deleted_history]
    return web.json_response({"state": True, "code": 0, "data": {"total": str(len(items)), "list": items[offset:offset + limit]}})


@route(hosts.WEBAPI, "POST", "/history/delete")
@_signed_in()
async def delete_history(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    ids = [x for x in form.get("id", "").split(",") if x]
    if not ids:
        return _fail(990001, "参数错误")
    drive.deleted_history.update(ids)
    return _ok([])


@route(hosts.WEBAPI, "POST", "/files/blank_document")
@_signed_in()
async def blank_document(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    kind = form.get("type")
    pid = int(form.get("pid", "0"))
    if kind not in ("1", "2", "3"):
        return web.json_response({"state": False, "message": "不支持的文档类型"})
    if pid != 0 and pid not in drive.nodes:
        return web.json_response({"state": False, "error": "目录不存在"})
    node = _add_file(drive, pid, form.get("file_name", ""))
    _touch(drive, pid)
    return web.json_response({"state": True, "data": {"file_id": node.id, "pick_code": node.pick_code, "file_name": node.name}})


# ---- create, rename, move, copy, delete


@route(hosts.WEBAPI, "POST", "/files/add")
@_signed_in()
async def add_folder(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    pid = int(form.get("pid", "0"))
    name = form.get("cname", "")
    if not name.strip():
        return _fail(20001, "文件夹名称不能为空")
    if pid != 0 and pid not in drive.nodes:
        return _fail(20002, "父目录不存在")
    if any(n.name == name for n in _children(drive, pid, True)):
        return _fail(20004, "该目录名称已存在。")
    node = Node(id=drive.new_id(), parent=pid, name=name, is_folder=True, ptime=_now(), utime=_now())
    drive.nodes[node.id] = node
    _touch(drive, pid)
    # The folder's id travels as a number here, beside its name.
    return web.json_response({"state": True, "error": "", "errno": "", "aid": 1, "cid": node.id, "cname": name,
                              "file_name": name})


def _find_file(drive: Drive, fid: str) -> Optional[Node]:
    try:
        return drive.nodes.get(int(fid))
    except ValueError:
        return None


def _by_pick_code(drive: Drive, pick_code: str) -> Optional[Node]:
    return next((n for n in drive.nodes.values() if n.pick_code and n.pick_code == pick_code), None)


@route(hosts.WEBAPI, "POST", "/files/edit")
@_signed_in()
async def edit_file(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    node = _find_file(drive, form.get("fid", ""))
    if node is None:
        return _fail(20018, "文件不存在或已删除")
    if "file_name" in form:
        name = form["file_name"]
        if not name.strip():
            return _fail(20001, "名称不能为空")
        if any(n.name == name and n.id != node.id for n in _children(drive, node.parent, True)):
            return _fail(20004, "该名称已存在")
        node.name = name
        node.utime = _now()
        _touch(drive, node.parent)
    elif "file_desc" in form:
        node.desc = form["file_desc"]
    elif "show_play_long" in form:
        node.show_play_long = form["show_play_long"] == "1"
    elif "fid_cover" in form:
        cover = _find_file(drive, form["fid_cover"])
        if cover is None:
            return _fail(20018, "封面文件不存在")
        node.cover = cover.id
    else:
        return _fail(990001, "参数错误")
    return _ok([])


def _would_nest(drive: Drive, moving: int, target: int) -> bool:
    while target != 0:
        if target == moving:
            return True
        target = drive.nodes[target].parent if target in drive.nodes else 0
    return False


def _conflicts(drive: Drive, ids: List[int], target: int) -> List[dict]:
    result = []
    existing = {n.name: n for n in _children(drive, target, True)}
    for fid in ids:
        node = drive.nodes.get(fid)
        if node is None or node.parent == target or node.name not in existing:
            continue
        other = existing[node.name]
        kind = ("folder" if node.is_folder else "file") + "_" + ("folder" if other.is_folder else "file")
        result.append({"source_fid": str(fid), "source_name": node.name, "source_type": 0 if node.is_folder else 1,
                       "target_name": other.name, "conflict_type": kind})
    return result


@route(hosts.WEBAPI, "POST", "/files/move_check_conflict")
@_signed_in()
async def move_check_conflict(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    ids = _id_list(form.get("move_fids", ""))
    target = int(form.get("pid", "0"))
    conflicts = _conflicts(drive, ids, target)
    return _ok({"has_conflict": bool(conflicts), "move_total": str(len(ids)), "conflict_list": conflicts})


def _free_name(drive: Drive, parent: int, name: str) -> str:
    taken = {n.name for n in _children(drive, parent, True)}
    stem, dot, ext = name.rpartition(".")
    if not dot or not stem:
        stem, ext = name, ""
    n = 1
    while True:
        candidate = f"{stem} ({n})" + (f".{ext}" if ext else "")
        if candidate not in taken:
            return candidate
        n += 1


def _remove_tree(drive: Drive, node_id: int) -> None:
    for child in _children(drive, node_id, True):
        _remove_tree(drive, child.id)
    drive.nodes.pop(node_id, None)


def _move_into(drive: Drive, node: Node, target: int, action: Optional[str]) -> None:
    existing = next((n for n in _children(drive, target, True) if n.name == node.name and n.id != node.id), None)
    if existing is not None:
        if existing.is_folder != node.is_folder:
            node.name = _free_name(drive, target, node.name)
        elif action == "replace":
            _remove_tree(drive, existing.id)
        elif action == "merge" and node.is_folder:
            for child in _children(drive, node.id, True):
                _move_into(drive, child, existing.id, "keep_both")
            drive.nodes.pop(node.id, None)
            return
        else:
            node.name = _free_name(drive, target, node.name)
    old_parent = node.parent
    node.parent = target
    _touch(drive, old_parent)
    _touch(drive, target)


@route(hosts.WEBAPI, "POST", "/files/move")
@_signed_in()
async def move(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    ids = _indexed_ids(form)
    target = int(form.get("pid", "0"))
    if not ids:
        return _fail(990001, "请选择要移动的文件")
    if target != 0 and (target not in drive.nodes or not drive.nodes[target].is_folder):
        return _fail(20009, "目标目录不存在")
    if any(_would_nest(drive, fid, target) for fid in ids):
        return _fail(20010, "不能移动到自身或其子目录下")
    try:
        policy = json.loads(form["conflict_policy"]) if "conflict_policy" in form else {}
    except ValueError:
        return _fail(990001, "conflict_policy 格式错误")
    conflicts = _conflicts(drive, ids, target)
    unresolved = [c for c in conflicts if c["conflict_type"] in ("file_file", "folder_folder") and c["source_fid"] not in policy]
    if unresolved:
        return _fail(20004, "目标目录存在同名文件")
    for fid in ids:
        node = drive.nodes.get(fid)
        if node is None or node.parent == target:
            continue
        _move_into(drive, node, target, (policy.get(str(fid)) or {}).get("action"))
    if form.get("move_proid"):
        drive.moves[form["move_proid"]] = list(MOVE_PROGRESS_STEPS)
    return _ok([])


@route(hosts.WEBAPI, "GET", "/files/move_progress")
@_signed_in()
async def move_progress(request: web.Request, drive: Drive) -> web.StreamResponse:
    steps = drive.moves.get(request.query.get("move_proid", ""))
    if steps is None:
        return web.json_response({"state": False, "error": "任务不存在"})
    progress = steps.pop(0) if len(steps) > 1 else steps[0]
    return web.json_response({"state": 1, "progress": str(progress)})


def _copy_tree(drive: Drive, node: Node, target: int) -> None:
    copy = _copy_node(node)
    copy.id = drive.new_id()
    copy.parent = target
    copy.star_time = 0
    if any(n.name == copy.name for n in _children(drive, target, True)):
        copy.name = _free_name(drive, target, copy.name)
    if not copy.is_folder:
        copy.pick_code = _pick_code_of(copy.id)
    drive.nodes[copy.id] = copy
    if node.is_folder:
        for child in _children(drive, node.id, True):
            _copy_tree(drive, child, copy.id)


@route(hosts.WEBAPI, "POST", "/files/copy")
@_signed_in()
async def copy(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    ids = _indexed_ids(form)
    target = int(form.get("pid", "0"))
    if target != 0 and target not in drive.nodes:
        return _fail(20009, "目标目录不存在")
    if any(_would_nest(drive, fid, target) for fid in ids):
        return _fail(20010, "不能复制到自身或其子目录下")
    for fid in ids:
        if fid in drive.nodes:
            _copy_tree(drive, drive.nodes[fid], target)
    _touch(drive, target)
    return _ok([])


@route(hosts.WEBAPI, "POST", "/rb/delete")
@_signed_in()
async def delete(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    ids = [fid for fid in _indexed_ids(form) if fid in drive.nodes]
    if not ids:
        return _fail(20018, "文件不存在或已删除")
    involves_shared = any(drive.nodes[fid].shared or any(d.shared for d in _descendants(drive, fid, True)) for fid in ids)
    if involves_shared and form.get("ignore_warn") != "1":
        return _fail(800007, "删除的内容包含共享文件，是否确认删除？")
    for fid in ids:
        parent = drive.nodes[fid].parent
        _remove_tree(drive, fid)
        _touch(drive, parent)
    return _ok([])


# ---- attributes, properties, duplicates


def _set_flag(drive: Drive, ids: List[int], apply) -> Optional[web.Response]:
    nodes = [drive.nodes.get(fid) for fid in ids]
    if not ids or any(n is None for n in nodes):
        return _fail(20018, "文件不存在或已删除")
    for node in nodes:
        apply(node)
        _touch(drive, node.parent)
    return None


@route(hosts.WEBAPI, "POST", "/files/star")
@_signed_in()
async def star(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    on = form.get("star") == "1"
    failure = _set_flag(drive, _id_list(form.get("file_id", "")),
                        lambda n: setattr(n, "star_time", _now() if on else 0))
    return failure if failure is not None else _ok([])


@route(hosts.WEBAPI, "POST", "/files/top")
@_signed_in()
async def top(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    on = form.get("top") == "1"
    failure = _set_flag(drive, _id_list(form.get("file_id", "")), lambda n: setattr(n, "top", on))
    return failure if failure is not None else _ok([])


@route(hosts.WEBAPI, "POST", "/files/score")
@_signed_in()
async def score(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    value = int(form.get("score", "-1"))
    if not 0 <= value <= 5:
        return _fail(990001, "评分只能是 0 到 5")
    failure = _set_flag(drive, _id_list(form.get("file_id", "")), lambda n: setattr(n, "score", value))
    return failure if failure is not None else _ok([])


@route(hosts.WEBAPI, "GET", "/files/desc")
@_signed_in()
async def describe(request: web.Request, drive: Drive) -> web.StreamResponse:
    node = _find_file(drive, request.query.get("file_id", ""))
    if node is None:
        return web.json_response({"state": False, "error": "文件不存在"})
    return web.json_response({"state": True, "desc": node.desc})


def _media_counts(drive: Drive, folder_ids: List[int]):
    video = audio = 0
    for fid in folder_ids:
        for n in _descendants(drive, fid, True):
            ext = _ext(n.name).lower()
            video += ext in VIDEO_EXTS
            audio += ext in AUDIO_EXTS
    return video, audio


@route(hosts.WEBAPI, "POST", "/files/cover")
@_signed_in()
async def cover_display(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    ids = _id_list(form.get("file_id", ""))
    failure = _set_flag(drive, ids, lambda n: setattr(n, "show_cover", form.get("show") == "1"))
    if failure is not None:
        return failure
    video, audio = _media_counts(drive, ids)
    return _ok({"affected_count": len(ids), "video_count": str(video), "audio_count": audio})


@route(hosts.AUXILIARY, "POST", "/getFolderPlaylong")
async def folder_play_lengths(request: web.Request) -> web.StreamResponse:
    user = accounts.current_user(request)
    if user is None:
        return _not_logged_in()
    drive = _drive(user.user_id)
    form = await _form(request)
    if form.get("user_id") != str(user.user_id):
        return web.json_response({"state": False, "error": "用户不匹配"})
    data = {}
    for fid in _id_list(form.get("folder_ids", "")):
        if fid in drive.nodes:
            data[str(fid)] = str(sum(n.play for n in _descendants(drive, fid, True)))
    return web.json_response({"state": True, "data": data})


@route(hosts.WEBAPI, "GET", "/category/get")
@_signed_in()
async def properties(request: web.Request, drive: Drive) -> web.StreamResponse:
    q = request.query
    key = q.get("cid") or q.get("fid") or ""
    node = _find_file(drive, key)
    if node is None or ("cid" in q) != node.is_folder:
        return web.json_response({"state": False, "error": "文件不存在"})
    inside = _descendants(drive, node.id, True) if node.is_folder else []
    size = sum(n.size for n in inside) if node.is_folder else node.size
    body = {
        "state": True,
        "count": str(sum(1 for n in inside if not n.is_folder)),
        "size": _size_text(size),
        "folder_count": sum(1 for n in inside if n.is_folder),
        "play_long": node.play,
        "show_play_long": 1 if node.show_play_long else 0,
        "ptime": str(node.ptime),
        "utime": node.utime,
        "open_time": node.otime,
        "file_name": node.name,
        "pick_code": node.pick_code,
        "sha1": node.sha,
        "is_mark": 1 if node.star_time else 0,
        "score": node.score,
        "desc": node.desc,
        "file_category": 0 if node.is_folder else "1",
        "fl": [{**drive.labels[l], "id": str(l)} for l in node.labels if l in drive.labels],
        "paths": [{"file_id": 0, "file_name": "根目录"}] + [{"file_id": n.id, "file_name": n.name}
                                                          for n in _path(drive, node.parent)],
    }
    return web.json_response(body)


@route(hosts.WEBAPI, "GET", "/files/get_repeat_sha")
@_signed_in()
async def duplicates(request: web.Request, drive: Drive) -> web.StreamResponse:
    node = _find_file(drive, request.query.get("file_id", ""))
    if node is None or node.is_folder:
        return _fail(20018, "文件不存在或已删除")
    copies = []
    for other in sorted(drive.nodes.values(), key=lambda n: n.id):
        if other.is_folder or other.sha != node.sha:
            continue
        parent = drive.nodes.get(other.parent)
        copies.append({"fid": other.id, "sha1": other.sha, "pc": other.pick_code, "te": str(other.ptime),
                       "fn": other.name, "fs": str(other.size), "c": 0, "ico": _ext(other.name).lower(),
                       "paths": {"file_id": str(other.parent), "file_name": parent.name if parent else "根目录"}})
    return _ok(copies)


# ---- labels


@route(hosts.WEBAPI, "GET", "/label/list")
@_signed_in()
async def list_labels(request: web.Request, drive: Drive) -> web.StreamResponse:
    count = request.query.get("count_file") == "1"
    labels = []
    for label in sorted(drive.labels.values(), key=lambda l: -l["create_time"]):
        entry = {**label, "id": str(label["id"]), "create_time": str(label["create_time"])}
        if count:
            entry["file_count"] = sum(1 for n in drive.nodes.values() if label["id"] in n.labels)
        labels.append(entry)
    return _ok({"list": labels, "total": len(labels)})


@route(hosts.WEBAPI, "POST", "/label/add")
@_signed_in()
async def add_label(request: web.Request, drive: Drive) -> web.StreamResponse:
    name = (await _form(request)).get("name", "")
    if not name.strip():
        return _fail(21001, "标签名称不能为空")
    if any(l["name"] == name for l in drive.labels.values()):
        return _fail(21002, "标签已存在")
    label_id = drive.next_label
    drive.next_label += 1
    drive.labels[label_id] = {"id": label_id, "name": name, "color": "", "create_time": _now()}
    return _ok({"id": label_id, "name": name})


@route(hosts.WEBAPI, "POST", "/label/edit")
@_signed_in()
async def edit_label(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    label = drive.labels.get(int(form.get("id", "0") or 0))
    if label is None:
        return _fail(21003, "标签不存在")
    if "name" in form:
        label["name"] = form["name"]
    if "color" in form:
        label["color"] = form["color"]
    return _ok([])


@route(hosts.WEBAPI, "POST", "/label/delete")
@_signed_in()
async def delete_labels(request: web.Request, drive: Drive) -> web.StreamResponse:
    ids = _id_list((await _form(request)).get("id", ""))
    if not ids:
        return _fail(990001, "参数错误")
    for label_id in ids:
        drive.labels.pop(label_id, None)
        for n in drive.nodes.values():
            if label_id in n.labels:
                n.labels.remove(label_id)
    return _ok([])


@route(hosts.WEBAPI, "POST", "/files/batch_label")
@_signed_in()
async def batch_label(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    action = form.get("action")
    labels = _id_list(form.get("file_label", ""))
    if action not in ("add", "reset", "remove") or any(l not in drive.labels for l in labels):
        return _fail(990001, "参数错误")

    def apply(node: Node) -> None:
        if action == "reset":
            node.labels = list(labels)
        elif action == "add":
            node.labels += [l for l in labels if l not in node.labels]
        else:
            node.labels = [l for l in node.labels if l not in labels]

    failure = _set_flag(drive, _id_list(form.get("file_ids", "")), apply)
    return failure if failure is not None else _ok([])


# ---- shortcuts


@route(hosts.WEBAPI, "GET", "/category/shortcut")
@_signed_in()
async def list_shortcuts(request: web.Request, drive: Drive) -> web.StreamResponse:
    entries = [{"file_id": str(fid), "file_name": drive.nodes[fid].name} for fid in drive.shortcuts if fid in drive.nodes]
    return _ok({"list": entries, "total": len(entries)})


@route(hosts.WEBAPI, "POST", "/category/shortcut")
@_signed_in()
async def set_shortcut(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    node = _find_file(drive, form.get("file_id", ""))
    if node is None or not node.is_folder:
        return _fail(20018, "目录不存在")
    if form.get("op") == "add":
        if node.id not in drive.shortcuts:
            drive.shortcuts.append(node.id)
    elif form.get("op") == "delete":
        if node.id in drive.shortcuts:
            drive.shortcuts.remove(node.id)
    else:
        return _fail(990001, "参数错误")
    return _ok([])


# ---- hidden files and hidden mode


@route(hosts.WEBAPI, "POST", "/files/hiddenfiles")
@_signed_in()
async def hide(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    on = form.get("hidden") == "1"
    failure = _set_flag(drive, _indexed_ids(form), lambda n: setattr(n, "hidden", on))
    return failure if failure is not None else _ok([])


@route(hosts.WEBAPI, "GET", "/user/setting")
@_signed_in()
async def user_setting(request: web.Request, drive: Drive) -> web.StreamResponse:
    return _ok({"show": str(drive.hidden_mode)})


# Other modules' calls at the main site's root, by their "ct" and "ac" query items.
MAIN_SITE_CALLS = {}


@route(hosts.MAIN_SITE, "POST", "/")
async def main_site(request: web.Request) -> web.StreamResponse:
    other = MAIN_SITE_CALLS.get((request.query.get("ct"), request.query.get("ac")))
    if other is not None:
        return await other(request)
    if request.query.get("ct") != "hiddenfiles" or request.query.get("ac") != "switching":
        return web.Response(status=404, text="not found")
    user = accounts.current_user(request)
    if user is None:
        return _not_logged_in()
    drive = _drive(user.user_id)
    form = await _form(request)
    show = form.get("show")
    if show == "1":
        expected = hashlib.md5(SECURITY_KEY.encode()).hexdigest()
        if form.get("safe_pwd_md5") != expected:
            return _fail(990002, "安全密钥错误")
        drive.hidden_mode = 1
    elif show == "0":
        drive.hidden_mode = 0
    else:
        return _fail(990001, "参数错误")
    return _ok([])


# ---- tree export and document report


@route(hosts.WEBAPI, "POST", "/files/export_dir")
@_signed_in()
async def export_start(request: web.Request, drive: Drive) -> web.StreamResponse:
    form = await _form(request)
    ids = _id_list(form.get("file_ids", ""))
    target = form.get("target", "")
    if not ids or not target.startswith("U_1_"):
        return _fail(990001, "参数错误")
    layer = form.get("layer_limit")
    if layer is not None and not 1 <= int(layer) <= 25:
        return _fail(990001, "层级超出范围")
    export_id = drive.next_export
    drive.next_export += 1
    drive.exports[export_id] = {"ids": ids, "target": int(target[4:]), "layers": int(layer) if layer else None,
                                "polls": 0, "result": None}
    return _ok({"export_id": export_id})


def _tree_text(drive: Drive, node: Node, depth: int, limit: Optional[int]) -> List[str]:
    lines = ["    " * depth + node.name + ("/" if node.is_folder else "")]
    if node.is_folder and (limit is None or depth + 1 < limit):
        for child in _sort_nodes(_children(drive, node.id, False), "file_name", True, True):
            lines += _tree_text(drive, child, depth + 1, limit)
    return lines


@route(hosts.WEBAPI, "GET", "/files/export_dir")
@_signed_in()
async def export_status(request: web.Request, drive: Drive) -> web.StreamResponse:
    try:
        export = drive.exports.get(int(request.query.get("export_id", "")))
    except ValueError:
        export = None
    if export is None:
        return _fail(990001, "导出任务不存在")
    export["polls"] += 1
    if export["polls"] <= EXPORT_POLLS_BEFORE_DONE:
        return _ok({"file_id": "", "pick_code": ""})
    if export["result"] is None:
        lines = []
        for fid in export["ids"]:
            if fid in drive.nodes:
                lines += _tree_text(drive, drive.nodes[fid], 0, export["layers"])
        node = _add_file(drive, export["target"], f"目录树_{export['ids'][0]}.txt", len("\n".join(lines).encode()))
        export["result"] = {"file_id": node.id, "file_name": node.name, "pick_code": node.pick_code}
    return _ok(export["result"])


@route(hosts.WEBAPI, "POST", "/files/doc_behavior")
@_signed_in()
async def doc_behavior(request: web.Request, drive: Drive) -> web.StreamResponse:
    pick_code = (await _form(request)).get("pickcode", "")
    node = _by_pick_code(drive, pick_code)
    if node is None:
        return _fail(20018, "文件不存在")
    node.otime = _now()
    return _ok([])


# ---- images


@route(hosts.WEBAPI, "GET", "/files/image")
@_signed_in()
async def image(request: web.Request, drive: Drive) -> web.StreamResponse:
    node = _by_pick_code(drive, request.query.get("pick_code", ""))
    if node is None or _ext(node.name).lower() not in IMAGE_EXTS:
        return web.json_response({"state": False, "error": "图片不存在"})
    base = f"https://thumb.zarnimg.example/{node.pick_code}"
    data = {"url": f"{base}_100", "all_url": [f"{base}_200", f"{base}_800", f"{base}_1440", "not a url"],
            "origin_url": f"https://cdn.zarncdn.example/origin/{node.pick_code}", "source_url": None,
            "file_name": node.name, "file_sha1": node.sha, "pick_code": node.pick_code}
    response = web.json_response({"state": True, "data": data})
    response.headers.add("Set-Cookie", "img_token=first; path=/; domain=.zarnimg.example")
    response.headers.add("Set-Cookie", f"img_sign={node.pick_code}; path=/; domain=.zarnimg.example; HttpOnly")
    response.headers.add("Set-Cookie", "img_token=second; path=/; domain=.zarnimg.example")
    return response


@route(hosts.WEBAPI, "GET", "/photo/photoexif")
@_signed_in()
async def photo_exif(request: web.Request, drive: Drive) -> web.StreamResponse:
    node = _find_file(drive, request.query.get("file_id", ""))
    if node is None or _ext(node.name).lower() not in IMAGE_EXTS:
        return _fail(20018, "文件不存在")
    if "file_sha1" in request.query and request.query["file_sha1"] != node.sha:
        return _fail(20019, "文件校验失败")
    return _ok({"w": "4032", "h": 3024, "location": "上海", "tag": None,
                "e": {"Image.Make": "Zarnphone", "Image.Model": "ZP 12", "Photo.ISOSpeedRatings": 100,
                      "Photo.ExposureTime": 0.01}})
