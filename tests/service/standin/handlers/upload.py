"""The upload protocol: the user's upload key (pro API host), the upload initialisation and
the temporary object-storage credentials (upload host), plus the state the object storage
(objectstore.py) shares with them: issued credentials, initialisations waiting for their
content, and the content the service holds by SHA-1.

initupload is answered plain or enciphered (?k_ec=, see standin/eczarn.py) and checks the
session, the token and the signature (the library's, or SHA-1 of user key + inner digest +
app key); it answers status 2 when the drive holds the SHA-1 (or the service holds its
content), status 7 first when the second-check setting asks and the content is held (8 when
the range digest is wrong), else status 1 with bucket, object and callback. "path" with
topupload 1 creates the folders below the target.

Test controls (upload host):
  POST /__test/upload/settings {"sts_lifetime", "endpoint", "second_check", "app_key", "object_key", "answer_delay"}
       ("object_key": the key every later status-1 answer hands out, so tests can script its PUT;
        "answer_delay": seconds a single PUT's answer waits after its object was stored)
  POST /__test/upload/credentials {"expire": true} | {"revoke": true}   all issued so far
  POST /__test/upload/content {"body_b64"}           the service holds this content -> {"sha1"}
  GET  /__test/upload/files                          files the uploads created, oldest first
"""
import atexit
import base64
import hashlib
import json
import os
import re
import secrets
import shutil
import tempfile
import time
from dataclasses import dataclass, field
from typing import Dict, List, Optional, Tuple
from urllib.parse import parse_qsl

from aiohttp import web

from standin import accounts, eczarn, hosts
from standin.handlers import files, sharedfolders
from standin.registry import on_reset, route

BUCKET = "quorvel-upload"
DEFAULT_STS_LIFETIME = 3600
CALLBACK_URL = f"https://{hosts.UPLOAD}/callback"


@dataclass
class Credentials:
    access_key_id: str
    secret: str
    token: str
    expires: float
    user_id: int
    revoked: bool = False


@dataclass
class PendingUpload:
    """An initialisation that answered status 1, waiting for its content."""
    user_id: int
    parent: int
    name: str
    size: int
    sha1: str
    file_id: int
    pick_code: str
    callback: str
    callback_var: str
    # Set for an upload into a shared folder ("S_<share>_<folder>"), whose entries are the share's.
    share_id: Optional[str] = None


@dataclass
class State:
    folder: str = ""
    settings: Dict[str, object] = field(default_factory=dict)
    user_keys: Dict[int, str] = field(default_factory=dict)
    credentials: Dict[str, Credentials] = field(default_factory=dict)
    pending: Dict[Tuple[str, str], PendingUpload] = field(default_factory=dict)
    # SHA-1 (upper case) -> path of the content on disk
    contents: Dict[str, str] = field(default_factory=dict)
    # (user id, SHA-1) -> (sign_key, range) of a second check in progress
    second_checks: Dict[Tuple[int, str], Tuple[str, str]] = field(default_factory=dict)
    created: List[dict] = field(default_factory=list)


state = State()
atexit.register(lambda: state.folder and shutil.rmtree(state.folder, ignore_errors=True))


@on_reset
def _reset(settings):
    if state.folder:
        shutil.rmtree(state.folder, ignore_errors=True)
    from standin.handlers import downcontent
    downcontent.forget_uploads()
    state.__init__()
    state.folder = tempfile.mkdtemp(prefix="quorvel-standin-upload-")
    state.settings = {"sts_lifetime": DEFAULT_STS_LIFETIME, "endpoint": None, "second_check": None, "app_key": "",
                      "object_key": None, "answer_delay": 0}


def new_path(prefix: str) -> str:
    """A fresh file name in the service's storage folder."""
    return os.path.join(state.folder, f"{prefix}-{secrets.token_hex(8)}")


def iso_time(seconds: float) -> str:
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(seconds))


# ---- drive files


def _folder_named(drive, parent: int, name: str) -> int:
    for node in drive.nodes.values():
        if node.parent == parent and node.is_folder and node.name == name:
            return node.id
    node = files.Node(id=drive.new_id(), parent=parent, name=name, is_folder=True, ptime=int(time.time()),
                      utime=int(time.time()))
    drive.nodes[node.id] = node
    files._touch(drive, parent)
    return node.id


def create_file(user_id: int, parent: int, name: str, size: int, sha1: str, file_id: Optional[int] = None,
                share_id: Optional[str] = None):
    drive = files._drive(user_id)
    now = int(time.time())
    if share_id is None and any(n.name == name for n in files._children(drive, parent, True)):
        # A folder holds one entry of a name: the service keeps the new file beside the old
        # one under a free name, "name (1).ext".
        name = files._free_name(drive, parent, name)
    node = files.Node(id=file_id if file_id is not None else drive.new_id(), parent=parent, name=name,
                      is_folder=False, size=size, ptime=now, utime=now, sha=sha1)
    node.pick_code = files._pick_code_of(node.id)
    if share_id is None:
        drive.nodes[node.id] = node
        # The folder changed: a listing revalidated with its old "last_utime" must not answer
        # "use_cache", or the new file stays out of the folder the client shows.
        files._touch(drive, parent)
        if parent != FEATURE_FOLDER:
            # A file that only feeds a feature is no upload of the user's: no operation record.
            from standin.handlers import recentops
            recentops.record(user_id, "upload_file", node,
                             drive.nodes[parent].name if parent in drive.nodes else "根目录")
    else:
        sharedfolders.add_upload(share_id, user_id, str(parent), name, size, sha1, node.id)
    if sha1 in state.contents:
        # The download and play addresses of the file serve what was uploaded.
        from standin.handlers import downcontent
        downcontent.serve_upload(node.id, state.contents[sha1], sha1)
    state.created.append({"id": str(node.id), "parent": str(parent), "name": name, "size": size, "sha1": sha1,
                          "pick_code": node.pick_code, "user_id": user_id})
    return node


def store_content(sha1: str, path: str) -> None:
    state.contents[sha1] = path


def _holds(user_id: int, sha1: str) -> bool:
    if sha1 in state.contents:
        return True
    return any(n.sha == sha1 for n in files._drive(user_id).nodes.values() if not n.is_folder)


def _range_digest(path: str, text: str) -> str:
    start, end = (int(p) for p in text.split("-") if p)
    with open(path, "rb") as f:
        f.seek(start)
        return hashlib.sha1(f.read(end - start + 1)).hexdigest().upper()


# ---- upload key


@route(hosts.PRO_API, "GET", "/ios/2.0/user/upload_key")
async def upload_key(request: web.Request) -> web.StreamResponse:
    user = accounts.current_user(request)
    if user is None:
        return accounts.not_logged_in()
    if request.query.get("user_id") != str(user.user_id) or not request.query.get("app_id", "").isdigit():
        return web.json_response({"state": False, "code": 40001, "message": "参数错误"})
    key = state.user_keys.setdefault(user.user_id, secrets.token_hex(16))
    return web.json_response({"state": True, "code": 0, "message": "", "data": {"userkey": key}})


# ---- initialisation


def _failure(code: int, message: str) -> dict:
    return {"status": 0, "statuscode": code, "statusmsg": message}


FEATURE_FOLDER = files.FEATURE_FOLDER


def _target_folder(drive, target: str) -> Optional[int]:
    if target == f"U_1_{FEATURE_FOLDER}":
        return FEATURE_FOLDER
    m = re.fullmatch(r"U_1_(\d+)", target) or re.fullmatch(r"S_[^_/]+_(\d+)", target)
    if not m:
        return None
    cid = int(m.group(1))
    if cid != 0 and not (cid in drive.nodes and drive.nodes[cid].is_folder):
        return None
    return cid


def _init_answer(request: web.Request, form: Dict[str, str]) -> dict:
    user = accounts.current_user(request)
    if user is None:
        return _failure(990009, "请重新登录")
    try:
        user_id, t, size, app_id = (int(form[k]) for k in ("userid", "t", "filesize", "appid"))
        topupload = int(form.get("topupload", "0"))
        file_id, target, name = form["fileid"], form["target"], form["filename"]
    except (KeyError, ValueError):
        return _failure(40001, "参数错误")
    if user_id != user.user_id:
        return _failure(40001, "用户不匹配")
    sign_key, sign_val = form.get("sign_key", ""), form.get("sign_val", "")
    expected = eczarn.upload_token(user_id, t, size, file_id, sign_key + sign_val if sign_key else "",
                                   form.get("appversion", ""))
    if form.get("token") != expected:
        return _failure(40011, "token 校验失败")
    key = state.user_keys.get(user_id, "")
    inner = hashlib.sha1(f"{user_id}{file_id}{target}{app_id}".encode()).hexdigest()
    signatures = {hashlib.sha1((key + inner + str(state.settings["app_key"])).encode()).hexdigest().upper(),
                  eczarn.dca_sign(key + inner)}
    if not key or form.get("sig") not in signatures:
        return _failure(40012, "签名校验失败")
    if not re.fullmatch(r"[0-9A-F]{40}", file_id):
        return _failure(40013, "fileid 无效")
    drive = files._drive(user_id)
    # A target in a shared folder the service keeps goes into that folder; any other "S_" target
    # names a folder of the user's drive.
    into_share = re.fullmatch(r"S_([^_/]+)_(\d+)", target)
    share_id = into_share.group(1) if into_share and sharedfolders.is_share(into_share.group(1)) else None
    if share_id is not None:
        refusal = sharedfolders.upload_refusal(user_id, share_id, into_share.group(2))
        if refusal:
            return _failure(*refusal)
        parent = int(into_share.group(2))
        answer_target = target
    else:
        parent = _target_folder(drive, target)
        if parent is None:
            return _failure(40014, "目标目录不存在")
        if topupload == 1:
            for piece in (p for p in form.get("path", "").split("/") if p):
                parent = _folder_named(drive, parent, piece)
        answer_target = f"U_1_{parent}"

    check = state.second_checks.get((user_id, file_id))
    if sign_key:
        state.second_checks.pop((user_id, file_id), None)
        content = state.contents.get(file_id)
        if check is None or check[0] != sign_key or content is None or _range_digest(content, check[1]) != sign_val:
            return {"status": 8, "statusmsg": "二次认证失败", "target": answer_target}
        node = create_file(user_id, parent, name, size, file_id, share_id=share_id)
        return {"status": 2, "statuscode": 0, "statusmsg": "", "pickcode": node.pick_code, "fileid": node.id,
                "target": answer_target}
    if _holds(user_id, file_id):
        second_check = state.settings["second_check"]
        if second_check and file_id in state.contents:
            issued = secrets.token_hex(8)
            state.second_checks[(user_id, file_id)] = (issued, str(second_check))
            return {"status": 7, "statuscode": 0, "statusmsg": "", "sign_key": issued, "sign_check": second_check,
                    "target": answer_target}
        node = create_file(user_id, parent, name, size, file_id, share_id=share_id)
        return {"status": 2, "statuscode": 0, "statusmsg": "", "pickcode": node.pick_code, "fileid": node.id,
                "target": answer_target}

    object_key = state.settings["object_key"] or f"{user_id}/{secrets.token_hex(16)}"
    reserved = drive.new_id()
    pick_code = files._pick_code_of(reserved)
    callback = json.dumps({"callbackUrl": CALLBACK_URL, "callbackBody": "bucket=${bucket}&object=${object}"
                           "&sha1=${x:sha1}&pick_code=${x:pick_code}",
                           "callbackBodyType": "application/x-www-form-urlencoded"}, separators=(",", ":"))
    callback_var = json.dumps({"x:sha1": file_id, "x:pick_code": pick_code}, separators=(",", ":"))
    state.pending[(BUCKET, object_key)] = PendingUpload(user_id, parent, name, size, file_id, reserved, pick_code,
                                                        callback, callback_var, share_id)
    return {"status": 1, "statuscode": 0, "statusmsg": "", "pickcode": pick_code, "target": answer_target,
            "bucket": BUCKET, "object": object_key, "callback": {"callback": callback, "callback_var": callback_var}}


@route(hosts.UPLOAD, "POST", "/4.0/initupload.php")
async def initupload(request: web.Request) -> web.StreamResponse:
    raw = await request.read()
    k_ec = request.query.get("k_ec")
    if k_ec is None:
        form = dict(parse_qsl(raw.decode("utf-8", "replace"), keep_blank_values=True))
        return web.json_response(_init_answer(request, form), dumps=lambda v: json.dumps(v, ensure_ascii=False))
    decoded = eczarn.decode(raw)
    if decoded is None or eczarn.fnv1a128_hex(raw) != k_ec:
        return web.Response(status=400, text="k_ec mismatch")
    key, plain = decoded
    form = dict(parse_qsl(plain.decode("utf-8", "replace"), keep_blank_values=True))
    answer = json.dumps(_init_answer(request, form), ensure_ascii=False).encode("utf-8")
    body, _token = eczarn.encode(key, answer)
    return web.Response(body=body, content_type="application/octet-stream")


# ---- storage credentials


@route(hosts.UPLOAD, "POST", "/3.0/gettoken.php")
async def gettoken(request: web.Request) -> web.StreamResponse:
    user = accounts.current_user(request)
    if user is None:
        return accounts.not_logged_in()
    form = await request.post()
    if form.get("userid") != str(user.user_id):
        return web.json_response({"state": False, "code": 40001, "message": "用户不匹配"})
    credentials = Credentials(access_key_id="STS." + secrets.token_hex(8), secret=secrets.token_urlsafe(24),
                              token="CAIS" + secrets.token_urlsafe(48),
                              expires=time.time() + float(state.settings["sts_lifetime"]), user_id=user.user_id)
    state.credentials[credentials.access_key_id] = credentials
    answer = {"AccessKeyId": credentials.access_key_id, "AccessKeySecret": credentials.secret,
              "SecurityToken": credentials.token, "Expiration": iso_time(credentials.expires)}
    if state.settings["endpoint"]:
        answer["endpoint"] = state.settings["endpoint"]
    return web.json_response(answer)


# ---- test controls


@route(hosts.UPLOAD, "POST", "/__test/upload/settings")
async def settings(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    unknown = set(payload) - set(state.settings)
    if unknown:
        return web.json_response({"error": f"unknown settings {sorted(unknown)}"}, status=400)
    state.settings.update(payload)
    return web.json_response(state.settings)


@route(hosts.UPLOAD, "POST", "/__test/upload/credentials")
async def credentials_control(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    for c in state.credentials.values():
        if payload.get("expire"):
            c.expires = min(c.expires, time.time() - 1)
        if payload.get("revoke"):
            c.revoked = True
    return web.json_response({"credentials": len(state.credentials)})


@route(hosts.UPLOAD, "POST", "/__test/upload/content")
async def content_control(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    body = base64.b64decode(payload["body_b64"])
    sha1 = hashlib.sha1(body).hexdigest().upper()
    path = new_path("content")
    with open(path, "wb") as f:
        f.write(body)
    store_content(sha1, path)
    return web.json_response({"sha1": sha1})


@route(hosts.UPLOAD, "GET", "/__test/upload/files")
async def created_files(request: web.Request) -> web.StreamResponse:
    return web.json_response(state.created)
