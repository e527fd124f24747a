"""A test helper of the drive: fills a folder of the signed-in account with generated child
folders in one call, so that tests reach folders too large to list whole (more than 1,000
child folders) without a thousand creations.

POST /__test/add_folders on the web-API host, form fields "pid" (the parent folder's id),
"count" (how many, at most MAX_COUNT) and "pattern" (the names; "{n}" counts from 1, and a
pattern without it makes folders of one name, which the service itself never allows); with
"kind" "file" it makes empty files of those names instead (a folder of many images). Answers
{"state": true, "ids": [...]} with the new ids as text, in order.
"""
import hashlib
import os

from aiohttp import web

from standin import accounts, hosts
from standin.handlers import downcontent, files
from standin.registry import route

MAX_COUNT = 10000


@route(hosts.WEBAPI, "POST", "/__test/add_folders")
@files._signed_in()
async def add_folders(request: web.Request, drive: files.Drive) -> web.StreamResponse:
    form = await files._form(request)
    try:
        pid = int(form.get("pid", "0"))
        count = int(form.get("count", "0"))
    except ValueError:
        return files._fail(990001, "参数错误")
    pattern = form.get("pattern", "folder{n}")
    as_folders = form.get("kind", "folder") != "file"
    if not 0 < count <= MAX_COUNT or not pattern or (pid != 0 and pid not in drive.nodes):
        return files._fail(990001, "参数错误")
    ids = []
    now = files._now()
    for n in range(1, count + 1):
        node = files.Node(id=drive.new_id(), parent=pid, name=pattern.replace("{n}", str(n)), is_folder=as_folders,
                          ptime=now, utime=now)
        drive.nodes[node.id] = node
        ids.append(str(node.id))
    files._touch(drive, pid)
    return web.json_response({"state": True, "ids": ids})


@route(hosts.WEBAPI, "POST", "/__test/add_files")
async def add_files(request: web.Request) -> web.StreamResponse:
    """Files of the given names in a folder of an account's drive (the demo account's unless
    "user_id" says otherwise), for end-to-end tests that sign in through the program: JSON
    "pid" and "names"; answers their ids as text, in order. With "path", a file on this machine,
    each serves that file's bytes as an uploaded file does (read from disk as it is asked for,
    never whole) and has its size and SHA-1."""
    body = await request.json()
    drive = files._drive(int(body.get("user_id", accounts.DEMO_USER_ID)))
    pid = int(body.get("pid", 0))
    if pid != 0 and pid not in drive.nodes:
        return files._fail(990001, "参数错误")
    path = body.get("path")
    if path is not None and not os.path.isfile(path):
        return files._fail(990001, "参数错误")
    sha1 = _sha1_of_file(path) if path is not None else None
    ids = []
    now = files._now()
    for name in body.get("names", []):
        node_id = drive.new_id()
        size = os.path.getsize(path) if path is not None else int(body.get("size", 3145728))
        node = files.Node(id=node_id, parent=pid, name=name, is_folder=False, size=size, ptime=now, utime=now,
                          sha=sha1 or files._sha_of(node_id), pick_code=files._pick_code_of(node_id))
        drive.nodes[node.id] = node
        if path is not None:
            downcontent.serve_upload(node.id, path, sha1)
        ids.append(str(node.id))
    files._touch(drive, pid)
    return web.json_response({"state": True, "ids": ids})


def _sha1_of_file(path: str) -> str:
    digest = hashlib.sha1()
    with open(path, "rb") as source:
        for block in iter(lambda: source.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest().upper()
