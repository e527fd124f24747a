"""The listings behind a folder download: "files/downfolders" (every folder below a top
folder) and "files/downfiles" (every file below it), both paged with "page" (from 1) and
"per_page", both addressed by the top folder's pick code.

A folder's pick code is made as a file's is ("pc" and the last eight digits of its id). The
answers mix the service's habits: ids as text or numbers, sizes as numbers or digit strings,
and the file hash under "sha", "sha1" or "file_sha1" by turns. The hash is the SHA-1 of the
bytes the download addresses serve (standin.handlers.downcontent).
"""
from typing import List, Optional, Tuple

from aiohttp import web

from standin import hosts
from standin.handlers import downcontent, files
from standin.registry import route

_HASH_KEYS = ("sha", "sha1", "file_sha1")


def folder_by_pick_code(drive: "files.Drive", pick_code: str) -> Optional["files.Node"]:
    return next((n for n in drive.nodes.values()
                 if n.is_folder and files._pick_code_of(n.id) == pick_code), None)


def _paging(request: web.Request) -> Optional[Tuple[int, int]]:
    try:
        page = int(request.query.get("page", "1"))
        per_page = int(request.query.get("per_page", "1000"))
    except ValueError:
        return None
    if page < 1 or per_page < 1:
        return None
    return page, per_page


async def _page(request: web.Request, drive: "files.Drive", want_folders: bool, entry) -> web.Response:
    top = folder_by_pick_code(drive, request.query.get("pickcode", ""))
    if top is None:
        return web.json_response({"state": False, "errno": 50003, "msg": "目录不存在或已删除"})
    paging = _paging(request)
    if paging is None:
        return web.json_response({"state": False, "errno": 990001, "error": "参数错误"})
    page, per_page = paging
    nodes: List["files.Node"] = [n for n in files._descendants(drive, top.id, True) if n.is_folder == want_folders]
    start = (page - 1) * per_page
    chosen = nodes[start:start + per_page]
    if not want_folders:
        await downcontent.sha1_ready((n.id, n.size) for n in chosen)
    return web.json_response({
        "state": True,
        "data": {
            "root": {"fid": str(top.id), "fn": top.name},
            "list": [entry(n) for n in chosen],
            "has_next_page": start + per_page < len(nodes),
        },
    })


def _folder_entry(node: "files.Node") -> dict:
    return {"fid": str(node.id) if node.id % 2 == 0 else node.id, "fn": node.name, "pid": node.parent}


def _file_entry(node: "files.Node") -> dict:
    return {
        "fid": str(node.id),
        "pid": str(node.parent),
        "pc": node.pick_code,
        "fn": node.name,
        "fs": str(node.size) if node.id % 2 else node.size,
        _HASH_KEYS[node.id % 3]: downcontent.sha1(node.id, node.size),
    }


@route(hosts.WEBAPI, "GET", "/files/downfolders")
@files._signed_in()
async def down_folders(request: web.Request, drive: "files.Drive") -> web.StreamResponse:
    return await _page(request, drive, True, _folder_entry)


@route(hosts.WEBAPI, "GET", "/files/downfiles")
@files._signed_in()
async def down_files(request: web.Request, drive: "files.Drive") -> web.StreamResponse:
    return await _page(request, drive, False, _file_entry)
