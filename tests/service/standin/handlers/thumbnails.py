"""Cover thumbnails on the thumbnail host, with the failure answers a cover address can give.

  GET /cover/<name>.png    a 48 x 48 PNG whose colour follows the name (any query accepted)
  GET /cover/<name>.jpg    a JPEG cover (tests/fixtures/thumbnails/cover.jpg)
  GET /anim/<name>.gif     a two-frame animated GIF (tests/fixtures/thumbnails/animated.gif)
  GET /page/<name>         status 200 with an HTML page
  GET /missing/<name>      status 404 with an HTML page
  GET /moved/<name>        302 to /err/<name>, which answers a PNG (only its path says "failed")
  GET /downgrade/<name>    302 to a cover over plain http on a host outside the service's domains
                           (the client refuses it; on the service's own domains it would ask
                           over https instead)

Test control (thumbnail host, JSON):
  POST /__test/thumbs/hold {"hold": true|false}   keeps /cover/ answers back (false sends them)
"""
import asyncio
import os
import struct
import zlib

from aiohttp import web

from standin.registry import on_reset, route

THUMB = "thumb.zarnimg.example"
# Not one of the service's domains: redirects there keep their scheme.
ELSEWHERE = "img.elsewhere.example"
SIZE = 48
_FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "fixtures", "thumbnails")


def _png(colour) -> bytes:
    row = b"\x00" + bytes(colour) * SIZE
    rows = row * SIZE

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def _colour(name: str):
    digest = zlib.crc32(name.encode())
    return (0x40 + digest % 0xA0, 0x40 + (digest >> 8) % 0xA0, 0x40 + (digest >> 16) % 0xA0)


# Set while covers answer; cleared while they are held.
_released = asyncio.Event()
_released.set()


@on_reset
def _reset(settings) -> None:
    _released.set()


@route(THUMB, "POST", "/__test/thumbs/hold")
async def hold(request: web.Request) -> web.StreamResponse:
    body = await request.json()
    if body.get("hold"):
        _released.clear()
    else:
        _released.set()
    return web.json_response({"ok": True})


def _fixture(name: str) -> bytes:
    with open(os.path.join(_FIXTURES, name), "rb") as source:
        return source.read()


@route(THUMB, "GET", "/cover/{name}")
@route(ELSEWHERE, "GET", "/cover/{name}")
async def cover(request: web.Request) -> web.StreamResponse:
    name = request["params"]["name"]
    await _released.wait()
    if name.endswith(".jpg"):
        return web.Response(body=_fixture("cover.jpg"), content_type="image/jpeg")
    return web.Response(body=_png(_colour(name)), content_type="image/png")


@route(THUMB, "GET", "/anim/{name}")
async def animated(request: web.Request) -> web.StreamResponse:
    return web.Response(body=_fixture("animated.gif"), content_type="image/gif")


@route(THUMB, "GET", "/page/{name}")
async def page(request: web.Request) -> web.StreamResponse:
    return web.Response(status=200, content_type="text/html", text="<!DOCTYPE html><html><body>cover</body></html>")


@route(THUMB, "GET", "/missing/{name}")
async def missing(request: web.Request) -> web.StreamResponse:
    return web.Response(status=404, content_type="text/html",
                        text="<!DOCTYPE html><html><body><h1>404 Not Found</h1></body></html>")


@route(THUMB, "GET", "/moved/{name}")
async def moved(request: web.Request) -> web.StreamResponse:
    return web.Response(status=302, headers={"Location": f"/err/{request['params']['name']}"})


@route(THUMB, "GET", "/err/{name}")
async def failed(request: web.Request) -> web.StreamResponse:
    return web.Response(body=_png((0xEF, 0x53, 0x50)), content_type="image/png")


@route(THUMB, "GET", "/downgrade/{name}")
async def downgrade(request: web.Request) -> web.StreamResponse:
    return web.Response(status=302,
                        headers={"Location": f"http://{ELSEWHERE}/cover/{request['params']['name']}"})
