"""Online extraction of archives stored in the drive (web API "files/push_extract",
"files/extract_info", "files/extract_folders", "files/add_extract_file",
"files/cancel_extract_task", "files/extract_down_file").

Every archive is known by its pick code. A drive file seeded with `archive=NAME` stands for the
real archive tests/fixtures/archives/NAME, read with zipfile or tarfile: its folders are listed
by `file_name` and `paths` with their real levels, a password-protected zip answers 6 until the
"secret" opens one of its members, and a file neither module reads answers 7. Its preparation
answers 1 at the push and 4 at the first status read. An extraction of it checks that the names
sent are entries of the folder named by `paths`, and at 100 percent makes those entries (folders
with everything inside) in the account's drive under `to_pid`; a cancelled one makes nothing.

An archive the user uploaded is read the same way from its uploaded bytes. An archive that is
neither seeded, uploaded nor described prepares at once (status 4) and holds three
entries at its top level. Tests describe an archive with

  POST /__test/extract/archive (web-API host, JSON body)
    {"pick_code": "...",
     "fixture": "photos.zip",      optional: the real archive it stands for (else "entries")
     "statuses": [1, 1, 4],        the preparation states: the push answers the first, every
                                   status read the next one; the last one stays
     "password": "secret",         optional: a push without this "secret" answers 6
     "entries": [{"file_name", "size", "ico", "file_category"}, ...]   the top level
     "page_size": 100,             optional: entries per page (else the asked page_count)
     "progress": [37, 100]}        the percentages the extraction task reports, in turn

Listings answer `paths` with the listed folder's levels (none at the root). Every call answers
the web API's envelope; without a session the calls answer 990009. Requests are left in the
request log (GET /__fake/log) for the tests to read.
"""
import json
import os
import secrets
import tarfile
import zipfile
from typing import Dict, List, Optional, Tuple

from aiohttp import web

from standin import accounts, hosts
from standin.handlers import downcontent, files
from standin.registry import on_reset, route

STATUS_UNZIPPING = 1
STATUS_SUCCESS = 4
STATUS_NEED_PASSWORD = 6
STATUS_UNSUPPORTED = 7
ARCHIVE_FIXTURES = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "fixtures", "archives"))
FIXTURE_STATUSES = [STATUS_UNZIPPING, STATUS_SUCCESS]
FIXTURE_PROGRESS = [40, 100]
DEFAULT_ENTRIES = [
    {"file_name": "照片", "size": 0, "ico": "", "file_category": 0},
    {"file_name": "readme.txt", "size": 120, "ico": "txt", "file_category": 1},
    {"file_name": "cover.jpg", "size": 2048, "ico": "jpg"},
]

# pick code -> archive description and its progress through the statuses
_archives = {}
# extract id -> {"pick_code", "progress": [...], "reads": n, "cancelled": bool, ...}
_tasks = {}
# fixture name -> its folders (see _read_fixture), read once
_fixture_trees = {}


@on_reset
def _reset(settings):
    _archives.clear()
    _tasks.clear()
    for name in [name for name in _fixture_trees if name.startswith("upload:")]:
        del _fixture_trees[name]


# ---- real archives


def _member_name(info: zipfile.ZipInfo) -> str:
    """Info-ZIP leaves the UTF-8 flag off and zipfile then reads the name as code page 437."""
    if info.flag_bits & 0x800:
        return info.filename
    try:
        return info.filename.encode("cp437").decode("utf-8")
    except (UnicodeEncodeError, UnicodeDecodeError):
        return info.filename


def _read_fixture(name: str) -> Optional[dict]:
    """The archive's folders, {path tuple: {entry name: entry}}, with whether its zip members
    are encrypted; None for a file that neither zipfile nor tarfile reads. Names are kept as
    they are ("..", markup, control characters): only "/" separates levels."""
    if name in _fixture_trees:
        return _fixture_trees[name]
    path = os.path.normpath(os.path.join(ARCHIVE_FIXTURES, name))
    if not path.startswith(ARCHIVE_FIXTURES + os.sep):
        raise ValueError(f"fixture outside tests/fixtures/archives: {name}")
    return _read_archive(path, name)


def _read_archive(path: str, name: str) -> Optional[dict]:
    """_read_fixture of the archive at `path`, kept under `name`."""
    if name in _fixture_trees:
        return _fixture_trees[name]
    members: List[Tuple[str, bool, int]] = []
    encrypted = []
    if zipfile.is_zipfile(path):
        with zipfile.ZipFile(path) as archive:
            for info in archive.infolist():
                members.append((_member_name(info), info.is_dir(), info.file_size))
                if info.flag_bits & 0x1 and not info.is_dir():
                    encrypted.append(info.filename)
    else:
        try:
            with tarfile.open(path) as archive:
                for member in archive.getmembers():
                    members.append((member.name, member.isdir(), member.size))
        except tarfile.TarError:
            _fixture_trees[name] = None
            return None
    folders: Dict[tuple, Dict[str, dict]] = {(): {}}
    for member_name, is_dir, size in members:
        parts = [part for part in member_name.split("/") if part != ""]
        if not parts:
            continue
        for depth in range(len(parts)):
            parent = tuple(parts[:depth])
            leaf = parts[depth]
            folder = depth < len(parts) - 1 or is_dir
            entries = folders.setdefault(parent, {})
            if leaf not in entries:
                dot = leaf.rfind(".")
                entries[leaf] = {"file_name": leaf, "size": 0 if folder else size,
                                 "ico": "" if folder or dot <= 0 else leaf[dot + 1:].lower(),
                                 "file_category": 0 if folder else 1}
            if folder:
                folders.setdefault(parent + (leaf,), {})
    tree = {"folders": {path: _ordered(entries) for path, entries in folders.items()},
            "encrypted": encrypted, "path": path}
    _fixture_trees[name] = tree
    return tree


def _ordered(entries: Dict[str, dict]) -> List[dict]:
    return sorted(entries.values(), key=lambda e: (e["file_category"] != 0, e["file_name"]))


def _opens(tree: dict, secret: Optional[str]) -> bool:
    """Whether the secret reads an encrypted member whole (a wrong one fails its check or CRC)."""
    if not tree["encrypted"]:
        return True
    if not secret:
        return False
    with zipfile.ZipFile(tree["path"]) as archive:
        try:
            archive.read(tree["encrypted"][0], pwd=secret.encode("utf-8"))
            return True
        except (RuntimeError, zipfile.BadZipFile, ValueError):
            return False


def _seeded_fixture(request: web.Request, pick_code: str) -> Optional[str]:
    user = accounts.current_user(request)
    if user is None or not pick_code:
        return None
    node = files._by_pick_code(files._drive(user.user_id), pick_code)
    return node.archive if node is not None and node.archive else None


def _uploaded_archive(request: web.Request, pick_code: str) -> Optional[str]:
    """The stored content of an archive the user uploaded, None for any other file."""
    user = accounts.current_user(request)
    if user is None or not pick_code:
        return None
    node = files._by_pick_code(files._drive(user.user_id), pick_code)
    return downcontent.uploaded_path(node.id) if node is not None and not node.is_folder else None


# ---- the archives the calls address


def _archive(request: web.Request, pick_code: str) -> dict:
    archive = _archives.get(pick_code)
    if archive is None:
        fixture = _seeded_fixture(request, pick_code)
        uploaded = None if fixture else _uploaded_archive(request, pick_code)
        if fixture:
            archive = _fixture_archive(fixture, {})
        elif uploaded:
            archive = _fixture_archive(None, {}, _read_archive(uploaded, "upload:" + uploaded))
        else:
            archive = {"statuses": [STATUS_SUCCESS], "folders": _flat(DEFAULT_ENTRIES), "progress": [100]}
        _archives[pick_code] = archive
    archive.setdefault("reads", 0)
    return archive


def _fixture_archive(fixture: Optional[str], payload: dict, tree: Optional[dict] = None) -> dict:
    tree = tree if fixture is None else _read_fixture(fixture)
    if tree is None:
        return {"statuses": [STATUS_UNSUPPORTED], "folders": {(): []}, "progress": [100]}
    return {"statuses": list(payload.get("statuses", FIXTURE_STATUSES)), "folders": tree["folders"],
            "tree": tree, "real": True, "progress": list(payload.get("progress", FIXTURE_PROGRESS))}


def _flat(entries: List[dict]) -> dict:
    """A described archive: its entries at the top level, its folders empty."""
    folders = {(): list(entries)}
    for entry in entries:
        if entry.get("file_category") == 0:
            folders[(entry["file_name"],)] = []
    return folders


def _ok(data) -> web.Response:
    return web.json_response({"state": True, "code": 0, "message": "", "data": data})


def _fail(code: int, message: str) -> web.Response:
    return web.json_response({"state": False, "code": code, "errno": code, "message": message, "error": message})


def _signed_in(handler):
    async def wrapped(request: web.Request) -> web.StreamResponse:
        if accounts.current_user(request) is None:
            return accounts.not_logged_in()
        return await handler(request)
    return wrapped


async def _form(request) -> dict:
    return {k: v for k, v in (await request.post()).items()}


def _status_at(archive: dict, index: int) -> int:
    statuses = archive["statuses"]
    return statuses[min(index, len(statuses) - 1)]


def _folder_path(file_name: str, paths: str) -> tuple:
    """The folder a listing names: its parent's levels joined by "/", then its own name."""
    levels = [part for part in paths.split("/") if part != ""] if paths else []
    if file_name:
        levels.append(file_name)
    return tuple(levels)


@route(hosts.WEBAPI, "POST", "/files/push_extract")
@_signed_in
async def push_extract(request: web.Request) -> web.StreamResponse:
    form = await _form(request)
    pick_code = form.get("pick_code", "")
    if not pick_code:
        return _fail(50001, "参数错误")
    archive = _archive(request, pick_code)
    archive["reads"] = 0
    if archive.get("password") and form.get("secret") != archive["password"]:
        return _ok({"unzip_status": STATUS_NEED_PASSWORD})
    if archive.get("tree") and not _opens(archive["tree"], form.get("secret")):
        return _ok({"unzip_status": STATUS_NEED_PASSWORD})
    return _ok({"unzip_status": _status_at(archive, 0)})


@route(hosts.WEBAPI, "GET", "/files/push_extract")
@_signed_in
async def extract_status(request: web.Request) -> web.StreamResponse:
    archive = _archive(request, request.query.get("pick_code", ""))
    archive["reads"] += 1
    status = _status_at(archive, archive["reads"])
    return _ok({"extract_status": {"unzip_status": status, "progress": 100 if status == STATUS_SUCCESS else 50}})


@route(hosts.WEBAPI, "GET", "/files/extract_info")
@_signed_in
async def extract_info(request: web.Request) -> web.StreamResponse:
    archive = _archive(request, request.query.get("pick_code", ""))
    folder = _folder_path(request.query.get("file_name", ""), request.query.get("paths", ""))
    listed = archive["folders"].get(folder)
    if listed is None:
        return _fail(50005, "目录不存在")
    page_size = int(archive.get("page_size") or request.query.get("page_count", "100"))
    marker = request.query.get("next_marker", "")
    if marker and not (marker.startswith("m") and marker[1:].isdigit()):
        return _fail(50003, "参数错误")
    start = int(marker[1:]) if marker else 0
    more = start + page_size < len(listed)
    data = {
        "list": listed[start:start + page_size],
        "has_file": "true" if more else "false",
        "next_marker": f"m{start + page_size}" if more else "",
        "paths": [{"file_name": level} for level in folder],
    }
    return _ok(data)


@route(hosts.WEBAPI, "GET", "/files/extract_folders")
@_signed_in
async def extract_folder_files(request: web.Request) -> web.StreamResponse:
    folder = request.query.get("full_dir_name", "")
    return _ok([{"fn": "a.txt", "si": 3, "pt": folder}])


@route(hosts.WEBAPI, "POST", "/files/extract_folders")
@_signed_in
async def extract_limit(request: web.Request) -> web.StreamResponse:
    return _ok({"limit_state": True})


def _indexed(form: dict, key: str) -> List[str]:
    values = []
    while f"{key}[{len(values)}]" in form:
        values.append(form[f"{key}[{len(values)}]"])
    return values


@route(hosts.WEBAPI, "POST", "/files/add_extract_file")
@_signed_in
async def add_extract(request: web.Request) -> web.StreamResponse:
    form = await _form(request)
    pick_code = form.get("pick_code", "")
    if not pick_code:
        return _fail(50001, "参数错误")
    archive = _archive(request, pick_code)
    task = {"pick_code": pick_code, "progress": list(archive["progress"]), "reads": 0, "cancelled": False,
            "form": form, "made": False}
    if archive.get("real"):
        folder = _folder_path("", form.get("paths", ""))
        listed = {(e["file_category"] == 0, e["file_name"]) for e in archive["folders"].get(folder, [])}
        wanted = [(False, name) for name in _indexed(form, "extract_file")] + \
                 [(True, name) for name in _indexed(form, "extract_dir")]
        if folder not in archive["folders"] or any(entry not in listed for entry in wanted):
            return _fail(50004, "解压的文件不存在")
        user = accounts.current_user(request).user_id
        drive = files._drive(user)
        to_pid = int(form.get("to_pid", "0") or "0")
        if to_pid != 0 and (to_pid not in drive.nodes or not drive.nodes[to_pid].is_folder):
            return _fail(50006, "目标文件夹不存在")
        task.update({"user": user, "folder": folder, "wanted": wanted, "to_pid": to_pid, "archive": archive})
    extract_id = str(700000 + len(_tasks) + 1)
    _tasks[extract_id] = task
    return _ok({"extract_id": int(extract_id)})


def _make_entries(task: dict) -> None:
    """The extracted entries in the drive: folders with everything inside them."""
    drive = files._drive(task["user"])
    folders = task["archive"]["folders"]

    def make(parent: int, path: tuple, is_folder: bool, name: str) -> None:
        if not is_folder:
            entry = next(e for e in folders[path] if e["file_name"] == name and e["file_category"] != 0)
            files._add_file(drive, parent, name, entry["size"])
            return
        now = files._now()
        node = files.Node(id=drive.new_id(), parent=parent, name=name, is_folder=True, ptime=now, utime=now)
        drive.nodes[node.id] = node
        inside = path + (name,)
        for entry in folders.get(inside, []):
            make(node.id, inside, entry["file_category"] == 0, entry["file_name"])

    for is_folder, name in task["wanted"]:
        make(task["to_pid"], task["folder"], is_folder, name)
    files._touch(drive, task["to_pid"])


@route(hosts.WEBAPI, "GET", "/files/add_extract_file")
@_signed_in
async def extract_progress(request: web.Request) -> web.StreamResponse:
    task = _tasks.get(request.query.get("extract_id", ""))
    if task is None:
        return _fail(50002, "解压任务不存在")
    progress = task["progress"][min(task["reads"], len(task["progress"]) - 1)]
    task["reads"] += 1
    if progress >= 100 and "wanted" in task and not task["made"] and not task["cancelled"]:
        task["made"] = True
        _make_entries(task)
    return _ok({"percent": progress})


@route(hosts.WEBAPI, "POST", "/files/cancel_extract_task")
@_signed_in
async def cancel_extract(request: web.Request) -> web.StreamResponse:
    form = await _form(request)
    task = _tasks.get(form.get("extract_id", ""))
    if task is None:
        return _ok({"cancel_statue": False})
    task["cancelled"] = True
    return _ok({"cancel_statue": True})


@route(hosts.WEBAPI, "GET", "/files/extract_down_file")
@_signed_in
async def extract_down_file(request: web.Request) -> web.StreamResponse:
    name = request.query.get("full_name", "")
    token = secrets.token_hex(8)
    return _ok({"url": f"https://cdn.zarncdn.example/extract/{token}?name={name}"})


@route(hosts.WEBAPI, "POST", "/__test/extract/archive")
async def describe_archive(request: web.Request) -> web.StreamResponse:
    payload = json.loads(await request.text())
    pick_code = payload["pick_code"]
    if payload.get("fixture"):
        archive = _fixture_archive(payload["fixture"], payload)
    else:
        archive = {"statuses": list(payload.get("statuses", [STATUS_SUCCESS])),
                   "folders": _flat(payload.get("entries", DEFAULT_ENTRIES)),
                   "progress": list(payload.get("progress", [100]))}
    if payload.get("password"):
        archive["password"] = payload["password"]
    if payload.get("page_size"):
        archive["page_size"] = int(payload["page_size"])
    _archives[pick_code] = archive
    return web.json_response({"pick_code": pick_code})
