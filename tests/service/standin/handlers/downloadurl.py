"""Download addresses: the enciphered address call "files/download" on the web-API host, the
CDN host that exchanges intermediate links and serves the bytes, and the subtitle list of a
video.

files/download takes the form field "data", the m-encoded JSON {"pickcode": "a,b", "dl": 0}
(standin/mzarn.py), or, with the query item "k_ec", that form enciphered by the upload-side
cipher (standin/eczarn.py, keyed by the user id; "k_ec" is the encoding's token). The answer
is {"state", "msg", "msg_code", "data"} whose "data" is the m-encoded payload under the key of
the request, enciphered back when the request was. With one pick code and no "dl" the payload
has the single-entry form (a final address); otherwise one entry per pick code, each with an
intermediate link. Every answer sets a one-time cookie (a 32-hex-digit name) that a final
address of the single-entry form requires.

Pick codes of this shape stand for scripted entries (<tag> is anything, to tell them apart):
    fail<code>-<tag>       the entry fails with msg_code <code> (a number)
    failtext<code>-<tag>   the same, msg_code as text
    batchfail<code>-<tag>  fails with <code> among other pick codes; alone it resolves
    batchonly<code>-<tag>  fails with <code> among other pick codes; alone the request fails
                           with HTTP 500
    slow<ms>-<tag>         resolves; the whole answer comes <ms> milliseconds late
Asked alone (the single-entry form), a failing entry fails the payload with its code.
    nostate-<tag>          an entry without "state" (it resolves)
    nourl-<tag>            "state" true and an empty "file_url"
    ftp-<tag>              "state" true and an ftp address
    alias-<tag>            resolves, keyed "other-<tag>" in the answer
    single-<tag>           the whole answer takes the single-entry form (first pick code)
    plainanswer-<tag>      the answer is not enciphered back
A scripted entry that resolves stands for a file of 4096 bytes named "<pick code>.bin".

CDN host (cdn.zarncdn.example):
    GET /link/<id>[?location=absolute]  302 to the final address (Location relative unless
        absolute) with Set-Cookie "dl_auth"; an unknown or expired link answers the envelope
        {"state": false, "code": 0, "message": ""}
    GET /file/<token>?t=<expiry>  the file's bytes (Range: bytes=a-b and bytes=a-), only with
        the address's cookie and before its expiry (403 otherwise)
    GET /subtitle/<pick code>/<sid>.<type>  a subtitle file
    POST /__test/cdn/filepace {"pace": bytes per second per request, 0 or absent for none,
        "hold": true to send nothing more (the answers under way wait, heads sent, until a call
        without it)} paces the bytes of drive files (GET /file/...) until the next reset
"""
import asyncio
import hashlib
import json
import re
import secrets
import time
import urllib.parse
from typing import Dict, List, Optional, Tuple

from aiohttp import web

from standin import accounts, eczarn, hosts, mzarn, wire
from standin.handlers import downcontent, files
from standin.registry import on_reset, route

CDN = "cdn.zarncdn.example"
ADDRESS_LIFETIME = 3600
SCRIPTED_SIZE = 4096
FINAL_COOKIE = "dl_auth"

_MAGIC = re.compile(r"^(failtext|fail|batchfail|batchonly|slow)(\d+)-|^(nostate|nourl|ftp|alias|single|plainanswer)-")

# intermediate link id -> (file id, size)
_links: Dict[str, Tuple[int, int]] = {}
# final address token -> (file id, size, cookie name, cookie value, expiry)
_finals: Dict[str, Tuple[int, int, str, str, int]] = {}


# Bytes per second per request of drive files (0 for none), and whether they are held.
_pace = {"pace": 0, "hold": False}


@on_reset
def _reset(settings):
    _links.clear()
    _finals.clear()
    _pace["pace"] = 0
    _pace["hold"] = False


@route(CDN, "POST", "/__test/cdn/filepace")
async def file_pace(request: web.Request) -> web.StreamResponse:
    payload = json.loads(await request.text())
    _pace["pace"] = int(payload.get("pace") or 0)
    _pace["hold"] = bool(payload.get("hold"))
    return web.json_response({"pace": _pace["pace"], "hold": _pace["hold"]})


def _outer_failure(code: int, message: str) -> web.Response:
    return web.json_response({"state": False, "msg": message, "msg_code": code})


def _magic(pick_code: str) -> Tuple[Optional[str], Optional[int]]:
    m = _MAGIC.match(pick_code)
    if not m:
        return None, None
    if m.group(1):
        return m.group(1), int(m.group(2))
    return m.group(3), None


def _scripted_file(pick_code: str) -> Tuple[int, str, int]:
    file_id = int(hashlib.md5(pick_code.encode()).hexdigest()[:12], 16)
    return file_id, pick_code + ".bin", SCRIPTED_SIZE


def _final_address(file_id: int, size: int, cookie: Tuple[str, str]) -> Tuple[str, str]:
    """A final address of the file and its path with query (for a relative Location)."""
    token = secrets.token_hex(12)
    expiry = int(time.time()) + ADDRESS_LIFETIME
    _finals[token] = (file_id, size, cookie[0], cookie[1], expiry)
    path = f"/file/{token}?t={expiry}"
    return f"https://{CDN}{path}", path


def _link(file_id: int, size: int) -> str:
    link_id = secrets.token_hex(8)
    _links[link_id] = (file_id, size)
    return f"https://{CDN}/link/{link_id}"


def _files_of(drive: "files.Drive", pick_codes: List[str]) -> List[Tuple[int, int]]:
    """(file id, size) of each pick code that answers a file, scripted or of the drive."""
    found = []
    for pick_code in pick_codes:
        kind, _ = _magic(pick_code)
        if kind is None:
            node = files._by_pick_code(drive, pick_code)
            if node is not None:
                found.append((node.id, node.size))
        elif kind not in ("fail", "failtext", "batchfail", "batchonly", "nourl", "ftp"):
            file_id, _, size = _scripted_file(pick_code)
            found.append((file_id, size))
    return found


def _entry(drive: "files.Drive", pick_code: str, alone: bool) -> Tuple[str, dict, Optional[web.Response]]:
    """The answer's key, the multi-entry record of one pick code, or a whole-request answer."""
    kind, code = _magic(pick_code)
    if kind in ("fail", "failtext") or (kind in ("batchfail", "batchonly") and not alone):
        return pick_code, {"state": False, "msg_code": str(code) if kind == "failtext" else code,
                           "msg": f"模拟失败 {code}"}, None
    if kind == "batchonly":
        return pick_code, {}, web.json_response({"error": "scripted failure"}, status=500)
    if kind == "nourl":
        return pick_code, {"state": True, "file_url": ""}, None
    if kind == "ftp":
        return pick_code, {"state": True, "file_url": f"ftp://{CDN}/{pick_code}"}, None
    if kind is not None:
        file_id, name, size = _scripted_file(pick_code)
    else:
        node = files._by_pick_code(drive, pick_code)
        if node is None:
            return pick_code, {"state": False, "msg_code": 20018, "msg": "文件不存在或已删除"}, None
        file_id, name, size = node.id, node.name, node.size
    record = {"state": True, "file_name": name, "file_size": str(size) if file_id % 2 else size,
              "file_url": _link(file_id, size), "sha1": downcontent.sha1(file_id, size)}
    if kind == "nostate":
        del record["state"]
    key = "other-" + pick_code[len("alias-"):] if kind == "alias" else pick_code
    return key, record, None


def _single(drive: "files.Drive", pick_code: str, cookie) -> Tuple[dict, Optional[web.Response]]:
    """The single-entry payload of one pick code, or a whole-request answer."""
    kind, code = _magic(pick_code)
    if kind in ("fail", "failtext"):
        return {"state": False, "msg_code": code, "msg": f"模拟失败 {code}"}, None
    if kind == "batchonly":
        return {}, web.json_response({"error": "scripted failure"}, status=500)
    if kind in ("nourl", "ftp"):
        return {"state": True, "file_url": "" if kind == "nourl" else f"ftp://{CDN}/{pick_code}"}, None
    if kind is not None:
        file_id, name, size = _scripted_file(pick_code)
    else:
        node = files._by_pick_code(drive, pick_code)
        if node is None:
            return {"state": False, "msg_code": 20018, "msg": "文件不存在或已删除"}, None
        file_id, name, size = node.id, node.name, node.size
    url, _ = _final_address(file_id, size, cookie)
    return {"state": True, "msg": "", "msg_code": 0, "file_name": name, "file_size": size, "file_url": url,
            "file_sha1": downcontent.sha1(file_id, size)}, None


async def _request_form(request: web.Request, user) -> Tuple[Optional[Dict[str, str]], Optional[int], Optional[web.Response]]:
    """The request's form and, for an enciphered request, its cipher key."""
    token = request.query.get("k_ec")
    if token is None:
        return {k: v for k, v in (await request.post()).items()}, None, None
    raw = await request.read()
    opened = eczarn.decode(raw)
    if opened is None or eczarn.fnv1a128_hex(raw) != token:
        return None, None, _outer_failure(40001, "请求校验失败")
    key, plain = opened
    if user is None or key != user.user_id & 0xFFFFFFFF:
        return None, None, _outer_failure(990009, "登录超时，请重新登录")
    form = {k: v[0] for k, v in urllib.parse.parse_qs(plain.decode("utf-8", "replace"), keep_blank_values=True).items()}
    return form, key, None


@route(hosts.WEBAPI, "POST", "/files/download")
async def download_addresses(request: web.Request) -> web.StreamResponse:
    user = accounts.current_user(request)
    form, cipher_key, refusal = await _request_form(request, user)
    if refusal is not None:
        return refusal
    if user is None:
        return _outer_failure(990009, "登录超时，请重新登录")
    try:
        key, variant, body = mzarn.read(form.get("data", ""))
        asked = json.loads(body.decode("utf-8"))
        pick_codes: List[str] = asked["pickcode"].split(",")
    except (mzarn.MzarnError, ValueError, KeyError, AttributeError, TypeError):
        return _outer_failure(990001, "参数错误")
    delays = [code for kind, code in map(_magic, pick_codes) if kind == "slow"]
    if delays:
        await asyncio.sleep(max(delays) / 1000)
    drive = files._drive(user.user_id)
    await downcontent.sha1_ready(_files_of(drive, pick_codes))
    cookie = (secrets.token_hex(16), secrets.token_hex(8))
    multi = "dl" in asked
    if any(_magic(pc)[0] == "single" for pc in pick_codes):
        multi = False
    if multi:
        entries = {}
        for pick_code in pick_codes:
            entry_key, record, whole = _entry(drive, pick_code, len(pick_codes) == 1)
            if whole is not None:
                return whole
            entries[entry_key] = record
        payload = {"state": True, "msg": "", "msg_code": 0, "data": entries}
    else:
        payload, whole = _single(drive, pick_codes[0], cookie)
        if whole is not None:
            return whole
    outer = json.dumps({"state": True, "msg": "", "msg_code": 0,
                        "data": mzarn.encode(json.dumps(payload, ensure_ascii=False).encode("utf-8"), key, variant)})
    headers = [("Set-Cookie", f"{cookie[0]}={cookie[1]}; path=/; domain=.zarncdn.example; HttpOnly")]
    plain_answer = any(_magic(pc)[0] == "plainanswer" for pc in pick_codes)
    if cipher_key is not None and not plain_answer:
        sealed, _ = eczarn.encode(cipher_key, outer.encode("utf-8"))
        response = web.Response(body=sealed, content_type="application/octet-stream")
    else:
        response = web.Response(text=outer, content_type="application/json")
    for name, value in headers:
        response.headers.add(name, value)
    return response


@route(CDN, "GET", "/link/{link_id}")
async def exchange_link(request: web.Request) -> web.StreamResponse:
    found = _links.get(request["params"]["link_id"])
    if found is None:
        return web.json_response({"state": False, "code": 0, "message": ""})
    cookie = (FINAL_COOKIE, secrets.token_hex(8))
    url, path = _final_address(found[0], found[1], cookie)
    location = url if request.query.get("location") == "absolute" else path
    response = web.Response(status=302, headers={"Location": location})
    response.headers.add("Set-Cookie", f"{cookie[0]}={cookie[1]}; path=/; domain=.zarncdn.example; HttpOnly")
    return response


def _range(header: Optional[str], size: int) -> Optional[Tuple[int, int]]:
    """(start, end exclusive) of a "bytes=a-b" or "bytes=a-" range; None when unusable."""
    m = re.fullmatch(r"bytes=(\d+)-(\d*)", header or "")
    if not m:
        return None
    start = int(m.group(1))
    end = int(m.group(2)) + 1 if m.group(2) else size
    end = min(end, size)
    if start >= size or start >= end:
        return None
    return start, end


@route(CDN, "GET", "/file/{token}")
async def file_bytes(request: web.Request) -> web.StreamResponse:
    found = _finals.get(request["params"]["token"])
    if found is None:
        return web.Response(status=404)
    file_id, size, cookie_name, cookie_value, expiry = found
    if accounts.request_cookies(request).get(cookie_name) != cookie_value or time.time() > expiry:
        return web.Response(status=403, text="Forbidden")
    start, end, status = 0, size, 200
    if "Range" in request.headers:
        wanted = _range(request.headers["Range"], size)
        if wanted is None:
            return web.Response(status=416, headers={"Content-Range": f"bytes */{size}"})
        start, end = wanted
        status = 206
    response = web.StreamResponse(status=status)
    response.content_type = "application/octet-stream"
    response.content_length = end - start
    response.headers["Accept-Ranges"] = "bytes"
    if status == 206:
        response.headers["Content-Range"] = f"bytes {start}-{end - 1}/{size}"
    await response.prepare(request)
    pace = _pace["pace"]
    for piece in downcontent.chunks(file_id, start, end, 65536 if pace else 1 << 20):
        if pace and wire.client_gone(request):
            raise wire.ClientGone()
        while _pace["hold"]:
            if wire.client_gone(request):
                raise wire.ClientGone()
            await asyncio.sleep(wire.POLL_INTERVAL)
        await response.write(piece)
        if pace:
            await wire.wait(request, len(piece) / float(pace))
    await response.write_eof()
    return response


# ---- subtitles

_SUBTITLES = (("101", "chi", "简体中文", "srt", 1), ("102", "eng", "English", "ass", "2"))


# One cue of one second, around 3 s: a tenth into the 30 s clip (its "1" key) while paused.
def subtitle_bytes(pick_code: str, sid: str) -> bytes:
    return f"1\n00:00:02,500 --> 00:00:03,500\n{pick_code} {sid}\n".encode("utf-8")


@route(hosts.WEBAPI, "GET", "/movies/subtitle")
@files._signed_in()
async def subtitle_list(request: web.Request, drive: "files.Drive") -> web.StreamResponse:
    pick_code = request.query.get("pickcode", "")
    node = files._by_pick_code(drive, pick_code)
    if node is None or files._ext(node.name).lower() not in files.VIDEO_EXTS:
        return web.json_response({"state": False, "errno": 50003, "error": "视频不存在"})
    tracks = []
    for sid, language, title, kind, source in _SUBTITLES:
        sha = hashlib.sha1(subtitle_bytes(pick_code, sid)).hexdigest().upper() if kind == "srt" else ""
        tracks.append({"sid": sid, "language": language, "title": title,
                       "url": f"https://{CDN}/subtitle/{pick_code}/{sid}.{kind}", "type": kind, "from": source,
                       "sha1": sha, "file_id": str(node.id)})
    return web.json_response({"state": True, "errno": 0, "error": "", "data": {"autoload": tracks[0], "list": tracks}})


@route(CDN, "GET", "/subtitle/{pick_code}/{name}")
async def subtitle_file(request: web.Request) -> web.StreamResponse:
    sid = request["params"]["name"].partition(".")[0]
    return web.Response(body=subtitle_bytes(request["params"]["pick_code"], sid), content_type="text/plain")
