"""The location page of a file on the main site, which the client opens in its document window.

- "GET /?ct=preview&ac=location&pickcode=P&ico=EXT[&sha1=H][&from=fileEdit]": for the signed-in
  account (by the session cookies), a page titled by the file with the pick code P, naming the
  file, its folder and the query values as the page received them (ids "name", "folder",
  "ico", "sha1", "from"). Without a session the page says "未登录"; an unknown pick code
  answers 404.
"""
import html

from aiohttp import web

from standin import accounts, hosts
from standin.handlers import files
from standin.registry import route


def _page(title: str, body: str, status: int = 200) -> web.Response:
    text = (f"<!doctype html><html><head><meta charset=\"utf-8\"><title>{html.escape(title)}</title></head>"
            f"<body>{body}</body></html>")
    return web.Response(text=text, status=status, content_type="text/html", charset="utf-8")


def _line(element_id: str, value: str) -> str:
    return f"<p id=\"{element_id}\">{html.escape(value)}</p>"


@route(hosts.MAIN_SITE, "GET", "/")
async def location_page(request: web.Request) -> web.StreamResponse:
    query = request.query
    if query.get("ct") != "preview" or query.get("ac") != "location":
        return web.Response(status=404, text="not found")
    user = accounts.current_user(request)
    if user is None:
        return _page("未登录", _line("who", "未登录"))
    drive = files._drive(user.user_id)
    node = files._by_pick_code(drive, query.get("pickcode", ""))
    if node is None or node.is_folder:
        return _page("文件不存在", _line("name", "文件不存在"), status=404)
    parent = drive.nodes.get(node.parent)
    body = "".join([
        _line("name", node.name),
        _line("folder", parent.name if parent is not None else "根目录"),
        _line("ico", query.get("ico", "")),
        _line("sha1", query.get("sha1", "")),
        _line("from", query.get("from", "")),
    ])
    return _page(node.name, body)
