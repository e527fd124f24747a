"""The passport's check whether a session still holds the login on this device.

The answer is a bare object, not the usual envelope: {"state": 0} while the login holds,
{"state": 1, "code": C, "message": M} when it does not. Code 990001 means the request carried
no session at all (nothing was taken over).

Test control (passport host, JSON body):
  POST /__test/session/take_over {"user_id"}   the user's sessions are taken over elsewhere
"""
from aiohttp import web

from standin import accounts, hosts
from standin.handlers import passport
from standin.registry import on_reset, route

CODE_NO_SESSION = 990001
CODE_TAKEN_OVER = 40101038
TAKEN_OVER_MESSAGE = "您的账号已在其他设备登录，如非本人操作，请及时修改密码"

_taken_over = set()


@on_reset
def _reset(settings):
    _taken_over.clear()


@passport.passport_route("GET", "check/sso")
async def check_sso(request: web.Request) -> web.StreamResponse:
    if not request.query.get("device_id"):
        return web.json_response({"state": 1, "code": passport.CODE_BAD_PARAMS, "message": "参数错误"})
    user = accounts.current_user(request)
    if user is None:
        return web.json_response({"state": 1, "code": CODE_NO_SESSION, "message": "未登录"})
    if user.user_id in _taken_over:
        return web.json_response({"state": 1, "code": CODE_TAKEN_OVER, "message": TAKEN_OVER_MESSAGE})
    return web.json_response({"state": 0, "code": 0, "message": ""})


@route(hosts.PASSPORT, "POST", "/__test/session/take_over")
async def take_over(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    user_id = int(payload.get("user_id", accounts.DEMO_USER_ID))
    _taken_over.add(user_id)
    return web.json_response({"user_id": user_id})
