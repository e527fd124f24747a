"""The control API under /__fake/, answered on any host before anything else and never
logged: GET health, GET log, POST reset, POST script, POST open ({"gate": name}: lets the
answers held at that gate go), POST session (signs a user in without
a login flow and answers the session cookies: {"user_id": N}, the demo account when left
out)."""
import json

from aiohttp import web

from . import scripting

PREFIX = "/__fake/"


def _error(status: int, reason: str) -> web.Response:
    return web.json_response({"error": reason}, status=status)


async def handle(service, request: web.Request) -> web.StreamResponse:
    name = request.path[len(PREFIX):]
    allowed = {"health": "GET", "log": "GET", "reset": "POST", "script": "POST", "open": "POST", "session": "POST"}.get(name)
    if allowed is None:
        return _error(404, f"no control endpoint {request.path}")
    if request.method != allowed:
        return _error(405, f"{request.path} takes {allowed}")

    if name == "health":
        return web.Response(text="ok")
    if name == "log":
        return web.json_response(service.log.entries())
    if name == "reset":
        service.reset()
        return web.json_response({"reset": True})

    raw = await request.read()
    try:
        payload = json.loads(raw.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as exc:
        return _error(400, f"the {name} request is not JSON: {exc}")
    if name == "session":
        from . import accounts

        user_id = payload.get("user_id", accounts.DEMO_USER_ID) if isinstance(payload, dict) else None
        if not isinstance(user_id, int) or accounts.account(user_id) is None:
            return _error(400, f"no account {user_id!r}")
        return web.json_response({"user_id": user_id, "cookies": accounts.issue_session(user_id)})
    if name == "open":
        gate = payload.get("gate") if isinstance(payload, dict) else None
        if not isinstance(gate, str) or not gate:
            return _error(400, "open takes {\"gate\": name}")
        service.scripts.open(gate)
        return web.json_response({"opened": gate})
    try:
        entries = scripting.parse(payload)
    except scripting.ScriptError as exc:
        return _error(400, str(exc))
    service.scripts.add(entries)
    return web.json_response({"queued": len(entries)})
