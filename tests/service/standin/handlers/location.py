"""The location page of a file on the main site, which the client opens in its document window.

- "GET /?ct=preview&ac=location&pickcode=P&ico=EXT[&sha1=H][&from=fileEdit]": for the signed-in
  account (by the session cookies), a page titled by the file with the pick code P, naming the
  file, its folder and the query values as the page received them (ids "name", "folder",
  "ico", "sha1", "from"). Without a session the page says "未登录"; an unknown pick code
  answers 404. Below them, the editor's controls in each shape the client's click hook knows:
  a link with a download attribute, an aria-label, a "Share" title, a "下载" text, labels five
  and six elements above the clicked one, a text of seven characters, a same-origin frame, a
  link opening a new window and a link to an office file sent as an attachment. The page counts
  the clicks that reach it in `window.pageClicks`.
- "GET /?ct=preview&ac=frame": the frame's page, a button titled "下载" (id "in-frame").
- "GET /?ct=preview&ac=attachment": a small office file sent as an attachment.
Any other "GET /" is the site's own page (webpages.site_page).
"""
import html

from aiohttp import web

from standin import accounts, hosts
from standin.handlers import files, webpages
from standin.registry import route


def _page(title: str, body: str, status: int = 200) -> web.Response:
    text = (f"<!doctype html><html><head><meta charset=\"utf-8\"><title>{html.escape(title)}</title></head>"
            f"<body>{body}</body></html>")
    return web.Response(text=text, status=status, content_type="text/html", charset="utf-8")


def _line(element_id: str, value: str) -> str:
    return f"<p id=\"{element_id}\">{html.escape(value)}</p>"


_CONTROLS = (
    "<div id=\"controls\">"
    "<a id=\"dl-attr\" href=\"/?ct=preview&amp;ac=attachment\" download>文件</a>"
    "<a id=\"aria\" href=\"#aria\" aria-label=\"下载文档\"><span id=\"aria-inner\">v</span></a>"
    "<button id=\"share-title\" title=\"SHARE\"><i id=\"share-icon\">s</i></button>"
    "<span id=\"text-dl\">下载</span>"
    "<div aria-label=\"分享\"><div><div><div><div><span id=\"up5\">a</span></div></div></div></div></div>"
    "<div aria-label=\"分享\"><div><div><div><div><div><span id=\"up6\">b</span></div></div></div></div></div></div>"
    "<button id=\"seven\">下载这个文件吧</button>"
    "<iframe id=\"frame\" src=\"/?ct=preview&amp;ac=frame\"></iframe>"
    "<a id=\"popup\" href=\"/?ct=preview&amp;ac=frame\" target=\"_blank\">在新窗口中打开</a>"
    "<a id=\"attachment\" href=\"/?ct=preview&amp;ac=attachment\">打开附件中的文档</a>"
    "</div>"
    "<script>window.pageClicks = 0;"
    " document.addEventListener('click', function () { window.pageClicks += 1; });</script>"
)


@route(hosts.MAIN_SITE, "GET", "/")
async def location_page(request: web.Request) -> web.StreamResponse:
    query = request.query
    if query.get("ct") == "preview" and query.get("ac") == "frame":
        return _page("frame", "<button id=\"in-frame\" title=\"下载\">v</button>")
    if query.get("ct") == "preview" and query.get("ac") == "attachment":
        return web.Response(body=b"PK\x03\x04 office", content_type=(
            "application/vnd.openxmlformats-officedocument.wordprocessingml.document"),
            headers={"Content-Disposition": "attachment; filename=\"doc.docx\""})
    if query.get("ct") != "preview":
        # The site's own pages (the security key's settings, the home page).
        return webpages.site_page(request)
    if query.get("ac") != "location":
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
        _CONTROLS,
    ])
    return _page(node.name, body)
