"""Third-party login on the passport host: the providers' authorisation page, the login with
the provider's one-time code, the SMS-confirmed binding of a mobile number and the rebind of a
third-party account that is bound elsewhere already.

The authorisation page stands in for the provider: it authorises at once and sends the browser
to the client's callback, quorvel://third-party-auth?provider=P&code=C (auth_code for Alipay), by
a redirect or by script (standin.handlers.loginpages chooses).
Each visit makes a new third-party identity unless a test chose one.

Test controls (passport host, JSON bodies):
  POST /__test/thirdparty/next {"identity": I}            the identity of the next page visit
  POST /__test/thirdparty/bind {"provider", "identity", "user_id"}   binds an identity
"""
import secrets
from typing import Dict, Optional, Tuple

from aiohttp import web

from standin import accounts, hosts
from standin.handlers import loginpages, passport
from standin.registry import on_reset, route

PROVIDERS = {"wechat": "code", "qq": "code", "alipay": "auth_code"}
PATHS = {"login/authWechat": "wechat", "login/authQQ": "qq", "login/authAlipay": "alipay"}

CODE_BAD_AUTH_CODE = 40101050
CODE_NEEDS_BIND = 40101020
CODE_ALREADY_BOUND = 40101059
CODE_REBIND_DECLINED = 40101061
CODE_NOTHING_TO_REBIND = 40101062

# one-time code -> (provider, identity)
_codes: Dict[str, Tuple[str, str]] = {}
# (provider, identity) -> user id
_bindings: Dict[Tuple[str, str], int] = {}
_next_identity: Dict[str, Optional[str]] = {"identity": None}
# The rebind the last login asked about: (provider, identity, user id).
_pending_rebind: Dict[str, Tuple[str, str, int]] = {}


@on_reset
def _reset(settings):
    _codes.clear()
    _bindings.clear()
    _next_identity["identity"] = None
    _pending_rebind.clear()


def _bound_identity(provider: str, user_id: int) -> Optional[str]:
    for (p, identity), uid in _bindings.items():
        if p == provider and uid == user_id:
            return identity
    return None


@route(hosts.PASSPORT, "GET", "/third_party_login/{provider}")
async def authorize_page(request: web.Request) -> web.StreamResponse:
    provider = request["params"]["provider"]
    if provider not in PROVIDERS or request.query.get("service") != "desktop":
        return web.Response(status=404, text="unknown provider")
    identity = _next_identity["identity"] or f"{provider}-{secrets.token_hex(6)}"
    _next_identity["identity"] = None
    code = secrets.token_hex(10)
    _codes[code] = (provider, identity)
    return loginpages.callback_answer(provider, PROVIDERS[provider], code)


@passport.login_form()
async def _login(request: web.Request, form, provider: str) -> web.StreamResponse:
    found = _codes.get(form.get(PROVIDERS[provider], ""))
    if found is None or found[0] != provider:
        return passport.fail(CODE_BAD_AUTH_CODE, "授权已失效，请重新授权")
    identity = found[1]
    mobile = form.get("mobile")
    if mobile is not None or form.get("sms_code") is not None:
        if not form.get("country") or not passport.take_sms_code(
                "bind_" + provider, form.get("sms_code", ""), mobile=mobile):
            return passport.fail(passport.CODE_BAD_SMS_CODE, "验证码错误")
        account = accounts.find_account(mobile or "")
        if account is None:
            account = accounts.add_account(accounts.Account(
                passport.new_user_id(), mobile, mobile, "", "用户" + mobile[-4:], country=form["country"]))
        other = _bound_identity(provider, account.user_id)
        if other is not None and other != identity:
            _pending_rebind["rebind"] = (provider, identity, account.user_id)
            return passport.fail(CODE_ALREADY_BOUND, "该手机号已绑定其他第三方账号，是否换绑")
        _bindings[(provider, identity)] = account.user_id
    user_id = _bindings.get((provider, identity))
    if user_id is None:
        return passport.fail(CODE_NEEDS_BIND, "请绑定手机号")
    account = accounts.account(user_id)
    if account.extra.get("two_step"):
        return passport.two_step_answer(account)
    return passport.sign_in(account)


def _login_handler(provider: str):
    async def handler(request: web.Request) -> web.StreamResponse:
        return await _login(request, provider)
    return handler


for _path, _provider in PATHS.items():
    passport.passport_route("POST", _path)(_login_handler(_provider))


@passport.passport_route("POST", "open/rebind")
async def rebind(request: web.Request) -> web.StreamResponse:
    form = await request.post()
    pending = _pending_rebind.pop("rebind", None)
    if pending is None:
        return passport.fail(CODE_NOTHING_TO_REBIND, "没有需要换绑的账号")
    provider, identity, user_id = pending
    if form.get("rebind") == "0":
        # Signs the number's account in; its binding stays with the other third-party account.
        return passport.sign_in(accounts.account(user_id))
    if form.get("rebind") != "1":
        return passport.fail(CODE_REBIND_DECLINED, "已取消换绑")
    old = _bound_identity(provider, user_id)
    if old is not None:
        del _bindings[(provider, old)]
    _bindings[(provider, identity)] = user_id
    return passport.sign_in(accounts.account(user_id))


@route(hosts.PASSPORT, "POST", "/__test/thirdparty/next")
async def next_identity(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    _next_identity["identity"] = payload.get("identity")
    return web.json_response({"identity": _next_identity["identity"]})


@route(hosts.PASSPORT, "POST", "/__test/thirdparty/bind")
async def bind(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    _bindings[(payload["provider"], payload["identity"])] = int(payload["user_id"])
    return web.json_response({"bound": True})
