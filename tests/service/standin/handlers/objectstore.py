"""The object storage the drive keeps file contents in, at <bucket>.<endpoint> below
hosts.STORAGE_DOMAIN: signed single PUT with the storage callback, the multipart
initiate, part, list, complete and abort (DELETE with the upload id) requests, and HEAD of a stored object (its size and ETag:
the content's MD5 for a single PUT, the MD5 of its parts' MD5s and their count for a multipart
object, as the storage gives them). Every request is checked for its Date (at most
15 minutes off), its credentials (issued by the upload host's gettoken, not revoked, not
expired, with their security token) and its signature; refusals are the storage's XML
errors. Bodies of PUTs stream to disk. On success the callback creates the drive file of the
initialisation that handed out the object, once the stored object's SHA-1 matches it.

Test controls (upload host):
  GET  /__test/oss/uploads                       multipart uploads in progress with their parts
  POST /__test/oss/seed {"bucket", "object", "parts": N}   an upload holding N small parts
  GET  /__test/oss/objects                       stored objects: bucket, object, size, sha1, etag
  POST /__test/oss/faults {"op", "part", "times", "status", "code", "message", "headers", "json", "hold",
                          "hold_after", "drop_after", "stall_after", "callback_fails"}
       the next matching request ("put" (a single PUT), "initiate", "list", "part" (of that
       number, or any), "complete", "abort") is refused with the XML error (when "code" is given,
       with the "headers" such as Retry-After) or answered with "json"; "hold" holds it
       before its body is read, "hold_after" holds the answer of a stored part or of a
       completion that made its file (seconds; a client that goes away, or a release, ends
       the hold); "drop_after" resets the connection and "stall_after" stops reading it until
       the client goes, once that many body bytes are read; "callback_fails" (a single PUT, a
       completion) stores the object and has the drive service refuse its callback, so that no
       drive file is made: the storage keeps the object and answers as it does when its
       callback fails, 203 with the error "CallbackFailed"
  POST /__test/oss/release                       ends every hold now (a single PUT's "answer_delay" too)
"""
import asyncio
import base64
import calendar
import concurrent.futures
import hashlib
import hmac
import os
import secrets
import time
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass, field
from email.utils import parsedate_tz
from typing import Dict, List, Optional, Tuple
from urllib.parse import unquote
from xml.sax.saxutils import escape

from aiohttp import web

from standin import hosts, wire
from standin.handlers import upload
from standin.registry import on_reset, route

STORAGE_HOSTS = "*." + hosts.STORAGE_DOMAIN
MAX_CLOCK_SKEW = 900
MAX_LIST_PARTS = 1000
CHUNK = 1 << 20
# Query keys that belong to the signed resource (sorted by name when signed).
SUB_RESOURCES = {"uploads", "uploadId", "partNumber", "sequential", "x-oss-enable-sha1", "acl", "append",
                 "position", "tagging"}


@dataclass
class Part:
    etag: str
    size: int
    path: str


@dataclass
class MultipartUpload:
    bucket: str
    object: str
    parts: Dict[int, Part] = field(default_factory=dict)
    # The SHA-1 of parts 1 to `hashed` in order, kept while they arrive in order (a sequential
    # upload), so that the completion need not read them again for it; None once a part came
    # out of order or again.
    running: Optional["hashlib._Hash"] = field(default_factory=hashlib.sha1)
    hashed: int = 0


_uploads: Dict[str, MultipartUpload] = {}
# (bucket, object) -> (size, sha1, path, etag)
_objects: Dict[Tuple[str, str], Tuple[int, str, str, str]] = {}
# Scripted refusals and holds of multipart requests, oldest first.
_faults: List[dict] = []
# Raised by each release: holds begun before it end.
_releases = [0]
# The threads that write received bodies and digest them (_stream_to_file).
_WORKERS = concurrent.futures.ThreadPoolExecutor(max_workers=4, thread_name_prefix="objectstore")


@on_reset
def _reset(settings):
    _uploads.clear()
    _objects.clear()
    _faults.clear()


async def _hold(request: web.Request, seconds: float) -> None:
    """Waits the seconds, or until a release; raises ClientGone when the client goes."""
    released = _releases[0]
    deadline = asyncio.get_running_loop().time() + seconds
    while _releases[0] == released and asyncio.get_running_loop().time() < deadline:
        await wire.wait(request, min(wire.POLL_INTERVAL, max(0.0, deadline - asyncio.get_running_loop().time())))


def _take_fault(op: str, part: Optional[int] = None) -> Optional[dict]:
    for fault in _faults:
        if fault["op"] == op and fault.get("part") in (None, part):
            fault["times"] = fault.get("times", 1) - 1
            if fault["times"] <= 0:
                _faults.remove(fault)
            return fault
    return None


async def _apply_fault(request: web.Request, fault: Optional[dict]) -> Optional[web.Response]:
    """Holds the request as the fault says; its answer when the fault replaces it."""
    if fault is None:
        return None
    if fault.get("hold"):
        await _hold(request, float(fault["hold"]))
    if "drop_after" in fault:
        await _read_body(request, int(fault["drop_after"]))
        wire.drop(request)
    if "stall_after" in fault:
        await _read_body(request, int(fault["stall_after"]))
        await wire.hang(request)
    if "code" in fault:
        raise StorageError(int(fault.get("status", 403)), fault["code"], fault.get("message", fault["code"]),
                           fault.get("headers"))
    if "json" in fault:
        await _drain(request)
        return web.json_response(fault["json"])
    return None


async def _read_body(request: web.Request, count: int) -> None:
    """Reads up to `count` bytes of the request's body (fewer when it ends first)."""
    read = 0
    try:
        while read < count:
            chunk = await request.content.read(min(65536, count - read))
            if not chunk:
                return
            read += len(chunk)
    except Exception as exc:
        raise wire.ClientGone() from exc


class StorageError(Exception):
    def __init__(self, status: int, code: str, message: str, headers: Optional[dict] = None) -> None:
        super().__init__(code)
        self.status, self.code, self.message = status, code, message
        self.headers = {str(k): str(v) for k, v in (headers or {}).items()}


def _error_response(request: web.Request, error: StorageError) -> web.Response:
    body = ('<?xml version="1.0" encoding="UTF-8"?>\n<Error>\n'
            f"  <Code>{error.code}</Code>\n  <Message>{escape(error.message)}</Message>\n"
            f"  <RequestId>{secrets.token_hex(12).upper()}</RequestId>\n"
            f"  <HostId>{escape(request.host.split(':')[0])}</HostId>\n</Error>\n")
    return web.Response(status=error.status, body=body.encode(), content_type="application/xml",
                        headers=error.headers)


def _xml(body: str) -> web.Response:
    return web.Response(body=('<?xml version="1.0" encoding="UTF-8"?>\n' + body).encode(),
                        content_type="application/xml")


def _query_pairs(request: web.Request) -> List[Tuple[str, str]]:
    _path, _, query = request.message.path.partition("?")
    pairs = []
    for item in query.split("&"):
        if item:
            name, eq, value = item.partition("=")
            pairs.append((unquote(name), unquote(value) if eq else None))
    return pairs


def _string_to_sign(request: web.Request, bucket: str, key: str) -> str:
    oss_headers = sorted((name.lower(), value) for name, value in request.headers.items()
                         if name.lower().startswith("x-oss-"))
    canonical = "".join(f"{name}:{value}\n" for name, value in oss_headers)
    subs = sorted((n, v) for n, v in _query_pairs(request) if n in SUB_RESOURCES)
    resource = f"/{bucket}/{key}"
    if subs:
        resource += "?" + "&".join(n if v is None else f"{n}={v}" for n, v in subs)
    return (f"{request.method}\n{request.headers.get('Content-MD5', '')}\n{request.headers.get('Content-Type', '')}\n"
            f"{request.headers.get('Date', '')}\n{canonical}{resource}")


def _authenticate(request: web.Request, bucket: str, key: str) -> upload.Credentials:
    if bucket != upload.BUCKET:
        raise StorageError(404, "NoSuchBucket", "The specified bucket does not exist.")
    parsed = parsedate_tz(request.headers.get("Date", ""))
    if parsed is None:
        raise StorageError(403, "AccessDenied", "OSS authentication requires a valid Date.")
    if abs(calendar.timegm(parsed[:9]) - (parsed[9] or 0) - time.time()) > MAX_CLOCK_SKEW:
        raise StorageError(403, "RequestTimeTooSkewed",
                           "The difference between the request time and the current time is too large.")
    scheme, _, value = request.headers.get("Authorization", "").partition(" ")
    key_id, _, signature = value.partition(":")
    if scheme != "OSS" or not key_id:
        raise StorageError(403, "AccessDenied", "You have no right to access this object.")
    credentials = upload.state.credentials.get(key_id)
    if credentials is None or credentials.revoked:
        raise StorageError(403, "InvalidAccessKeyId", "The OSS Access Key Id you provided does not exist in our records.")
    if request.headers.get("x-oss-security-token") != credentials.token:
        raise StorageError(403, "InvalidSecurityToken", "The security token you provided is invalid.")
    if credentials.expires <= time.time():
        raise StorageError(403, "SecurityTokenExpired", "The security token you provided has expired.")
    expected = base64.b64encode(hmac.new(credentials.secret.encode(), _string_to_sign(request, bucket, key).encode(),
                                         hashlib.sha1).digest()).decode()
    if not hmac.compare_digest(expected, signature):
        raise StorageError(403, "SignatureDoesNotMatch",
                           "The request signature we calculated does not match the signature you provided. "
                           "Check your key and signing method.")
    return credentials


async def _stream_to_file(request: web.Request, path: str, want_md5: bool, sha1=None) -> Tuple[int, str, str]:
    """Writes the request body to the file; (size, SHA-1 upper case, MD5 upper case or "").
    With `sha1` given, the body goes into that digest (and the SHA-1 answered is its own).
    The body is gathered in batches of CHUNK bytes; while the event loop receives the next
    batch, worker threads write the last one and feed it to the digests (which let go of the
    interpreter lock), so that a fast client is not held to the pace of one thread."""
    sha1 = hashlib.sha1() if sha1 is None else sha1
    md5 = hashlib.md5() if want_md5 else None
    size = 0
    in_flight: List[concurrent.futures.Future] = []
    try:
        with open(path, "wb") as f:
            def write(data: bytes) -> None:
                f.write(data)
                sha1.update(data)

            async def hand_over(chunks: List[bytes]) -> None:
                data = chunks[0] if len(chunks) == 1 else b"".join(chunks)
                # One batch at a time per digest, so each sees the body in order.
                for future in in_flight:
                    await asyncio.wrap_future(future)
                in_flight[:] = [_WORKERS.submit(write, data)]
                if md5:
                    in_flight.append(_WORKERS.submit(md5.update, data))

            try:
                batch: List[bytes] = []
                batched = 0
                while True:
                    chunk = await request.content.readany()
                    if not chunk:
                        break
                    batch.append(chunk)
                    batched += len(chunk)
                    size += len(chunk)
                    if batched >= CHUNK:
                        await hand_over(batch)
                        batch, batched = [], 0
                if batch:
                    await hand_over(batch)
                for future in in_flight:
                    await asyncio.wrap_future(future)
            finally:
                # The file closes (and may be removed) only once no worker uses it.
                concurrent.futures.wait(in_flight)
    except Exception as exc:
        os.unlink(path)
        raise wire.ClientGone() from exc
    if request.content_length is not None and size != request.content_length:
        os.unlink(path)
        raise wire.ClientGone()
    return size, sha1.hexdigest().upper(), md5.hexdigest().upper() if md5 else ""


async def _drain(request: web.Request) -> None:
    try:
        while await request.content.readany():
            pass
    except Exception as exc:
        raise wire.ClientGone() from exc


def _multipart_etag(etags: List[str]) -> str:
    """The ETag of an object made from parts of these ETags: the MD5 of their MD5s, a dash and
    their count."""
    digest = hashlib.md5(b"".join(bytes.fromhex(etag.strip('"')) for etag in etags)).hexdigest().upper()
    return f'"{digest}-{len(etags)}"'


def _callback_failed(request: web.Request) -> web.Response:
    """The storage's answer when its callback to the drive service failed: the object stays."""
    body = ('<?xml version="1.0" encoding="UTF-8"?>\n<Error>\n  <Code>CallbackFailed</Code>\n'
            "  <Message>Error status : 502.</Message>\n"
            f"  <RequestId>{secrets.token_hex(12).upper()}</RequestId>\n"
            f"  <HostId>{escape(request.host.split(':')[0])}</HostId>\n</Error>\n")
    return web.Response(status=203, body=body.encode(), content_type="application/xml")


def _callback_answer(request: web.Request, bucket: str, key: str, size: int, sha1: str, path: str,
                     etag: str, callback_fails: bool = False) -> web.Response:
    """Stores the object and plays the storage callback: the drive service's answer (none when
    the fault says the service refused it, and the initialisation waits for its content still)."""
    _objects[(bucket, key)] = (size, sha1, path, etag)
    if callback_fails:
        return _callback_failed(request)
    pending = upload.state.pending.get((bucket, key))
    callback = base64.b64decode(request.headers.get("x-oss-callback", "")).decode("utf-8", "replace")
    callback_var = base64.b64decode(request.headers.get("x-oss-callback-var", "")).decode("utf-8", "replace")
    if pending is None or callback != pending.callback or callback_var != pending.callback_var:
        return web.json_response({"state": False, "code": 50001, "message": "上传回调参数无效"})
    if sha1 != pending.sha1 or size != pending.size:
        return web.json_response({"state": False, "code": 50002, "message": "文件校验失败"})
    del upload.state.pending[(bucket, key)]
    upload.store_content(sha1, path)
    node = upload.create_file(pending.user_id, pending.parent, pending.name, size, sha1, pending.file_id,
                              share_id=pending.share_id)
    return web.json_response({"state": True, "code": 0, "message": "",
                              "data": {"file_id": str(node.id), "file_name": node.name, "file_size": size,
                                       "pick_code": node.pick_code, "sha1": sha1}})


def _addressed(request: web.Request) -> Tuple[str, str, Dict[str, Optional[str]]]:
    """The bucket (the host's first label), the object key and the query of a request."""
    bucket = request.host.split(":")[0].lower().partition(".")[0]
    return bucket, request["params"]["key"], dict(_query_pairs(request))


def _upload(upload_id: Optional[str], bucket: str, key: str) -> MultipartUpload:
    found = _uploads.get(upload_id or "")
    if found is None or found.bucket != bucket or found.object != key:
        raise StorageError(404, "NoSuchUpload", "The specified upload does not exist. The upload ID may be invalid, "
                                                "or the upload may have been aborted or completed.")
    return found


@route(STORAGE_HOSTS, "PUT", "/{key:path}", stream=True)
async def put(request: web.Request) -> web.StreamResponse:
    bucket, key, query = _addressed(request)
    try:
        _authenticate(request, bucket, key)
        put_fault = None
        if "partNumber" not in query:
            put_fault = _take_fault("put")
            await _apply_fault(request, put_fault)
        if "partNumber" in query:
            found = _upload(query.get("uploadId"), bucket, key)
            number = int(query["partNumber"] or "0")
            if not 1 <= number <= 10000:
                raise StorageError(400, "InvalidArgument", "Part number must be an integer between 1 and 10000.")
            fault = _take_fault("part", number)
            await _apply_fault(request, fault)
            path = upload.new_path("part")
            in_order = found.running is not None and number == found.hashed + 1 and number not in found.parts
            running = found.running.copy() if in_order else hashlib.sha1()
            size, _sha1, md5 = await _stream_to_file(request, path, want_md5=True, sha1=running)
            if _uploads.get(query.get("uploadId")) is not found:
                # Aborted or completed while the part came in: the part is dropped.
                os.unlink(path)
                _upload(query.get("uploadId"), bucket, key)
            etag = f'"{md5}"'
            old = found.parts.get(number)
            if old:
                os.unlink(old.path)
            if in_order:
                found.running, found.hashed = running, number
            elif number <= found.hashed or old:
                found.running = None
            found.parts[number] = Part(etag, size, path)
            if fault and fault.get("hold_after"):
                await _hold(request, float(fault["hold_after"]))
            return web.Response(status=200, headers={"ETag": etag})
    except StorageError as error:
        await _drain(request)
        return _error_response(request, error)
    path = upload.new_path("object")
    size, sha1, md5 = await _stream_to_file(request, path, want_md5=True)
    answer = _callback_answer(request, bucket, key, size, sha1, path, f'"{md5}"',
                              bool(put_fault and put_fault.get("callback_fails")))
    # The stored object's answer held back: a client may be gone before it comes.
    if upload.state.settings["answer_delay"]:
        await _hold(request, float(upload.state.settings["answer_delay"]))
    return answer


@route(STORAGE_HOSTS, "POST", "/{key:path}")
async def post(request: web.Request) -> web.StreamResponse:
    bucket, key, query = _addressed(request)
    try:
        _authenticate(request, bucket, key)
        if "uploads" in query:
            await _apply_fault(request, _take_fault("initiate"))
            upload_id = secrets.token_hex(16).upper()
            _uploads[upload_id] = MultipartUpload(bucket, key)
            return _xml(f"<InitiateMultipartUploadResult>\n  <Bucket>{escape(bucket)}</Bucket>\n"
                        f"  <Key>{escape(key)}</Key>\n  <UploadId>{upload_id}</UploadId>\n"
                        "</InitiateMultipartUploadResult>\n")
        fault = _take_fault("complete")
        faulted = await _apply_fault(request, fault)
        if faulted is not None:
            return faulted
        found = _upload(query.get("uploadId"), bucket, key)
        try:
            listed = [(int(p.findtext("PartNumber", "")), p.findtext("ETag", ""))
                      for p in ElementTree.fromstring(await request.read()).iter("Part")]
        except (ElementTree.ParseError, ValueError):
            raise StorageError(400, "MalformedXML", "The XML you provided was not well-formed.")
        numbers = [n for n, _ in listed]
        if not listed or numbers != sorted(numbers) or len(set(numbers)) != len(numbers):
            raise StorageError(400, "InvalidPartOrder", "The list of parts was not in ascending order.")
        for number, etag in listed:
            part = found.parts.get(number)
            if part is None or part.etag != etag:
                raise StorageError(400, "InvalidPart", "One or more of the specified parts could not be found "
                                                       "or the specified entity tag might not have matched.")
    except StorageError as error:
        return _error_response(request, error)
    path = upload.new_path("object")
    size = 0
    if found.running is not None and numbers == list(range(1, found.hashed + 1)):
        # Parts that arrived in order: joined in the kernel, their SHA-1 already known.
        sha1 = found.running
        with open(path, "wb") as out:
            for number in numbers:
                with open(found.parts[number].path, "rb") as part_file:
                    while os.copy_file_range(part_file.fileno(), out.fileno(), 1 << 30):
                        pass
                size += found.parts[number].size
    else:
        sha1 = hashlib.sha1()
        with open(path, "wb") as out:
            for number, _etag in listed:
                with open(found.parts[number].path, "rb") as part_file:
                    while True:
                        chunk = part_file.read(CHUNK)
                        if not chunk:
                            break
                        out.write(chunk)
                        sha1.update(chunk)
                        size += len(chunk)
    for part in found.parts.values():
        os.unlink(part.path)
    del _uploads[query["uploadId"]]
    answer = _callback_answer(request, bucket, key, size, sha1.hexdigest().upper(), path,
                              _multipart_etag([etag for _number, etag in listed]),
                              bool(fault and fault.get("callback_fails")))
    if fault and fault.get("hold_after"):
        await _hold(request, float(fault["hold_after"]))
    return answer


@route(STORAGE_HOSTS, "GET", "/{key:path}")
async def list_parts(request: web.Request) -> web.StreamResponse:
    bucket, key, query = _addressed(request)
    try:
        _authenticate(request, bucket, key)
        await _apply_fault(request, _take_fault("list"))
        found = _upload(query.get("uploadId"), bucket, key)
        max_parts = min(int(query.get("max-parts") or MAX_LIST_PARTS), MAX_LIST_PARTS)
        marker = int(query.get("part-number-marker") or 0)
    except ValueError:
        return _error_response(request, StorageError(400, "InvalidArgument", "Bad listing argument."))
    except StorageError as error:
        return _error_response(request, error)
    numbers = sorted(n for n in found.parts if n > marker)
    page = numbers[:max_parts]
    truncated = len(numbers) > len(page)
    parts = "".join(f"  <Part>\n    <PartNumber>{n}</PartNumber>\n    <LastModified>2024-01-01T00:00:00.000Z"
                    f"</LastModified>\n    <ETag>{escape(found.parts[n].etag, {chr(34): '&quot;'})}</ETag>\n"
                    f"    <Size>{found.parts[n].size}</Size>\n  </Part>\n" for n in page)
    return _xml(f"<ListPartsResult>\n  <Bucket>{escape(bucket)}</Bucket>\n  <Key>{escape(key)}</Key>\n"
                f"  <UploadId>{query['uploadId']}</UploadId>\n  <PartNumberMarker>{marker}</PartNumberMarker>\n"
                f"  <NextPartNumberMarker>{page[-1] if page else marker}</NextPartNumberMarker>\n"
                f"  <MaxParts>{max_parts}</MaxParts>\n  <IsTruncated>{'true' if truncated else 'false'}</IsTruncated>\n"
                f"{parts}</ListPartsResult>\n")


@route(STORAGE_HOSTS, "DELETE", "/{key:path}")
async def abort_upload(request: web.Request) -> web.StreamResponse:
    """Ends a multipart upload: its parts are dropped, and the storage no longer knows it."""
    bucket, key, query = _addressed(request)
    try:
        _authenticate(request, bucket, key)
        await _apply_fault(request, _take_fault("abort"))
        _upload(query.get("uploadId"), bucket, key)
    except StorageError as error:
        return _error_response(request, error)
    for part in _uploads.pop(query["uploadId"]).parts.values():
        try:
            os.remove(part.path)
        except OSError:
            pass
    return web.Response(status=204)


@route(STORAGE_HOSTS, "HEAD", "/{key:path}")
async def head_object(request: web.Request) -> web.StreamResponse:
    bucket, key, _query = _addressed(request)
    try:
        _authenticate(request, bucket, key)
        stored = _objects.get((bucket, key))
        if stored is None:
            raise StorageError(404, "NoSuchKey", "The specified key does not exist.")
    except StorageError as error:
        # A HEAD answer carries no body: the storage's code goes in a header.
        return web.Response(status=error.status, headers={"x-oss-ec": error.code})
    size, _sha1, _path, etag = stored
    # Content-Length is the object's, though no body follows.
    return web.Response(status=200, headers={"ETag": etag, "Content-Length": str(size),
                                             "Content-Type": "application/octet-stream",
                                             "x-oss-object-type": "Multipart" if "-" in etag else "Normal"})


# ---- test controls


@route(hosts.UPLOAD, "GET", "/__test/oss/uploads")
async def uploads_control(request: web.Request) -> web.StreamResponse:
    return web.json_response([{"upload_id": upload_id, "bucket": u.bucket, "object": u.object,
                               "parts": [{"number": n, "etag": p.etag, "size": p.size} for n, p in sorted(u.parts.items())]}
                              for upload_id, u in _uploads.items()])


@route(hosts.UPLOAD, "POST", "/__test/oss/seed")
async def seed_control(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    upload_id = secrets.token_hex(16).upper()
    seeded = MultipartUpload(payload["bucket"], payload["object"])
    for n in range(1, int(payload["parts"]) + 1):
        body = f"part {n}\n".encode()
        path = upload.new_path("part")
        with open(path, "wb") as f:
            f.write(body)
        seeded.parts[n] = Part(f'"{hashlib.md5(body).hexdigest().upper()}"', len(body), path)
    _uploads[upload_id] = seeded
    return web.json_response({"upload_id": upload_id})


@route(hosts.UPLOAD, "POST", "/__test/oss/faults")
async def faults_control(request: web.Request) -> web.StreamResponse:
    fault = await request.json()
    if fault.get("op") not in ("put", "initiate", "list", "part", "complete", "abort"):
        return web.json_response({"error": "op must be put, initiate, list, part, complete or abort"}, status=400)
    _faults.append(fault)
    return web.json_response({"queued": len(_faults)})


@route(hosts.UPLOAD, "POST", "/__test/oss/release")
async def release_control(request: web.Request) -> web.StreamResponse:
    _releases[0] += 1
    return web.json_response({"released": True})


@route(hosts.UPLOAD, "GET", "/__test/oss/objects")
async def objects_control(request: web.Request) -> web.StreamResponse:
    return web.json_response([{"bucket": b, "object": o, "size": size, "sha1": sha1, "etag": etag}
                              for (b, o), (size, sha1, _path, etag) in _objects.items()])
