"""The account security verification: the captcha page and the unlock call.

The captcha page hands out a one-time token (in a real deployment the user earns it by
solving the captcha); the unlock call accepts a token once, with the scene, client type and
device id the client must send."""
import html
import re
import secrets

from aiohttp import web

from standin import hosts
from standin.registry import on_reset, route

_issued = set()
_unlocks = []

DEVICE_ID = re.compile(r"^[0-9a-f]{32}$")


@on_reset
def _reset(settings):
    _issued.clear()
    _unlocks.clear()


@route(hosts.CAPTCHA, "GET", "/")
async def captcha_page(request: web.Request) -> web.StreamResponse:
    if request.query.get("ac") != "ali_captcha" or not request.query.get("client"):
        return web.Response(status=400, text="unknown captcha request")
    token = "cv-" + secrets.token_hex(12)
    _issued.add(token)
    page = (
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>安全验证</title></head><body>"
        "<p>请完成安全验证</p>"
        f"<form><input type=\"hidden\" id=\"verify\" value=\"{html.escape(token)}\">"
        "<button type=\"submit\">验证</button></form></body></html>"
    )
    return web.Response(text=page, content_type="text/html")


@route(hosts.WEBAPI, "POST", "/user/ali_captcha")
async def unlock(request: web.Request) -> web.StreamResponse:
    form = await request.post()
    verify = form.get("verify", "")
    ok = (
        verify in _issued
        and form.get("scene") == "login"
        and form.get("ctype") == "web"
        and DEVICE_ID.match(form.get("device_id", "") or "") is not None
    )
    _unlocks.append({"verify": verify, "ok": ok})
    if not ok:
        return web.json_response({"state": False, "code": 911001, "message": "验证未通过"})
    _issued.discard(verify)
    return web.json_response({"state": True, "code": 0, "message": "", "data": []})
