"""The recent-operations log of the life host (under the client prefix
"/api/1.0/{client_type}/{client_version}/"): "life/recent_operations" (pages of operation
groups with the tabs and a cursor), "life/recent_operation_items" (the files of one group),
"life/recent_operations_del", "life/recent_operations_clear",
"calendar/recent_operations_getoption" and "calendar/recent_operations_setoption".

Each account's log starts with four groups in three tabs, and what the user does in the drive
joins it while recording is on: a finished upload ("upload_file") and a move ("move_file") add
the file to that day's group of the kind, made at the top of the log when there is none. The wire
writes numbers and ids the
way the service mixes them (sizes as text, ids as numbers). Pages follow the cursor
"last_data" ("" at the end). Without a session every call answers 990009. A group delivers at
most three of its files; the delete call takes (behaviour type, relation id) pairs, where the
relation id names a whole group (its relation id, or its date when it has none) or one file
record of it (the file's record id); a group whose last file goes goes with it.

Tests lay out a log with

  POST /__test/recentops/fill (life host, JSON body)
    {"user_id": 305419896,     optional: the account (the demo account when left out)
     "groups": 75,             that many generated groups, newest first, two per day from
     "today": "2026-12-18",    this day back (tabs 1, 2, 3 in turn; relation ids "rg1", ...)
     "items": 2,               files per group (file k of group n has the record id 900000 + 100n + k;
                               image thumbnails)
     "total": 9,               optional: the total each group reports (above its files)
     "open_life": 0}           optional: recording off
"""
import datetime
import json

from aiohttp import web

from standin import accounts, hosts
from standin.handlers import passport
from standin.registry import on_reset, route

PREFIX = "/api/1.0/{client_type}/{client_version}/"
TABS = [{"type": 1, "name": "上传"}, {"type": 2, "name": "浏览"}, {"type": 3, "name": "移动"}]
BASE_TIME = 1700000000

# user id -> {"groups": [...], "open_life": int}
_logs = {}
# Record ids of the user's own operations.
_OWN_RECORD_BASE = 700000
_own_records = [0]


@on_reset
def _reset(settings):
    _logs.clear()


def _item(n: int, name: str, **extra) -> dict:
    item = {"id": 800000 + n, "file_id": str(9007199254750000 + n), "parent_id": "0", "file_name": name,
            "file_category": 1, "file_size": str(100 * n), "sha1": f"SHA{n}", "pick_code": f"pcrecent{n}",
            "update_time": BASE_TIME + n, "create_time": str(BASE_TIME), "parent_name": "根目录"}
    item.update(extra)
    return item


def _group(n: int, tab: int, behavior: str, items: list, total=None) -> dict:
    group = {"tab": tab, "update_time": BASE_TIME + 1000 * n, "source": "web", "date": f"2023-11-{10 + n}",
             "behavior_type": behavior, "tab_title": TABS[tab - 1]["name"], "relation_id": f"rel{n}",
             "all_items": items}
    if total is not None:
        group["total"] = total
    return group


def _log(user_id: int) -> dict:
    log = _logs.get(user_id)
    if log is None:
        photos = [_item(10 + i, f"照片 {i}.jpg", ico="jpg", thumb_l=f"https://img.zarn.example/t/{i}.jpg")
                  for i in range(1, 8)]
        log = {"open_life": 1, "groups": [
            _group(1, 1, "upload_file", [_item(1, "报告 Report.pdf"), _item(2, "plan.docx")]),
            _group(2, 2, "browse_image", photos, total=len(photos)),
            _group(3, 3, "move_file", [_item(3, "新名字.txt", old_file_name="旧名字.txt")]),
            _group(4, 1, "upload_file", [_item(4, "video.mp4", iv=1, vdi=4, play_long=95, current_time="30")]),
        ]}
        _logs[user_id] = log
    return log


def record(user_id: int, behavior: str, node, parent_name: str) -> None:
    """The user's own operation on a drive node, at the top of today's group of its kind."""
    tab = {"upload_file": 1, "move_file": 3}[behavior]
    log = _log(user_id)
    if not log["open_life"]:
        return
    now = int(datetime.datetime.now().timestamp())
    today = datetime.date.today().isoformat()
    _own_records[0] += 1
    item = {"id": _OWN_RECORD_BASE + _own_records[0], "file_id": str(node.id), "parent_id": str(node.parent),
            "file_name": node.name, "file_category": 0 if node.is_folder else 1,
            "file_size": "0" if node.is_folder else str(node.size), "sha1": node.sha or "",
            "pick_code": node.pick_code or "", "update_time": now, "create_time": str(node.ptime),
            "parent_name": parent_name}
    group = next((g for g in log["groups"] if g["date"] == today and g["behavior_type"] == behavior), None)
    if group is None:
        group = {"tab": tab, "update_time": now, "source": "pc", "date": today, "behavior_type": behavior,
                 "tab_title": TABS[tab - 1]["name"], "relation_id": f"own-{behavior}-{today}", "all_items": []}
    else:
        log["groups"].remove(group)
    group["all_items"].insert(0, item)
    group["update_time"] = now
    if "total" in group:
        group["total"] += 1
    log["groups"].insert(0, group)


def _ok(data=None) -> web.Response:
    body = {"state": True, "code": 0, "message": ""}
    if data is not None:
        body["data"] = data
    return web.json_response(body)


def _fail(code: int, message: str) -> web.Response:
    return web.json_response({"state": False, "code": code, "message": message})


def _int(text, default: int) -> int:
    try:
        return int(text)
    except (TypeError, ValueError):
        return default


def _life_route(method: str, path: str):
    """A call of the signed-in user's log under the client prefix."""
    def register(handler):
        async def with_log(request: web.Request) -> web.StreamResponse:
            user = accounts.current_user(request)
            if user is None:
                return accounts.not_logged_in()
            return await handler(request, _log(user.user_id))
        passport.client_route(hosts.LIFE, method, PREFIX + path)(with_log)
        return handler
    return register


def _wire_group(group: dict) -> dict:
    wire = {k: v for k, v in group.items() if k not in ("tab", "all_items")}
    wire["items"] = group["all_items"][:3]
    return wire


@_life_route("GET", "life/recent_operations")
async def operations(request: web.Request, log: dict) -> web.StreamResponse:
    tab = _int(request.query.get("operation_type"), 0)
    limit = max(1, min(100, _int(request.query.get("limit"), 20)))
    cursor = request.query.get("last_data", "")
    start = _int(cursor[1:], 0) if cursor.startswith("p") else 0
    groups = [g for g in log["groups"] if tab == 0 or g["tab"] == tab]
    page = groups[start:start + limit]
    end = start + len(page)
    return _ok({"count": len(groups), "last_data": f"p{end}" if end < len(groups) else "",
                "list": [_wire_group(g) for g in page], "operation_type": TABS})


@_life_route("GET", "life/recent_operation_items")
async def items(request: web.Request, log: dict) -> web.StreamResponse:
    date = request.query.get("date", "")
    behavior = request.query.get("behavior_type", "")
    group = next((g for g in log["groups"] if g["date"] == date and g["behavior_type"] == behavior), None)
    if group is None:
        return _ok({"count": 0, "list": []})
    start = max(0, _int(request.query.get("start"), 0))
    limit = max(1, min(100, _int(request.query.get("limit"), 20)))
    return _ok({"count": len(group["all_items"]), "list": group["all_items"][start:start + limit]})


@_life_route("POST", "life/recent_operations_del")
async def delete(request: web.Request, log: dict) -> web.StreamResponse:
    form = await request.post()
    try:
        entries = json.loads(form.get("delete_data", ""))
        pairs = {(e["behavior_type"], str(e["relation_id"])) for e in entries}
    except (ValueError, TypeError, KeyError):
        return _fail(990001, "参数错误")
    kept = []
    for g in log["groups"]:
        behavior = g["behavior_type"]
        if (behavior, g["relation_id"] or g["date"]) in pairs:
            continue
        items = [i for i in g["all_items"] if (behavior, str(i["id"])) not in pairs]
        if len(items) != len(g["all_items"]):
            if not items:
                continue
            g = dict(g, all_items=items)
            if "total" in g:
                g["total"] = max(len(items), g["total"] - (len(g["all_items"]) - len(items)))
        kept.append(g)
    log["groups"] = kept
    return _ok([])


@_life_route("POST", "life/recent_operations_clear")
async def clear(request: web.Request, log: dict) -> web.StreamResponse:
    form = await request.post()
    if "tab_type" not in form:
        return _fail(990001, "参数错误")
    tab = _int(form["tab_type"], -1)
    log["groups"] = [g for g in log["groups"] if tab != 0 and g["tab"] != tab]
    return _ok([])


@route(hosts.LIFE, "POST", "/__test/recentops/fill")
async def fill(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    user_id = int(payload.get("user_id", accounts.DEMO_USER_ID))
    if accounts.account(user_id) is None:
        return web.json_response({"error": "unknown user"}, status=400)
    log = _log(user_id)
    today = datetime.date.fromisoformat(payload.get("today", "2023-11-20"))
    per_group = int(payload.get("items", 2))
    behaviors = {1: "upload_file", 2: "browse_image", 3: "move_file"}
    groups = []
    for n in range(1, int(payload.get("groups", 0)) + 1):
        tab = (n - 1) % 3 + 1
        day = today - datetime.timedelta(days=(n - 1) // 2)
        items = [_item(100000 + n * 100 + k, f"第{n}组 {k}.jpg", ico="jpg",
                       thumb_l=f"https://img.zarn.example/t/g{n}-{k}.jpg") for k in range(1, per_group + 1)]
        group = {"tab": tab, "update_time": BASE_TIME + 86400 * 30 - n * 3600, "source": "web",
                 "date": day.isoformat(), "behavior_type": behaviors[tab], "tab_title": TABS[tab - 1]["name"],
                 "relation_id": f"rg{n}", "all_items": items}
        if "total" in payload:
            group["total"] = int(payload["total"])
        groups.append(group)
    log["groups"] = groups
    log["open_life"] = int(payload.get("open_life", log["open_life"]))
    return web.json_response({"count": len(groups)})


@_life_route("GET", "calendar/recent_operations_getoption")
async def get_option(request: web.Request, log: dict) -> web.StreamResponse:
    return _ok({"open_life": str(log["open_life"])})


@_life_route("POST", "calendar/recent_operations_setoption")
async def set_option(request: web.Request, log: dict) -> web.StreamResponse:
    form = await request.post()
    if form.get("open_life") not in ("0", "1"):
        return _fail(990001, "参数错误")
    log["open_life"] = int(form["open_life"])
    return _ok([])
