"""The passport host: the login key, password login, SMS codes, two-step login, SMS login,
registration, the country list, the account check, mobile binding and session renewal.

Passport calls live under /app/1.0/<client type>/<client version>/. Answers are the service's
envelope: {"state", "code", "message", "data"}; a refusal carries state false and its code.

The password of a login arrives RSA-encrypted (PKCS #1 v1.5) with this service's own key: the
plaintext is the SHA-1 hex of the password, "_" and the login time, and the time must equal the
form's "time". A cipher made any other way is refused.

Test controls (passport host, JSON bodies):
  POST /__test/passport/key_form {"form": F}   the form of the next key answers (KEY_FORMS)
  GET  /__test/passport/sms                    every SMS code sent since the reset
  POST /__test/passport/account {...}          adds an account (fields of accounts.Account); its
                                               extra "captcha_codes" [c, ...] answers its next
                                               right passwords with those codes, one each
"""
import base64
import binascii
import functools
import hashlib
import json
import re
import secrets
from typing import Dict, List, Optional

from aiohttp import web
from cryptography.hazmat.primitives import serialization
from cryptography.hazmat.primitives.asymmetric import padding, rsa

from standin import accounts, hosts
from standin.handlers import captcha
from standin.registry import on_reset, route

PREFIX = "/app/1.0/{client_type}/{client_version}/"
CLIENT_TYPE = "os_mac"

# Accounts seeded beside the demo account: one that asks for a two-step SMS check and one that
# must bind a mobile number before it may sign in.
TWO_STEP_USER_ID = 305419897
TWO_STEP_ACCOUNT = "twostep"
TWO_STEP_MOBILE = "13900139000"
TWO_STEP_PASSWORD = "two-step-password"
BIND_USER_ID = 305419898
BIND_ACCOUNT = "nomobile"
BIND_PASSWORD = "bind-password"

# Refusal codes of the passport.
CODE_BAD_PARAMS = 40100002
CODE_BAD_CIPHER = 40101008
CODE_WRONG_PASSWORD = 40101009
CODE_TWO_STEP = 40101010
CODE_BAD_SMS_CODE = 40101011
CODE_MOBILE_TAKEN = 40101015
CODE_NO_ACCOUNT = 40101016
CODE_BIND_MOBILE = 40101030

_KEY = rsa.generate_private_key(public_exponent=65537, key_size=2048)


def _pem(fmt) -> str:
    return _KEY.public_key().public_bytes(serialization.Encoding.PEM, fmt).decode("ascii")


def _der_b64(fmt) -> str:
    der = _KEY.public_key().public_bytes(serialization.Encoding.DER, fmt)
    return base64.b64encode(der).decode("ascii")


_SPKI = serialization.PublicFormat.SubjectPublicKeyInfo
_PKCS1 = serialization.PublicFormat.PKCS1
# Every text form in which the passport may hand out its public key.
KEY_FORMS = {
    "pem-spki": lambda: _pem(_SPKI),
    "pem-pkcs1": lambda: _pem(_PKCS1),
    "base64-pem-spki": lambda: base64.b64encode(_pem(_SPKI).encode()).decode("ascii"),
    "base64-pem-pkcs1": lambda: base64.b64encode(_pem(_PKCS1).encode()).decode("ascii"),
    "der-spki": lambda: _der_b64(_SPKI),
    "der-pkcs1": lambda: _der_b64(_PKCS1),
}

SMS_TEMPLATES = {"login_from_sms", "register_mobile", "bind_mobile", "bind_wechat", "bind_qq", "bind_alipay"}

_state = {"key_form": "pem-spki"}
# Every SMS the service sent: {"tpl", "mobile", "user_id", "code", "used"}.
_outbox: List[Dict[str, object]] = []
# Mobile-binding tokens of sign-ins that need a mobile number first: token -> user id.
_bind_tokens: Dict[str, int] = {}
FIRST_NEW_USER_ID = 400000001
_next_user_id = [FIRST_NEW_USER_ID]


def new_user_id() -> int:
    """The id of an account that a registration or a third-party binding creates."""
    user_id = _next_user_id[0]
    _next_user_id[0] += 1
    return user_id


@on_reset
def _reset(settings):
    _state["key_form"] = "pem-spki"
    _outbox.clear()
    _bind_tokens.clear()
    _next_user_id[0] = FIRST_NEW_USER_ID
    accounts.add_account(accounts.Account(TWO_STEP_USER_ID, TWO_STEP_ACCOUNT, TWO_STEP_MOBILE, TWO_STEP_PASSWORD,
                                          "两步用户", extra={"two_step": True}))
    accounts.add_account(accounts.Account(BIND_USER_ID, BIND_ACCOUNT, "", BIND_PASSWORD, "待绑定用户",
                                          extra={"needs_bind": True}))


# ---- shared by the passport's handler modules ----

def client_route(host: str, method: str, path: str):
    """Registers a call whose path names the client ({client_type}/{client_version}). A request
    whose address names another client is refused before the handler runs (client_refusal)."""
    def register(handler):
        @functools.wraps(handler)
        async def for_the_client(request: web.Request) -> web.StreamResponse:
            refusal = client_refusal(request)
            if refusal is not None:
                return refusal
            return await handler(request)
        return route(host, method, path)(for_the_client)
    return register


def passport_route(method: str, path: str):
    """Registers a passport call under the client prefix (client_route)."""
    return client_route(hosts.PASSPORT, method, PREFIX + path)


def ok(data=None) -> web.Response:
    return web.json_response({"state": True, "code": 0, "message": "", "data": [] if data is None else data})


def fail(code: int, message: str, data=None) -> web.Response:
    body = {"state": False, "code": code, "message": message}
    body["data"] = [] if data is None else data
    return web.json_response(body)


def client_refusal(request: web.Request) -> Optional[web.Response]:
    """A refusal when the address names another client than the desktop client."""
    if request["params"].get("client_type") != CLIENT_TYPE or not request["params"].get("client_version"):
        return fail(CODE_BAD_PARAMS, "客户端类型错误")
    return None


_OS = re.compile(r"^macOS \d+\.\d+\.\d+$")


def device_refusal(form, with_version: bool = True) -> Optional[web.Response]:
    """A refusal when the device parameters of a login form are missing or malformed."""
    if not form.get("device") or not form.get("device_id") or form.get("network") != "5":
        return fail(CODE_BAD_PARAMS, "设备参数错误")
    if not _OS.match(form.get("os", "")):
        return fail(CODE_BAD_PARAMS, "系统版本参数错误")
    if with_version and not form.get("version"):
        return fail(CODE_BAD_PARAMS, "版本参数错误")
    return None


def login_form(with_version: bool = True):
    """Reads the form of a login call and refuses the call when its device parameters are
    missing or malformed (device_refusal); the handler gets the form after the request."""
    def wrap(handler):
        @functools.wraps(handler)
        async def checked(request: web.Request, *args) -> web.StreamResponse:
            form = await request.post()
            refusal = device_refusal(form, with_version)
            if refusal is not None:
                return refusal
            return await handler(request, form, *args)
        return checked
    return wrap


def masked(mobile: str) -> str:
    return mobile[:3] + "****" + mobile[-4:] if len(mobile) >= 7 else mobile


def sign_in(account: accounts.Account) -> web.Response:
    """The answer of a completed login. The passport of the desktop client hands the session
    cookies out in the data only (no Set-Cookie)."""
    cookies = accounts.issue_session(account.user_id)
    return ok({
        "user_id": account.user_id,
        "user_name": account.user_name,
        "mobile": masked(account.mobile),
        "cookie": cookies,
    })


def password_sha1(account: accounts.Account) -> str:
    stored = account.extra.get("password_sha1")
    if isinstance(stored, str):
        return stored
    return hashlib.sha1(account.password.encode("utf-8")).hexdigest()


def send_sms(tpl: str, mobile: str, user_id: Optional[int] = None) -> None:
    _outbox.append({"tpl": tpl, "mobile": mobile, "user_id": user_id,
                    "code": f"{secrets.randbelow(10**6):06d}", "used": False})


def take_sms_code(tpl: str, code: str, mobile: Optional[str] = None, user_id: Optional[int] = None) -> bool:
    """Uses up the newest unused code of the template sent to the mobile (or user); true when it
    is the given code."""
    for entry in reversed(_outbox):
        if entry["tpl"] != tpl or entry["used"]:
            continue
        if mobile is not None and entry["mobile"] != mobile:
            continue
        if user_id is not None and entry["user_id"] != user_id:
            continue
        if entry["code"] != code:
            return False
        entry["used"] = True
        return True
    return False


def two_step_answer(account: accounts.Account) -> web.Response:
    return fail(CODE_TWO_STEP, "为了您的账号安全，请进行二次验证",
                {"user_id": account.user_id, "mobile": masked(account.mobile), "safe_mobile": ""})


def bind_answer(account: accounts.Account) -> web.Response:
    token = secrets.token_hex(16)
    _bind_tokens[token] = account.user_id
    return fail(CODE_BIND_MOBILE, "请先绑定手机号", {"user_id": account.user_id, "token": token})


# ---- the key and the password login ----

@passport_route("GET", "login/getKey")
async def get_key(request: web.Request) -> web.StreamResponse:
    return ok({"key": KEY_FORMS[_state["key_form"]]()})


def _decrypt_password(cipher_text: str) -> Optional[str]:
    try:
        block = base64.b64decode(cipher_text.encode("ascii"), validate=True)
        return _KEY.decrypt(block, padding.PKCS1v15()).decode("ascii")
    except (ValueError, binascii.Error, UnicodeError):
        return None


@passport_route("POST", "login/login")
@login_form()
async def login(request: web.Request, form) -> web.StreamResponse:
    if form.get("cipher_ver") != "2" or not form.get("account") or not form.get("time", "").isdigit():
        return fail(CODE_BAD_PARAMS, "参数错误")
    plain = _decrypt_password(form.get("passwd", ""))
    m = re.fullmatch(r"([0-9a-f]{40})_(\d+)", plain or "")
    if m is None or m.group(2) != form["time"]:
        return fail(CODE_BAD_CIPHER, "密码解析失败，请重试")
    account = accounts.find_account(form["account"])
    if account is None or m.group(1) != password_sha1(account):
        return fail(CODE_WRONG_PASSWORD, "账号或密码错误")
    if account.extra.get("captcha") and not captcha.take(form.get("ali_captcha")):
        return fail(captcha.CODE_CAPTCHA_REQUIRED, "请完成人机验证")
    scripted = account.extra.get("captcha_codes")
    if scripted:
        return fail(int(scripted.pop(0)), "请完成人机验证")
    if account.extra.get("two_step"):
        return two_step_answer(account)
    if account.extra.get("needs_bind"):
        return bind_answer(account)
    return sign_in(account)


# ---- SMS codes ----

@passport_route("POST", "code/sms/login")
async def two_step_code(request: web.Request) -> web.StreamResponse:
    form = await request.post()
    if form.get("tpl") != "login_from_two_step" or form.get("cv21") != "2" or "ali_captcha" not in form:
        return fail(CODE_BAD_PARAMS, "参数错误")
    try:
        account = accounts.account(int(form.get("user_id", "")))
    except ValueError:
        account = None
    if account is None or not account.mobile:
        return fail(CODE_NO_ACCOUNT, "账号不存在")
    send_sms("login_from_two_step", account.mobile, account.user_id)
    return ok()


@passport_route("POST", "code/sms/mobile")
async def mobile_code(request: web.Request) -> web.StreamResponse:
    form = await request.post()
    tpl = form.get("tpl", "")
    mobile = form.get("mobile", "")
    if tpl not in SMS_TEMPLATES or form.get("cv21") != "2" or not mobile.isdigit() or not form.get("country"):
        return fail(CODE_BAD_PARAMS, "参数错误")
    if tpl == "login_from_sms" and form.get("validate_exist") != "0":
        return fail(CODE_BAD_PARAMS, "参数错误")
    if tpl == "register_mobile" and accounts.find_account(mobile) is not None:
        return fail(CODE_MOBILE_TAKEN, "该手机号已注册")
    send_sms(tpl, mobile)
    return ok()


# ---- logins with a code, registration ----

@passport_route("POST", "login/vip")
@login_form()
async def two_step_login(request: web.Request, form) -> web.StreamResponse:
    if form.get("is_ologin") not in (None, "1") or not form.get("country"):
        return fail(CODE_BAD_PARAMS, "参数错误")
    try:
        account = accounts.account(int(form.get("account", "")))
    except ValueError:
        account = None
    if account is None:
        return fail(CODE_NO_ACCOUNT, "账号不存在")
    if not take_sms_code("login_from_two_step", form.get("sms_code", ""), user_id=account.user_id):
        return fail(CODE_BAD_SMS_CODE, "验证码错误")
    return sign_in(account)


@passport_route("POST", "login/sms")
@login_form()
async def sms_login(request: web.Request, form) -> web.StreamResponse:
    mobile = form.get("account", "")
    if not form.get("country") or not take_sms_code("login_from_sms", form.get("sms_code", ""), mobile=mobile):
        return fail(CODE_BAD_SMS_CODE, "验证码错误")
    account = accounts.find_account(mobile)
    if account is None:
        return fail(CODE_NO_ACCOUNT, "账号不存在")
    return sign_in(account)


@passport_route("POST", "register/index")
@login_form()
async def register(request: web.Request, form) -> web.StreamResponse:
    mobile = form.get("account", "")
    if (form.get("reg_canal") != "8" or form.get("passwd_level") != "0" or form.get("app") != CLIENT_TYPE
            or not form.get("country") or re.fullmatch(r"[0-9a-f]{40}", form.get("passwd", "")) is None):
        return fail(CODE_BAD_PARAMS, "参数错误")
    if accounts.find_account(mobile) is not None:
        return fail(CODE_MOBILE_TAKEN, "该手机号已注册")
    if not take_sms_code("register_mobile", form.get("sms_code", ""), mobile=mobile):
        return fail(CODE_BAD_SMS_CODE, "验证码错误")
    account = accounts.add_account(accounts.Account(
        new_user_id(), mobile, mobile, "", "用户" + mobile[-4:], country=form["country"],
        extra={"password_sha1": form["passwd"]}))
    return sign_in(account)


# ---- countries, account check, mobile binding, renewal ----

COUNTRIES_CY = [
    {"name": "中国", "code": 86, "ios2": "CN", "country": "China", "word": "Z"},
    {"name": "中国香港", "code": "+852", "ios2": "HK", "country": "Hong Kong", "word": "Z"},
]
COUNTRIES_ALL = COUNTRIES_CY + [
    {"name": "美国", "code": "1", "ios2": "US", "country": "United States", "word": "M"},
    {"name": "日本", "code": 81, "ios2": "JP", "country": "Japan", "word": "R"},
    # An index word that is empty or no letter files the country under "#"; the last one is
    # missing from the client's own country table.
    {"name": "阿森松岛", "code": 247, "ios2": "AC", "country": "Ascension Island", "word": ""},
    {"name": "圣赫勒拿", "code": "290", "ios2": "SH", "country": "Saint Helena", "word": "1"},
]


@passport_route("GET", "check/countries")
async def countries(request: web.Request) -> web.StreamResponse:
    if not request.query.get("lang"):
        return fail(CODE_BAD_PARAMS, "参数错误")
    return ok({"cy": COUNTRIES_CY, "all": COUNTRIES_ALL})


@passport_route("POST", "check/account")
async def check_account(request: web.Request) -> web.StreamResponse:
    form = await request.post()
    account = accounts.find_account(form.get("account", ""))
    country = form.get("country")
    if account is None or (country is not None and country != account.country):
        return fail(CODE_NO_ACCOUNT, "账号不存在")
    return ok({"user_id": account.user_id})


@passport_route("POST", "user/bind_mobile")
async def bind_mobile(request: web.Request) -> web.StreamResponse:
    form = await request.post()
    mobile = form.get("mobile", "")
    token = form.get("token")
    if token is not None:
        user_id = _bind_tokens.get(token)
        account = accounts.account(user_id) if user_id is not None else None
        if account is None:
            return fail(CODE_BAD_PARAMS, "绑定凭证已失效")
    else:
        account = accounts.current_user(request)
        if account is None:
            return accounts.not_logged_in()
    if not form.get("country") or not take_sms_code("bind_mobile", form.get("sms_code", ""), mobile=mobile):
        return fail(CODE_BAD_SMS_CODE, "验证码错误")
    if token is not None:
        del _bind_tokens[token]
    account.mobile = mobile
    account.extra.pop("needs_bind", None)
    return ok()


@passport_route("POST", "login/renewal")
async def renewal(request: web.Request) -> web.StreamResponse:
    if accounts.current_user(request) is None:
        return accounts.not_logged_in()
    return ok()


# ---- test controls ----

@route(hosts.PASSPORT, "POST", "/__test/passport/key_form")
async def set_key_form(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    form = payload.get("form") if isinstance(payload, dict) else None
    if form not in KEY_FORMS:
        return web.json_response({"error": f"form must be one of {sorted(KEY_FORMS)}"}, status=400)
    _state["key_form"] = form
    return web.json_response({"form": form})


@route(hosts.PASSPORT, "GET", "/__test/passport/sms")
async def sms_outbox(request: web.Request) -> web.StreamResponse:
    return web.json_response(_outbox)


@route(hosts.PASSPORT, "POST", "/__test/passport/account")
async def add_account(request: web.Request) -> web.StreamResponse:
    try:
        payload = json.loads(await request.text())
        account = accounts.Account(**payload)
    except (ValueError, TypeError) as exc:
        return web.json_response({"error": str(exc)}, status=400)
    accounts.add_account(account)
    return web.json_response({"user_id": account.user_id})
