"""The batch rename: the rename session of the auxiliary host ("rename/set_names.php",
"rename/reset_names.php", "rename/clean_names.php"), the user's saved rule combinations
("rename/common_rules.php": GET action=get, GET rid=N, POST action=add/edit/delete), and on the
web-API host "files/batch_rename" (renames in the account's drive and records each change) and
"history/renamelist" (pages of those records, newest first, for a list of file ids).

Names are computed for real for find-and-replace (plain and regular expression, letter case,
first match only), adding and deleting text, serial numbers with a new name, letter case, width,
and the CSV rule (rows "old name,new name" of the uploaded file named by its pick code); every
other kind appends the fixed marker "~<kind>". Rules act on the current name (a file's without
its extension, a folder's whole); an ignored file keeps the name the session registered for it. A find text that is in
no name answers errno 10010 beside the names. Without a session every call answers 990009.

Test control: POST /__test/rename/describe (auxiliary host, JSON) with "user_id" (the demo
account when left out) and any of "common_rules" (rows answered as they are, replacing the
account's list) and "history" (history rows appended as they are, newest last).
"""
import csv
import functools
import io
import re
import time
import uuid

from aiohttp import web

from standin import accounts, hosts
from standin.handlers import files, upload
from standin.registry import on_reset, route

NOT_FOUND_ERRNO = 10010
SEPARATORS = {0: "", 1: "-", 2: ".", 3: " ", 4: "_", 5: "、"}

# req_id -> {"user": id, "files": [dict]}
_sessions = {}
# user id -> {"next": int, "rows": [dict]}
_combinations = {}
# user id -> [history row], oldest first
_history = {}


@on_reset
def _reset(settings):
    _sessions.clear()
    _combinations.clear()
    _history.clear()


def _ok(data=None) -> web.Response:
    body = {"state": True, "code": 0, "message": "", "errno": 0, "error": ""}
    if data is not None:
        body["data"] = data
    return web.json_response(body)


def _fail(code: int, message: str) -> web.Response:
    return web.json_response({"state": False, "errno": code, "code": code, "error": message, "message": message})


def _user(request):
    user = accounts.current_user(request)
    return None if user is None else user.user_id


def _signed_in(handler):
    """Hands the handler the id of the request's account; without a session the call answers
    990009 in the members it reads ("errno" and "code")."""
    @functools.wraps(handler)
    async def with_user(request: web.Request) -> web.StreamResponse:
        user = _user(request)
        if user is None:
            return files._not_logged_in("code")
        return await handler(request, user)
    return with_user


def _combination(store: dict, rid: str):
    return next((r for r in store["rows"] if isinstance(r, dict) and str(r.get("rid")) == rid), None)


async def _form(request) -> dict:
    return {k: v for k, v in (await request.post()).items()}


def _indexed(form: dict, prefix: str) -> list:
    """The groups "prefix[i][key]" (and "prefix[i][config][key]") of a form, in index order."""
    groups = {}
    pattern = re.compile(re.escape(prefix) + r"\[(\d+)\]\[([^\]]*)\](?:\[([^\]]*)\])?$")
    for key, value in form.items():
        m = pattern.match(key)
        if not m:
            continue
        group = groups.setdefault(int(m.group(1)), {"config": {}})
        if m.group(3) is not None:
            group["config"][m.group(3)] = value
        elif m.group(2) == "config":
            group["config_empty"] = True
        else:
            group[m.group(2)] = value
    return [groups[i] for i in sorted(groups)]


def _int(text, default=0) -> int:
    try:
        return int(text)
    except (TypeError, ValueError):
        return default


def _split(name: str, is_folder: bool):
    dot = name.rfind(".")
    if is_folder or dot <= 0:
        return name, ""
    return name[:dot], name[dot:]


def _caps(text: str, func: int) -> str:
    if func == 0:
        return text.upper()
    if func == 1:
        return text.lower()
    if func == 2:
        return re.sub(r"[A-Za-z]+", lambda m: m.group(0)[0].upper() + m.group(0)[1:], text)
    return text[:1].upper() + text[1:]


def _width(text: str, func: int) -> str:
    if func in (1, 2):
        return "".join(chr(ord(c) - 0xFEE0) if 0xFF01 <= ord(c) <= 0xFF5E else (" " if c == "\u3000" else c)
                       for c in text)
    return "".join(chr(ord(c) + 0xFEE0) if 0x21 <= ord(c) <= 0x7E else ("\u3000" if c == " " else c) for c in text)


def _csv_names(drive, pick_code: str) -> dict:
    node = files._by_pick_code(drive, pick_code)
    path = upload.state.contents.get(node.sha) if node is not None else None
    if path is None:
        return {}
    with open(path, "rb") as stored:
        content = stored.read()
    names = {}
    for row in csv.reader(io.StringIO(content.decode("utf-8-sig", errors="replace"))):
        if len(row) >= 2 and row[0] and row[1]:
            names.setdefault(row[0], row[1])
    return names


def _apply(rule: dict, stem: str, ext: str, name: str, index: int, drive, found: list):
    """One rule on one name; found[0] turns true when a find text occurs."""
    kind = rule.get("name", "")
    c = rule["config"]
    if kind == "findAndReplace":
        find, replace = c.get("findStr", ""), c.get("replaceStr", "")
        flags = re.IGNORECASE if c.get("ignore") == "true" else 0
        count = 1 if c.get("findFirst") == "true" else 0
        pattern = find if c.get("findFunc") == "1" else re.escape(find)
        try:
            compiled = re.compile(pattern, flags)
        except re.error:
            return stem
        if compiled.search(stem):
            found[0] = True
        return compiled.sub(lambda m: replace, stem, count=count)
    if kind == "addStr":
        pos = max(1, _int(c.get("pos"), 1))
        return stem[:pos - 1] + c.get("str", "") + stem[pos - 1:]
    if kind == "delStr":
        text = c.get("delStr", "")
        if text:
            return stem.replace(text, "", 1 if c.get("delFirst") == "1" else -1)
        if "startPosition" in c:
            start, end = max(1, _int(c.get("startPosition"), 1)), max(1, _int(c.get("endPosition"), 1))
            if c.get("startDirection") == "rightToLeft":
                start = len(stem) - start + 1
            if c.get("endDirection") == "rightToLeft":
                end = len(stem) - end + 1
            lo, hi = min(start, end), max(start, end)
            return stem[:lo - 1] + stem[hi:]
        return stem
    if kind == "resetAllFileName":
        base = c.get("fileName", "") if c.get("resetFunc") == "1" and c.get("fileName") else stem
        serial = str(_int(c.get("startSerial"), 1) + index).zfill(max(1, _int(c.get("serialLen"), 1)))
        sep = SEPARATORS.get(_int(c.get("separator"), 5), "")
        return base + sep + serial if c.get("serialPosition") == "1" else serial + sep + base
    if kind == "capsLook":
        return _caps(stem, _int(c.get("func"), 0))
    if kind == "changeHalfWidth":
        return _width(stem, _int(c.get("func"), 1))
    if kind == "csv":
        new = _csv_names(drive, c.get("file_pick_code", "")).get(name)
        return _split(new, False)[0] if new else stem
    return stem + "~" + kind


@route(hosts.AUXILIARY, "POST", "/rename/set_names.php")
@_signed_in
async def set_names(request: web.Request, user: int) -> web.StreamResponse:
    entries = _indexed(await _form(request), "file_list")
    if not entries:
        return _fail(10001, "请选择要重命名的文件")
    req_id = uuid.uuid4().hex
    _sessions[req_id] = {"user": user, "files": entries}
    return web.json_response({"state": True, "errno": 0, "error": "", "req_id": req_id})


@route(hosts.AUXILIARY, "POST", "/rename/reset_names.php")
@_signed_in
async def reset_names(request: web.Request, user: int) -> web.StreamResponse:
    form = await _form(request)
    session = _sessions.get(form.get("req_id", ""))
    if session is None or session["user"] != user:
        return _fail(10002, "重命名会话已失效")
    drive = files._drive(user)
    rules = [r for r in _indexed(form, "func_list") if r["config"]]
    found, wants_find = [False], any(r.get("name") == "findAndReplace" for r in rules)
    names = []
    for index, entry in enumerate(session["files"]):
        if entry.get("ignore") == "1":
            name = entry.get("file_new_name") or entry.get("file_name", "")
        else:
            name = entry.get("file_name", "")
            stem, ext = _split(name, entry.get("file_type") == "0")
            for rule in rules:
                stem = _apply(rule, stem, ext, entry.get("file_name", ""), index, drive, found)
            name = stem + ext
        names.append({"file_id": entry.get("file_id", ""), "file_name": name})
    errno = NOT_FOUND_ERRNO if wants_find and not found[0] else 0
    return web.json_response({"state": True, "errno": errno, "error": "", "data": names})


@route(hosts.AUXILIARY, "POST", "/rename/clean_names.php")
async def clean_names(request: web.Request) -> web.StreamResponse:
    form = await _form(request)
    _sessions.pop(form.get("req_id", ""), None)
    return web.json_response({"state": True, "errno": 0, "error": ""})


def _combination_store(user: int) -> dict:
    return _combinations.setdefault(user, {"next": 1, "rows": []})


@route(hosts.AUXILIARY, "GET", "/rename/common_rules.php")
@_signed_in
async def common_rules(request: web.Request, user: int) -> web.StreamResponse:
    store = _combination_store(user)
    q = request.query
    if "rid" in q:
        row = _combination(store, q["rid"])
        return _fail(40001, "规则不存在") if row is None else _ok(row)
    if q.get("action") != "get":
        return _fail(990001, "参数错误")
    offset, limit = max(0, _int(q.get("offset"))), max(1, _int(q.get("limit"), 20))
    return _ok(store["rows"][offset:offset + limit])


@route(hosts.AUXILIARY, "POST", "/rename/common_rules.php")
@_signed_in
async def change_common_rules(request: web.Request, user: int) -> web.StreamResponse:
    store = _combination_store(user)
    form = await _form(request)
    action = form.get("action")
    if action == "add":
        if not form.get("rule_name", "").strip():
            return _fail(40002, "组合名称不能为空")
        rid = store["next"]
        store["next"] += 1
        store["rows"].insert(0, {"rid": rid, "rule_name": form["rule_name"], "rules": form.get("rules", "[]"),
                                 "create_time": int(time.time())})
        return _ok({"rid": rid})
    row = _combination(store, form.get("rid", ""))
    if action not in ("edit", "delete"):
        return _fail(990001, "参数错误")
    if row is None:
        return _fail(40001, "规则不存在")
    if action == "edit":
        if not form.get("rule_name", "").strip():
            return _fail(40002, "组合名称不能为空")
        row["rule_name"] = form["rule_name"]
    else:
        store["rows"].remove(row)
    return _ok([])


@route(hosts.WEBAPI, "POST", "/files/batch_rename")
@_signed_in
async def batch_rename(request: web.Request, user: int) -> web.StreamResponse:
    drive = files._drive(user)
    form = await _form(request)
    changes = [(m.group(1), v) for k, v in form.items() for m in [re.match(r"files_new_name\[(.+)\]$", k)] if m]
    if not changes:
        return _fail(990001, "参数错误")
    nodes = []
    for fid, name in changes:
        node = files._find_file(drive, fid)
        if node is None:
            return _fail(20018, "文件不存在或已删除")
        if not name.strip():
            return _fail(20001, "名称不能为空")
        if files.name_refusal(name) is not None:
            return files.name_refusal(name)
        nodes.append((node, name))
    # No folder may hold two entries of one name afterwards: the whole rename is refused.
    renamed = {node.id: name for node, name in nodes}
    for parent in {node.parent for node, _ in nodes}:
        after = [renamed.get(n.id, n.name) for n in files._children(drive, parent, True)]
        if len(after) != len(set(after)):
            return _fail(files.NAME_TAKEN_CODE, files.NAME_TAKEN_MESSAGE)
    now = int(time.time())
    log = _history.setdefault(user, [])
    for node, name in nodes:
        if node.name == name:
            continue
        log.append({"file_id": str(node.id), "file_name": name, "file_old_name": node.name,
                    "file_category": "0" if node.is_folder else "1",
                    "file_ico": "" if node.is_folder else files._ext(name), "create_time": str(now)})
        node.name = name
        node.utime = now
        files._touch(drive, node.parent)
    return _ok([])


@route(hosts.WEBAPI, "POST", "/history/renamelist")
@_signed_in
async def rename_history(request: web.Request, user: int) -> web.StreamResponse:
    form = await _form(request)
    if form.get("type") != "6":
        return _fail(990001, "参数错误")
    ids = set(form.get("file_ids", "").split(","))
    rows = [r for r in reversed(_history.get(user, [])) if str(r.get("file_id")) in ids]
    offset, limit = max(0, _int(form.get("offset"))), max(1, _int(form.get("limit"), 100))
    return _ok({"total": len(rows), "list": rows[offset:offset + limit]})


@route(hosts.AUXILIARY, "POST", "/__test/rename/describe")
async def describe(request: web.Request) -> web.StreamResponse:
    body = await request.json()
    if not isinstance(body, dict) or not set(body) <= {"user_id", "common_rules", "history"}:
        return web.json_response({"error": "user_id, common_rules and history only"}, status=400)
    user = body.get("user_id", accounts.DEMO_USER_ID)
    if "common_rules" in body:
        _combination_store(user)["rows"] = list(body["common_rules"])
    if "history" in body:
        _history.setdefault(user, []).extend(body["history"])
    return web.json_response({"ok": True})
