"""The push channel: the message host names the socket host and a push session, and the push
host speaks the web socket.

On the socket (text frames of JSON):
  client -> {"cmd_key": 2, "sequence_id": 2001, "body": ""}                    heartbeat
  client -> {"cmd_key": 16781314, "sequence_id": N, "body": "{\"id\":\"C\",\"type\":PULL_TYPE}"}
            a pull of the events after cursor C
  server -> {"type": 511, "body": "{\"state\":1}"}       login state, sent when a socket opens
  server -> {"type": 511, "body": "{\"state\":true,\"data\":{\"max_id\":...,\"list\":[...],\"is_left\":n}}"}
            the answer of a pull, at most PULL_PAGE events
  server -> {"type": 116}                                events are waiting

The socket is opened with the session's cookies, and its query must name the push session that
the message host handed to the same user. Qt's web socket writes its Host line from the address
it connects to, so a client routed to this service names 127.0.0.1 there instead of the push
host: the socket answers under both names.

Test controls (push host, JSON bodies):
  POST /__test/push/events {"user_id", "events": [...], "notify": true}   queues events (and
       sends 116 to the user's open sockets when notify is true)
  POST /__test/push/send {"user_id", "text": T | "binary_b64": B}         a raw frame
  POST /__test/push/drop {"user_id"}                                      resets open sockets
  POST /__test/push/hold {"hold": true|false}    keeps pull answers back (false sends them)
  GET  /__test/push/state                                                 every socket seen
"""
import asyncio
import base64
import json
import secrets
from typing import Dict, List

from aiohttp import WSMsgType, web

from standin import accounts, hosts, wire
from standin.handlers import passport
from standin.registry import on_reset, route

# The push host's name for clients that reach the service by its address.
LOOPBACK = "127.0.0.1"
PULL_CMD = 16781314
HEARTBEAT_CMD = 2
# The pull type of the channel, written in every pull body.
PULL_TYPE = 1
PULL_PAGE = 20
FIRST_EVENT_ID = 1000

# push session id -> user id
_push_sessions: Dict[str, int] = {}
# user id -> [(event id, event object)]
_events: Dict[int, List[tuple]] = {}
_next_event_id = [FIRST_EVENT_ID]
# every socket that was opened, in order
_connections: List[dict] = []
# connection id -> (web socket, request) while open
_open: Dict[int, tuple] = {}
# Pull answers kept back while holding: (web socket, frame).
_hold = {"on": False, "pending": []}


@on_reset
def _reset(settings):
    for ws, request in list(_open.values()):
        wire.reset(request)
    _push_sessions.clear()
    _events.clear()
    _next_event_id[0] = FIRST_EVENT_ID
    _connections.clear()
    _open.clear()
    _hold["on"] = False
    _hold["pending"].clear()


def _compact(value) -> str:
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


@route(hosts.MESSAGE, "GET", "/")
async def websocket_host(request: web.Request) -> web.StreamResponse:
    if request.query.get("ct") != "im" or request.query.get("ac") != "get_websocket_host":
        return passport.fail(passport.CODE_BAD_PARAMS, "参数错误")
    user = accounts.current_user(request)
    if user is None:
        return accounts.not_logged_in()
    session_id = secrets.token_hex(8)
    _push_sessions[session_id] = user.user_id
    return passport.ok({"server": hosts.PUSH, "session_id": session_id, "user_id": user.user_id})


def _pull_answer(user_id: int, cursor: str) -> str:
    try:
        after = int(cursor)
    except ValueError:
        after = 0
    pending = [(i, e) for i, e in _events.get(user_id, []) if i > after]
    page = pending[:PULL_PAGE]
    data = {"list": [e for _, e in page], "is_left": len(pending) - len(page)}
    if page:
        data["max_id"] = str(page[-1][0])
    else:
        data["max_id"] = str(max(after, _next_event_id[0] - 1))
    return _compact({"type": 511, "body": _compact({"state": True, "data": data})})


@route(LOOPBACK, "GET", "/")
@route(hosts.PUSH, "GET", "/")
async def push_socket(request: web.Request) -> web.StreamResponse:
    q = request.query
    user = accounts.current_user(request)
    expected = {"client_type": "5", "sequence_id": "1001", "source": passport.CLIENT_TYPE}
    if (user is None or q.get("uid") != str(user.user_id)
            or _push_sessions.get(q.get("session", "")) != user.user_id
            or any(q.get(k) != v for k, v in expected.items())
            or not q.get("client_version") or not q.get("device_id")):
        return web.Response(status=403, text="forbidden")
    ws = web.WebSocketResponse(autoping=True)
    await ws.prepare(request)
    record = {"id": len(_connections) + 1, "user_id": user.user_id, "query": dict(q), "open": True,
              "heartbeats": 0, "pulls": [], "frames": [], "close_code": None}
    _connections.append(record)
    _open[record["id"]] = (ws, request)
    try:
        await ws.send_str(_compact({"type": 511, "body": _compact({"state": 1})}))
        while True:
            msg = await ws.receive()
            if msg.type == WSMsgType.CLOSE:
                record["close_code"] = msg.data
                break
            if msg.type in (WSMsgType.CLOSING, WSMsgType.CLOSED, WSMsgType.ERROR):
                break
            if msg.type != WSMsgType.TEXT:
                continue
            record["frames"].append(msg.data)
            try:
                frame = json.loads(msg.data)
            except ValueError:
                continue
            if not isinstance(frame, dict):
                continue
            if frame.get("cmd_key") == HEARTBEAT_CMD:
                record["heartbeats"] += 1
            elif frame.get("cmd_key") == PULL_CMD:
                try:
                    body = json.loads(frame.get("body", ""))
                except (TypeError, ValueError):
                    continue
                if not isinstance(body, dict) or body.get("type") != PULL_TYPE or not isinstance(body.get("id"), str):
                    continue
                record["pulls"].append({"sequence_id": frame.get("sequence_id"), "id": body["id"]})
                if _hold["on"]:
                    _hold["pending"].append((ws, user.user_id, body["id"]))
                else:
                    await ws.send_str(_pull_answer(user.user_id, body["id"]))
    except (ConnectionError, asyncio.CancelledError):
        pass
    finally:
        record["open"] = False
        _open.pop(record["id"], None)
    return ws


def _open_sockets(user_id: int):
    """The user's open sockets, each with its request."""
    return [(ws, req) for cid, (ws, req) in list(_open.items()) if _connections[cid - 1]["user_id"] == user_id]


async def deliver(user_id: int, events, notify: bool = True) -> int:
    """Queues events for the user and tells the user's open sockets (116); the sockets told."""
    queue = _events.setdefault(user_id, [])
    for event in events:
        queue.append((_next_event_id[0], event))
        _next_event_id[0] += 1
    sent = 0
    if notify:
        for ws, _ in _open_sockets(user_id):
            await ws.send_str(_compact({"type": 116}))
            sent += 1
    return sent


@route(hosts.PUSH, "POST", "/__test/push/events")
async def add_events(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    user_id = int(payload.get("user_id", accounts.DEMO_USER_ID))
    sent = await deliver(user_id, payload.get("events", []), payload.get("notify", True))
    return web.json_response({"max_id": _next_event_id[0] - 1, "notified": sent})


@route(hosts.PUSH, "POST", "/__test/push/send")
async def send_frame(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    user_id = int(payload.get("user_id", accounts.DEMO_USER_ID))
    sent = 0
    for ws, _ in _open_sockets(user_id):
        if "binary_b64" in payload:
            await ws.send_bytes(base64.b64decode(payload["binary_b64"]))
        else:
            await ws.send_str(payload["text"])
        sent += 1
    return web.json_response({"sent": sent})


@route(hosts.PUSH, "POST", "/__test/push/drop")
async def drop_sockets(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    user_id = int(payload.get("user_id", accounts.DEMO_USER_ID))
    sockets = _open_sockets(user_id)
    for _, req in sockets:
        wire.reset(req)
    return web.json_response({"dropped": len(sockets)})


@route(hosts.PUSH, "POST", "/__test/push/hold")
async def hold(request: web.Request) -> web.StreamResponse:
    payload = await request.json()
    _hold["on"] = bool(payload.get("hold"))
    sent = 0
    if not _hold["on"]:
        pending, _hold["pending"] = _hold["pending"], []
        for ws, user_id, cursor in pending:
            if not ws.closed:
                await ws.send_str(_pull_answer(user_id, cursor))
                sent += 1
    return web.json_response({"hold": _hold["on"], "sent": sent})


@route(hosts.PUSH, "GET", "/__test/push/state")
async def state(request: web.Request) -> web.StreamResponse:
    return web.json_response({"connections": _connections})
