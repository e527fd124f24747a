"""Avatar pictures of the main site, and an HTML error page in place of a missing one.

  GET /avatars/<name>.png on the main site: a 64 x 64 PNG, a disc whose colour follows the name.
  GET /avatars/missing.png: status 404 with an HTML page (what a broken avatar address gives).
"""
import struct
import zlib

from aiohttp import web

from standin import hosts
from standin.registry import route

SIZE = 64


def _png(colour) -> bytes:
    rows = bytearray()
    centre = (SIZE - 1) / 2
    for y in range(SIZE):
        rows.append(0)
        for x in range(SIZE):
            inside = (x - centre) ** 2 + (y - centre) ** 2 <= (SIZE / 2) ** 2
            head = (x - centre) ** 2 + (y - SIZE * 0.4) ** 2 <= (SIZE * 0.17) ** 2
            body = (x - centre) ** 2 + (y - SIZE * 0.95) ** 2 <= (SIZE * 0.36) ** 2
            pixel = (255, 255, 255) if head or body else colour
            rows += bytes(list(pixel) + [255 if inside else 0])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


@route(hosts.MAIN_SITE, "GET", "/avatars/{name}")
async def avatar(request: web.Request) -> web.StreamResponse:
    name = request["params"]["name"]
    if name == "missing.png" or not name.endswith(".png"):
        return web.Response(status=404, content_type="text/html",
                            text="<!DOCTYPE html><html><body><h1>404 Not Found</h1></body></html>")
    digest = zlib.crc32(name.encode())
    colour = (0x30 + digest % 0x90, 0x60 + (digest >> 8) % 0x80, 0xA0 + (digest >> 16) % 0x50)
    return web.Response(body=_png(colour), content_type="image/png")
