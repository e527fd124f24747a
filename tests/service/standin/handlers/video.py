"""Video play information, the transcoding queue and its acceleration.

    GET  files/video (web-API host, signed in)   the play information of a drive video, a bare
         JSON object (no envelope): pick_code, share_id, supports_origin_file and, optionally,
         local=1. Without "local" the answer has the HLS stream, the queue address and an
         unavailable download address ([]); with it, the download and origin-file addresses
         as well. Addresses serve the file of tests/fixtures/media named by the seed's "media"
         attribute (/__media/..., with Range) on the CDN host; an uploaded video answers no
         HLS stream and its own bytes at both addresses (/__upload/<pick code>, with Range). Every answer sets two CDN
         cookies. A pick code that is no video of the drive answers errno 50003.
    GET  https://transcode.zarn.example/queue/<pick code>   the queue entry: {"status",
         "count", "time", "priority"}; refused with 403 over plain http.
    POST / on the main site with ct=play, ac=push, form op=vip_push and pickcode   moves the
         file ahead: later queue reads carry priority 2. An unknown pick code is refused with
         {"state": false, "msg": "文件不存在", "msg_code": "50003"}.

    POST movies/user_subtitle (web-API host, signed in)   form user_id (the session's), pick_code,
         action "set" with sid, or "delete"; refused with 990001 otherwise.
    GET  /__disc/<name> (any host)   a disc image of tests/fixtures/disc, with Range.
    POST files/video_def (web-API host, signed in)   form definition (an integer): the user's
         preferred definition, which later files/video answers carry as "user_def".

    GET  files/medialist (web-API host, signed in)   the videos (.webm too) of the folder that holds the
         pick code's video, by name: {"state", "count", "offset", "cid", "data": [{"file_id",
         "file_name", "pick_code", "file_size", "play_duration", "current_play_time",
         "is_played_end", "url", "video_definition", "last_play_time"}]}, positions from
         files/history; paged by offset and limit.
    GET  files/history?pick_code&fetch=one&category (web-API host, signed in)   {"time": s} in
         the envelope's data, {} when nothing was written.
    POST files/history (web-API host, signed in)   form op=update, pick_code, time, category.

Test controls (web-API host, JSON):
    POST /__test/video/file   {"pid", "name", "fixture" (a path below tests/fixtures) or
         "bytes_b64"}: a new file of the demo account's drive in folder pid whose download
         addresses serve those bytes (until the next reset); answers {"id", "pick_code", "sha1"}
    POST /__test/video/describe   {"pick_code", "play", "local_play", "cookies", "queue"}
         "play": the whole answer of files/video for the pick code (local_play: of the call
         with local=1; "play" when left out); "cookies": [[name, value], ...] Set-Cookie
         fields of those answers; "queue": the queue answers, each read taking the next, the
         last one staying (an integer stands for {"status": n, "count": 3, "time": 60,
         "priority": 0}).
    GET  /__test/video/history?pick_code&category   {"time": s} the demo account holds for the
         pick code (category 1 when left out), {} when nothing was written.
"""
from aiohttp import web

import base64
import hashlib
import os

from standin import accounts, hosts
from standin.handlers import downcontent, files, media
from standin.handlers.media import stream_base
from standin.registry import ANY, on_reset, route

CDN = "cdn.zarncdn.example"
QUEUE_HOST = "transcode.zarn.example"

_described = {}
_queue_reads = {}
_accelerated = set()
_preferred_definition = {}
# (user id, pick code, category) -> (seconds, written at)
_history = {}
# Files made by /__test/video/file, whose bytes are dropped on reset.
_made_files = []
FIXTURES = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "fixtures"))


@on_reset
def _reset(settings) -> None:
    _described.clear()
    _preferred_definition.clear()
    _history.clear()
    _queue_reads.clear()
    _accelerated.clear()
    for file_id in _made_files:
        downcontent.forget(file_id)
    _made_files.clear()


# What the player opens besides the drive's own video kinds.
PLAYABLE_EXTS = files.VIDEO_EXTS | {"webm"}


def _video(drive, pick_code: str):
    node = files._by_pick_code(drive, pick_code)
    if node is None or not _is_video(node):
        return None
    return node


def _default_answer(node, local: bool, user_id: int) -> dict:
    media = node.media or "h264_aac.mp4"
    answer = {
        "state": True, "file_name": node.name, "file_id": str(node.id), "pick_code": node.pick_code,
        "sha1": node.sha, "file_size": str(node.size), "file_status": 1, "play_long": node.play,
        "width": 1280, "height": 720, "thumb_url": f"https://{CDN}/__media/picture_0.52s.png",
        "video_url": f"{stream_base(CDN)}/__media/hls/master.m3u8",
        "queue_url": f"https://{QUEUE_HOST}/queue/{node.pick_code}",
        "download_url": [],
        "definition_list": {"3": "超清", "1": "标清", "2": "高清"},
        "definition_index": {"1": 100, "2": 200, "3": 300},
        "user_def": "2", "prefer_origin_file": 0, "user_rotate": 0,
    }
    if user_id in _preferred_definition:
        answer["user_def"] = _preferred_definition[user_id]
    if media == "two_audio.mkv":
        answer["multitrack_list"] = [{"title": "国语"}, {"title": "English"}]
    if downcontent.uploaded_path(node.id):
        # An uploaded video is played as it was uploaded: its own bytes, no transcoded stream.
        del answer["video_url"]
        answer["prefer_origin_file"] = 1
        answer["download_url"] = f"{stream_base(CDN)}/__upload/{node.pick_code}"
        answer["origin_file_url"] = f"{stream_base(CDN)}/__upload/{node.pick_code}?origin=1"
    elif local:
        answer["download_url"] = f"{stream_base(CDN)}/__media/{media}"
        answer["origin_file_url"] = f"{stream_base(CDN)}/__media/{media}?origin=1"
    return answer


@route(ANY, ANY, "/__upload/{pick_code}")
async def uploaded_file(request: web.Request) -> web.StreamResponse:
    """The bytes an uploaded file was given, with Range (the stream cache reads it in blocks)."""
    path = None
    for drive in files._drives.values():
        node = files._by_pick_code(drive, request["params"]["pick_code"])
        if node is not None and not node.is_folder:
            path = downcontent.uploaded_path(node.id)
            break
    return await media._answer(request, path)


def _cookie_fields(pick_code: str):
    described = _described.get(pick_code, {})
    if "cookies" in described:
        return [("Set-Cookie", f"{name}={value}") for name, value in described["cookies"]]
    return [("Set-Cookie", f"cdn_auth={pick_code}; Domain=.zarncdn.example; Path=/"),
            ("Set-Cookie", "cdn_region=cn; Domain=.zarncdn.example; Path=/")]


def _json_answer(body: dict, headers) -> web.Response:
    response = web.json_response(body)
    for name, value in headers:
        response.headers.add(name, value)
    return response


@route(hosts.WEBAPI, "GET", "/files/video")
@files._signed_in()
async def play_info(request: web.Request, drive) -> web.StreamResponse:
    pick_code = request.query.get("pick_code", "")
    local = request.query.get("local") == "1"
    described = _described.get(pick_code)
    if described is not None and "play" in described:
        answer = described.get("local_play", described["play"]) if local else described["play"]
        return _json_answer(answer, _cookie_fields(pick_code))
    node = _video(drive, pick_code)
    if node is None:
        return web.json_response({"state": False, "errno": 50003, "error": "视频不存在"})
    user = accounts.current_user(request)
    return _json_answer(_default_answer(node, local, user.user_id), _cookie_fields(pick_code))


@route(QUEUE_HOST, "GET", "/queue/{pick_code}")
async def queue(request: web.Request) -> web.StreamResponse:
    if not request.secure:
        return web.json_response({"error": "the queue answers over https only"}, status=403)
    pick_code = request["params"]["pick_code"]
    answers = _described.get(pick_code, {}).get("queue") or [2]
    read = _queue_reads.get(pick_code, 0)
    _queue_reads[pick_code] = read + 1
    answer = answers[min(read, len(answers) - 1)]
    if isinstance(answer, int):
        answer = {"status": answer, "count": 3, "time": 60, "priority": 0}
    if pick_code in _accelerated and isinstance(answer, dict) and "priority" in answer:
        answer = {**answer, "priority": 2}
    return web.json_response(answer)


async def accelerate(request: web.Request) -> web.StreamResponse:
    user = accounts.current_user(request)
    if user is None:
        return files._not_logged_in()
    form = await files._form(request)
    pick_code = form.get("pickcode", "")
    if form.get("op") != "vip_push":
        return web.json_response({"state": False, "msg": "参数错误", "msg_code": 990001})
    if pick_code not in _described and _video(files._drive(user.user_id), pick_code) is None:
        return web.json_response({"state": False, "msg": "文件不存在", "msg_code": "50003"})
    _accelerated.add(pick_code)
    return web.json_response({"state": True, "msg": "", "msg_code": 0})


files.MAIN_SITE_CALLS[("play", "push")] = accelerate


@route(hosts.WEBAPI, "POST", "/movies/user_subtitle")
@files._signed_in()
async def user_subtitle(request: web.Request, drive) -> web.StreamResponse:
    user = accounts.current_user(request)
    form = await files._form(request)
    if form.get("user_id") != str(user.user_id) or not form.get("pick_code"):
        return files._fail(990001, "参数错误")
    action = form.get("action")
    if (action == "set" and form.get("sid")) or (action == "delete" and "sid" not in form):
        return files._ok()
    return files._fail(990001, "参数错误")


@route(hosts.WEBAPI, "POST", "/files/video_def")
@files._signed_in()
async def video_definition(request: web.Request, drive) -> web.StreamResponse:
    form = await files._form(request)
    try:
        definition = int(form.get("definition", ""))
    except ValueError:
        return files._fail(990001, "参数错误")
    _preferred_definition[accounts.current_user(request).user_id] = definition
    return files._ok()


def _is_video(node) -> bool:
    return not node.is_folder and files._ext(node.name).lower() in PLAYABLE_EXTS


@route(hosts.WEBAPI, "GET", "/files/medialist")
@files._signed_in()
async def media_list(request: web.Request, drive) -> web.StreamResponse:
    user = accounts.current_user(request)
    node = _video(drive, request.query.get("pick_code", ""))
    if node is None:
        return web.json_response({"state": False, "errno": 50003, "error": "视频不存在"})
    try:
        offset = int(request.query.get("offset", "0"))
        limit = int(request.query.get("limit", "100"))
    except ValueError:
        return web.json_response({"state": False, "errno": 990001, "error": "参数错误"})
    videos = files._sort_nodes([n for n in files._children(drive, node.parent, False) if _is_video(n)], "file_name", True, True)
    data = []
    for n in videos[offset:offset + limit]:
        position, written = _history.get((user.user_id, n.pick_code, 1), (0, 0))
        data.append({"file_id": str(n.id), "file_name": n.name, "pick_code": n.pick_code, "file_size": str(n.size),
                     "play_duration": n.play, "current_play_time": position,
                     "is_played_end": "1" if n.play and position >= n.play else 0,
                     "url": "", "video_definition": n.vdi or None, "last_play_time": written})
    return web.json_response({"state": True, "count": len(videos), "offset": offset, "cid": str(node.parent), "data": data})


@route(hosts.WEBAPI, "GET", "/files/history")
@files._signed_in()
async def read_history(request: web.Request, drive) -> web.StreamResponse:
    q = request.query
    if q.get("fetch") != "one" or not q.get("pick_code") or q.get("category") not in ("1", "3"):
        return files._fail(990001, "参数错误")
    found = _history.get((accounts.current_user(request).user_id, q["pick_code"], int(q["category"])))
    return files._ok({"time": found[0]} if found else {})


@route(hosts.WEBAPI, "POST", "/files/history")
@files._signed_in()
async def write_history(request: web.Request, drive) -> web.StreamResponse:
    form = await files._form(request)
    try:
        seconds = int(form.get("time", ""))
        category = int(form.get("category", ""))
    except ValueError:
        return files._fail(990001, "参数错误")
    if form.get("op") != "update" or not form.get("pick_code") or category not in (1, 3):
        return files._fail(990001, "参数错误")
    _history[(accounts.current_user(request).user_id, form["pick_code"], category)] = (seconds, files._now())
    return files._ok()


DISC_DIR = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "fixtures", "disc"))


@route(ANY, "GET", "/__disc/{name}")
async def disc_image(request: web.Request) -> web.StreamResponse:
    name = request["params"]["name"]
    path = os.path.join(DISC_DIR, name)
    if not name.endswith(".iso") or "/" in name or not os.path.isfile(path):
        path = None
    return await media._answer(request, path)


@route(hosts.WEBAPI, "POST", "/__test/video/describe")
async def describe(request: web.Request) -> web.StreamResponse:
    body = await request.json()
    pick_code = body.pop("pick_code", None)
    if not isinstance(pick_code, str) or not set(body) <= {"play", "local_play", "cookies", "queue"}:
        return web.json_response({"error": "pick_code and play, local_play, cookies, queue only"}, status=400)
    _described[pick_code] = body
    _queue_reads.pop(pick_code, None)
    return web.json_response({"ok": True})


@route(hosts.WEBAPI, "GET", "/__test/video/history")
async def held_history(request: web.Request) -> web.StreamResponse:
    category = int(request.query.get("category", "1"))
    found = _history.get((accounts.DEMO_USER_ID, request.query.get("pick_code", ""), category))
    return web.json_response({"time": found[0]} if found else {})


@route(hosts.WEBAPI, "POST", "/__test/video/file")
async def add_file(request: web.Request) -> web.StreamResponse:
    body = await request.json()
    if "fixture" in body:
        path = os.path.normpath(os.path.join(FIXTURES, body["fixture"]))
        if not path.startswith(FIXTURES + os.sep):
            return web.json_response({"error": "fixture outside tests/fixtures"}, status=400)
        with open(path, "rb") as fixture:
            data = fixture.read()
    else:
        data = base64.b64decode(body.get("bytes_b64", ""))
    drive = files._drive(accounts.DEMO_USER_ID)
    pid = int(body.get("pid", 0))
    now = files._now()
    node = files.Node(id=drive.new_id(), parent=pid, name=body["name"], is_folder=False, ptime=now, utime=now)
    node.size = downcontent.serve_bytes(node.id, data)
    node.sha = hashlib.sha1(data).hexdigest().upper()
    node.pick_code = files._pick_code_of(node.id)
    drive.nodes[node.id] = node
    _made_files.append(node.id)
    files._touch(drive, pid)
    return web.json_response({"id": str(node.id), "pick_code": node.pick_code, "sha1": node.sha})
