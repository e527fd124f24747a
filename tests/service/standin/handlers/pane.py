"""What the file panes need beyond the drive of files.py: shared ("family") folders, the bytes
of text files behind a one-time CDN cookie, and test controls that change a drive behind the
client's back.

Service calls (web-API host, signed in):
  POST /usershare/share      form file_id, share_opt (1 shares the folder, 2 ends its share),
                             ignore_warn, format, safe_pwd; answers {"share_id"}; sharing a
                             folder twice is refused with code 990002. The shared folder joins
                             the list of sharedfolders.py, with its creator alone.
  GET  /usershare/shareinfo  share_id and/or file_id; answers {"share_id", "share_uid",
                             "share_fid", "share_ctime", "file_id", "file_name", "file_count"
                             (files directly inside), "share_count_limit" (20)}, share_id ""
                             for a folder that is not shared.

The CDN host serves texts at /panetext/<pick code>, only with the cookie "pane_cdn" of a token
that one address request handed out (each token works once).

Test controls (web-API host, JSON body, the account by "user_id", the demo account when left
out):
  POST /__test/pane/text      {"pick_code" ("*" for every code without its own text),
                               "text", "encoding" ("utf-8", "gb18030" or "raw" for
                               "bytes_b64"), "repeat" (the bytes that many times), "status"}
  POST /__test/pane/address   {"pick_code"}: {"url", "cookie": [name, value]} with a fresh token
  POST /__test/pane/drive     {"action": "add" | "rename" | "remove" | "truncate" | "unhide", "pid", "id",
                               "name", "folder", "count", "keep"}: adds "count" files (folders with
                               "folder"; "{n}" in the name counts from 1),
                               renames, removes or unhides a node, or keeps the first "keep" children
                               (by id) of folder "id"; moves the folder's last-update time on;
                               answers {"id"}
  POST /__test/pane/big       {"pid", "name", "count"}: a folder with that many files, made on
                               this call; answers {"id"}
  POST /__test/pane/export_pending {"count"}: how many status reads of a tree export answer
                               "still running" before its file is ready
"""
import base64
import secrets
from typing import Dict, Optional

from aiohttp import web

from standin import accounts, hosts
from standin.handlers import files, sharedfolders
from standin.registry import on_reset, route

CDN = "cdn.zarncdn.example"
COOKIE = "pane_cdn"
DEFAULT_EXPORT_PENDING = files.EXPORT_POLLS_BEFORE_DONE

_shares: Dict[int, Dict[int, str]] = {}
_texts: Dict[str, dict] = {}
_tokens: Dict[str, str] = {}
_next_share = [700001]


@on_reset
def _reset(settings):
    _shares.clear()
    # The shared folders seeded with the drives are shares of their creators' folders too.
    for uid, fid, share_id in sharedfolders.ready_made():
        _shares.setdefault(uid, {})[fid] = share_id
    _texts.clear()
    _tokens.clear()
    _next_share[0] = 700001
    files.EXPORT_POLLS_BEFORE_DONE = DEFAULT_EXPORT_PENDING


def _user_shares(request: web.Request) -> Optional[Dict[int, str]]:
    user = accounts.current_user(request)
    if user is None:
        return None
    return _shares.setdefault(user.user_id, {})


@route(hosts.WEBAPI, "POST", "/usershare/share")
@files._signed_in()
async def share(request: web.Request, drive: files.Drive) -> web.StreamResponse:
    form = await files._form(request)
    shares = _user_shares(request)
    try:
        fid = int(form.get("file_id", ""))
    except ValueError:
        return files._fail(990001, "参数错误")
    node = drive.nodes.get(fid)
    if node is None or not node.is_folder:
        return files._fail(990001, "文件夹不存在")
    option = form.get("share_opt")
    if option == "1":
        if fid in shares:
            return files._fail(990002, "该文件夹已共享")
        share_id = str(_next_share[0])
        _next_share[0] += 1
        shares[fid] = share_id
        node.shared = True
        sharedfolders.share_own(share_id, accounts.current_user(request).user_id, str(fid), node.name)
        return files._ok({"share_id": share_id})
    if option == "2":
        if fid not in shares:
            return files._fail(990003, "该文件夹未共享")
        sharedfolders.end_own(shares.pop(fid))
        node.shared = False
        return files._ok([])
    return files._fail(990001, "参数错误")


@route(hosts.WEBAPI, "GET", "/usershare/shareinfo")
@files._signed_in()
async def share_info(request: web.Request, drive: files.Drive) -> web.StreamResponse:
    shares = _user_shares(request)
    q = request.query
    fid: Optional[int] = None
    if "file_id" in q:
        try:
            fid = int(q["file_id"])
        except ValueError:
            return files._fail(990001, "参数错误")
    elif "share_id" in q:
        fid = next((f for f, s in shares.items() if s == q["share_id"]), None)
    if fid is None or fid not in drive.nodes:
        return files._fail(990001, "文件夹不存在")
    node = drive.nodes[fid]
    count = sum(1 for n in drive.nodes.values() if n.parent == fid and not n.is_folder)
    return files._ok({"share_id": shares.get(fid, ""), "share_uid": str(accounts.current_user(request).user_id),
                      "share_fid": str(fid), "share_ctime": node.ptime, "file_id": str(fid), "file_name": node.name,
                      "file_count": count, "share_count_limit": 20})


# ---- texts behind the CDN


def _payload(entry: dict) -> bytes:
    if entry.get("encoding") == "raw":
        data = base64.b64decode(entry.get("bytes_b64", ""))
    else:
        data = entry.get("text", "").encode(entry.get("encoding", "utf-8"))
    return data * int(entry.get("repeat", 1))


@route(hosts.WEBAPI, "POST", "/__test/pane/text")
async def set_text(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    _texts[str(payload.get("pick_code", "*"))] = dict(payload)
    return web.json_response({"state": True})


@route(hosts.WEBAPI, "POST", "/__test/pane/address")
async def address(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    pick_code = str(payload.get("pick_code", ""))
    token = secrets.token_hex(8)
    _tokens[token] = pick_code
    return web.json_response({"url": f"https://{CDN}/panetext/{pick_code}", "cookie": [COOKIE, token]})


@route(CDN, "GET", "/panetext/{pick_code}")
async def text_bytes(request: web.Request) -> web.StreamResponse:
    pick_code = request["params"]["pick_code"]
    token = request.cookies.get(COOKIE, "")
    if _tokens.pop(token, None) != pick_code:
        return web.Response(status=403, text="forbidden")
    entry = _texts.get(pick_code) or _texts.get("*")
    if entry is None:
        return web.Response(status=404, text="not found")
    status = int(entry.get("status", 200))
    return web.Response(status=status, body=_payload(entry), content_type="text/plain")


# ---- changes behind the client's back


def _drive_of(payload: dict) -> files.Drive:
    return files._drive(int(payload.get("user_id", accounts.DEMO_USER_ID)))


@route(hosts.WEBAPI, "POST", "/__test/pane/drive")
async def change_drive(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    drive = _drive_of(payload)
    action = payload.get("action")
    if action == "add":
        pid = int(payload.get("pid", 0))
        now = files._now()
        count = int(payload.get("count", 1))
        for n in range(1, count + 1):
            node = files.Node(id=drive.new_id(), parent=pid, name=payload["name"].replace("{n}", str(n)),
                              is_folder=bool(payload.get("folder")), ptime=now - n, utime=now - n)
            if not node.is_folder:
                node.sha = files._sha_of(node.id)
                node.pick_code = files._pick_code_of(node.id)
            drive.nodes[node.id] = node
    elif action == "truncate":
        pid = int(payload["id"])
        children = sorted(files._children(drive, pid, True), key=lambda n: n.id)
        for child in children[int(payload.get("keep", 0)):]:
            files._remove_tree(drive, child.id)
        node = drive.nodes.get(pid) or files.Node(id=pid, parent=0, name="", is_folder=True)
    elif action in ("rename", "remove", "unhide"):
        node = drive.nodes.get(int(payload["id"]))
        if node is None:
            return web.json_response({"error": "no such node"}, status=400)
        pid = node.parent
        if action == "rename":
            node.name = payload["name"]
        elif action == "unhide":
            node.hidden = False
        else:
            files._remove_tree(drive, node.id)
    else:
        return web.json_response({"error": "unknown action"}, status=400)
    files._touch(drive, pid)
    return web.json_response({"id": str(node.id)})


@route(hosts.WEBAPI, "POST", "/__test/pane/big")
async def big_folder(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    drive = _drive_of(payload)
    pid = int(payload.get("pid", 0))
    now = files._now()
    folder = files.Node(id=drive.new_id(), parent=pid, name=payload.get("name", "big"), is_folder=True, ptime=now,
                        utime=now)
    drive.nodes[folder.id] = folder
    for n in range(1, int(payload.get("count", 100000)) + 1):
        fid = drive.new_id()
        drive.nodes[fid] = files.Node(id=fid, parent=folder.id, name=f"item{n}.txt", is_folder=False, size=n,
                                      ptime=now - n, utime=now - n, pick_code=files._pick_code_of(fid))
    files._touch(drive, pid)
    return web.json_response({"id": str(folder.id)})


@route(hosts.WEBAPI, "POST", "/__test/pane/export_pending")
async def export_pending(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    files.EXPORT_POLLS_BEFORE_DONE = int(payload.get("count", DEFAULT_EXPORT_PENDING))
    return web.json_response({"state": True})
