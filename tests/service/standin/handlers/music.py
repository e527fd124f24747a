"""Audio files of the drive: their metadata and play addresses, on the web-API host.

    GET files/audio_info?pickcode[&share_id][&lrc=1] (signed in)   {"state", "data": {"title",
        "artist", "album", "lyric": {"lyric"} (only with lrc=1), "album_pic",
        "silence_segment": [{"start", "end"} in ms]}}; a file that is no audio answers
        {"state": false}.
    GET files/audio?pick_code&format=json&share_id=0[&platform][&topic_id][&audio_id]
        (signed in)   {"state": true, "url", "audio_url", "can_appeal", "want_appeal_id"} with
        two CDN cookies; "audio_url" only for the platform "apple_tv". A file that is no audio
        is refused with {"state": false, "errNo": 300101, "error": ""}.
    GET files/download?pick_code&from_play=1&dl=0&format=json[&platform] (signed in)
        {"state": true, "file_url"} for an audio file, else {"state": false, "msg",
        "msg_code"}.
    POST usershare/download form pick_code, share_id (signed in)   {"state": true, "data":
        {"url", "sha1"}} with the same two CDN cookies for an audio file of the drive or any
        file of a shared folder (sharedfolders.py; the download right, no violation);
        {"state": false, "errno", "error"} otherwise (no share id: 990001).
The addresses serve the file of tests/fixtures/media named by the seed's "media" attribute
(cover_audio.flac when none); a shared folder's file is served as downcontent.py derives it.

Test control (web-API host, JSON):
    POST /__test/music/describe   {"pick_code", "info", "audio", "download", "share_download"}:
        whole answers of those calls for the pick code (each optional; the others answer as
        above).
"""
from aiohttp import web

from standin import accounts, hosts
from standin.handlers import downloadurl, files, sharedfolders
from standin.handlers.media import stream_base
from standin.registry import on_reset, route

CDN = "cdn.zarncdn.example"
AUDIO_EXTS = {"flac", "mp3", "m4a", "wav", "ape", "ogg"}

_described = {}


@on_reset
def _reset(settings) -> None:
    _described.clear()


def _audio(drive, pick_code: str):
    node = files._by_pick_code(drive, pick_code)
    if node is None or node.is_folder or files._ext(node.name).lower() not in AUDIO_EXTS:
        return None
    return node


def _address(node) -> str:
    return f"{stream_base(CDN)}/__media/{node.media or 'cover_audio.flac'}"


def _with_cdn_cookies(response: web.StreamResponse, pick_code: str) -> web.StreamResponse:
    response.headers.add("Set-Cookie", f"cdn_auth={pick_code}; Domain=.zarncdn.example; Path=/")
    response.headers.add("Set-Cookie", "cdn_region=cn; Domain=.zarncdn.example; Path=/")
    return response


def _described_answer(pick_code: str, call: str):
    answer = _described.get(pick_code, {}).get(call)
    return None if answer is None else web.json_response(answer)


@route(hosts.WEBAPI, "GET", "/files/audio_info")
@files._signed_in()
async def audio_info(request: web.Request, drive) -> web.StreamResponse:
    pick_code = request.query.get("pickcode", "")
    described = _described_answer(pick_code, "info")
    if described is not None:
        return described
    node = _audio(drive, pick_code)
    if node is None:
        return web.json_response({"state": False})
    title = node.name.rpartition(".")[0]
    data = {"title": title, "artist": "Quorvel Ensemble", "album": "", "album_pic": f"https://{CDN}/__media/picture_0.52s.png",
            "silence_segment": [{"start": 0, "end": 1200}, {"start": node.play * 1000 - 3000, "end": node.play * 1000}]}
    if request.query.get("lrc") == "1":
        data["lyric"] = {"lyric": f"[00:00.00]{title}\n[00:05.00]la la la\n"}
    return web.json_response({"state": True, "data": data})


@route(hosts.WEBAPI, "GET", "/files/audio")
@files._signed_in("errNo")
async def audio(request: web.Request, drive) -> web.StreamResponse:
    pick_code = request.query.get("pick_code", "")
    described = _described_answer(pick_code, "audio")
    if described is not None:
        response = described
    else:
        node = _audio(drive, pick_code)
        if node is None:
            return web.json_response({"state": False, "errNo": 300101, "error": ""})
        answer = {"state": True, "url": _address(node), "audio_url": "", "can_appeal": False}
        if request.query.get("platform") == "apple_tv":
            answer["audio_url"] = _address(node) + "?platform=apple_tv"
        response = web.json_response(answer)
    return _with_cdn_cookies(response, pick_code)


@route(hosts.WEBAPI, "GET", "/files/download")
@files._signed_in()
async def play_download(request: web.Request, drive) -> web.StreamResponse:
    q = request.query
    described = _described_answer(q.get("pick_code", ""), "download")
    if described is not None:
        return described
    if q.get("from_play") != "1" or q.get("format") != "json":
        return web.json_response({"state": False, "msg": "参数错误", "msg_code": 990001})
    node = _audio(drive, q.get("pick_code", ""))
    if node is None:
        return web.json_response({"state": False, "msg": "文件不存在", "msg_code": "70005"})
    return web.json_response({"state": True, "file_url": _address(node)})


@route(hosts.WEBAPI, "POST", "/usershare/download")
@files._signed_in("errno")
async def share_download(request: web.Request, drive) -> web.StreamResponse:
    form = await files._form(request)
    pick_code = form.get("pick_code", "")
    described = _described_answer(pick_code, "share_download")
    if described is not None:
        return _with_cdn_cookies(described, pick_code)
    if not form.get("share_id"):
        return web.json_response({"state": False, "errno": 990001, "error": "参数错误"})
    node = _audio(drive, pick_code)
    if node is None and sharedfolders.is_share(form["share_id"]):
        # A file of a shared folder (any type), under the member's download right.
        found = sharedfolders.download_entry(accounts.current_user(request).user_id, form["share_id"], pick_code)
        if isinstance(found, tuple):
            return web.json_response({"state": False, "errno": found[0], "error": found[1]})
        # Its bytes are the drive's derived content of the entry's id and size.
        answer = {"state": True, "data": {"url": downloadurl._link(int(found["fid"]), found["s"]),
                                          "sha1": found["sha"]}}
        return _with_cdn_cookies(web.json_response(answer), pick_code)
    if node is None:
        return web.json_response({"state": False, "errno": 70005, "error": "文件不存在"})
    answer = {"state": True, "data": {"url": _address(node), "sha1": node.sha}}
    return _with_cdn_cookies(web.json_response(answer), pick_code)


@route(hosts.WEBAPI, "POST", "/__test/music/describe")
async def describe(request: web.Request) -> web.StreamResponse:
    body = await request.json()
    pick_code = body.pop("pick_code", None)
    if not isinstance(pick_code, str) or not set(body) <= {"info", "audio", "download", "share_download"}:
        return web.json_response({"error": "pick_code and info, audio, download, share_download only"}, status=400)
    _described[pick_code] = body
    return web.json_response({"ok": True})
