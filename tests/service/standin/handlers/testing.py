"""Endpoints for the platform layer's own tests, on every host: an echo of the request, a
redirect on demand and a body of a known pattern."""
import base64

from aiohttp import web

from standin.registry import ANY, route
from standin.reqinfo import raw_headers, request_host, split_target

# /__test/bytes: byte i of the body is i % PATTERN_PERIOD. A prime period makes a lost or
# repeated block show up in a comparison.
PATTERN_PERIOD = 251
_BLOCK = bytes(i % PATTERN_PERIOD for i in range(PATTERN_PERIOD * 256))
MAX_PATTERN_BYTES = 1 << 34


def _bad_request(reason: str) -> web.Response:
    return web.json_response({"error": reason}, status=400)


@route(ANY, ANY, "/__test/echo")
async def echo(request: web.Request) -> web.StreamResponse:
    path, query = split_target(request)
    body = await request.read()
    return web.json_response({
        "method": request.method,
        "path": path,
        "query": query,
        "headers": raw_headers(request),
        "body_b64": base64.b64encode(body).decode("ascii"),
        "host": request_host(request),
    })


@route(ANY, ANY, "/__test/redirect")
async def redirect(request: web.Request) -> web.StreamResponse:
    to = request.query.get("to")
    if not to or any(c in to for c in "\r\n\0"):
        return _bad_request("give the target as ?to=URL")
    try:
        status = int(request.query.get("status", "302"))
    except ValueError:
        status = 0
    if not 300 <= status <= 399:
        return _bad_request("status must be a 3xx code")
    return web.Response(status=status, headers={"Location": to})


@route(ANY, ANY, "/__test/bytes")
async def pattern_bytes(request: web.Request) -> web.StreamResponse:
    try:
        n = int(request.query.get("n", ""))
    except ValueError:
        n = -1
    if not 0 <= n <= MAX_PATTERN_BYTES:
        return _bad_request("give the length as ?n=N")
    response = web.StreamResponse(status=200)
    response.content_type = "application/octet-stream"
    response.content_length = n
    await response.prepare(request)
    left = n
    while left > 0:
        chunk = _BLOCK[:min(left, len(_BLOCK))]
        await response.write(chunk)
        left -= len(chunk)
    return response
