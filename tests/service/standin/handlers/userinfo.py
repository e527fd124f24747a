"""The signed-in user's base information (passport) and the drive's space (web API).

An account's membership and space live in Account.extra under "profile" and "space"; an
account without them is a plain member without membership and with the default space.

Test control (passport host, JSON body):
  POST /__test/account/profile {"user_id", "profile": {...}, "space": {...}}
    profile members: vip, mark3, expire, expire_date, face_s, face_m (sent as given)
    space members: total, used (byte counts)
"""
from aiohttp import web

from standin import accounts, hosts
from standin.handlers import passport
from standin.registry import route

DEFAULT_SPACE_TOTAL = 2 * 1024 ** 4
DEFAULT_SPACE_USED = 123_456_789


def size_format(size: int) -> str:
    value = float(size)
    for unit in ("B", "KB", "MB", "GB", "TB"):
        if value < 1024 or unit == "TB":
            text = f"{value:.2f}".rstrip("0").rstrip(".")
            return text + unit
        value /= 1024
    return f"{size}B"


@passport.passport_route("GET", "user/base_info")
async def base_info(request: web.Request) -> web.StreamResponse:
    user = accounts.current_user(request)
    if user is None:
        return accounts.not_logged_in()
    profile = user.extra.get("profile", {})
    data = {"user_id": user.user_id, "user_name": user.user_name}
    face = {k: profile[k] for k in ("face_s", "face_m") if k in profile}
    if face:
        data["face"] = face
    if "vip" in profile:
        data["vip"] = profile["vip"]
    data["mark3"] = profile.get("mark3", 0)
    if "expire" in profile:
        data["expire"] = profile["expire"]
    if "expire_date" in profile:
        data["vip_info"] = {"expire_date": profile["expire_date"], "is_forever": 0}
    return passport.ok(data)


@route(hosts.WEBAPI, "GET", "/files/index_info")
async def index_info(request: web.Request) -> web.StreamResponse:
    user = accounts.current_user(request)
    if user is None:
        return accounts.not_logged_in()
    space = user.extra.get("space", {})
    total = int(space.get("total", DEFAULT_SPACE_TOTAL))
    used = int(space.get("used", DEFAULT_SPACE_USED))
    remain = max(0, total - used)

    def entry(size: int):
        return {"size": size, "size_format": size_format(size)}

    return passport.ok({"space_info": {"all_total": entry(total), "all_remain": entry(remain), "all_use": entry(used)}})


@route(hosts.PASSPORT, "POST", "/__test/account/profile")
async def set_profile(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    user = accounts.account(int(payload.get("user_id", accounts.DEMO_USER_ID)))
    if user is None:
        return web.json_response({"error": "no such account"}, status=400)
    if "profile" in payload:
        user.extra["profile"] = dict(payload["profile"])
    if "space" in payload:
        user.extra["space"] = dict(payload["space"])
    return web.json_response({"user_id": user.user_id})
