"""The accounts of the stand-in service and their signed-in sessions.

A session is the four cookies UID, CID, SEID and KID that a login hands out; every call of
the web API finds its user through them (current_user). The seeded demo account is there
from the start and after every reset; handler modules add their own state per user id.
"""
import secrets
from dataclasses import dataclass, field
from http.cookies import SimpleCookie
from typing import Dict, Optional

from aiohttp import web

from standin.registry import on_reset

# The account that scripts/run and the tests sign in with.
DEMO_USER_ID = 305419896
DEMO_ACCOUNT = "demo"
DEMO_MOBILE = "13800138000"
DEMO_PASSWORD = "demo-password"
DEMO_NAME = "演示用户"


@dataclass
class Account:
    user_id: int
    account: str
    mobile: str
    password: str
    user_name: str
    country: str = "CN"
    vip_level: int = 0
    extra: Dict[str, object] = field(default_factory=dict)


_accounts: Dict[int, Account] = {}
# SEID -> user id
_sessions: Dict[str, int] = {}


@on_reset
def _reset(settings):
    _accounts.clear()
    _sessions.clear()
    add_account(Account(DEMO_USER_ID, DEMO_ACCOUNT, DEMO_MOBILE, DEMO_PASSWORD, DEMO_NAME))


def add_account(account: Account) -> Account:
    _accounts[account.user_id] = account
    return account


def account(user_id: int) -> Optional[Account]:
    return _accounts.get(user_id)


def find_account(name_or_mobile: str) -> Optional[Account]:
    for a in _accounts.values():
        if name_or_mobile in (a.account, a.mobile, str(a.user_id)):
            return a
    return None


def all_accounts():
    return list(_accounts.values())


def issue_session(user_id: int) -> Dict[str, str]:
    """New session cookies for the user (the values a login sets)."""
    seid = secrets.token_hex(24)
    _sessions[seid] = user_id
    return {
        "UID": f"{user_id}_A1_{secrets.randbelow(10**9)}",
        "CID": secrets.token_hex(16),
        "SEID": seid,
        "KID": secrets.token_hex(16),
    }


def end_session(seid: str) -> None:
    _sessions.pop(seid, None)


def request_cookies(request: web.Request) -> Dict[str, str]:
    jar = SimpleCookie()
    try:
        jar.load(request.headers.get("Cookie", ""))
    except Exception:
        return {}
    return {name: morsel.value for name, morsel in jar.items()}


def current_user(request: web.Request) -> Optional[Account]:
    """The account whose session the request's cookies carry, or None when signed out."""
    seid = request_cookies(request).get("SEID")
    if not seid:
        return None
    user_id = _sessions.get(seid)
    return _accounts.get(user_id) if user_id is not None else None


def not_logged_in() -> web.Response:
    """The web API's answer to a call without a valid session."""
    return web.json_response({"state": False, "errno": 990009, "error": "登录超时，请重新登录"})


def set_cookie_headers(cookies: Dict[str, str], domain: str = ".zarn.example"):
    """Set-Cookie fields for the session cookies, as separate header pairs."""
    return [("Set-Cookie", f"{name}={value}; path=/; domain={domain}; HttpOnly") for name, value in cookies.items()]
