"""The drive's pictures for the image calls: what "files/image" hands out is served, in real
size variants, and "photo/photoexif" reads a photo's own EXIF, its GPS position as its location.

A file the photo control added has the bytes of a file of tests/fixtures/photos (its size and
SHA-1 are theirs, and the download calls serve them too), an uploaded one its uploaded bytes;
any other picture of the drive is
drawn here, one plain colour per file id, 640 x 480. HEIC pictures and the stills of live
photos (".livp": a ZIP of a HEIC still and a video) are read with libheif's heif-convert.

  GET https://thumb.zarnimg.example/<pick code>_<size>   a JPEG whose longer side is at most
                                                         <size> (the picture's own when smaller)
  GET https://cdn.zarncdn.example/origin/<pick code>     the original: the file itself, for a
                                                         live photo its still
  GET https://cdn.zarncdn.example/source/<pick code>     the stored file (a live photo's archive)

None of these asks for a session, as the service's image hosts do not.

Test control (web-API host):
  POST /__test/photos/add   {"pid", "name" ("{n}" counts from 1), "fixture" (a file of
                            tests/fixtures/photos) or "data" (the file's bytes in base64),
                            "count" (default 1), "user_id" (the demo account when left out)}:
                            the new files, {"ids": [...], "pick_codes": [...], "size": bytes each}

Size variants are made once per picture and size, as the service keeps them ready.
"""
import base64
import binascii
import functools
import hashlib
import io
import os
import subprocess
import tempfile
import zipfile
from typing import Dict, Optional, Tuple

from aiohttp import web
from PIL import ExifTags, Image, ImageOps

from standin import accounts, hosts
from standin.handlers import downcontent, files
from standin.registry import on_reset, route

THUMB = "thumb.zarnimg.example"
CDN = "cdn.zarncdn.example"
FIXTURES = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "fixtures", "photos"))
DRAWN_SIZE = (640, 480)
MAX_ADDED = 500

# file id -> fixture name, or the key of bytes given in "data"
_fixture_of: Dict[int, str] = {}
# "data:<sha1>" -> bytes given to the photo control
_given: Dict[str, bytes] = {}


@on_reset
def _reset(settings):
    _fixture_of.clear()
    _given.clear()
    _variant.cache_clear()


@functools.lru_cache(maxsize=32)
def _fixture_bytes(name: str) -> bytes:
    path = os.path.normpath(os.path.join(FIXTURES, name))
    if not path.startswith(FIXTURES + os.sep):
        raise ValueError(f"fixture outside tests/fixtures/photos: {name}")
    with open(path, "rb") as source:
        return source.read()


@functools.lru_cache(maxsize=64)
def _drawn(file_id: int) -> bytes:
    digest = hashlib.sha1(str(file_id).encode()).digest()
    picture = Image.new("RGB", DRAWN_SIZE, (0x40 + digest[0] % 0xA0, 0x40 + digest[1] % 0xA0, 0x40 + digest[2] % 0xA0))
    out = io.BytesIO()
    picture.save(out, "JPEG", quality=80)
    return out.getvalue()


def _node_by_pick_code(pick_code: str) -> Optional[files.Node]:
    for drive in files._drives.values():
        node = files._by_pick_code(drive, pick_code)
        if node is not None:
            return node
    return None


def _is_live(node: files.Node) -> bool:
    return files._ext(node.name).lower() == "livp"


def _source_bytes(name: str) -> bytes:
    if name.startswith("upload:"):
        with open(name[len("upload:"):], "rb") as stored:
            return stored.read()
    return _given[name] if name in _given else _fixture_bytes(name)


def _source_name(node: files.Node) -> str:
    """What names the picture's bytes: a fixture, given bytes, an uploaded file; "" for a drawn
    one."""
    uploaded = None if node.id in _fixture_of else downcontent.uploaded_path(node.id)
    return "upload:" + uploaded if uploaded else _fixture_of.get(node.id, "")


def stored_bytes(node: files.Node) -> bytes:
    name = _source_name(node)
    return _source_bytes(name) if name else _drawn(node.id)


@functools.lru_cache(maxsize=32)
def _heif_to_png(data: bytes) -> bytes:
    with tempfile.TemporaryDirectory() as folder:
        source, target = os.path.join(folder, "in.heic"), os.path.join(folder, "out.png")
        with open(source, "wb") as out:
            out.write(data)
        subprocess.run(["heif-convert", source, target], check=True, capture_output=True)
        with open(target, "rb") as result:
            return result.read()


def _still(data: bytes, live: bool) -> bytes:
    if live:
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            still = next(n for n in archive.namelist() if n.lower().endswith((".heic", ".jpg", ".jpeg")))
            return archive.read(still)
    return data


def original_bytes(node: files.Node) -> bytes:
    """The picture itself: the file, or a live photo's still."""
    return _still(stored_bytes(node), _is_live(node))


def _open_picture(data: bytes) -> Image.Image:
    if data[4:12] in (b"ftypheic", b"ftypmif1", b"ftypheix"):
        data = _heif_to_png(data)
    picture = Image.open(io.BytesIO(data))
    picture.load()
    return picture


def _picture(node: files.Node) -> Image.Image:
    return _open_picture(original_bytes(node))


@functools.lru_cache(maxsize=256)
def _variant(source: Tuple[str, int], live: bool, size: int) -> bytes:
    """A JPEG of the picture whose longer side is at most `size`; `source` names its bytes (a
    fixture or given bytes, else a drawn file's id)."""
    name, file_id = source
    data = _source_bytes(name) if name else _drawn(file_id)
    # The service's size variants stand upright (the orientation tag applied).
    picture = ImageOps.exif_transpose(_open_picture(_still(data, live))).convert("RGB")
    picture.thumbnail((size, size))
    out = io.BytesIO()
    picture.save(out, "JPEG", quality=85)
    return out.getvalue()


def _content_type(node: files.Node) -> str:
    ext = files._ext(node.name).lower()
    return {"jpg": "image/jpeg", "jpeg": "image/jpeg", "png": "image/png", "gif": "image/gif",
            "webp": "image/webp", "heic": "image/heic", "livp": "image/heic"}.get(ext, "application/octet-stream")


@route(hosts.WEBAPI, "POST", "/__test/photos/add")
async def add_photos(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    drive = files._drive(int(payload.get("user_id", accounts.DEMO_USER_ID)))
    try:
        pid = int(payload.get("pid", 0))
        count = int(payload.get("count", 1))
        if "data" in payload:
            data = base64.b64decode(str(payload["data"]), validate=True)
            fixture = "data:" + hashlib.sha1(data).hexdigest()
            _given[fixture] = data
        else:
            fixture = str(payload.get("fixture", ""))
            data = _fixture_bytes(fixture)
    except (ValueError, OSError, binascii.Error):
        return web.json_response({"error": "pid, count and a fixture of tests/fixtures/photos or data"}, status=400)
    if not 0 < count <= MAX_ADDED or (pid != 0 and pid not in drive.nodes):
        return web.json_response({"error": "count 1 to 500, an existing folder"}, status=400)
    ids, pick_codes = [], []
    for n in range(1, count + 1):
        node = files._add_file(drive, pid, str(payload.get("name", "photo{n}.jpg")).replace("{n}", str(n)), len(data))
        _fixture_of[node.id] = fixture
        downcontent.serve_bytes(node.id, data)
        node.sha = downcontent.sha1(node.id, node.size)
        ids.append(str(node.id))
        pick_codes.append(node.pick_code)
    files._touch(drive, pid)
    return web.json_response({"ids": ids, "pick_codes": pick_codes, "size": len(data)})


@route(THUMB, "GET", "/{variant}")
async def size_variant(request: web.Request) -> web.StreamResponse:
    pick_code, _, size = request["params"]["variant"].rpartition("_")
    node = _node_by_pick_code(pick_code) if size.isdigit() else None
    if node is None:
        return web.Response(status=404, text="not found")
    name = _source_name(node)
    source = (name, 0 if name else node.id)
    return web.Response(body=_variant(source, _is_live(node), int(size)), content_type="image/jpeg")


@route(CDN, "GET", "/origin/{pick_code}")
async def origin(request: web.Request) -> web.StreamResponse:
    node = _node_by_pick_code(request["params"]["pick_code"])
    if node is None:
        return web.Response(status=404, text="not found")
    return web.Response(body=original_bytes(node), content_type=_content_type(node))


@route(CDN, "GET", "/source/{pick_code}")
async def source(request: web.Request) -> web.StreamResponse:
    node = _node_by_pick_code(request["params"]["pick_code"])
    if node is None:
        return web.Response(status=404, text="not found")
    return web.Response(body=stored_bytes(node), content_type="application/zip" if _is_live(node) else _content_type(node))


def _exif_text(value) -> str:
    if isinstance(value, bytes):
        return value.decode("ascii", "replace").rstrip("\x00")
    if isinstance(value, int):
        return str(value)
    if hasattr(value, "numerator") and hasattr(value, "denominator"):
        return f"{value.numerator}/{value.denominator}"
    if isinstance(value, tuple):
        return " ".join(_exif_text(v) for v in value)
    return str(value).rstrip("\x00")


def _degrees(value, ref) -> Optional[float]:
    """An EXIF GPS coordinate (degrees, minutes, seconds) with its N/S or E/W reference."""
    try:
        degrees = float(value[0]) + float(value[1]) / 60 + float(value[2]) / 3600
    except (TypeError, ValueError, IndexError, ZeroDivisionError):
        return None
    ref = _exif_text(ref).strip().upper() if ref is not None else ""
    return -degrees if ref in ("S", "W") else degrees


def location_of(exif) -> Optional[str]:
    """The photo's GPS position as "latitude,longitude" in degrees (six decimals); None
    without one."""
    gps = exif.get_ifd(ExifTags.IFD.GPSInfo)
    if ExifTags.GPS.GPSLatitude not in gps or ExifTags.GPS.GPSLongitude not in gps:
        return None
    latitude = _degrees(gps[ExifTags.GPS.GPSLatitude], gps.get(ExifTags.GPS.GPSLatitudeRef))
    longitude = _degrees(gps[ExifTags.GPS.GPSLongitude], gps.get(ExifTags.GPS.GPSLongitudeRef))
    if latitude is None or longitude is None:
        return None
    return f"{latitude:.6f},{longitude:.6f}"


def exif_of(node: files.Node) -> Optional[Tuple[int, int, Dict[str, str], Optional[str]]]:
    """(width, height, EXIF in the service's keys, GPS location) of a photo added from a
    fixture or uploaded; none for the drawn pictures, which have no EXIF."""
    if not _source_name(node):
        return None
    picture = _picture(node)
    entries: Dict[str, str] = {}
    exif = picture.getexif()
    for tag, value in exif.items():
        if tag in ExifTags.TAGS and tag != ExifTags.Base.ExifOffset:
            entries["Image." + ExifTags.TAGS[tag]] = _exif_text(value)
    for tag, value in exif.get_ifd(ExifTags.IFD.Exif).items():
        if tag in ExifTags.TAGS and not isinstance(value, bytes):
            entries["Photo." + ExifTags.TAGS[tag]] = _exif_text(value)
    return picture.width, picture.height, entries, location_of(exif)
