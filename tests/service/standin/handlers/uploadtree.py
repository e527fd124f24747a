"""A test helper of folder uploads: the tree below a folder of an account, to set beside the
local folder that was uploaded into it.

POST /__test/upload/tree on the web-API host, JSON {"user_id": N, "cid": "C"} (cid "0" for the
root): answers {"folders": [...], "files": [{"path", "size", "sha1", "pick_code"}, ...]}, every path below
the folder with "/" between its names, sorted; "sha1" is the SHA-1 the drive records for the
file, upper case.
"""
import json

from aiohttp import web

from standin import hosts
from standin.handlers import files
from standin.registry import route


@route(hosts.WEBAPI, "POST", "/__test/upload/tree")
async def tree(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    try:
        user_id = int(payload["user_id"])
        top = int(payload.get("cid", "0"))
    except (KeyError, TypeError, ValueError):
        return web.json_response({"error": "user_id and cid are required"}, status=400)
    drive = files._drive(user_id)
    children = {}
    for node in drive.nodes.values():
        if node.id != node.parent:
            children.setdefault(node.parent, []).append(node)
    folders, found = [], []
    pending = [(top, "")]
    while pending:
        parent, prefix = pending.pop()
        for node in children.get(parent, []):
            path = prefix + node.name
            if node.is_folder:
                folders.append(path)
                pending.append((node.id, path + "/"))
            else:
                found.append({"path": path, "size": node.size, "sha1": node.sha.upper(), "pick_code": node.pick_code})
    return web.json_response({"folders": sorted(folders), "files": sorted(found, key=lambda f: f["path"])},
                             dumps=lambda v: json.dumps(v, ensure_ascii=False))
