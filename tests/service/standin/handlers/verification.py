"""The account security verification: the captcha page and the unlock call.

The captcha page hands out a one-time token (in a real deployment the user earns it by
solving the captcha); the unlock call accepts a token once, with the scene, client type and
device id the client must send."""
import re

from aiohttp import web

from standin import hosts
from standin.handlers import captcha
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
    # The same page answers the passport's captcha: its ticket serves both.
    token = captcha.issue()
    _issued.add(token)
    return captcha.page(token, with_frame=request.query.get("frame") == "1")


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
