"""Scripted answers: raw answers that tests queue through POST /__fake/script.

An entry answers the requests that match its method, its path and (when given) its host and
query parameters, as many times as it says; the oldest matching entry answers first and goes before any handler.
An entry with a "gate" holds its answer until a test opens that gate (POST /__fake/open), so a
test can look at the program while a request is in flight without racing a timer; with "hold",
the handler's answer (made on arrival) waits there.
"""
import asyncio
import base64
import binascii
import json
import re
from dataclasses import dataclass
from typing import Any, Dict, List, Mapping, Optional, Tuple

from aiohttp import web
from multidict import CIMultiDict

from . import wire

_FIELDS = {"method", "path", "host", "query", "status", "headers", "body", "body_b64", "json",
           "delay", "gate", "drop", "stall_after", "times", "hold", "pad_to"}
# The pieces a padded answer is written in.
PAD_CHUNK = 65536
_TOKEN = re.compile(r"^[!#$%&'*+.^_`|~0-9A-Za-z-]+$")


class ScriptError(ValueError):
    """A script payload that cannot be queued; the message says why."""


@dataclass
class ScriptEntry:
    method: str
    path: str
    host: Optional[str]
    status: int
    headers: List[Tuple[str, str]]
    body: bytes
    delay: float
    drop: bool
    stall_after: Optional[int]
    times: int
    hold: Optional[float] = None
    query: Optional[Dict[str, str]] = None
    gate: Optional[str] = None
    pad_to: Optional[int] = None

    def matches(self, method: str, host: str, raw_path: str, path: str, query: Mapping[str, str]) -> bool:
        if self.method != "*" and self.method != method:
            return False
        if self.host is not None and self.host != host:
            return False
        if self.query is not None and any(query.get(name) != value for name, value in self.query.items()):
            return False
        return self.path == raw_path or self.path == path


def _is_int(value: Any) -> bool:
    return isinstance(value, int) and not isinstance(value, bool)


def _is_number(value: Any) -> bool:
    return (isinstance(value, (int, float)) and not isinstance(value, bool)
            and value == value and value not in (float("inf"), float("-inf")))


def _headers(value: Any, where: str) -> List[Tuple[str, str]]:
    if isinstance(value, dict):
        pairs = list(value.items())
    elif isinstance(value, list):
        pairs = []
        for item in value:
            if not isinstance(item, list) or len(item) != 2:
                raise ScriptError(f"{where}: each header must be a [name, value] pair")
            pairs.append((item[0], item[1]))
    else:
        raise ScriptError(f"{where}: headers must be a list of [name, value] pairs or an object")
    for name, val in pairs:
        if not isinstance(name, str) or not _TOKEN.match(name):
            raise ScriptError(f"{where}: bad header name {name!r}")
        if not isinstance(val, str) or any(c in val for c in "\r\n\0"):
            raise ScriptError(f"{where}: bad value for header {name!r}")
    return pairs


def _entry(obj: Any, index: int) -> ScriptEntry:
    where = f"script entry {index}"
    if not isinstance(obj, dict):
        raise ScriptError(f"{where}: must be a JSON object")
    unknown = sorted(set(obj) - _FIELDS)
    if unknown:
        raise ScriptError(f"{where}: unknown field(s) {', '.join(unknown)}")

    path = obj.get("path")
    if not isinstance(path, str) or not path.startswith("/"):
        raise ScriptError(f"{where}: \"path\" must be a string starting with '/'")
    if "?" in path:
        raise ScriptError(f"{where}: \"path\" is matched without the query; leave it out")
    method = obj.get("method", "*")
    if not isinstance(method, str) or not (method == "*" or _TOKEN.match(method)):
        raise ScriptError(f"{where}: \"method\" must be an HTTP method or \"*\"")
    host = obj.get("host")
    if host is not None and (not isinstance(host, str) or not host):
        raise ScriptError(f"{where}: \"host\" must be a non-empty string")
    query = obj.get("query")
    if query is not None and (not isinstance(query, dict) or not query
                              or not all(isinstance(v, str) for v in query.values())):
        raise ScriptError(f"{where}: \"query\" must be an object of parameter names and their values")

    status = obj.get("status", 200)
    if not _is_int(status) or not 100 <= status <= 599:
        raise ScriptError(f"{where}: \"status\" must be an integer from 100 to 599")
    headers = _headers(obj.get("headers", []), where)

    body_fields = [k for k in ("body", "body_b64", "json") if k in obj]
    if len(body_fields) > 1:
        raise ScriptError(f"{where}: give only one of body, body_b64 and json")
    body = b""
    if "body" in obj:
        if not isinstance(obj["body"], str):
            raise ScriptError(f"{where}: \"body\" must be a string")
        body = obj["body"].encode("utf-8")
    elif "body_b64" in obj:
        try:
            body = base64.b64decode(obj["body_b64"], validate=True)
        except (binascii.Error, TypeError, ValueError):
            raise ScriptError(f"{where}: \"body_b64\" is not valid base64") from None
    elif "json" in obj:
        body = json.dumps(obj["json"], ensure_ascii=False).encode("utf-8")
        if not any(n.lower() == "content-type" for n, _ in headers):
            headers.append(("Content-Type", "application/json"))

    delay = obj.get("delay", 0)
    if not _is_number(delay) or delay < 0:
        raise ScriptError(f"{where}: \"delay\" must be a number of seconds, at least 0")
    drop = obj.get("drop", False)
    if not isinstance(drop, bool):
        raise ScriptError(f"{where}: \"drop\" must be true or false")
    hold = obj.get("hold")
    if hold is not None:
        if not _is_number(hold) or hold < 0:
            raise ScriptError(f"{where}: \"hold\" must be a number of seconds, at least 0")
        others = sorted(set(obj) - {"path", "method", "host", "query", "times", "hold", "gate"})
        if others:
            raise ScriptError(f"{where}: \"hold\" lets the handler answer; leave out {', '.join(others)}")
    stall_after = obj.get("stall_after")
    if stall_after is not None:
        if not _is_int(stall_after) or stall_after < 0:
            raise ScriptError(f"{where}: \"stall_after\" must be a byte count, at least 0")
        if drop:
            raise ScriptError(f"{where}: \"drop\" and \"stall_after\" exclude each other")
        if stall_after >= len(body):
            raise ScriptError(f"{where}: \"stall_after\" must be less than the body's length "
                              f"({len(body)}), or the answer would be complete")
    pad_to = obj.get("pad_to")
    if pad_to is not None:
        if not _is_int(pad_to) or pad_to < len(body):
            raise ScriptError(f"{where}: \"pad_to\" must be a byte count, at least the body's length ({len(body)})")
        if drop or stall_after is not None:
            raise ScriptError(f"{where}: \"pad_to\" excludes \"drop\" and \"stall_after\"")
    times = obj.get("times", 1)
    if not _is_int(times) or times < 1:
        raise ScriptError(f"{where}: \"times\" must be an integer, at least 1")
    gate = obj.get("gate")
    if gate is not None and (not isinstance(gate, str) or not gate):
        raise ScriptError(f"{where}: \"gate\" must be a non-empty name")

    return ScriptEntry(method=method.upper(), path=path,
                       host=host.lower() if host is not None else None, status=status,
                       headers=headers, body=body, delay=float(delay), drop=drop,
                       stall_after=stall_after, times=times,
                       hold=None if hold is None else float(hold), query=query, gate=gate, pad_to=pad_to)


def parse(payload: Any) -> List[ScriptEntry]:
    """The entries of a script payload (an object or an array of them), all or none."""
    items = payload if isinstance(payload, list) else [payload]
    if not items:
        raise ScriptError("the script is empty")
    return [_entry(item, i) for i, item in enumerate(items)]


class ScriptQueue:
    def __init__(self) -> None:
        self._entries: List[List[Any]] = []  # [entry, answers left], oldest first
        self._gates: Dict[str, asyncio.Event] = {}

    def gate(self, name: str) -> asyncio.Event:
        return self._gates.setdefault(name, asyncio.Event())

    def open(self, name: str) -> None:
        """Lets the answers held at the gate go, and those that reach it later."""
        self.gate(name).set()

    def add(self, entries: List[ScriptEntry]) -> None:
        self._entries.extend([e, e.times] for e in entries)

    def clear(self) -> None:
        self._entries.clear()
        # Answers still held go out rather than hang past the test that held them.
        for event in self._gates.values():
            event.set()
        self._gates.clear()

    def take(self, method: str, host: str, raw_path: str, path: str,
             query: Mapping[str, str]) -> Optional[ScriptEntry]:
        for slot in self._entries:
            entry = slot[0]
            if entry.matches(method, host, raw_path, path, query):
                slot[1] -= 1
                if slot[1] <= 0:
                    self._entries.remove(slot)
                return entry
        return None


async def wait_at_gate(request: web.Request, entry: ScriptEntry, queue: ScriptQueue) -> None:
    """Until the test opens the entry's gate (at once when it names none)."""
    if entry.gate is None:
        return
    event = queue.gate(entry.gate)
    while not event.is_set():
        if wire.client_gone(request):
            raise wire.ClientGone()
        try:
            await asyncio.wait_for(event.wait(), wire.POLL_INTERVAL)
        except asyncio.TimeoutError:
            pass


async def answer(request: web.Request, entry: ScriptEntry, queue: ScriptQueue) -> web.StreamResponse:
    await wait_at_gate(request, entry, queue)
    if entry.delay > 0:
        await wire.wait(request, entry.delay)
    if entry.drop:
        wire.drop(request)
    headers = CIMultiDict()
    for name, value in entry.headers:
        headers.add(name, value)
    if entry.pad_to is not None:
        return await _padded(request, entry, headers)
    if entry.stall_after is None:
        return web.Response(status=entry.status, headers=headers, body=entry.body)
    response = web.StreamResponse(status=entry.status, headers=headers)
    if "Content-Length" not in headers:
        response.content_length = len(entry.body)
    await response.prepare(request)
    if entry.stall_after:
        await response.write(entry.body[:entry.stall_after])
    await wire.hang(request)
    return response  # not reached: hang() ends with ClientGone


async def _padded(request: web.Request, entry: ScriptEntry, headers: CIMultiDict) -> web.StreamResponse:
    """The body followed by blanks up to pad_to bytes, written piece by piece with no length
    declared (chunked), so that only counting tells a client how long it is; the request's log
    entry counts in "answer_sent" the bytes written before the client left (or all of them)."""
    logged = request.get("log_entry")
    response = web.StreamResponse(status=entry.status, headers=headers)
    response.enable_chunked_encoding()
    await response.prepare(request)
    blanks = b" " * PAD_CHUNK
    written = 0
    while written < entry.pad_to:
        if written < len(entry.body):
            piece = entry.body[written:written + PAD_CHUNK]
        else:
            piece = blanks[:min(PAD_CHUNK, entry.pad_to - written)]
        await response.write(piece)
        written += len(piece)
        if logged is not None:
            logged["answer_sent"] = written
    return response
