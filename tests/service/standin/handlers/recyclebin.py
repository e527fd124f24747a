"""The recycle bin of the web-API host: "GET /rb" (its own answer, not the common envelope),
"POST /rb/revert" and "POST /rb/clean".

Each account's bin starts with three entries (a folder and two files); what the user deletes from
the drive ("POST /rb/delete" of the file calls) goes in front of them, newest first, and a
restore puts it back where it was (in the root folder when that folder is gone meanwhile). Tests
lay out a bin with

  POST /__test/rb/fill (web-API host, JSON body)
    {"user_id": 305419896,    optional: the account (the demo account when left out)
     "count": 120,            that many generated entries "rb1", "rb2", ... (newest first)
     "password": "1234",      optional: the bin's password ("rb_pass" 1; clean needs it)
     "max_batch": 7,          optional: a restore of more ids is refused without a reason
     "busy": 3,               optional: the next restores answer "busy" (990005)
     "entries": [{"name": "a10.mp4", "folder": false, "size": 5, "time": 1700000000}, ...],
                              optional: the bin holds exactly these ("rbe1", "rbe2", ... in order;
                              "time" null or left out: no deletion time; "in_root": true, deleted
                              from the root, which the service names "根目录")
     "stuck_after": 200}      optional: list offsets from there on answer the first entries again
                              (a service that keeps repeating itself); null lifts it

A restore that would put a second entry of one name in a folder is refused whole, as the service
refuses making one: 20004 "该目录名称已存在。" for a folder, "该名称已存在" for a file.

A protected bin refuses a permanent delete with an empty password ("请输入回收站密钥") and with a
wrong one ("回收站密码错误").

The list pages with "offset" and "limit"; "count" is the whole bin. Without a session every
call answers 990009 ("errNo" in the list answer, as the service writes it there).
"""
import time

from aiohttp import web

from standin import accounts, hosts
from standin.registry import on_reset, route

BUSY_CODE = 990005
DEFAULT_MAX_BATCH = 50
BASE_TIME = 1700000000

# user id -> {"entries": [...], "password": str, "max_batch": int, "busy": int,
#             "deleted": {entry id: [the deleted node, then every node below it]}}
_bins = {}


@on_reset
def _reset(settings):
    _bins.clear()


def _entry(n: int, is_folder: bool = False) -> dict:
    return {"id": f"rb{n}", "file_name": f"回收 {n}" + ("" if is_folder else ".txt"),
            "type": "2" if is_folder else 1, "file_size": 0 if is_folder else str(1024 * n),
            "dtime": str(BASE_TIME - n * 60), "parent_name": "文档 Documents", "cid": 9007199254740993}


def _described(n: int, wanted: dict) -> dict:
    folder = bool(wanted.get("folder", False))
    in_root = bool(wanted.get("in_root", False))
    entry = {"id": f"rbe{n}", "file_name": wanted["name"], "type": "2" if folder else 1,
             "file_size": str(wanted.get("size", 0)), "parent_name": "根目录" if in_root else "文档 Documents",
             "cid": 0 if in_root else 9007199254740993}
    if wanted.get("time") is not None:
        entry["dtime"] = str(wanted["time"])
    return entry


def _bin(user_id: int) -> dict:
    rb = _bins.get(user_id)
    if rb is None:
        rb = {"entries": [_entry(1, True), _entry(2), _entry(3)], "password": "", "max_batch": DEFAULT_MAX_BATCH,
              "busy": 0, "stuck_after": None, "deleted": {}}
        _bins[user_id] = rb
    return rb


def add_deleted(user_id: int, nodes: list, parent_name: str) -> None:
    """Puts a node deleted from the drive, with the nodes below it, in front of the bin."""
    node = nodes[0]
    rb = _bin(user_id)
    entry = {"id": f"rbd{node.id}", "file_name": node.name, "type": "2" if node.is_folder else 1,
             "file_size": "0" if node.is_folder else str(node.size), "dtime": str(int(time.time())),
             "parent_name": parent_name, "cid": node.parent}
    rb["entries"].insert(0, entry)
    rb["deleted"][entry["id"]] = nodes


def _restore(user_id: int, rb: dict, entry_id: str) -> None:
    from standin.handlers import files
    nodes = rb["deleted"].pop(entry_id, None)
    if not nodes:
        return
    drive = files._drive(user_id)
    top = nodes[0]
    if top.parent != 0 and top.parent not in drive.nodes:
        top.parent = 0
    for node in nodes:
        drive.nodes[node.id] = node
    files._touch(drive, top.parent)


def _restore_clash(user_id: int, rb: dict, ids: list):
    """The service's refusal of a restore that would put a second entry of one name in a folder
    (nothing of the batch is restored), else None."""
    from standin.handlers import files
    drive = files._drive(user_id)
    coming = set()
    for entry_id in ids:
        nodes = rb["deleted"].get(entry_id)
        if not nodes:
            continue
        top = nodes[0]
        parent = top.parent if top.parent == 0 or top.parent in drive.nodes else 0
        held = {n.name for n in files._children(drive, parent, True)}
        if top.name in held or (parent, top.name) in coming:
            return _fail(files.NAME_TAKEN_CODE, "该目录名称已存在。" if top.is_folder else files.NAME_TAKEN_MESSAGE)
        coming.add((parent, top.name))
    return None


def _user_bin(request: web.Request):
    user = accounts.current_user(request)
    return None if user is None else _bin(user.user_id)


def _ok(**extra) -> web.Response:
    return web.json_response({"state": True, "code": 0, "message": "", "data": [], **extra})


def _fail(code: int, message: str) -> web.Response:
    return web.json_response({"state": False, "code": code, "errno": code, "message": message, "error": message})


def _rids(form) -> list:
    ids = []
    i = 0
    while f"rid[{i}]" in form:
        ids.append(form[f"rid[{i}]"])
        i += 1
    return ids


def _int(text, default: int) -> int:
    try:
        return int(text)
    except (TypeError, ValueError):
        return default


@route(hosts.WEBAPI, "GET", "/rb")
async def list_bin(request: web.Request) -> web.StreamResponse:
    rb = _user_bin(request)
    if rb is None:
        return web.json_response({"state": False, "errNo": 990009, "error": "登录超时，请重新登录"})
    offset = max(0, _int(request.query.get("offset"), 0))
    limit = max(1, _int(request.query.get("limit"), 40))
    entries = rb["entries"]
    start = 0 if rb["stuck_after"] is not None and offset >= rb["stuck_after"] else offset
    return web.json_response({"state": True, "error": "", "errNo": 0, "count": len(entries), "offset": offset,
                              "rb_pass": 1 if rb["password"] else 0, "data": entries[start:start + limit]})


@route(hosts.WEBAPI, "POST", "/rb/revert")
async def revert(request: web.Request) -> web.StreamResponse:
    rb = _user_bin(request)
    if rb is None:
        return accounts.not_logged_in()
    ids = _rids(await request.post())
    if rb["busy"] > 0:
        rb["busy"] -= 1
        return _fail(BUSY_CODE, "还原任务执行中，请稍后再试")
    if not ids:
        return _fail(990001, "请选择要还原的文件")
    if len(ids) > rb["max_batch"]:
        return web.json_response({"state": False, "error": "", "errno": 0})
    wanted = set(ids)
    user = accounts.current_user(request)
    clash = _restore_clash(user.user_id, rb, ids)
    if clash is not None:
        return clash
    for entry_id in ids:
        _restore(user.user_id, rb, entry_id)
    rb["entries"] = [e for e in rb["entries"] if e["id"] not in wanted]
    return _ok()


@route(hosts.WEBAPI, "POST", "/rb/clean")
async def clean(request: web.Request) -> web.StreamResponse:
    rb = _user_bin(request)
    if rb is None:
        return accounts.not_logged_in()
    form = await request.post()
    if "password" not in form:
        return _fail(990001, "参数错误")
    if rb["password"] and not form["password"]:
        return _fail(990003, "请输入回收站密钥")
    if rb["password"] and form["password"] != rb["password"]:
        return _fail(990002, "回收站密码错误")
    ids = set(_rids(form))
    rb["entries"] = [e for e in rb["entries"] if ids and e["id"] not in ids]
    rb["deleted"] = {k: v for k, v in rb["deleted"].items() if ids and k not in ids}
    return _ok()


@route(hosts.WEBAPI, "POST", "/__test/rb/fill")
async def fill(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    user_id = int(payload.get("user_id", accounts.DEMO_USER_ID))
    if accounts.account(user_id) is None:
        return web.json_response({"error": "unknown user"}, status=400)
    rb = _bin(user_id)
    if "count" in payload:
        rb["entries"] = [_entry(n, n % 10 == 0) for n in range(1, int(payload["count"]) + 1)]
    if "entries" in payload:
        rb["entries"] = [_described(n, e) for n, e in enumerate(payload["entries"], start=1)]
    if "stuck_after" in payload:
        rb["stuck_after"] = payload["stuck_after"]
    rb["password"] = payload.get("password", rb["password"])
    rb["max_batch"] = int(payload.get("max_batch", rb["max_batch"]))
    rb["busy"] = int(payload.get("busy", rb["busy"]))
    return web.json_response({"count": len(rb["entries"])})
