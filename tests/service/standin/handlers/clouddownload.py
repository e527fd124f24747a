"""The offline download API: "POST /web/?ac=..." on the offline download host, and the save
folders "GET/POST /offine/downpath" on the web-API host (the service's own spelling).

Each account has its own tasks (newest first), a monthly quota with two packages and the save
folders "云下载" (selected) and "电影". Actions ("ac"):

  task_lists (page, page_size, stat 9 failed / 11 finished / 12 running), task_count,
  add_task_url (url, wp_path_id), add_task_urls (url[0], url[1], ..., wp_path_id),
  torrent (sha1, pickcode), add_task_bt (info_hash, wanted, wp_path_id, sha1, savepath),
  pause_task, resume_task, restart (info_hash), task_del (hash[0], ..., flag),
  task_clear (flag 0 finished, 1 all, 2 failed, 3 running, 4 finished and files, 5 all and files),
  get_quota_package_info.

Links taken: magnet:? with a BitTorrent hash (40 hexadecimal or 32 base-32 digits), ed2k file
links with a name, a size and a 32-digit hash, thunder:// links whose Base64 body wraps such a
link ("AA" ... "ZZ"), http(s)://, ftp://; an empty, malformed or other link answers 10004. A link the account
already has answers 10008 "任务已存在". A new task starts "waiting". Without a session every
call answers errcode 990009.

Test controls (offline download host, JSON body):

  POST /__test/clouddownload/describe
    {"user_id": 305419896,     optional: the account (the demo account when left out)
     "fail_adds": [10003, 10013], the next link adds answer these codes in turn (a batch
                                fails each of its links with the code, "state" staying true)
     "refuse_next": 190031,     the next add request of any kind is refused as a whole
     "generate": 120,           that many tasks "task 1" ... (status cycling through running,
                                finished and failed), appended
     "torrents": [{"sha1": "…", "info_hash": "…", "name": "…", "files": [[path, size], …],
                   "pickcode": "…"}]  a torrent the service can parse: by its SHA-1 alone,
                                or, with "pickcode", only once that pick code is sent (10001
                                before)
     A torrent file uploaded into the drive is read (with libtorrent) once its SHA-1 comes with
     the pick code of that drive file; an unknown SHA-1 answers 10001, a file that is no
     torrent 10005 "种子解析失败".
     "quota": {"count": 100, "surplus": 70, "used": 30}}
  POST /__test/clouddownload/step
    {"info_hash": "…", "to": "downloading" | "finished" | "failed", "percent": 45.5,
     "file_id": "…", "is_file": true}
  GET /__test/clouddownload/state?user_id=…: {"tasks": [...], "save_path": "…"} with every
    task as the service keeps it ("wanted" and "savepath" of BT tasks included).
"""
import base64
import binascii
import hashlib
import math
import re
import urllib.parse

from aiohttp import web

from standin import accounts, hosts
from standin.handlers import files, upload
from standin.registry import on_reset, route

NOT_LOGGED_IN = 990009
# A drive file sent for parsing that is no torrent.
NOT_A_TORRENT = object()
NOT_A_TORRENT_CODE = 10005
BASE_TIME = 1700000000
LINK_PREFIXES = ("magnet:?", "ed2k://", "http://", "https://", "ftp://")
STATUS = {"waiting": (0, "等待中"), "downloading": (1, "下载中"), "paused": (3, "已暂停"),
          "finished": (2, "已完成"), "failed": (-1, "下载失败")}
STAT_FILTER = {"9": ("failed",), "11": ("finished",), "12": ("waiting", "downloading", "paused")}

# user id -> account state
_accounts = {}


@on_reset
def _reset(settings):
    _accounts.clear()


def _state(user_id: int) -> dict:
    state = _accounts.get(user_id)
    if state is None:
        state = {"user_id": user_id, "tasks": [], "fail_adds": [], "refuse_next": 0, "torrents": {}, "serial": 0,
                 "quota": {"count": 100, "surplus": 70, "used": 30},
                 "paths": [{"file_id": "8100000001", "file_name": "云下载"},
                           {"file_id": "8100000002", "file_name": "电影"}],
                 "save_path": "8100000001"}
        _accounts[user_id] = state
    return state


def _fail(code: int, message: str) -> web.Response:
    return web.json_response({"state": False, "errcode": code, "error_msg": message})


def _ok(**extra) -> web.Response:
    return web.json_response({"state": True, "errcode": 0, "error_msg": "", **extra})


def _int(text, default: int) -> int:
    try:
        return int(text)
    except (TypeError, ValueError):
        return default


def _indexed(form, name: str) -> list:
    values = []
    while f"{name}[{len(values)}]" in form:
        values.append(form[f"{name}[{len(values)}]"])
    return values


def _new_task(state: dict, name: str, url: str, wp_path_id: str, info_hash: str = "") -> dict:
    state["serial"] += 1
    serial = state["serial"]
    task = {"info_hash": info_hash or hashlib.sha1(url.encode()).hexdigest(), "name": name, "size": 0,
            "percentDone": 0, "rateDownload": 0, "add_time": BASE_TIME + serial, "url": url,
            "wp_path_id": wp_path_id, "file_id": "", "pick_code": "", "file_category": 1, "state": "waiting"}
    state["tasks"].insert(0, task)
    return task


def _wire(task: dict) -> dict:
    status, text = STATUS[task["state"]]
    wire = {k: v for k, v in task.items() if k not in ("state", "wanted", "savepath")}
    wire.update({"status": status, "status_text": text, "display_status": task["state"],
                 "available_actions": _actions(task["state"])})
    if isinstance(wire["percentDone"], float) and not math.isfinite(wire["percentDone"]):
        wire["percentDone"] = "nan"
    return wire


def _actions(state: str) -> list:
    return {"waiting": ["pause", "delete"], "downloading": ["pause", "delete"], "paused": ["resume", "delete"],
            "finished": ["view", "delete"], "failed": ["retry", "delete"]}[state]


def _link_name(url: str) -> str:
    if url.lower().startswith("thunder://"):
        try:
            inner = base64.b64decode(url[len("thunder://"):].strip("/"), validate=True).decode("utf-8")
            return _link_name(inner[2:-2])
        except (binascii.Error, UnicodeDecodeError):
            return url[:40]
    if url.lower().startswith("magnet:?"):
        shown = urllib.parse.parse_qs(url[len("magnet:?"):]).get("dn")
        if shown:
            return shown[0]
    tail = url.rstrip("/").rsplit("/", 1)[-1].split("|")
    for part in tail:
        if "." in part:
            return part
    return url[:40]


_BTIH = re.compile(r"^urn:btih:([0-9a-fA-F]{40}|[A-Za-z2-7]{32})$")
_ED2K = re.compile(r"^ed2k://\|file\|[^|]+\|\d+\|[0-9a-fA-F]{32}\|", re.IGNORECASE)


def _link_valid(url: str, depth: int = 0) -> bool:
    """Whether the service can start a task from the link, as it reads them."""
    lower = url.lower()
    if lower.startswith("magnet:?"):
        topics = urllib.parse.parse_qs(url[len("magnet:?"):]).get("xt", [])
        return any(_BTIH.match(t) for t in topics)
    if lower.startswith("ed2k://"):
        return bool(_ED2K.match(url))
    if lower.startswith("thunder://") and depth == 0:
        try:
            inner = base64.b64decode(url[len("thunder://"):].strip("/"), validate=True).decode("utf-8")
        except (binascii.Error, UnicodeDecodeError):
            return False
        return inner.startswith("AA") and inner.endswith("ZZ") and _link_valid(inner[2:-2], 1)
    if lower.startswith(("http://", "https://", "ftp://")):
        return bool(urllib.parse.urlsplit(url).netloc)
    return False


def _add_one(state: dict, url: str, wp_path_id: str) -> dict:
    """The outcome for one link: {"state": bool, ...}."""
    if state["fail_adds"]:
        code = state["fail_adds"].pop(0)
        return {"state": False, "errcode": code, "error_msg": f"添加失败（{code}）"}
    if not _link_valid(url.strip()):
        return {"state": False, "errcode": 10004, "error_msg": "链接无效"}
    if any(t["url"] == url for t in state["tasks"]):
        return {"state": False, "errcode": 10008, "error_msg": "任务已存在"}
    task = _new_task(state, _link_name(url), url, wp_path_id)
    return {"state": True, "errcode": 0, "info_hash": task["info_hash"], "name": task["name"]}


def _refusal(state: dict):
    if state["refuse_next"]:
        code, state["refuse_next"] = state["refuse_next"], 0
        return _fail(code, f"添加失败（{code}）")
    return None


async def _task_lists(state, form):
    page = max(1, _int(form.get("page"), 1))
    size = max(1, _int(form.get("page_size"), 30))
    states = STAT_FILTER.get(form.get("stat", ""))
    tasks = [t for t in state["tasks"] if states is None or t["state"] in states]
    pages = max(1, -(-len(tasks) // size))
    quota = state["quota"]
    return _ok(page=page, count=len(tasks), page_count=pages, quota=quota["surplus"], total=quota["count"],
               tasks=[_wire(t) for t in tasks[(page - 1) * size:page * size]])


async def _task_count(state, form):
    tasks = state["tasks"]
    return _ok(total_count=len(tasks), failed_count=sum(t["state"] == "failed" for t in tasks),
               finished_count=sum(t["state"] == "finished" for t in tasks),
               downloading_count=sum(t["state"] in STAT_FILTER["12"] for t in tasks))


async def _add_task_url(state, form):
    refused = _refusal(state)
    if refused is not None:
        return refused
    outcome = _add_one(state, form.get("url", ""), form.get("wp_path_id", ""))
    if not outcome["state"]:
        return _fail(outcome["errcode"], outcome["error_msg"])
    return _ok(info_hash=outcome["info_hash"], name=outcome["name"])


async def _add_task_urls(state, form):
    refused = _refusal(state)
    if refused is not None:
        return refused
    wp_path_id = form.get("wp_path_id", "")
    results = []
    for url in _indexed(form, "url"):
        results.append({"url": url, **_add_one(state, url, wp_path_id)})
    return _ok(result=results)


def _read_torrent(path: str, sha1: str) -> dict:
    """A torrent file's description, read with libtorrent."""
    import libtorrent
    info = libtorrent.torrent_info(path)
    files = info.files()
    return {"sha1": sha1, "info_hash": str(info.info_hash()), "name": info.name(),
            "files": [[files.file_path(i), files.file_size(i)] for i in range(files.num_files())]}


def _uploaded_torrent(user_id: int, sha1: str, pick_code: str):
    """A torrent file in the user's drive with this pick code and content, once uploaded."""
    if not pick_code:
        return None
    node = next((n for n in files._drive(user_id).nodes.values()
                 if not n.is_folder and n.pick_code == pick_code and n.sha.lower() == sha1), None)
    path = next((p for s, p in upload.state.contents.items() if s.lower() == sha1), None)
    if node is None or path is None:
        return None
    try:
        return _read_torrent(path, sha1)
    except RuntimeError:
        # Not a torrent: the service refuses it as one it cannot read.
        return NOT_A_TORRENT


async def _torrent(state, form):
    sha1 = form.get("sha1", "").lower()
    torrent = state["torrents"].get(sha1)
    if torrent is None or (torrent.get("pickcode") and form.get("pickcode") != torrent["pickcode"]):
        torrent = _uploaded_torrent(state["user_id"], sha1, form.get("pickcode", ""))
        if torrent is None:
            return _fail(10001, "种子文件不存在，请先上传")
        if torrent is NOT_A_TORRENT:
            return _fail(NOT_A_TORRENT_CODE, "种子解析失败")
        state["torrents"][sha1] = torrent
    files = [{"path": path, "size": size, "wanted": 1} for path, size in torrent["files"]]
    return _ok(info_hash=torrent["info_hash"], torrent_name=torrent["name"], file_count=len(files),
               file_size=sum(f["size"] for f in files), torrent_filelist_web=files)


async def _add_task_bt(state, form):
    refused = _refusal(state)
    if refused is not None:
        return refused
    info_hash = form.get("info_hash", "")
    torrent = next((t for t in state["torrents"].values() if t["info_hash"] == info_hash), None)
    if torrent is None:
        return _fail(10002, "种子信息已失效")
    if any(t["info_hash"] == info_hash for t in state["tasks"]):
        return _fail(10008, "任务已存在")
    name = form.get("savepath") or torrent["name"]
    task = _new_task(state, name, f"magnet:?xt=urn:btih:{info_hash}", form.get("wp_path_id", ""), info_hash)
    task["wanted"] = form.get("wanted", "")
    task["savepath"] = form.get("savepath")
    task["file_category"] = 0
    return _ok(info_hash=info_hash, name=name)


def _task(state, info_hash):
    return next((t for t in state["tasks"] if t["info_hash"] == info_hash), None)


def _set_state(to: str):
    async def action(state, form):
        task = _task(state, form.get("info_hash", ""))
        if task is None:
            return _fail(10011, "任务不存在")
        task["state"] = to
        if to == "waiting":
            task["percentDone"] = 0
        return _ok()
    return action


async def _task_del(state, form):
    hashes = set(_indexed(form, "hash"))
    state["tasks"] = [t for t in state["tasks"] if t["info_hash"] not in hashes]
    return _ok()


CLEARS = {0: ("finished",), 1: None, 2: ("failed",), 3: STAT_FILTER["12"], 4: ("finished",), 5: None}


async def _task_clear(state, form):
    flag = _int(form.get("flag"), -1)
    if flag not in CLEARS:
        return _fail(10012, "参数错误")
    states = CLEARS[flag]
    state["tasks"] = [t for t in state["tasks"] if states is not None and t["state"] not in states]
    return _ok()


async def _quota(state, form):
    quota = state["quota"]
    return web.json_response({"count": quota["count"], "surplus": quota["surplus"], "used": quota["used"],
                              "max_size": 115, "package": {
                                  "10": {"name": "年费VIP", "count": 80, "used": 30, "surplus": 50},
                                  "2": {"name": "月度礼包", "count": 20, "used": 0, "surplus": 20}}})


ACTIONS = {"task_lists": _task_lists, "task_count": _task_count, "add_task_url": _add_task_url,
           "add_task_urls": _add_task_urls, "torrent": _torrent, "add_task_bt": _add_task_bt,
           "pause_task": _set_state("paused"), "resume_task": _set_state("waiting"),
           "restart": _set_state("waiting"), "task_del": _task_del, "task_clear": _task_clear,
           "get_quota_package_info": _quota}


@route(hosts.CLOUD_DOWNLOAD, "POST", "/web/")
async def web_api(request: web.Request) -> web.StreamResponse:
    user = accounts.current_user(request)
    if user is None:
        return _fail(NOT_LOGGED_IN, "登录超时，请重新登录")
    action = ACTIONS.get(request.query.get("ac", ""))
    if action is None:
        return _fail(10000, "未知操作")
    return await action(_state(user.user_id), await request.post())


@route(hosts.WEBAPI, "*", "/offine/downpath")
async def down_path(request: web.Request) -> web.StreamResponse:
    user = accounts.current_user(request)
    if user is None:
        return web.json_response({"state": False, "errno": NOT_LOGGED_IN, "error": "登录超时，请重新登录"})
    state = _state(user.user_id)
    if request.method == "POST":
        file_id = (await request.post()).get("file_id", "")
        if not any(p["file_id"] == file_id for p in state["paths"]):
            return web.json_response({"state": False, "errno": 20001, "error": "目录不存在"})
        state["save_path"] = file_id
        return web.json_response({"state": True, "errno": 0, "error": ""})
    limit = max(1, _int(request.query.get("limit"), 5))
    data = [{**p, "is_selected": "1" if p["file_id"] == state["save_path"] else 0} for p in state["paths"][:limit]]
    return web.json_response({"state": True, "errno": 0, "error": "", "data": data})


def _payload_state(payload: dict):
    user_id = int(payload.get("user_id", accounts.DEMO_USER_ID))
    if accounts.account(user_id) is None:
        raise web.HTTPBadRequest(text="unknown user")
    return _state(user_id)


@route(hosts.CLOUD_DOWNLOAD, "POST", "/__test/clouddownload/describe")
async def describe(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    state = _payload_state(payload)
    state["fail_adds"].extend(int(c) for c in payload.get("fail_adds", []))
    state["refuse_next"] = int(payload.get("refuse_next", state["refuse_next"]))
    state["quota"].update(payload.get("quota", {}))
    for torrent in payload.get("torrents", []):
        state["torrents"][torrent["sha1"].lower()] = torrent
    order = ("downloading", "finished", "failed")
    for n in range(1, int(payload.get("generate", 0)) + 1):
        task = _new_task(state, f"task {n}.mkv", f"https://files.example/task{n}.mkv", state["save_path"])
        task["state"] = order[n % 3]
        task["percentDone"] = 100 if task["state"] == "finished" else (n * 7) % 100
    return web.json_response({"ok": True})


@route(hosts.CLOUD_DOWNLOAD, "POST", "/__test/clouddownload/step")
async def step(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    state = _payload_state(payload)
    task = _task(state, payload.get("info_hash", ""))
    if task is None or payload.get("to") not in STATUS:
        raise web.HTTPBadRequest(text="unknown task or state")
    task["state"] = payload["to"]
    if task["state"] == "finished":
        task["percentDone"] = 100
        task["file_id"] = str(payload.get("file_id", "8200000001"))
        task["pick_code"] = "pc" + task["file_id"][-8:]
        task["file_category"] = 1 if payload.get("is_file", True) else 0
    elif "percent" in payload:
        task["percentDone"] = float(payload["percent"])
    return web.json_response({"ok": True})


@route(hosts.CLOUD_DOWNLOAD, "GET", "/__test/clouddownload/state")
async def show_state(request: web.Request) -> web.StreamResponse:
    state = _payload_state({"user_id": request.query.get("user_id", accounts.DEMO_USER_ID)})
    return web.json_response({"tasks": state["tasks"], "save_path": state["save_path"]})
