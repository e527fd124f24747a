"""Shared ("family") folders beyond making and looking them up (pane.py): the list, members,
invitations, activity and the contents of a shared folder, on the web-API host.

At every reset the second account "Lin Yue" (uid 2000002) owns the shared folder 800001
"家庭相册", which the demo account joined with privileges "1,4" beside "Chen" (2000003, "1,2");
it holds the folder "2024" (cid 810010, with "beach.jpg" and "clip.mp4"), and files of every
opening type by different uploaders (review values 9, -1 and -11 on three of them). The demo
account's own shared folder 800002 "我的共享" has only its creator. Both are folders of their
creator's drive (810001 with its "2024", 820001), hidden at its root.

Calls (signed in; enveloped answers {"state", "code", "message", "data"} unless "plain"):
  GET  /usershare/list       offset, limit, type: the user's shared folders ("share_type"
                             "mine" or "others"), data {"count", "list"}
  GET  /usershare/member     action=member_list | member_info, share_id
  POST /usershare/member     action=priviset (creator only; privi_set[<uid>]), quit (not the
                             creator), remove (creator only; member_uid), noticeset, join
                             (invite_code); each writes an activity entry where it changes members
  POST /usershare/invite     share_id: {"invite_url", "invite_code"}
  GET  /usershare/invite     invite_code[, fetch_wechat_link=1]: the invitation's folder and inviter
  POST /usershare/invite/send invite_code, receiver_uids: uids of no account fail
  GET  /usershare/lastjoin   the folder the user joined last
  GET  /usershare/action     offset, limit, share_id: {"count", "list"}, newest first
  GET  /usershare/filelist   plain; cid, share_id, offset, limit, asc, o ("file_name",
                             "user_ptime", "file_size"), type (0 all, 1 documents, 2 images,
                             3 audio, 4 videos): {"state", "count", "data", "path"}
  POST /usershare/add_folder plain; pid, share_id, cname (upload privilege): {"state", "cid"}
  POST /usershare/copy       to_cid, share_id, file_ids, copy_type (0 into the own drive, copy
                             privilege; 1 from the own drive, upload privilege)
  POST /usershare/delete     share_id, file_ids: the creator deletes anything, a member only
                             what they uploaded (else 990101)
  POST /usershare/order      share_id, file_id, user_order, user_asc, fc_mix
A user who is no member gets 990100; a missing right 990102. Uploads whose target is
"S_<share>_<folder>" (upload.py) become entries of that folder of the share, under the same
rules (upload privilege, a folder of the share).

A shared folder made of a folder of its creator's drive (POST /usershare/share, pane.py) holds
that folder's content: the files and folders below it in the creator's drive are its entries
(by the creator, or by whoever added them through the share), beside those added to the share
alone (members' uploads). So the creator's own uploads, which address the drive folder
("U_1_<folder>", as every upload of the creator does), show in the share; a subfolder added to
it, its own drive files copied in and its entries deleted are the drive's too.

Report screenshots: POST /3.0/imginitupload.php on the upload host (form userid, filename,
filesize, width, height, target) answers a one-time authorisation {"state", "object",
"accessid", "host" (https://upload.zarnimg.example/reportimg), "policy", "signature",
"callback"}; that address takes the multipart form (key, policy, OSSAccessKeyId,
success_action_status, callback, signature, file) once per authorisation and answers
{"state": true, "data": {"sha1"}} of the file's bytes (400 {"state": false} otherwise).

Test control (web-API host, JSON): POST /__test/sharedfolders/describe {"share_id",
"privileges": {uid: text}, "members": [{"user_id", "user_name", "privi"}], "actions": count of
generated entries, "fvs": {fid: value}}.
"""
import hashlib
import secrets
import time
from typing import Dict, List, Optional

from aiohttp import web

from standin import accounts
from standin import hosts
from standin.handlers import downcontent, files
from standin.registry import on_reset, route

OWNER_UID = 2000002
OTHER_UID = 2000003
NAMES = {OWNER_UID: "Lin Yue", OTHER_UID: "Chen"}
NO_MEMBER, NOT_YOURS, NO_RIGHT = 990100, 990101, 990102

_shares: Dict[str, dict] = {}
_next_id = [900001]
_last_join: Dict[int, str] = {}
_authorisations: Dict[str, dict] = {}
REPORT_HOST = "upload.zarnimg.example"
# The video's play length and its thumbnail, the answer's thumbnail scheme kept as sent.
THUMB = "http://thumb.zarnimg.example/share/{fid}.jpg"


def _entry(fid, pid, name, uploader, folder=False, size=0, fvs=0, play_long=0):
    ext = "" if folder else name.rpartition(".")[2].lower()
    return {"fid": str(fid), "pid": str(pid), "n": name, "folder": folder, "s": size, "fuuid": str(uploader),
            "funame": NAMES.get(uploader, accounts.DEMO_NAME), "ico": "folder" if folder else ext,
            "fvs": fvs, "iv": 1 if ext in ("mp4", "mkv") else 0, "play_long": play_long,
            "pc": files._pick_code_of(fid), "sha": files._sha_of(fid) if folder else downcontent.sha1(fid, size),
            "te": 1700000000 + fid % 1000}


def _member(uid, role, privi, join_time):
    return {"user_id": str(uid), "user_name": NAMES.get(uid, accounts.DEMO_NAME),
            "face": f"http://avatars.zarnimg.example/{uid}.png", "user_role": role, "user_privi": privi,
            "notice_set": 1, "join_time": join_time}


@on_reset
def _reset(settings) -> None:
    _shares.clear()
    _last_join.clear()
    _authorisations.clear()
    _next_id[0] = 900001
    demo = accounts.DEMO_USER_ID
    family = {"share_id": "800001", "uid": OWNER_UID, "fid": "810001", "name": "家庭相册", "ctime": 1690000000,
              "invite_code": "famcode1", "order": None,
              "members": {OWNER_UID: _member(OWNER_UID, 1, "1,2,4,8", 1690000000),
                          demo: _member(demo, 2, "1,4", 1695000000),
                          OTHER_UID: _member(OTHER_UID, 2, "1,2", 1696000000)},
              "files": {}, "actions": []}
    entries = [_entry(810010, 810001, "2024", OWNER_UID, folder=True),
               _entry(810011, 810010, "beach.jpg", OTHER_UID, size=2048),
               _entry(810012, 810010, "clip.mp4", OWNER_UID, size=4096, play_long=95),
               _entry(810020, 810001, "song.mp3", OWNER_UID, size=300),
               _entry(810021, 810001, "report.pdf", OTHER_UID, size=500, fvs=9),
               _entry(810022, 810001, "notes.txt", demo, size=10, fvs=-1),
               _entry(810023, 810001, "photos.zip", OWNER_UID, size=700, fvs=-11),
               _entry(810024, 810001, "book.epub", OWNER_UID, size=800)]
    for e in entries:
        family["files"][e["fid"]] = e
    mine = {"share_id": "800002", "uid": demo, "fid": "820001", "name": "我的共享", "ctime": 1700000000,
            "invite_code": "minecode", "order": None,
            "members": {demo: _member(demo, 1, "1,2,4,8", 1700000000)}, "files": {}, "actions": []}
    _shares.update({"800001": family, "800002": mine})
    _act(family, demo, "加入了共享文件夹")
    # Each is a folder of its creator's drive, as a shared folder made in the program is: the
    # creator's uploads address it there. Hidden at the drive's root, so that the drive's own
    # listings read as they did before; "2024" too, for uploads into it.
    _back_in_drive(family, 810001, 0, "家庭相册", 1690000000)
    _back_in_drive(family, 810010, 810001, "2024", 1690000000)
    _back_in_drive(mine, 820001, 0, "我的共享", 1700000000)


def _back_in_drive(share: dict, fid: int, parent: int, name: str, ptime: int) -> None:
    drive = files._drive(share["uid"])
    drive.nodes[fid] = files.Node(id=fid, parent=parent, name=name, is_folder=True, ptime=ptime, utime=ptime,
                                  hidden=parent == 0, shared=fid == int(share["fid"]))


def ready_made() -> List[tuple]:
    """(creator, folder id, share id) of each shared folder seeded at the reset."""
    return [(s["uid"], int(s["fid"]), s["share_id"]) for s in _shares.values()]


def share_own(share_id: str, uid: int, fid: str, name: str) -> None:
    """A folder of the user's drive becomes a shared folder (pane.py's "share")."""
    _shares[share_id] = {"share_id": share_id, "uid": uid, "fid": fid, "name": name, "ctime": int(time.time()),
                         "invite_code": f"code{share_id}", "order": None,
                         "members": {uid: _member(uid, 1, "1,2,4,8", int(time.time()))}, "files": {}, "actions": []}


def end_own(share_id: str) -> None:
    _shares.pop(share_id, None)


def _act(share: dict, uid: int, detail: str) -> None:
    share["actions"].insert(0, {"id": str(len(share["actions"]) + 1), "user_id": str(uid),
                                "user_name": NAMES.get(uid, accounts.DEMO_NAME), "action_detail": detail,
                                "create_time": int(time.time()), "face": f"http://avatars.zarnimg.example/{uid}.png"})


def _privi(share: dict, uid: int) -> set:
    member = share["members"].get(uid)
    if member is None:
        return set()
    bits = {int(p) for p in member["user_privi"].split(",") if p.strip()}
    return {1, 2, 4, 8} if member["user_role"] == 1 else bits


def _plain_fail(code: int, message: str) -> web.Response:
    return web.json_response({"state": False, "errno": code, "error": message})


def _share_of(uid: int, share_id: str):
    share = _shares.get(share_id)
    if share is None or uid not in share["members"]:
        return None
    return share


async def _params(request: web.Request) -> Dict[str, str]:
    return dict(request.query) if request.method == "GET" else await files._form(request)


def _user(handler):
    @files._signed_in()
    async def wrapped(request: web.Request, drive) -> web.StreamResponse:
        return await handler(request, accounts.current_user(request).user_id, drive, await _params(request))
    wrapped.__name__ = handler.__name__
    return wrapped


@route(hosts.WEBAPI, "GET", "/usershare/list")
@_user
async def share_list(request, uid, drive, q) -> web.StreamResponse:
    mine = [s for s in _shares.values() if uid in s["members"]]
    offset, limit = int(q.get("offset", 0)), int(q.get("limit", 30))
    items = [{"share_id": s["share_id"], "share_uid": str(s["uid"]), "share_fid": s["fid"], "share_state": 1,
              "share_user_name": NAMES.get(s["uid"], accounts.DEMO_NAME),
              "share_user_avatar": f"http://avatars.zarnimg.example/{s['uid']}.png",
              "join_time": s["members"][uid]["join_time"], "file_name": s["name"],
              "pick_code": files._pick_code_of(int(s["fid"])), "file_type": "folder",
              "share_type": "mine" if s["uid"] == uid else "others",
              "file_count": sum(not f["folder"] for f in _entries(s).values()),
              "total_size": sum(f["s"] for f in _entries(s).values())} for s in mine]
    return files._ok({"count": len(items), "list": items[offset:offset + limit]})


@route(hosts.WEBAPI, "GET", "/usershare/member")
@route(hosts.WEBAPI, "POST", "/usershare/member")
@_user
async def member(request, uid, drive, q) -> web.StreamResponse:
    action = q.get("action")
    if action == "join":
        share = next((s for s in _shares.values() if s["invite_code"] == q.get("invite_code")), None)
        if share is None:
            return files._fail(990001, "邀请已失效")
        if uid not in share["members"]:
            share["members"][uid] = _member(uid, 2, "1,4", int(time.time()))
            _act(share, uid, "加入了共享文件夹")
        _last_join[uid] = share["share_id"]
        return files._ok([])
    share = _share_of(uid, q.get("share_id", ""))
    if share is None:
        return files._fail(NO_MEMBER, "你不是该共享文件夹的成员")
    me = share["members"][uid]
    if action == "member_list":
        items = [dict(m) for m in share["members"].values()]
        return files._ok({"count": len(items), "list": items})
    if action == "member_info":
        return files._ok({k: me[k] for k in ("notice_set", "user_role", "user_privi", "join_time")})
    if action == "noticeset":
        me["notice_set"] = int(q.get("notice_set", "0"))
        return files._ok([])
    if action == "quit":
        if me["user_role"] == 1:
            return files._fail(NO_RIGHT, "创建者不能退出")
        del share["members"][uid]
        _act(share, uid, "退出了共享文件夹")
        return files._ok([])
    if me["user_role"] != 1:
        return files._fail(NO_RIGHT, "只有创建者可以管理成员")
    if action == "priviset":
        for key, value in q.items():
            if key.startswith("privi_set[") and key.endswith("]"):
                target = share["members"].get(int(key[10:-1]))
                if target is None:
                    return files._fail(NO_MEMBER, "成员不存在")
                target["user_privi"] = value
        return files._ok([])
    if action == "remove":
        for part in q.get("member_uid", "").split(","):
            if part and int(part) in share["members"] and int(part) != uid:
                del share["members"][int(part)]
                _act(share, int(part), "被移出了共享文件夹")
        return files._ok([])
    return files._fail(990001, "参数错误")


@route(hosts.WEBAPI, "POST", "/usershare/invite")
@route(hosts.WEBAPI, "GET", "/usershare/invite")
@_user
async def invite(request, uid, drive, q) -> web.StreamResponse:
    if request.method == "POST":
        share = _share_of(uid, q.get("share_id", ""))
        if share is None:
            return files._fail(NO_MEMBER, "你不是该共享文件夹的成员")
        code = share["invite_code"]
        return files._ok({"invite_url": f"https://zarn.example/s/invite?code={code}", "invite_code": code})
    share = next((s for s in _shares.values() if s["invite_code"] == q.get("invite_code")), None)
    if share is None:
        return files._fail(990001, "邀请已失效")
    data = {"share_id": share["share_id"], "invite_code": share["invite_code"],
            "user_is_joined": 1 if uid in share["members"] else 0, "user_name": NAMES.get(share["uid"], accounts.DEMO_NAME),
            "face": f"http://avatars.zarnimg.example/{share['uid']}.png", "file_name": share["name"]}
    if q.get("fetch_wechat_link") == "1":
        data["wechat_link"] = f"https://wx.zarn.example/invite/{share['invite_code']}"
    return files._ok(data)


@route(hosts.WEBAPI, "POST", "/usershare/invite/send")
@_user
async def invite_send(request, uid, drive, q) -> web.StreamResponse:
    uids = [u for u in q.get("receiver_uids", "").split(",") if u]
    failed = [u for u in uids if not (u.isdigit() and (accounts.account(int(u)) or int(u) in NAMES))]
    return files._ok({"sent_count": len(uids) - len(failed), "failed_uids": failed})


@route(hosts.WEBAPI, "GET", "/usershare/lastjoin")
@_user
async def last_join(request, uid, drive, q) -> web.StreamResponse:
    share = _shares.get(_last_join.get(uid, ""))
    if share is None:
        return files._ok([])
    code = share["invite_code"]
    return files._ok({"invite_url": f"https://zarn.example/s/invite?code={code}", "invite_code": code})


@route(hosts.WEBAPI, "GET", "/usershare/action")
@_user
async def actions(request, uid, drive, q) -> web.StreamResponse:
    share = _share_of(uid, q.get("share_id", ""))
    if share is None:
        return files._fail(NO_MEMBER, "你不是该共享文件夹的成员")
    offset, limit = int(q.get("offset", 0)), int(q.get("limit", 100))
    return files._ok({"count": len(share["actions"]), "list": share["actions"][offset:offset + limit]})


TYPES = {1: {"pdf", "txt", "doc", "docx", "epub"}, 2: {"jpg", "png", "gif"}, 3: {"mp3", "flac"}, 4: {"mp4", "mkv"}}
ORDERS = {"file_name": lambda f: f["n"], "file_size": lambda f: f["s"], "user_ptime": lambda f: f["te"]}


def _backing(share: dict):
    """The creator's drive and its folder that the shared folder is, or None (a shared folder
    the stand-in seeds on its own)."""
    drive = files._drives.get(share["uid"])
    node = drive.nodes.get(int(share["fid"])) if drive is not None and share["fid"].isdigit() else None
    return (drive, node.id) if node is not None and node.is_folder else None


def _node_entry(share: dict, node) -> dict:
    uploader = share.setdefault("added_by", {}).get(node.id, share["uid"])
    ext = "" if node.is_folder else node.name.rpartition(".")[2].lower()
    return {"fid": str(node.id), "pid": str(node.parent), "n": node.name, "folder": node.is_folder, "s": node.size,
            "fuuid": str(uploader), "funame": NAMES.get(uploader, accounts.DEMO_NAME),
            "ico": "folder" if node.is_folder else ext, "fvs": 0, "iv": 1 if ext in ("mp4", "mkv") else 0,
            "play_long": 0, "pc": node.pick_code or files._pick_code_of(node.id),
            "sha": node.sha or files._sha_of(node.id), "te": node.ptime}


def _entries(share: dict) -> Dict[str, dict]:
    """Every entry of the shared folder by id: its creator's drive folder's, then its own."""
    backing = _backing(share)
    below = files._descendants(backing[0], backing[1], False) if backing else []
    return {**{str(n.id): _node_entry(share, n) for n in below}, **share["files"]}


def _drive_folder(share: dict, cid: str):
    """The creator's drive and the id of `cid` when it is the shared folder's drive folder or
    one below it, else None."""
    backing = _backing(share)
    if backing is None or not cid.isdigit():
        return None
    drive, top = backing
    node = drive.nodes.get(int(cid))
    if int(cid) == top or (node is not None and node.is_folder and any(
            n.id == top for n in files._path(drive, node.parent))):
        return drive, int(cid)
    return None


def _crumbs(share: dict, cid: str, entries: Dict[str, dict]) -> List[dict]:
    path = []
    while cid in entries:
        path.insert(0, {"cid": cid, "name": entries[cid]["n"]})
        cid = entries[cid]["pid"]
    return [{"cid": share["fid"], "name": share["name"]}] + path


def _raw(f: dict) -> dict:
    out = {k: f[k] for k in ("n", "s", "pc", "te", "ico", "sha", "iv", "play_long", "funame", "fuuid", "fvs")}
    if f["folder"]:
        out.update(cid=f["fid"], fc=0)
        del out["sha"]
    else:
        out.update(fid=f["fid"], fc=1, u=THUMB.format(fid=f["fid"]))
    return out


@route(hosts.WEBAPI, "GET", "/usershare/filelist")
@_user
async def file_list(request, uid, drive, q) -> web.StreamResponse:
    share = _share_of(uid, q.get("share_id", ""))
    if share is None:
        return _plain_fail(NO_MEMBER, "你不是该共享文件夹的成员")
    cid = q.get("cid", share["fid"])
    every = _entries(share)
    entries = [f for f in every.values() if f["pid"] == cid]
    kind = int(q.get("type", 0) or 0)
    if kind:
        entries = [f for f in entries if not f["folder"] and f["ico"] in TYPES.get(kind, set())]
    entries.sort(key=ORDERS.get(q.get("o"), ORDERS["file_name"]), reverse=q.get("asc") == "0")
    entries.sort(key=lambda f: not f["folder"])
    offset, limit = int(q.get("offset", 0)), int(q.get("limit", 40))
    return web.json_response({"state": True, "count": len(entries),
                              "data": [_raw(f) for f in entries[offset:offset + limit]],
                              "path": _crumbs(share, cid, every)})


def _new_id() -> int:
    _next_id[0] += 1
    return _next_id[0]


def is_share(share_id: str) -> bool:
    return share_id in _shares


def upload_refusal(uid: int, share_id: str, cid: str):
    """Why an upload into "S_<share>_<cid>" is refused (code, message), or None."""
    share = _share_of(uid, share_id)
    if share is None:
        return NO_MEMBER, "你不是该共享文件夹的成员"
    if 2 not in _privi(share, uid):
        return NO_RIGHT, "没有上传权限"
    entries = _entries(share)
    if cid != share["fid"] and not (cid in entries and entries[cid]["folder"]):
        return 40014, "目标目录不存在"
    return None


def download_entry(uid: int, share_id: str, pick_code: str):
    """The entry of the shared folder that a download asks for, or (code, message)."""
    share = _share_of(uid, share_id)
    if share is None:
        return NO_MEMBER, "你不是该共享文件夹的成员"
    entry = next((f for f in _entries(share).values() if f["pc"] == pick_code and not f["folder"]), None)
    if entry is None:
        return 70005, "文件不存在"
    if 4 not in _privi(share, uid) and not (8 in _privi(share, uid) and 1 not in _privi(share, uid)):
        return NO_RIGHT, "没有下载权限"
    if entry["fvs"] in (9, 10):
        return 990103, "文件内含违规内容"
    return entry


def add_upload(share_id: str, uid: int, cid: str, name: str, size: int, sha1: str, fid: int) -> None:
    """An uploaded file joins the shared folder as an entry of its uploader."""
    share = _shares[share_id]
    entry = _entry(fid, cid, name, uid, size=size)
    entry["sha"] = sha1
    share["files"][str(fid)] = entry
    _act(share, uid, "上传了 1 个文件")


@route(hosts.WEBAPI, "POST", "/usershare/add_folder")
@_user
async def add_folder(request, uid, drive, q) -> web.StreamResponse:
    share = _share_of(uid, q.get("share_id", ""))
    if share is None:
        return _plain_fail(NO_MEMBER, "你不是该共享文件夹的成员")
    if 2 not in _privi(share, uid):
        return _plain_fail(NO_RIGHT, "没有上传权限")
    if not q.get("cname", "").strip():
        return _plain_fail(990001, "请输入文件夹名称")
    pid = q.get("pid", share["fid"])
    in_drive = _drive_folder(share, pid)
    if in_drive is not None:
        drive, parent = in_drive
        node = files.Node(id=drive.new_id(), parent=parent, name=q["cname"], is_folder=True, ptime=files._now(),
                          utime=files._now())
        drive.nodes[node.id] = node
        share.setdefault("added_by", {})[node.id] = uid
        files._touch(drive, parent)
        return web.json_response({"state": True, "cid": str(node.id)})
    fid = _new_id()
    share["files"][str(fid)] = _entry(fid, pid, q["cname"], uid, folder=True)
    return web.json_response({"state": True, "cid": str(fid)})


@route(hosts.WEBAPI, "POST", "/usershare/copy")
@_user
async def copy(request, uid, drive, q) -> web.StreamResponse:
    share = _share_of(uid, q.get("share_id", ""))
    if share is None:
        return files._fail(NO_MEMBER, "你不是该共享文件夹的成员")
    ids = [i for i in q.get("file_ids", "").split(",") if i]
    if q.get("copy_type") == "1":
        if 2 not in _privi(share, uid):
            return files._fail(NO_RIGHT, "没有上传权限")
        nodes = [drive.nodes.get(int(i)) if i.isdigit() else None for i in ids]
        if None in nodes:
            return files._fail(70005, "文件不存在")
        to_cid = q.get("to_cid", share["fid"])
        in_drive = _drive_folder(share, to_cid)
        for node in nodes:
            if in_drive is not None:
                owner, parent = in_drive
                nid = owner.new_id()
                owner.nodes[nid] = files.Node(id=nid, parent=parent, name=node.name, is_folder=node.is_folder,
                                              size=node.size, ptime=files._now(), utime=files._now(),
                                              sha=node.sha, pick_code=files._pick_code_of(nid))
                share.setdefault("added_by", {})[nid] = uid
                files._touch(owner, parent)
                continue
            fid = _new_id()
            share["files"][str(fid)] = _entry(fid, to_cid, node.name, uid, folder=node.is_folder, size=node.size)
        _act(share, uid, f"上传了 {len(ids)} 个文件")
        return files._ok([])
    if 8 not in _privi(share, uid):
        return files._fail(NO_RIGHT, "没有转存权限")
    to_cid = int(q.get("to_cid", "0") or 0)
    entries = _entries(share)
    for i in ids:
        # The shared folder's own folder is saved whole (as a folder of its name).
        entry = entries.get(i) or ({"n": share["name"], "folder": True, "s": 0} if i == share["fid"] else None)
        if entry is None:
            return files._fail(70005, "文件不存在")
        nid = drive.new_id()
        drive.nodes[nid] = files.Node(id=nid, parent=to_cid, name=entry["n"], is_folder=entry["folder"],
                                      size=entry["s"], ptime=files._now(), utime=files._now(),
                                      sha="" if entry["folder"] else files._sha_of(nid),
                                      pick_code=files._pick_code_of(nid))
    files._touch(drive, to_cid)
    return files._ok([])


@route(hosts.WEBAPI, "POST", "/usershare/delete")
@_user
async def delete(request, uid, drive, q) -> web.StreamResponse:
    share = _share_of(uid, q.get("share_id", ""))
    if share is None:
        return files._fail(NO_MEMBER, "你不是该共享文件夹的成员")
    ids = [i for i in q.get("file_ids", "").split(",") if i]
    creator = share["members"][uid]["user_role"] == 1
    entries = _entries(share)
    for i in ids:
        entry = entries.get(i)
        if entry is None:
            return files._fail(70005, "文件不存在")
        if not creator and entry["fuuid"] != str(uid):
            return files._fail(NOT_YOURS, "只能删除自己上传的文件")
    backing = _backing(share)
    for i in ids:
        if share["files"].pop(i, None) is None and backing is not None and int(i) in backing[0].nodes:
            parent = backing[0].nodes[int(i)].parent
            files._remove_tree(backing[0], int(i))
            files._touch(backing[0], parent)
    _act(share, uid, f"删除了 {len(ids)} 个文件")
    return files._ok([])


@route(hosts.WEBAPI, "POST", "/usershare/order")
@_user
async def order(request, uid, drive, q) -> web.StreamResponse:
    share = _share_of(uid, q.get("share_id", ""))
    if share is None:
        return files._fail(NO_MEMBER, "你不是该共享文件夹的成员")
    share["order"] = {k: q.get(k) for k in ("file_id", "user_order", "user_asc", "fc_mix")}
    return files._ok([])


@route(hosts.WEBAPI, "POST", "/__test/sharedfolders/describe")
async def describe(request: web.Request) -> web.StreamResponse:
    body = await request.json()
    share = _shares.get(str(body.get("share_id")))
    if share is None:
        return web.json_response({"error": "no such share"}, status=400)
    for member in body.get("members", []):
        uid = int(member["user_id"])
        NAMES.setdefault(uid, member.get("user_name", f"user{uid}"))
        share["members"][uid] = _member(uid, 2, member.get("privi", "1"), int(time.time()))
    for uid, privi in body.get("privileges", {}).items():
        share["members"][int(uid)]["user_privi"] = privi
    for n in range(int(body.get("actions", 0))):
        _act(share, OWNER_UID, f"操作 {n + 1}")
    for fid, value in body.get("fvs", {}).items():
        share["files"][str(fid)]["fvs"] = int(value)
    return web.json_response({"ok": True})


@route(hosts.UPLOAD, "POST", "/3.0/imginitupload.php")
async def image_init(request: web.Request) -> web.StreamResponse:
    form = await files._form(request)
    if form.get("target") != "U_5_-2" or not form.get("filename"):
        return web.json_response({"state": False})
    key = f"report/{secrets.token_hex(6)}"
    _authorisations[key] = {"policy": "cG9saWN5", "signature": "c2ln", "size": int(form.get("filesize", "0"))}
    return web.json_response({"state": True, "object": key, "accessid": "LTAIreport", "policy": "cG9saWN5",
                              "signature": "c2ln", "callback": "Y2FsbGJhY2s=",
                              "host": f"https://{REPORT_HOST}/reportimg"})


@route(REPORT_HOST, "POST", "/reportimg")
async def image_form(request: web.Request) -> web.StreamResponse:
    fields, data = {}, None
    boundary = request.content_type == "multipart/form-data" and request.headers["Content-Type"].partition("boundary=")[2]
    body = await request.read()
    if not boundary or not body.endswith(b"\r\n--" + boundary.encode() + b"--\r\n"):
        return web.json_response({"state": False}, status=400)
    for chunk in body.split(b"--" + boundary.encode())[1:-1]:
        head, _, value = chunk[2:].partition(b"\r\n\r\n")
        name = head.split(b'name="', 1)[1].split(b'"', 1)[0].decode()
        value = value[:-2] if value.endswith(b"\r\n") else value
        if name == "file":
            data = value
        else:
            fields[name] = value.decode()
    grant = _authorisations.pop(fields.get("key", ""), None)
    if (grant is None or data is None or len(data) != grant["size"] or fields.get("policy") != grant["policy"]
            or fields.get("signature") != grant["signature"] or fields.get("success_action_status") != "200"):
        return web.json_response({"state": False}, status=400)
    return web.json_response({"state": True, "data": {"sha1": hashlib.sha1(data).hexdigest().upper()}})
