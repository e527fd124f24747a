"""The test media of tests/fixtures/media served as a content-delivery host would serve
streams, on every host: plain GET and HEAD with byte ranges, for the playback engine's HTTP and
HLS tests.

    /__media/<name>          a file of the media folder
    /__media/hls/<name>      a file of its HLS folder
    /<key>/media/<name>      the same file under a first path piece that makes a stream-cache key

Benchmarks may name one more folder, searched after the media folder, in the environment
variable QUORVEL_STANDIN_MEDIA_DIR (for large generated files that are not committed).

A query can make the first answer of an address slow and stalled, as a poor network would:
rate=B sends B bytes a second, stall_at=N stops after the first N bytes of the answer and keeps
the connection open without sending more. Only the first request of each address (path and
query) stalls; later ones, such as the range request of a seek, are answered whole.

    POST /__test/media/loopback   JSON {"http_port": N}: from now on the addresses of videos and
         music that the service hands out name http://127.0.0.1:N instead of the CDN host, for a
         program run by hand against the stand-in (the playback core resolves host names itself,
         so the service route of the tests does not reach it). Cleared by a reset.
"""
import asyncio
import json
import os
import re

from aiohttp import web

from standin import wire
from standin.registry import ANY, on_reset, route

_stalled = set()
_loopback_base = None


@on_reset
def _reset(settings) -> None:
    global _loopback_base
    _stalled.clear()
    _loopback_base = None


def stream_base(cdn_host: str) -> str:
    """Where stream addresses of cdn_host point: the CDN host, or the loopback set by a run."""
    return _loopback_base or f"https://{cdn_host}"


@route(ANY, "POST", "/__test/media/loopback")
async def loopback(request: web.Request) -> web.StreamResponse:
    global _loopback_base
    body = json.loads(await request.read() or b"{}")
    port = body.get("http_port")
    if not isinstance(port, int) or isinstance(port, bool) or not 0 < port < 65536:
        return web.json_response({"state": False, "error": "http_port must be a port number"}, status=400)
    _loopback_base = f"http://127.0.0.1:{port}"
    return web.json_response({"state": True, "base": _loopback_base})

MEDIA_DIR = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "fixtures", "media"))
EXTRA_MEDIA_DIR = os.environ.get("QUORVEL_STANDIN_MEDIA_DIR", "")
_NAME = re.compile(r"^[A-Za-z0-9_][A-Za-z0-9_.-]*$")
_RANGE = re.compile(r"^bytes=(\d*)-(\d*)$")
_TYPES = {".m3u8": "application/vnd.apple.mpegurl", ".ts": "video/mp2t", ".mp4": "video/mp4", ".mkv": "video/x-matroska"}


def _file(folder: str, name: str):
    if not _NAME.match(name) or ".." in name:
        return None
    for root in (MEDIA_DIR, EXTRA_MEDIA_DIR):
        if not root:
            continue
        path = os.path.join(root, folder, name)
        if os.path.isfile(path):
            return path
    return None


def _serve(request: web.Request, path) -> web.StreamResponse:
    if path is None:
        return web.json_response({"error": "no such media"}, status=404)
    size = os.path.getsize(path)
    headers = {"Accept-Ranges": "bytes", "Content-Type": _TYPES.get(os.path.splitext(path)[1], "application/octet-stream")}
    status, first, last = 200, 0, size - 1
    wanted = request.headers.get("Range", "").strip()
    if wanted:
        m = _RANGE.match(wanted)
        if not m or (not m.group(1) and not m.group(2)):
            return web.Response(status=416, headers={"Content-Range": f"bytes */{size}"})
        if m.group(1):
            first = int(m.group(1))
            last = min(int(m.group(2)), size - 1) if m.group(2) else size - 1
        else:
            first, last = max(size - int(m.group(2)), 0), size - 1
        if first >= size or first > last:
            return web.Response(status=416, headers={"Content-Range": f"bytes */{size}"})
        status = 206
        headers["Content-Range"] = f"bytes {first}-{last}/{size}"
    # Only the asked part is read: large files are served without loading them whole.
    with open(path, "rb") as f:
        f.seek(first)
        body = f.read(max(last - first + 1, 0))
    if request.method == "HEAD":
        headers["Content-Length"] = str(len(body))
        return web.Response(status=status, headers=headers)
    return _paced(request, status, headers, body)


def _paced(request: web.Request, status: int, headers, body: bytes):
    try:
        rate = int(request.query.get("rate", "0"))
        stall_at = int(request.query.get("stall_at", "-1"))
    except ValueError:
        return web.json_response({"error": "rate and stall_at are byte counts"}, status=400)
    key = request.path_qs
    if stall_at >= 0 and key not in _stalled:
        _stalled.add(key)
    else:
        stall_at = -1
    if rate <= 0 and stall_at < 0:
        return web.Response(status=status, headers=headers, body=body)

    async def send() -> web.StreamResponse:
        response = web.StreamResponse(status=status, headers=headers)
        response.content_length = len(body)
        await response.prepare(request)
        end = len(body) if stall_at < 0 else min(stall_at, len(body))
        chunk = 1024
        for at in range(0, end, chunk):
            await response.write(body[at:min(at + chunk, end)])
            if rate > 0:
                await wire.wait(request, chunk / rate)
        if stall_at >= 0:
            await wire.hang(request)
        return response

    return send()


async def _answer(request: web.Request, path) -> web.StreamResponse:
    result = _serve(request, path)
    return await result if asyncio.iscoroutine(result) else result


@route(ANY, ANY, "/__media/hls/{name}")
async def hls_file(request: web.Request) -> web.StreamResponse:
    return await _answer(request, _file("hls", request["params"]["name"]))


@route(ANY, ANY, "/__media/{name}")
async def media_file(request: web.Request) -> web.StreamResponse:
    return await _answer(request, _file("", request["params"]["name"]))


@route(ANY, ANY, "/{key}/media/{name}")
async def keyed_media_file(request: web.Request) -> web.StreamResponse:
    return await _answer(request, _file("", request["params"]["name"]))
