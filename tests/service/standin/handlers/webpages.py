"""Web pages of the main site that the client shows in its in-app web window.

- "GET /life/help" and "GET /life/help/contact": the help centre and its contact page; they
  greet the signed-in account (by the session cookies) or say that no one is signed in.
- Test pages (any host, "/__test/web/..."):
  - "opener": a page whose script `openPopup(width, height)` opens "popup" by window.open,
    with those sizes as window features (none when left out).
  - "popup?title=T": a page titled T; its script `retitle(t)` changes the title and
    `closeSelf()` closes the window by script.
  - "files?multiple=1&folder=1": a file input filling the page (several files, or a folder,
    when asked); once files are chosen the page's title lists their names, "|"-separated, and
    a cancelled choice titles it "cancelled".
  - "scheme?to=URL": a page whose script `go()` navigates to URL (any scheme).
"""
import html
import json

from aiohttp import web

from standin import accounts, hosts
from standin.registry import route

_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>{title}</title>
<style>html, body {{ margin: 0; height: 100%; font-family: sans-serif; }}</style>
</head><body>{body}<script>{script}</script></body></html>"""


def _page(title: str, body: str = "", script: str = "") -> web.Response:
    return web.Response(text=_PAGE.format(title=html.escape(title), body=body, script=script),
                        content_type="text/html", charset="utf-8")


def _greeting(request: web.Request) -> str:
    user = accounts.current_user(request)
    if user is None:
        return "<p id=\"who\">未登录</p>"
    return f"<p id=\"who\">用户 {user.user_id}</p>"


@route(hosts.MAIN_SITE, "GET", "/life/help")
async def help_centre(request: web.Request) -> web.Response:
    return _page("帮助中心", "<h1>帮助中心</h1>" + _greeting(request))


@route(hosts.MAIN_SITE, "GET", "/life/help/contact")
async def help_contact(request: web.Request) -> web.Response:
    return _page("联系我们", "<h1>联系我们</h1>" + _greeting(request))


@route("*", "GET", "/__test/web/opener")
async def opener(request: web.Request) -> web.Response:
    script = """
function openPopup(width, height) {
  var features = width ? 'width=' + width + ',height=' + height : '';
  return window.open('/__test/web/popup?title=' + encodeURIComponent('弹出页面'), 'popup', features) !== null;
}"""
    return _page("打开弹窗", "<p>opener</p>", script)


@route("*", "GET", "/__test/web/popup")
async def popup(request: web.Request) -> web.Response:
    script = """
function retitle(t) { document.title = t; return true; }
function closeSelf() { window.close(); return true; }"""
    return _page(request.query.get("title", ""), "<p>popup</p>", script)


@route("*", "GET", "/__test/web/files")
async def files(request: web.Request) -> web.Response:
    attributes = ""
    if request.query.get("multiple") == "1":
        attributes += " multiple"
    if request.query.get("folder") == "1":
        attributes += " webkitdirectory"
    body = f"<input id=\"f\" type=\"file\"{attributes} style=\"width:100%;height:100%;display:block\">"
    script = """
var input = document.getElementById('f');
input.addEventListener('change', function () {
  document.title = Array.prototype.map.call(input.files, function (f) { return f.name; }).join('|');
});
input.addEventListener('cancel', function () { document.title = 'cancelled'; });"""
    return _page("files", body, script)


@route("*", "GET", "/__test/web/scheme")
async def scheme(request: web.Request) -> web.Response:
    target = request.query.get("to", "about:blank")
    script = "function go() { location.href = %s; return true; }" % _js_string(target)
    return _page("scheme", "<p>scheme</p>", script)


def _js_string(text: str) -> str:
    return json.dumps(text).replace("<", "\\u003c")
