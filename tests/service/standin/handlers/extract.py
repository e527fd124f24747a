"""Online extraction of archives stored in the drive (web API "files/push_extract",
"files/extract_info", "files/extract_folders", "files/add_extract_file",
"files/cancel_extract_task", "files/extract_down_file").

Every archive is known by its pick code. An archive the tests have not described prepares at
once (status 4) and holds three entries at its top level. Tests describe an archive with

  POST /__test/extract/archive (web-API host, JSON body)
    {"pick_code": "...",
     "statuses": [1, 1, 4],        the preparation states: the push answers the first, every
                                   status read the next one; the last one stays
     "password": "secret",         optional: a push without this "secret" answers 6
     "entries": [{"file_name", "size", "ico", "file_category"}, ...]   the top level
     "page_size": 100,             optional: entries per page (else the asked page_count)
     "progress": [37, 100]}        the percentages the extraction task reports, in turn

Every call answers the web API's envelope; without a session the calls answer 990009.
Requests are left in the request log (GET /__fake/log) for the tests to read.
"""
import json
import secrets

from aiohttp import web

from standin import accounts, hosts
from standin.registry import on_reset, route

STATUS_SUCCESS = 4
STATUS_NEED_PASSWORD = 6
DEFAULT_ENTRIES = [
    {"file_name": "照片", "size": 0, "ico": "", "file_category": 0},
    {"file_name": "readme.txt", "size": 120, "ico": "txt", "file_category": 1},
    {"file_name": "cover.jpg", "size": 2048, "ico": "jpg"},
]

# pick code -> archive description and its progress through the statuses
_archives = {}
# extract id -> {"pick_code", "progress": [...], "reads": n, "cancelled": bool, ...}
_tasks = {}


@on_reset
def _reset(settings):
    _archives.clear()
    _tasks.clear()


def _archive(pick_code: str) -> dict:
    archive = _archives.get(pick_code)
    if archive is None:
        archive = {"statuses": [STATUS_SUCCESS], "entries": list(DEFAULT_ENTRIES), "progress": [100]}
        _archives[pick_code] = archive
    archive.setdefault("reads", 0)
    return archive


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


@route(hosts.WEBAPI, "POST", "/files/push_extract")
@_signed_in
async def push_extract(request: web.Request) -> web.StreamResponse:
    form = await _form(request)
    pick_code = form.get("pick_code", "")
    if not pick_code:
        return _fail(50001, "参数错误")
    archive = _archive(pick_code)
    archive["reads"] = 0
    if archive.get("password") and form.get("secret") != archive["password"]:
        return _ok({"unzip_status": STATUS_NEED_PASSWORD})
    return _ok({"unzip_status": _status_at(archive, 0)})


@route(hosts.WEBAPI, "GET", "/files/push_extract")
@_signed_in
async def extract_status(request: web.Request) -> web.StreamResponse:
    archive = _archive(request.query.get("pick_code", ""))
    archive["reads"] += 1
    status = _status_at(archive, archive["reads"])
    return _ok({"extract_status": {"unzip_status": status, "progress": 100 if status == STATUS_SUCCESS else 50}})


@route(hosts.WEBAPI, "GET", "/files/extract_info")
@_signed_in
async def extract_info(request: web.Request) -> web.StreamResponse:
    archive = _archive(request.query.get("pick_code", ""))
    page_size = int(archive.get("page_size") or request.query.get("page_count", "100"))
    marker = request.query.get("next_marker", "")
    if marker and not (marker.startswith("m") and marker[1:].isdigit()):
        return _fail(50003, "参数错误")
    start = int(marker[1:]) if marker else 0
    entries = archive["entries"][start:start + page_size]
    more = start + page_size < len(archive["entries"])
    data = {
        "list": entries,
        "has_file": "true" if more else "false",
        "next_marker": f"m{start + page_size}" if more else "",
        "paths": [{"file_name": "根目录"}],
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


@route(hosts.WEBAPI, "POST", "/files/add_extract_file")
@_signed_in
async def add_extract(request: web.Request) -> web.StreamResponse:
    form = await _form(request)
    pick_code = form.get("pick_code", "")
    if not pick_code:
        return _fail(50001, "参数错误")
    archive = _archive(pick_code)
    extract_id = str(700000 + len(_tasks) + 1)
    _tasks[extract_id] = {"pick_code": pick_code, "progress": list(archive["progress"]), "reads": 0,
                          "cancelled": False, "form": form}
    return _ok({"extract_id": int(extract_id)})


@route(hosts.WEBAPI, "GET", "/files/add_extract_file")
@_signed_in
async def extract_progress(request: web.Request) -> web.StreamResponse:
    task = _tasks.get(request.query.get("extract_id", ""))
    if task is None:
        return _fail(50002, "解压任务不存在")
    progress = task["progress"][min(task["reads"], len(task["progress"]) - 1)]
    task["reads"] += 1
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
    archive = {"statuses": list(payload.get("statuses", [STATUS_SUCCESS])),
               "entries": list(payload.get("entries", DEFAULT_ENTRIES)),
               "progress": list(payload.get("progress", [100]))}
    if payload.get("password"):
        archive["password"] = payload["password"]
    if payload.get("page_size"):
        archive["page_size"] = int(payload["page_size"])
    _archives[pick_code] = archive
    return web.json_response({"pick_code": pick_code})
