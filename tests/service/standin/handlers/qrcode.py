"""QR-code login: the QR host's tokens and their status, the passport's sign-in with a
confirmed token, and the desktop client's side of a web login (prompt, slogin, cancel).

A status request is held while the status is the one last reported (up to 25 s), and a token
nobody confirmed expires 300 s after issue. A token's status: 0 waiting, 1 scanned, 2 confirmed, -1 expired, -2 canceled. The phone that
scans a desktop token is played by a test control; a web page's token is scanned and confirmed
by a signed-in desktop client through prompt and slogin.

Test controls (QR host, JSON bodies):
  POST /__test/qrcode/state {"uid", "status", "user_id"}   moves a token (the phone's part)
  GET  /__test/qrcode/token?uid=U                          a token's state
"""
import asyncio
import hashlib
import secrets
import time
from typing import Dict

from aiohttp import web

from standin import accounts, hosts, wire
from standin.handlers import passport
from standin.registry import on_reset, route

API_PREFIX = "/api/1.0/{client_type}/{client_version}/"

WAITING, SCANNED, CONFIRMED, EXPIRED, CANCELED = 0, 1, 2, -1, -2
STATUS_TEXT = {WAITING: "等待扫码", SCANNED: "已扫码", CONFIRMED: "已确认", EXPIRED: "二维码已过期", CANCELED: "已取消"}

# A status request that would repeat the last answer waits this long for a change.
HOLD_SECONDS = 25
HOLD_POLL = 0.05
# A token nobody confirmed expires this long after it was issued.
TOKEN_LIFETIME = 300

CODE_BAD_TOKEN = 40101017
CODE_NOT_CONFIRMED = 40101018
CODE_WEB_SESSION_GONE = 40105000

_SECRET = secrets.token_hex(16)
# uid -> {"uid", "time", "sign", "status", "user_id", "scanner", "used"}
_tokens: Dict[str, Dict[str, object]] = {}


@on_reset
def _reset(settings):
    _tokens.clear()


def _sign(uid: str, issued: int) -> str:
    return hashlib.sha1(f"{_SECRET}:{uid}:{issued}".encode()).hexdigest()


@passport.client_route(hosts.QRCODE, "GET", API_PREFIX + "token")
async def token(request: web.Request) -> web.StreamResponse:
    if not request.query.get("device_id") or not request.query.get("device_name"):
        return passport.fail(passport.CODE_BAD_PARAMS, "参数错误")
    uid = secrets.token_hex(10)
    issued = int(time.time())
    entry = {"uid": uid, "time": issued, "sign": _sign(uid, issued), "status": WAITING,
             "user_id": None, "scanner": None, "used": False, "issued_at": time.time(), "reported": None}
    _tokens[uid] = entry
    return passport.ok({"uid": uid, "time": issued, "sign": entry["sign"],
                        "qrcode": f"https://{hosts.QRCODE}/scan?uid={uid}"})


def _current_status(entry) -> int:
    """The token's status; a token nobody confirmed expires TOKEN_LIFETIME seconds after issue."""
    if entry["status"] in (WAITING, SCANNED) and time.time() - entry["issued_at"] > TOKEN_LIFETIME:
        entry["status"] = EXPIRED
    return entry["status"]


@route(hosts.QRCODE, "GET", "/get/status/")
async def status(request: web.Request) -> web.StreamResponse:
    """Answers at once with a status the client has not been told yet; otherwise holds the
    request until the status changes or HOLD_SECONDS pass, as the service does."""
    entry = _tokens.get(request.query.get("uid", ""))
    if entry is None or request.query.get("sign") != entry["sign"] or request.query.get("time") != str(entry["time"]):
        return passport.fail(CODE_BAD_TOKEN, "二维码无效")
    loop = asyncio.get_running_loop()
    deadline = loop.time() + HOLD_SECONDS
    while _current_status(entry) == entry["reported"] and loop.time() < deadline:
        await wire.wait(request, HOLD_POLL)
    entry["reported"] = _current_status(entry)
    return passport.ok({"status": entry["status"], "msg": STATUS_TEXT[entry["status"]]})


@passport.passport_route("POST", "login/qrcode")
@passport.login_form(with_version=False)
async def qrcode_login(request: web.Request, form) -> web.StreamResponse:
    entry = _tokens.get(form.get("account", ""))
    if entry is None or entry["used"]:
        return passport.fail(CODE_BAD_TOKEN, "二维码无效")
    if entry["status"] != CONFIRMED:
        return passport.fail(CODE_NOT_CONFIRMED, "请在手机上确认登录")
    account = accounts.account(entry["user_id"])
    if account is None:
        return passport.fail(CODE_BAD_TOKEN, "二维码无效")
    entry["used"] = True
    if account.extra.get("needs_bind"):
        return passport.bind_answer(account)
    return passport.sign_in(account)


# ---- web login authorised by the desktop client ----

async def _web_action(request: web.Request, action: str) -> web.StreamResponse:
    form = await request.post()
    if form.get("scanfrom") != request["params"]["client_type"]:
        return passport.fail(passport.CODE_BAD_PARAMS, "参数错误")
    user = accounts.current_user(request)
    if user is None:
        return accounts.not_logged_in()
    entry = _tokens.get(form.get("uid", ""))
    if entry is None or entry["status"] in (EXPIRED, CANCELED, CONFIRMED):
        return passport.fail(CODE_WEB_SESSION_GONE, "二维码已失效")
    if action == "prompt":
        entry["status"] = SCANNED
        entry["scanner"] = user.user_id
    elif action == "slogin":
        if entry["status"] != SCANNED or entry["scanner"] != user.user_id:
            return passport.fail(CODE_WEB_SESSION_GONE, "二维码已失效")
        entry["status"] = CONFIRMED
        entry["user_id"] = user.user_id
    else:
        entry["status"] = CANCELED
    return passport.ok({})


def _action_handler(action: str):
    async def handler(request: web.Request) -> web.StreamResponse:
        return await _web_action(request, action)
    return handler


for _action in ("prompt", "slogin", "cancel"):
    passport.client_route(hosts.QRCODE, "POST", API_PREFIX + _action)(_action_handler(_action))


# ---- test controls ----

@route(hosts.QRCODE, "POST", "/__test/qrcode/state")
async def set_state(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    entry = _tokens.get(payload.get("uid", ""))
    if entry is None or payload.get("status") not in STATUS_TEXT:
        return web.json_response({"error": "unknown uid or status"}, status=400)
    entry["status"] = payload["status"]
    if "user_id" in payload:
        entry["user_id"] = payload["user_id"]
    return web.json_response({"uid": entry["uid"], "status": entry["status"]})


@route(hosts.QRCODE, "GET", "/__test/qrcode/token")
async def token_state(request: web.Request) -> web.StreamResponse:
    entry = _tokens.get(request.query.get("uid", ""))
    if entry is None:
        return web.json_response({"error": "unknown uid"}, status=404)
    return web.json_response(entry)
