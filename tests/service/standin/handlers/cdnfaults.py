"""Generated resources of the CDN host with Range, expiry, cookie check, pacing and scripted
faults, for the download engine's transfer tests.

Test controls (CDN host cdn.zarncdn.example, JSON bodies):
    POST /__test/cdn/resource {"name", "size", "pace"?: bytes per second per request}
        registers a resource and answers {"path": "/gen/<name>", "cookie": [name, value],
        "sha1"}. Its bytes are those of a drive file whose id is derived from the name.
    POST /__test/cdn/faults {"name", "faults": [fault, ...]} queues faults for the resource;
        each request takes the first fault left (a fault with "times" answers that many
        requests, default 1; "from": only requests whose range starts at or after it;
        "reaching": only requests whose range holds that byte, however the client cut its ranges).
    GET  /__test/cdn/log[?until=T]  [{"name", "range", "status", "sent"}] one entry per
        request of a resource: the Range asked (empty without one), the status answered and
        the body bytes written before the answer ended; with "until", those written up to T
        on the machine's monotonic clock (Python's time.monotonic in any process).
    POST /__test/cdn/release {"name"}: the resource's held answers ("hold" below) go on.
    POST /__test/cdn/tlsreset  {"port"}: a listener on 127.0.0.1 that resets every connection
        after its first bytes (a reset in the TLS handshake).

Faults ("delay": seconds before answering, for any kind): {"kind": "status", "status": N,
"body"?, "headers"?: {name: value}}; "whole" (200 with the whole file to a ranged
request); "badrange" (206 whose Content-Range names another range); "longlength" (a
Content-Length 100 bytes longer than the body, then the connection closes); "short" (the asked
range's Content-Range with a body, and Content-Length, 100 bytes shorter); "drop" with
"after": N (N body bytes, then a reset); "cut" with "after": N (N body bytes of the announced
length, then an orderly close: a truncated answer); "stall" with "after": N (N body bytes,
then nothing until the client leaves); "hold" with "after": N (N body bytes, then nothing until
the test releases the resource, then the rest); "changed" (the asked bytes with their first byte altered:
a body that does not match the file's digest).

GET /gen/<name>[?t=<expiry>]: the bytes (Range bytes=a-b and bytes=a-), only with the
resource's cookie (403 otherwise) and before the expiry "t" in Unix seconds when given (403
after it).
"""
import asyncio
import bisect
import hashlib
import json
import secrets
import socket
import struct
import time
from typing import Dict, List, Optional

from aiohttp import web

from standin import accounts, wire
from standin.handlers import downcontent, downloadurl
from standin.registry import on_reset, route

CDN = downloadurl.CDN
CHUNK = 65536

_resources: Dict[str, dict] = {}
_faults: Dict[str, List[dict]] = {}
_log: List[dict] = []
_reset_server: Optional[asyncio.AbstractServer] = None
# Per resource: set once the test releases its held answers.
_released: Dict[str, asyncio.Event] = {}


@on_reset
def _reset(settings):
    _resources.clear()
    _faults.clear()
    _log.clear()
    _released.clear()


def _file_id(name: str) -> int:
    return int(hashlib.md5(("gen:" + name).encode()).hexdigest()[:12], 16)


@route(CDN, "POST", "/__test/cdn/resource")
async def register(request: web.Request) -> web.StreamResponse:
    payload = json.loads(await request.text())
    name = payload["name"]
    size = int(payload["size"])
    cookie = ["gen_" + secrets.token_hex(4), secrets.token_hex(8)]
    _resources[name] = {"size": size, "cookie": cookie, "pace": payload.get("pace")}
    await downcontent.sha1_ready([(_file_id(name), size)])
    return web.json_response({"path": f"/gen/{name}", "cookie": cookie,
                              "sha1": downcontent.sha1(_file_id(name), size)})


@route(CDN, "POST", "/__test/cdn/faults")
async def faults(request: web.Request) -> web.StreamResponse:
    payload = json.loads(await request.text())
    queue = _faults.setdefault(payload["name"], [])
    for fault in payload["faults"]:
        queue.append(dict(fault, times=int(fault.get("times", 1))))
    return web.json_response({"queued": len(queue)})


@route(CDN, "POST", "/__test/cdn/release")
async def release(request: web.Request) -> web.StreamResponse:
    payload = json.loads(await request.text())
    _released.setdefault(payload["name"], asyncio.Event()).set()
    return web.json_response({})


async def _held(request: web.Request, name: str) -> None:
    """Waits, sending nothing, until the resource is released; ends if the client leaves."""
    released = _released.setdefault(name, asyncio.Event())
    while not released.is_set():
        if wire.client_gone(request):
            raise wire.ClientGone()
        try:
            await asyncio.wait_for(released.wait(), timeout=wire.POLL_INTERVAL)
        except asyncio.TimeoutError:
            pass


@route(CDN, "GET", "/__test/cdn/log")
async def log(request: web.Request) -> web.StreamResponse:
    until = request.query.get("until")

    def shown(entry: dict) -> dict:
        out = {key: value for key, value in entry.items() if not key.startswith("_")}
        if until is not None:
            written = entry["_written"]
            at = bisect.bisect_right(written, (float(until), float("inf")))
            out["sent"] = written[at - 1][1] if at else 0
        return out

    return web.json_response([shown(entry) for entry in _log])


async def _reset_connection(reader: asyncio.StreamReader, writer: asyncio.StreamWriter) -> None:
    try:
        await asyncio.wait_for(reader.read(1), timeout=2)
    except (asyncio.TimeoutError, ConnectionError):
        pass
    sock = writer.get_extra_info("socket")
    if sock is not None:
        try:
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        except OSError:
            pass
    writer.transport.abort()


@route(CDN, "POST", "/__test/cdn/tlsreset")
async def tls_reset(request: web.Request) -> web.StreamResponse:
    global _reset_server
    if _reset_server is None:
        _reset_server = await asyncio.start_server(_reset_connection, "127.0.0.1", 0)
    return web.json_response({"port": _reset_server.sockets[0].getsockname()[1]})


def _take_fault(name: str, start: int, end: int) -> Optional[dict]:
    """The first fault left that this request's range [start, end) takes."""
    for fault in _faults.get(name, []):
        if fault["times"] > 0 and start >= int(fault.get("from", 0)) and end > int(fault.get("reaching", -1)):
            fault["times"] -= 1
            return fault
    return None


@route(CDN, "GET", "/gen/{name}")
async def generated(request: web.Request) -> web.StreamResponse:
    name = request["params"]["name"]
    # "_written": (monotonic time, bytes written by then) after each piece.
    entry = {"name": name, "range": request.headers.get("Range", ""), "status": 0, "sent": 0, "_written": []}
    _log.append(entry)
    resource = _resources.get(name)
    if resource is None:
        entry["status"] = 404
        return web.Response(status=404)
    size = resource["size"]
    cookie_name, cookie_value = resource["cookie"]
    expiry = request.query.get("t")
    if accounts.request_cookies(request).get(cookie_name) != cookie_value or (
            expiry is not None and time.time() > int(expiry)):
        entry["status"] = 403
        return web.Response(status=403, text="Forbidden")
    ranged = "Range" in request.headers
    start, end = 0, size
    if ranged:
        wanted = downloadurl._range(request.headers["Range"], size)
        if wanted is None:
            entry["status"] = 416
            return web.Response(status=416, headers={"Content-Range": f"bytes */{size}"})
        start, end = wanted
    fault = _take_fault(name, start, end)
    kind = fault["kind"] if fault else None
    if fault and fault.get("delay"):
        await wire.wait(request, float(fault["delay"]))
    if kind == "status":
        entry["status"] = int(fault["status"])
        return web.Response(status=entry["status"], text=fault.get("body", ""),
                            headers={str(k): str(v) for k, v in fault.get("headers", {}).items()})
    status = 206 if ranged and kind != "whole" else 200
    if kind == "whole":
        start, end = 0, size
    response = web.StreamResponse(status=status)
    response.content_type = "application/octet-stream"
    response.content_length = end - start + (100 if kind == "longlength" else 0) - (100 if kind == "short" else 0)
    response.headers["Accept-Ranges"] = "bytes"
    if status == 206:
        shown = (start + 1, end) if kind == "badrange" else (start, end - 1)
        response.headers["Content-Range"] = f"bytes {shown[0]}-{shown[1]}/{size}"
    entry["status"] = status
    await response.prepare(request)
    limit = end - start
    if kind == "short":
        limit = max(0, limit - 100)
    if kind in ("drop", "stall", "cut"):
        limit = min(limit, int(fault.get("after", 0)))
    pace = resource.get("pace")
    sent = 0
    hold_after = int(fault.get("after", 0)) if kind == "hold" else None
    for piece in downcontent.chunks(_file_id(name), start, start + limit, CHUNK):
        if wire.client_gone(request):
            raise wire.ClientGone()
        if hold_after is not None and sent >= hold_after:
            await _held(request, name)
            hold_after = None
        if kind == "changed" and sent == 0 and piece:
            piece = bytes([piece[0] ^ 0xFF]) + piece[1:]
        await response.write(piece)
        sent += len(piece)
        entry["sent"] = sent
        entry["_written"].append((time.monotonic(), sent))
        if pace:
            await wire.wait(request, len(piece) / float(pace))
    if kind == "drop":
        wire.drop(request)
    if kind == "stall":
        await wire.hang(request)
    if kind in ("longlength", "cut"):
        request.transport.close()
        raise wire.ClientGone()
    await response.write_eof()
    return response
