"""Web pages of the service that the client shows in its in-app web window (or hands to the
browser): every page the client builds an address of answers a page of its own, never the
service's "not found". Each greets the signed-in account (by the session cookies) or says that no
one is signed in, under a heading that names the page.

Main site:
- "GET /life/help" and "GET /life/help/contact": the help centre and its contact page.
- "GET /community/<id>": the help centre's community of that id (the purchase centre's help,
  "支付遇到问题").
- "GET /zarnzarn/<article>.html": a help article (T416290: the cloud download's quota).
- "GET /version/<version>": what a version brings (the version check's "go_url").
- "GET /" with "nav=safe&open=superpwd&mode=my_set": the security key's settings ("忘记安全密钥？");
  without a query, the site's home page (location.py answers the document queries of "/").
Shop (vip host):
- "GET /agreement.html", "/space_card_agreement.html", "/autorenewagreement.html": the
  membership's, the space's and the renewal's agreements.
- "GET /?ct=tpl&ac=tpl&tpl=<page>": the shop's page of that template (the cart; shop.py's "/"
  hands it here).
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


def _service_page(request: web.Request, title: str, body: str = "") -> web.Response:
    """A page of the service: its heading, the visitor and what it says."""
    return _page(title, "<main style=\"padding: 24px 48px\"><h1>" + html.escape(title) + "</h1>" + _greeting(request)
                 + body + "</main>")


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


_ARTICLES = {"T416290": "云下载配额说明"}


@route(hosts.MAIN_SITE, "GET", "/community/{community}")
async def help_community(request: web.Request) -> web.Response:
    community = request["params"]["community"]
    return _service_page(request, "Quorvel帮助中心",
                         f"<p id=\"community\">社区 {html.escape(community)}：支付、会员与账号的常见问题。</p>")


@route(hosts.MAIN_SITE, "GET", "/zarnzarn/{article}")
async def help_article(request: web.Request) -> web.Response:
    name = request["params"]["article"]
    key = name[:-len(".html")] if name.endswith(".html") else name
    return _service_page(request, _ARTICLES.get(key, "帮助文章"), f"<p id=\"article\">{html.escape(key)}</p>")


@route(hosts.MAIN_SITE, "GET", "/version/{version}")
async def version_page(request: web.Request) -> web.Response:
    version = request["params"]["version"]
    return _service_page(request, "版本介绍", f"<p id=\"version\">Quorvel {html.escape(version)}</p>")


def site_page(request: web.Request) -> web.Response:
    """The main site's "/" for a visitor's browser: the security key's settings, or the home page."""
    query = request.query
    if query.get("nav") == "safe" and query.get("open") == "superpwd":
        return _service_page(request, "安全密钥设置", "<p>安全密钥用于账户余额支付与敏感操作的验证。</p>")
    return _service_page(request, "Zarn", "<p>欢迎访问Zarn。</p>")


_SHOP_AGREEMENTS = {
    "/agreement.html": "QuorvelVIP会员服务协议",
    "/space_card_agreement.html": "Zarn空间服务协议",
    "/autorenewagreement.html": "自动续费服务协议",
}


def _shop_agreement(path: str, title: str):
    @route(hosts.VIP, "GET", path)
    async def agreement(request: web.Request) -> web.Response:
        return _service_page(request, title, "<p>本协议是你与服务提供方之间关于购买与使用会员服务的约定。</p>")
    return agreement


for _path, _title in _SHOP_AGREEMENTS.items():
    _shop_agreement(_path, _title)


def shop_page(request: web.Request) -> web.Response:
    """The shop's "GET /?ct=tpl&ac=tpl&tpl=<page>" (shop.py's root hands it here)."""
    template = request.query.get("tpl", "")
    if template.startswith("h5_wallet_exchange"):
        return _service_page(request, "购物车", "<p id=\"cart\">购物车里还没有商品。</p>")
    return _service_page(request, "Quorvel会员中心")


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
