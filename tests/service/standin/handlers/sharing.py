"""Share links: the signed-in user's own links, shares of another account to receive, friends
and messages.

Own links (web-API host, signed in; envelope {"state", "code", "message", "data"} unless noted):
    GET/POST user/allow_protocol?action=pubshare   GET: state true once the account accepted the
         agreement, else state false (code 0) with {"is_allow": 0, "data": {"title", "content"}};
         POST accepts it.
    POST share/send   form user_id, file_ids, ignore_warn, share_from: a new link over drive files
         (code of seven letters and digits, access code of four), {"share_code", "share_url",
         "receive_code", "share_ex_time", "share_ex_duration", "share_title", "total_size",
         "file_category", "bind_receive_code", "share_ex_count", "share_duration_options"}.
         Unknown or no files: 4100005.
    GET share/slist   offset, limit, show_cancel_share, [share_state], format: NOT enveloped:
         {"state", "count", "list", "define_receive_code": 1, "bind_receive_code": 0}.
    POST share/updateshare   every form the client sends (share_duration, receive_code with
         is_custom_code=0 for a random code answering {code: {"receive_code"}}, receive_user_limit,
         action cancel/delete, auto_renewal, access_user_ids, reset_receive_user,
         skip_login_down_flow_limit). POST share/activeshare, share/reshare.
    GET share/access_user_list, share/shareinfo, share/skip_login_down_details,
         user/notlogin_dl_quota; POST share/skip_login_down (refused with the quota when the
         account's skip-login quota is used up).

Shares of the account SHARER_ID (web-API host, signed in):
    POST share/judge_code, GET share/snap (4100012 for a missing access code, 4100008 for a wrong
         one, 4100009 for an unknown code), POST share/receive (copies into the drive: the folder "cid", else the
         root folder "最近接收"), POST files/report_push (op_type 6 for received shares, 7 for shared folders).
    Codes: swqv3k8 (access code ab12: a folder "旅行照片" with two pictures and a folder, a video
    and a text file; the video and the folder have thumbnails), swfree01 (no access code; a folder "大文件夹" of 1,001 files), swwait00
    (state 0), swgone04 (state 4).

Friends and messages (message host, under /api/1.0/<client type>/<version>/, signed in):
    GET friend/list, contact/group_members_v2, friend/group; POST message/send (its session_id
    must come from the message host's root call).

The share agreement page (static-resource host): GET /site/static/plug/public_share/protocol_share.html.

Test controls (web-API host, JSON):
    POST /__test/share/seed_links   {"states": true} a link in every state 0 to 13 and the
         skip-login, traffic, limit, access-account, custom-code, long-term and folder variants;
         {"count": n} n ordinary links; {"links": [fields]} links with these fields: the codes.
    POST /__test/share/describe   {"share_code", "snap_error": [code, message] (every snap of it
         refused), "receive_busy": n (the next n save requests refused with 990001; the client resends each
         once by itself), "quota_surplus": n
         (the account's skip-login quota left), "friends": n (the friend list becomes n made-up
         friends in three groups, the first five recent)}.
    GET  /__test/share/messages   the messages sent, [{"from", "contact_id", "session_id",
         "message"}]; /__test/share/reports the reports.
"""
import json
import secrets
import string
import time

from aiohttp import web

from standin import accounts, hosts
from standin.handlers import files, passport, push
from standin.registry import on_reset, route

SHARER_ID = 400000001
SHARER_NAME = "分享达人"
SHARE_LINK_DOMAIN = "zarnlink.example"
DURATION_OPTIONS = {"1": "1天", "7": "7天", "30": "30天", "-1": "长期"}
# A new link lasts one of the offered durations (the client's dialog starts at the same one).
NEW_LINK_DAYS = 7
SKIP_QUOTA_TOTAL = 10 * 1024 ** 3
RECEIVE_FOLDER = "最近接收"
CODE_LETTERS = string.ascii_letters + string.digits
MESSAGE_PREFIX = "/api/1.0/{client_type}/{client_version}/"
PAGE_LIMIT = 1150

_agreed = set()
_links = {}        # user id -> {share code: link}
_skip_surplus = {}  # user id -> bytes left
_described = {}
_messages = []
_reports = []
# Received entries' thumbnails, served by the thumbnail host (a folder's is never shown).
COVER = "https://thumb.zarnimg.example/cover/{name}.jpg"


def _file(fid, name, size, **extra):
    return {"fid": str(fid), "n": name, "s": size, "sha": f"{fid:040x}"[-40:], "ico": name.rpartition(".")[2],
            "t": "1700000000", **extra}


def _folder(cid, name, children, **extra):
    return {"cid": str(cid), "n": name, "fc": 0, "t": "1700000100", "children": children, **extra}


def _shares():
    big = [_file(7100000 + n, f"第{n:04d}集.txt", n) for n in range(1, 1002)]
    return {
        "swqv3k8": {"receive_code": "ab12", "state": 1, "title": "旅行照片 等", "snap_id": "88001", "items": [
            _folder(7000001, "旅行照片", [_file(7000011, "海边.jpg", 1024), _file(7000012, "山顶.jpg", 512),
                                       _folder(7000013, "更多", [_file(7000014, "夜景.jpg", 2048)])],
                    u=COVER.format(name="travel-folder")),
            _file(7000002, "旅行 Travel.mkv", 73400320, play_long=3725, ico="mkv", u=COVER.format(name="travel")),
            _file(7000003, "说明.txt", 42)]},
        "swfree01": {"receive_code": "", "state": 1, "title": "大文件夹", "snap_id": "88002", "items": [
            _folder(7100000, "大文件夹", big)]},
        "swwait00": {"receive_code": "", "state": 0, "title": "审核中", "snap_id": "88003", "items": []},
        "swgone04": {"receive_code": "", "state": 4, "title": "已失效", "snap_id": "88004", "items": []},
    }


_received_shares = _shares()


@on_reset
def _reset(settings) -> None:
    global _received_shares
    _agreed.clear()
    _links.clear()
    _skip_surplus.clear()
    _described.clear()
    _messages.clear()
    _reports.clear()
    _received_shares = _shares()
    _FRIENDS[:] = _DEFAULT_FRIENDS
    accounts.add_account(accounts.Account(SHARER_ID, "sharer", "13900139000", "sharer-password", SHARER_NAME))


def _ok(data=None):
    body = {"state": True, "code": 0, "message": ""}
    if data is not None:
        body["data"] = data
    return web.json_response(body)


def _fail(code, message, data=None):
    body = {"state": False, "code": code, "errno": code, "message": message, "error": message}
    if data is not None:
        body["data"] = data
    return web.json_response(body)


def _signed_in(handler):
    async def with_user(request):
        user = accounts.current_user(request)
        if user is None:
            return _fail(990009, "登录超时，请重新登录")
        return await handler(request, user)
    with_user.__name__ = handler.__name__
    return with_user


async def _params(request):
    if request.method == "POST":
        return {k: v for k, v in (await request.post()).items()}
    return dict(request.query)


def _codes(text):
    return [c for c in text.split(",") if c]


def _new_code(length):
    return "".join(secrets.choice(CODE_LETTERS) for _ in range(length))


# ---- own links


@route(hosts.WEBAPI, "GET", "/user/allow_protocol")
@_signed_in
async def check_protocol(request, user):
    if user.user_id in _agreed:
        return _ok({"is_allow": 1})
    return _fail(0, "", {"is_allow": 0, "data": {"title": "Quorvel用户分享服务协议", "content": "分享前请阅读并同意协议。"}})


@route(hosts.WEBAPI, "POST", "/user/allow_protocol")
@_signed_in
async def accept_protocol(request, user):
    _agreed.add(user.user_id)
    return _ok([])


def _link_entry(link):
    return {k: v for k, v in link.items() if not k.startswith("_")}


@route(hosts.WEBAPI, "POST", "/share/send")
@_signed_in
async def send(request, user):
    form = await _params(request)
    drive = files._drive(user.user_id)
    ids = [int(x) for x in _codes(form.get("file_ids", "")) if x.isdigit()]
    nodes = [drive.nodes[i] for i in ids if i in drive.nodes]
    if not nodes or form.get("user_id") != str(user.user_id):
        return _fail(4100005, "分享的文件不存在")
    code, receive_code = _new_code(7), _new_code(4)
    now = int(time.time())
    size = sum(n.size for n in nodes)
    title = nodes[0].name + (" 等" if len(nodes) > 1 else "")
    link = {"share_code": code, "share_title": title, "share_url": f"https://{SHARE_LINK_DOMAIN}/s/{code}",
            "receive_code": receive_code, "file_size": size, "file_category": 0 if nodes[0].is_folder else 1,
            "folder_count": sum(1 for n in nodes if n.is_folder), "file_count": sum(1 for n in nodes if not n.is_folder),
            "create_time": now, "share_ex_time": now + NEW_LINK_DAYS * 86400, "share_state": 1, "share_state_text": "分享中",
            "receive_count": 0, "receive_user_limit": 0, "receive_user_nums": 0, "access_user_nums": 0,
            "access_user_ids": "", "skip_login_state": 0, "skip_login_down_flow": 0, "skip_login_down_flow_limit": 0,
            "auto_renewal": 0, "_duration": NEW_LINK_DAYS}
    _links.setdefault(user.user_id, {})[code] = link
    return _ok({"share_code": code, "share_url": link["share_url"], "receive_code": receive_code,
                "share_ex_time": link["share_ex_time"], "share_ex_duration": DURATION_OPTIONS[str(NEW_LINK_DAYS)],
                "share_title": title,
                "total_size": float(size), "file_category": link["file_category"], "bind_receive_code": 0,
                "share_ex_count": 0, "share_duration_options": DURATION_OPTIONS})


@route(hosts.WEBAPI, "GET", "/share/slist")
async def slist(request):
    user = accounts.current_user(request)
    if user is None:
        return web.json_response({"state": False, "errno": 990009, "error": "登录超时，请重新登录"})
    q = request.query
    links = list(_links.get(user.user_id, {}).values())
    if q.get("show_cancel_share") != "1":
        links = [l for l in links if l["share_state"] != 4]
    if "share_state" in q:
        links = [l for l in links if str(l["share_state"]) == q["share_state"]]
    offset, limit = int(q.get("offset", "0")), int(q.get("limit", "20"))
    return web.json_response({"state": True, "count": len(links), "list": [_link_entry(l) for l in links[offset:offset + limit]],
                              "define_receive_code": 1, "bind_receive_code": 0})


def _own(user, form):
    mine = _links.get(user.user_id, {})
    codes = _codes(form.get("share_code", ""))
    if not codes or any(c not in mine for c in codes):
        return None
    return [mine[c] for c in codes]


def _own_links(handler):
    """Hands the handler the request's parameters and the signed-in user's links they name;
    a code that is none of them refuses the call."""
    async def with_links(request, user):
        params = await _params(request)
        links = _own(user, params)
        if links is None:
            return _fail(4100009, "分享不存在")
        return await handler(request, user, params, links)
    with_links.__name__ = handler.__name__
    return _signed_in(with_links)


@route(hosts.WEBAPI, "POST", "/share/updateshare")
@_own_links
async def updateshare(request, user, form, links):
    if form.get("is_custom_code") == "0":
        for link in links:
            link["receive_code"] = _new_code(4)
        return _ok({l["share_code"]: {"receive_code": l["receive_code"]} for l in links})
    action = form.get("action")
    if action == "delete":
        for link in links:
            del _links[user.user_id][link["share_code"]]
        return _ok([])
    for link in links:
        if action == "cancel":
            # A cancelled link can be activated again.
            link["share_state"], link["share_state_text"] = 4, "已取消"
        if "share_duration" in form:
            days = int(form["share_duration"])
            link["_duration"] = days
            link["share_ex_time"] = 0 if days == -1 else link["create_time"] + days * 86400
        if "receive_code" in form:
            link["receive_code"] = form["receive_code"]
        if "receive_user_limit" in form:
            link["receive_user_limit"] = int(form["receive_user_limit"])
        if "auto_renewal" in form:
            link["auto_renewal"] = int(form["auto_renewal"])
        if "access_user_ids" in form:
            ids = _codes(form["access_user_ids"])
            link["access_user_ids"], link["access_user_nums"] = ",".join(ids), len(ids)
        if form.get("reset_receive_user") == "1":
            link["receive_count"] = link["receive_user_nums"] = 0
        if "skip_login_down_flow_limit" in form:
            link["skip_login_down_flow_limit"] = int(form["skip_login_down_flow_limit"])
    return _ok([])


@route(hosts.WEBAPI, "POST", "/share/activeshare")
@_own_links
async def activeshare(request, user, form, links):
    for link in links:
        if link["share_state"] != 4:
            return _fail(4100021, "分享状态不可激活")
        link["share_state"], link["share_state_text"] = 1, "分享中"
    return _ok([])


@route(hosts.WEBAPI, "POST", "/share/reshare")
@_signed_in
async def reshare(request, user):
    form = await _params(request)
    links = _own(user, form)
    if links is None or form.get("ignore_warn") != "1":
        return _fail(4100009, "分享不存在")
    now = int(time.time())
    for link in links:
        link["share_state"], link["share_state_text"], link["create_time"] = 1, "分享中", now
        link["share_ex_time"] = 0 if link["_duration"] == -1 else now + link["_duration"] * 86400
        if "auto_renewal" in form:
            link["auto_renewal"] = int(form["auto_renewal"])
    return _ok([])


_DEFAULT_FRIENDS = [  # fid, friend_name, note_name, gid, vip
    ("500000001", "Ann", "", "12", 1), ("500000002", "小明", "同事小明", "12", 0), ("500000003", "李雷", "", "0", 0),
    ("500000004", "韩梅梅", "", "13", "1"), ("500000005", "Bob", "", "0", 2),
]
_FRIENDS = list(_DEFAULT_FRIENDS)


def _made_up_friends(count):
    return [(str(510000000 + n), f"老乡{n:05d}", "", ("12", "13", "0")[n % 3], n % 2) for n in range(count)]


@route(hosts.WEBAPI, "GET", "/share/access_user_list")
@_own_links
async def access_user_list(request, user, query, links):
    names = {f[0]: f[1] for f in _FRIENDS}
    return _ok([{"user_id": uid, "user_name": names.get(uid, ""), "face_m": f"http://{hosts.SERVICE_DOMAIN}/face/{uid}.png"}
                for uid in _codes(links[0]["access_user_ids"])])


@route(hosts.WEBAPI, "GET", "/share/shareinfo")
@_own_links
async def shareinfo(request, user, query, links):
    link = links[0]
    return _ok({"skip_login_state": link["skip_login_state"], "skip_login_down_flow": "0B",
                "skip_login_down_flow_limit": str(link["skip_login_down_flow_limit"]),
                "receive_count": link["receive_count"], "share_duration": link["_duration"],
                "share_duration_options": DURATION_OPTIONS})


def _surplus(user):
    return _skip_surplus.get(user.user_id, SKIP_QUOTA_TOTAL)


@route(hosts.WEBAPI, "POST", "/share/skip_login_down")
@_own_links
async def skip_login_down(request, user, form, links):
    quota = {"total": SKIP_QUOTA_TOTAL, "surplus": _surplus(user)}
    on = form.get("skip_login") == "1"
    if on and quota["surplus"] <= 0:
        return _fail(4100030, "免登录下载流量已用完", {"skip_state": 0, "skip_quota": quota})
    links[0]["skip_login_state"] = 1 if on else 0
    return _ok({"skip_state": links[0]["skip_login_state"], "skip_quota": quota})


@route(hosts.WEBAPI, "GET", "/share/skip_login_down_details")
@_signed_in
async def skip_login_down_details(request, user):
    q = request.query
    records = [{"share_code": code, "file_name": "海边.jpg", "file_size": "1.00KB", "file_type": "图片",
                "download_time": str(l["create_time"] + 60), "share_url": l["share_url"]}
               for code, l in _links.get(user.user_id, {}).items() if l["skip_login_state"] == 1
               and q.get("share_code", code) == code]
    offset, limit = int(q.get("offset", "0")), int(q.get("limit", "50"))
    return _ok({"total": len(records), "total_size": f"{len(records)}.00KB", "total_pages": 1,
                "list": records[offset:offset + limit]})


@route(hosts.WEBAPI, "GET", "/user/notlogin_dl_quota")
@_signed_in
async def notlogin_dl_quota(request, user):
    return _ok({"total": SKIP_QUOTA_TOTAL, "surplus": _surplus(user)})


# ---- shares of another account


def _share(code):
    return _received_shares.get(code)


def _gate(share, receive_code):
    if share["receive_code"] and receive_code.lower() != share["receive_code"].lower():
        if receive_code:
            return _fail(4100008, "访问码错误")
        return _fail(4100012, "请输入访问码")
    return None


def _find_folder(items, cid):
    for item in items:
        if item.get("fc") == 0:
            if item["cid"] == cid:
                return item
            found = _find_folder(item["children"], cid)
            if found is not None:
                return found
    return None


def _sorted(items, order, asc):
    keys = {"file_size": lambda i: i.get("s", 0), "user_ptime": lambda i: i.get("t", "")}
    key = keys.get(order, lambda i: i["n"])
    return sorted(items, key=key, reverse=not asc)


@route(hosts.WEBAPI, "POST", "/share/judge_code")
@_signed_in
async def judge_code(request, user):
    form = await _params(request)
    share = _share(form.get("share_code", ""))
    if share is None:
        return _ok({"right_share_code": 0, "is_receive_code": 0, "right_receive_code": 0})
    given = form.get("receive_code", "")
    right = not share["receive_code"] or given.lower() == share["receive_code"].lower()
    return _ok({"right_share_code": 1, "is_receive_code": 1 if share["receive_code"] else 0,
                "right_receive_code": 1 if right else 0})


@route(hosts.WEBAPI, "GET", "/share/snap")
@_signed_in
async def snap(request, user):
    q = request.query
    code = q.get("share_code", "")
    described = _described.get(code, {})
    if "snap_error" in described:
        return _fail(*described["snap_error"])
    share = _share(code)
    if share is None:
        return _fail(4100009, "分享链接不存在")
    refusal = _gate(share, q.get("receive_code", ""))
    if refusal is not None:
        return refusal
    cid = q.get("cid", "0") or "0"
    if cid == "0":
        items = share["items"]
    else:
        folder = _find_folder(share["items"], cid)
        if folder is None:
            return _fail(4100014, "目录不存在")
        items = folder["children"]
    ordered = _sorted(items, q.get("o", "file_name"), q.get("asc", "1") == "1")
    offset, limit = int(q.get("offset", "0")), min(int(q.get("limit", "20")), PAGE_LIMIT)
    return _ok({"userinfo": {"user_id": str(SHARER_ID), "user_name": SHARER_NAME,
                             "face": f"http://{hosts.MAIN_SITE}/avatars/sharer.png"},
                "shareinfo": {"snap_id": share["snap_id"], "share_title": share["title"],
                              "file_size": str(sum(i.get("s", 0) for i in share["items"])),
                              "share_state": share["state"], "receive_code": share["receive_code"],
                              "file_category": 1, "expire_time": int(time.time()) + 7 * 86400, "share_duration": 7},
                "count": len(items),
                "list": [{k: v for k, v in i.items() if k != "children"} for i in ordered[offset:offset + limit]]})


def _receive_folder(drive):
    for node in files._children(drive, 0, True):
        if node.is_folder and node.name == RECEIVE_FOLDER:
            return node.id
    node = files.Node(id=drive.new_id(), parent=0, name=RECEIVE_FOLDER, is_folder=True, ptime=files._now(), utime=files._now())
    drive.nodes[node.id] = node
    return node.id


def _copy_item(drive, item, parent):
    # What the folder holds already stays; a received entry of a name it holds comes in beside it
    # under a free name, "name (1).ext".
    name = item["n"]
    if any(n.name == name for n in files._children(drive, parent, True)):
        name = files._free_name(drive, parent, name)
    if item.get("fc") == 0:
        node = files.Node(id=drive.new_id(), parent=parent, name=name, is_folder=True, ptime=files._now(), utime=files._now())
        drive.nodes[node.id] = node
        folders, count = 1, 0
        for child in item["children"]:
            f, c = _copy_item(drive, child, node.id)
            folders, count = folders + f, count + c
        return folders, count
    node = files._add_file(drive, parent, name, item.get("s", 0))
    node.play = item.get("play_long", 0)
    return 0, 1


def _all_items(items):
    for item in items:
        yield item
        if item.get("fc") == 0:
            yield from _all_items(item["children"])


@route(hosts.WEBAPI, "POST", "/share/receive")
@_signed_in
async def receive(request, user):
    form = await _params(request)
    code = form.get("share_code", "")
    described = _described.setdefault(code, {})
    if described.get("receive_busy", 0) > 0:
        described["receive_busy"] -= 1
        return _fail(990001, "服务繁忙，请稍后再试")
    share = _share(code)
    if share is None or form.get("user_id") != str(user.user_id):
        return _fail(4100009, "分享链接不存在")
    refusal = _gate(share, form.get("receive_code", ""))
    if refusal is not None:
        return refusal
    if share["state"] != 1:
        return _fail(4100010, "分享已失效")
    drive = files._drive(user.user_id)
    target = int(form["cid"]) if form.get("cid") else _receive_folder(drive)
    if target != 0 and (target not in drive.nodes or not drive.nodes[target].is_folder):
        return _fail(20009, "目标目录不存在")
    wanted = _codes(form.get("file_id", ""))
    by_id = {(i["cid"] if i.get("fc") == 0 else i["fid"]): i for i in _all_items(share["items"])}
    if any(w not in by_id for w in wanted):
        return _fail(4100015, "文件不存在")
    chosen = [by_id[w] for w in wanted] if wanted else share["items"]
    folders = count = size = 0
    for item in chosen:
        f, c = _copy_item(drive, item, target)
        folders, count = folders + f, count + c
        size += item.get("s", 0)
    files._touch(drive, target)
    return _ok({"pid": str(target), "recv_folder_count": folders, "recv_file_count": count,
                "receive_title": chosen[0]["n"] if chosen else "", "receive_size": size})


@route(hosts.WEBAPI, "POST", "/files/report_push")
@_signed_in
async def report_push(request, user):
    form = await _params(request)
    try:
        content = json.loads(form.get("report_content", ""))
    except ValueError:
        return _fail(990002, "参数错误")
    if form.get("op_type") not in ("6", "7") or not isinstance(content, list):
        return _fail(990002, "参数错误")
    _reports.append({**form, "report_content": content})
    return _ok([])


# ---- friends and messages


def _message_route(method, path):
    def register(handler):
        passport.client_route(hosts.MESSAGE, method, MESSAGE_PREFIX + path)(_signed_in(handler))
        return handler
    return register


@_message_route("GET", "friend/list")
async def friend_list(request, user):
    page, limit = int(request.query.get("page", "0")), int(request.query.get("limit", "20"))
    made_up = len(_FRIENDS) != len(_DEFAULT_FRIENDS) or _FRIENDS != _DEFAULT_FRIENDS
    rows = [{"fid": fid, "friend_name": name, "note_name": note, "gid": gid, "is_vip": vip,
             **({} if made_up else {"face_m": f"https://{hosts.SERVICE_DOMAIN}/face/{fid}.png"})}
            for fid, name, note, gid, vip in _FRIENDS[page * limit:(page + 1) * limit]]
    return _ok({"cnt": len(_FRIENDS), "list": rows})


@_message_route("GET", "contact/group_members_v2")
async def recent_contacts(request, user):
    limit = int(request.query.get("limit", "20"))
    rows = [{"c_id": fid, "c_n": name, "is_vip": vip} for fid, name, _, _, vip in _FRIENDS[:2 if len(_FRIENDS) <= 5 else 5]]
    return _ok({"list": rows[:limit]})


@_message_route("GET", "friend/group")
async def friend_groups(request, user):
    return _ok({"list": [{"id": 12, "group_name": "", "cnt": 2, "is_system": False},
                         {"id": "13", "group_name": "家人", "cnt": 1, "is_system": True}]})


@_message_route("POST", "message/send")
async def message_send(request, user):
    form = await _params(request)
    if push._push_sessions.get(form.get("session_id")) != user.user_id:
        return _fail(990002, "会话无效")
    try:
        message = json.loads(form.get("message", ""))
    except ValueError:
        return _fail(990002, "参数错误")
    _messages.append({"from": form.get("from"), "contact_id": form.get("contact_id"),
                      "session_id": form.get("session_id"), "message": message})
    return _ok([])


# ---- the agreement page


_AGREEMENT_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>Quorvel用户分享服务协议</title></head>
<body><h1>Quorvel用户分享服务协议</h1><p>使用 Quorvel 分享服务前，请阅读本协议。</p></body></html>"""


@route(hosts.STATIC, "GET", "/site/static/plug/public_share/protocol_share.html")
async def agreement_page(request):
    return web.Response(text=_AGREEMENT_PAGE, content_type="text/html", charset="utf-8")


# ---- test controls


@route(hosts.WEBAPI, "POST", "/__test/share/describe")
async def describe(request):
    body = await request.json()
    user = accounts.current_user(request)
    if "quota_surplus" in body:
        _skip_surplus[user.user_id if user else accounts.DEMO_USER_ID] = body["quota_surplus"]
    if "friends" in body:
        _FRIENDS[:] = _made_up_friends(int(body["friends"]))
    entry = _described.setdefault(body.get("share_code", ""), {})
    for key in ("snap_error", "receive_busy"):
        if key in body:
            entry[key] = body[key]
    return web.json_response({"ok": True})


def _seeded_link(n, now, **overrides):
    code = overrides.pop("share_code", f"sl{n:05d}")
    link = {"share_code": code, "share_title": f"链接 {n:05d}.txt", "share_url": f"https://{SHARE_LINK_DOMAIN}/s/{code}",
            "receive_code": "ab12", "file_size": 1024 * (n + 1), "file_category": 1, "folder_count": 0, "file_count": 1,
            "create_time": now - 86400 - n, "share_ex_time": now + 7 * 86400, "share_state": 1,
            "share_state_text": "分享中", "receive_count": 0, "receive_user_limit": 0, "receive_user_nums": 0,
            "access_user_nums": 0, "access_user_ids": "", "skip_login_state": 0, "skip_login_down_flow": 0,
            "skip_login_down_flow_limit": 0, "auto_renewal": 0, "_duration": 7}
    link.update(overrides)
    return link


def _links_in_every_state(now):
    """One link per state 0 to 13, then skip-login on and expired, used-up traffic, limits,
    access accounts, a custom code, a long-term link and a folder of several files."""
    texts = {0: "处理中", 1: "分享中", 2: "违规", 3: "违规", 4: "已取消", 5: "", 6: "违规", 7: "已过期", 8: "生成中",
             9: "失败", 10: "违规", 11: "违规", 12: "已失效", 13: "审核未通过"}
    links = [_seeded_link(state, now, share_title=f"状态 {state}.pdf", share_state=state, share_state_text=texts[state])
             for state in range(14)]
    n = 14
    for extra in ({"share_title": "免登录.mp4", "skip_login_state": 1, "skip_login_down_flow": 512 * 1024 ** 2,
                   "skip_login_down_flow_limit": 1024 ** 3},
                  {"share_title": "免登录过期.zip", "skip_login_state": 7},
                  {"share_title": "流量用完.docx", "skip_login_state": 1, "skip_login_down_flow": 1024 ** 3,
                   "skip_login_down_flow_limit": 1024 ** 3},
                  {"share_title": "接收上限.xlsx", "receive_count": 10, "receive_user_limit": 10, "receive_user_nums": 10},
                  {"share_title": "访问账号.key", "access_user_nums": 3, "access_user_ids": "500000001,500000002,500000003"},
                  {"share_title": "自定义码", "receive_code": "qv88", "auto_renewal": 1},
                  {"share_title": "长期链接.pages", "share_ex_time": 0, "_duration": -1, "receive_code": ""},
                  {"share_title": "照片 等", "file_category": 2, "file_count": 3},
                  {"share_title": "", "file_category": 0, "folder_count": 1, "file_count": 0}):
        links.append(_seeded_link(n, now, **extra))
        n += 1
    return links


@route(hosts.WEBAPI, "POST", "/__test/share/seed_links")
async def seed_links(request):
    """{"states": true} the links of every state; {"count": n} n more ordinary ones; {"links":
    [fields]} links with those fields over the defaults. Answers the codes in the order listed."""
    body = await request.json()
    user = accounts.current_user(request)
    mine = _links.setdefault(user.user_id if user else accounts.DEMO_USER_ID, {})
    now = int(time.time())
    made = []
    if body.get("states"):
        made += _links_in_every_state(now)
    start = len(mine) + len(made)
    made += [_seeded_link(start + i, now) for i in range(int(body.get("count", 0)))]
    start = len(mine) + len(made)
    made += [_seeded_link(start + i, now, **fields) for i, fields in enumerate(body.get("links", []))]
    for link in made:
        mine[link["share_code"]] = link
    return web.json_response([l["share_code"] for l in made])


@route(hosts.WEBAPI, "GET", "/__test/share/messages")
async def messages(request):
    return web.json_response(_messages)


@route(hosts.WEBAPI, "GET", "/__test/share/reports")
async def reports(request):
    return web.json_response(_reports)
