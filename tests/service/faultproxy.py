"""A fault-injecting HTTP(S) proxy in front of the stand-in service, for the transfer engines'
fault tables.

    /usr/bin/python3 tests/service/faultproxy.py --upstream PORT --certs DIR

It listens on 127.0.0.1 on two free ports, plain HTTP and HTTPS (TLS ended with the stand-in's
own server certificate, DIR/server.pem and DIR/server.key, so clients that trust the stand-in's
CA trust it too), and prints one line when it is ready:

    {"http_port": 41236, "https_port": 41237, "pid": 4243}

Every request goes on to the stand-in's plain HTTP port (UPSTREAM) with its Host header, one
upstream connection a request; the answer comes back over the client's connection, which stays
open for the next request. Rules change what a matching request meets. It stops when its stdin
reaches its end, on SIGTERM and on SIGINT.

Control API (any host, never logged, never faulted):
    POST /__proxy/rules   a rule or an array of rules, kept in order
    POST /__proxy/reset   drops the rules and the log, and ends the pacing
    GET  /__proxy/log     every request since start or the last reset (below)
    POST /__proxy/pace    {"bytes": N}: from now on every answer body goes out N bytes a tick
                          (0: as fast as it can again), so that a test sets the pace by its clock
    POST /__proxy/tick    one tick: each answer under way may send N bytes more

A rule: what it matches (every field given must hold)
    "host"      exact host, or ".suffix" for any host ending so
    "path"      a text the path (without query) contains
    "method"    GET, PUT, ...
    "range_from" the first byte of the request's Range (bytes=N-...)
    "range_covers" a byte the request's Range holds (bytes=N-M with N <= it <= M, or bytes=N- with N <= it)
    "part"      the query's partNumber
    "query"     a text the query contains
    "skip"      matching requests let through before the rule acts (the nth match is skip + 1)
and what it does, "times" matching requests in turn (default 1; -1: every one):
    "fault": "reset"      the connection is reset once "after" body bytes of the answer went
             "cut"        the answer with its full Content-Length, closed in good order after
                          "after" body bytes
             "close"      the request read, the connection closed before any answer
             "stall"      "after" body bytes, then nothing for "seconds" (then the rest), or for
                          ever (until the client leaves) without "seconds"; "after": -1 stalls
                          before the answer's head, the request not yet passed on
    With "request_after": N, a reset, close or stall comes once N body bytes of the request were
    read instead, before any with 0 (the request reaches the service only after a stall of some
    seconds; a stall for ever holds the connection unread until the next reset). A request whose
    client left while it was stalled is never passed on.
             "status"     the proxy answers "status" (500, 503, 416, ...) itself with a small
                          body, "retry_after" as Retry-After when given and, for 416,
                          Content-Range "bytes */<total>" with "total"; the service sees nothing
             "bad_range"  the answer's Content-Range moved by "shift" bytes (default 1)
             "change"     the answer's body byte at "after" altered (with "request_at", the
                          request's body byte there instead, before it is passed on)

A log entry: id, host, method, path, query, range, part, connection (the client's port),
status (answered to the client; 0 when none was), sent (answer body bytes written to the
client), request_bytes (request body bytes read), fault (the rule's fault, or null), completed,
open (the proxy still reads the request, holds it or writes its answer), paced (its answer waits
for the next tick), held (a stall holds it).
"""
import argparse
import asyncio
import json
import os
import signal
import socket
import ssl
import struct
import sys
from typing import Dict, List, Optional, Tuple
from urllib.parse import parse_qs

CHUNK = 65536
HEAD_LIMIT = 1 << 20
FAULTS = {"reset", "cut", "close", "stall", "status", "bad_range", "change"}
MATCH_FIELDS = {"host", "path", "query", "method", "range_from", "range_covers", "part", "skip"}
ACTION_FIELDS = {"fault", "times", "after", "request_after", "request_at", "seconds", "status", "retry_after",
                 "total", "shift"}
REASONS = {200: "OK", 206: "Partial Content", 404: "Not Found", 416: "Range Not Satisfiable",
           429: "Too Many Requests", 500: "Internal Server Error", 502: "Bad Gateway",
           503: "Service Unavailable"}

_rules: List[dict] = []
_log: List[dict] = []
_upstream_port = 0


_released: Optional[asyncio.Event] = None
_pace = 0
_ticked: Optional[asyncio.Event] = None
_paced: List[dict] = []


def _tick_event() -> asyncio.Event:
    """Set at the next tick: what paced answers wait for."""
    global _ticked
    if _ticked is None:
        _ticked = asyncio.Event()
    return _ticked


def _wake_paced() -> None:
    """Every paced answer looks at its allowance and the pace again."""
    global _ticked
    _tick_event().set()
    _ticked = None


def _tick() -> None:
    for entry in _paced:
        entry["allowance"] = entry.get("allowance", 0) + _pace
    _wake_paced()


def _reset_event() -> asyncio.Event:
    """Set at the next reset: what connections held unread wait for."""
    global _released
    if _released is None:
        _released = asyncio.Event()
    return _released


class Refused(Exception):
    pass


def _check_rule(rule) -> dict:
    if not isinstance(rule, dict):
        raise Refused("a rule is an object")
    unknown = set(rule) - MATCH_FIELDS - ACTION_FIELDS
    if unknown:
        raise Refused("unknown fields: " + ", ".join(sorted(unknown)))
    if rule.get("fault") not in FAULTS:
        raise Refused("fault must be one of " + ", ".join(sorted(FAULTS)))
    if rule["fault"] == "status" and "status" not in rule:
        raise Refused("a status fault needs its status")
    kept = dict(rule)
    kept["times"] = int(rule.get("times", 1))
    kept["skip"] = int(rule.get("skip", 0))
    return kept


def _range_start(value: str) -> Optional[int]:
    if not value.startswith("bytes="):
        return None
    first = value[6:].split(",")[0].split("-")[0].strip()
    return int(first) if first.isdigit() else None


def _range_holds(value: str, byte: int) -> bool:
    if not value.startswith("bytes="):
        return False
    first, _, last = value[6:].split(",")[0].partition("-")
    first, last = first.strip(), last.strip()
    if not first.isdigit() or (last and not last.isdigit()):
        return False
    return int(first) <= byte and (not last or byte <= int(last))


def _take_rule(entry: dict) -> Optional[dict]:
    for rule in _rules:
        if rule["times"] == 0:
            continue
        host = rule.get("host")
        if host is not None and not (entry["host"] == host or (host.startswith(".") and entry["host"].endswith(host))):
            continue
        if "path" in rule and rule["path"] not in entry["path"]:
            continue
        if "query" in rule and rule["query"] not in entry["query"]:
            continue
        if "method" in rule and rule["method"] != entry["method"]:
            continue
        if "range_from" in rule and _range_start(entry["range"]) != int(rule["range_from"]):
            continue
        if "range_covers" in rule and not _range_holds(entry["range"], int(rule["range_covers"])):
            continue
        if "part" in rule and entry["part"] != int(rule["part"]):
            continue
        if rule["skip"] > 0:
            rule["skip"] -= 1
            continue
        if rule["times"] > 0:
            rule["times"] -= 1
        return rule
    return None


def _header(headers: List[Tuple[str, str]], name: str) -> Optional[str]:
    for key, value in headers:
        if key.lower() == name:
            return value
    return None


def _abort(writer: asyncio.StreamWriter) -> None:
    """A reset: RST instead of FIN."""
    sock = writer.get_extra_info("socket")
    if sock is not None:
        try:
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        except OSError:
            pass
    writer.transport.abort()


async def _read_head(reader: asyncio.StreamReader) -> Optional[Tuple[str, List[Tuple[str, str]]]]:
    try:
        head = await reader.readuntil(b"\r\n\r\n")
    except (asyncio.IncompleteReadError, ConnectionError, asyncio.LimitOverrunError, ssl.SSLError):
        return None
    lines = head.decode("latin-1").split("\r\n")
    headers = []
    for line in lines[1:]:
        if ":" in line:
            name, value = line.split(":", 1)
            headers.append((name.strip(), value.strip()))
    return lines[0], headers


async def _read_chunked(reader: asyncio.StreamReader) -> bytes:
    body = bytearray()
    while True:
        size = int((await reader.readuntil(b"\r\n")).split(b";")[0].strip(), 16)
        if size == 0:
            while (await reader.readuntil(b"\r\n")) != b"\r\n":
                pass
            return bytes(body)
        body += await reader.readexactly(size)
        await reader.readexactly(2)


async def _write_all(reader: asyncio.StreamReader, writer: asyncio.StreamWriter, data: bytes, entry: dict) -> None:
    offset = 0
    try:
        while offset < len(data):
            size = CHUNK
            if _pace > 0:
                if entry not in _paced:
                    _paced.append(entry)
                while entry.get("allowance", 0) <= 0 and _pace > 0:
                    entry["paced"] = True
                    # A client that left while its answer waits ends it now, not at the next tick.
                    if _client_left(reader):
                        raise ConnectionError("the client left")
                    try:
                        await asyncio.wait_for(_tick_event().wait(), 0.02)
                    except asyncio.TimeoutError:
                        pass
                entry["paced"] = False
                if _pace > 0:
                    size = min(size, entry["allowance"])
                    entry["allowance"] -= size
            piece = data[offset:offset + size]
            writer.write(piece)
            await writer.drain()
            offset += len(piece)
            entry["sent"] += len(piece)
    finally:
        entry["paced"] = False
        if entry in _paced:
            _paced.remove(entry)


def _client_left(reader: asyncio.StreamReader) -> bool:
    """The client closed its side (or its connection broke), with nothing left unread."""
    return reader.at_eof() or reader.exception() is not None


async def _wait_gone(reader: asyncio.StreamReader) -> None:
    """Until the client closes its side."""
    try:
        while await reader.read(CHUNK):
            pass
    except (ConnectionError, ssl.SSLError):
        pass


def _status_line(status: int) -> str:
    return f"HTTP/1.1 {status} {REASONS.get(status, 'Status')}\r\n"


async def _control(method: str, path: str, body: bytes, writer: asyncio.StreamWriter) -> None:
    status, answer = 200, {"ok": True}
    try:
        if method == "POST" and path == "/__proxy/rules":
            payload = json.loads(body or b"[]")
            rules = [_check_rule(r) for r in (payload if isinstance(payload, list) else [payload])]
            _rules.extend(rules)
            answer = {"rules": len(_rules)}
        elif method == "POST" and path == "/__proxy/reset":
            global _released, _pace
            _rules.clear()
            _log.clear()
            _reset_event().set()
            _released = None
            _pace = 0
            _wake_paced()
        elif method == "POST" and path == "/__proxy/pace":
            _pace = max(0, int(json.loads(body or b"{}").get("bytes", 0)))
            _wake_paced()
        elif method == "POST" and path == "/__proxy/tick":
            _tick()
        elif method == "GET" and path == "/__proxy/log":
            answer = _log
        else:
            status, answer = 404, {"error": "no such control"}
    except (Refused, ValueError) as error:
        status, answer = 400, {"error": str(error)}
    data = json.dumps(answer).encode()
    writer.write((_status_line(status) + "Content-Type: application/json\r\n"
                  f"Content-Length: {len(data)}\r\n\r\n").encode() + data)
    await writer.drain()


async def _forward(method: str, target: str, headers: List[Tuple[str, str]], body: bytes):
    """The service's answer: status line, headers and body, read whole."""
    reader, writer = await asyncio.open_connection("127.0.0.1", _upstream_port)
    try:
        skip = {"connection", "keep-alive", "transfer-encoding", "content-length", "expect", "proxy-connection"}
        lines = [f"{method} {target} HTTP/1.1"]
        lines += [f"{k}: {v}" for k, v in headers if k.lower() not in skip]
        lines += [f"Content-Length: {len(body)}", "Connection: close"]
        writer.write(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body)
        await writer.drain()
        head = await _read_head(reader)
        if head is None:
            raise ConnectionError("the service closed without an answer")
        status_line, answer_headers = head
        status = int(status_line.split(" ")[1])
        length = _header(answer_headers, "content-length")
        if method == "HEAD" or status in (204, 304) or 100 <= status < 200:
            return status, answer_headers, b""
        if (_header(answer_headers, "transfer-encoding") or "").lower() == "chunked":
            answer_body = await _read_chunked(reader)
        elif length is not None:
            answer_body = await reader.readexactly(int(length))
        else:
            answer_body = await reader.read()
        return status, answer_headers, answer_body
    finally:
        writer.close()


def _moved_range(value: str, shift: int) -> str:
    # "bytes a-b/total"
    try:
        unit, rest = value.split(" ", 1)
        span, total = rest.split("/", 1)
        first, last = (int(x) for x in span.split("-"))
        return f"{unit} {first + shift}-{last + shift}/{total}"
    except ValueError:
        return value


async def _exchange(reader, writer, request_line: str, headers, port: int) -> bool:
    """One request and its answer; whether the connection goes on."""
    try:
        method, target, _version = request_line.split(" ", 2)
    except ValueError:
        return False
    path, _, query = target.partition("?")
    length = _header(headers, "content-length")
    chunked = (_header(headers, "transfer-encoding") or "").lower() == "chunked"
    if path.startswith("/__proxy/"):
        body = await reader.readexactly(int(length)) if length else b""
        await _control(method, path, body, writer)
        return True

    host = (_header(headers, "host") or "").split(":")[0].lower()
    parts = parse_qs(query).get("partNumber", [])
    entry = {"id": len(_log) + 1, "host": host, "method": method, "path": path, "query": query,
             "range": _header(headers, "range") or "", "part": int(parts[0]) if parts and parts[0].isdigit() else None,
             "connection": port, "status": 0, "sent": 0, "request_bytes": 0, "fault": None, "completed": False,
             "open": True, "paced": False, "held": False}
    _log.append(entry)
    try:
        return await _answer(reader, writer, headers, method, target, length, chunked, entry)
    finally:
        entry["open"] = False


async def _answer(reader, writer, headers, method: str, target: str, length, chunked: bool, entry: dict) -> bool:
    """The rest of one exchange, once its log entry is made."""
    rule = _take_rule(entry)
    fault = rule["fault"] if rule else None
    entry["fault"] = fault

    body = bytearray()
    try:
        if chunked:
            body = bytearray(await _read_chunked(reader))
            entry["request_bytes"] = len(body)
        elif length:
            remaining = int(length)
            limit = int(rule["request_after"]) if rule and "request_after" in rule else None
            while True:
                if limit is not None and len(body) >= limit:
                    limit = None
                    if fault == "reset":
                        _abort(writer)
                        return False
                    if fault == "close":
                        writer.close()
                        return False
                    if fault == "stall":
                        if rule.get("seconds") is None:
                            # Reading on would take the rest of the body: the connection is
                            # held unread until the next reset.
                            await _reset_event().wait()
                            _abort(writer)
                            return False
                        await asyncio.sleep(float(rule["seconds"]))
                        fault = None
                if remaining <= 0:
                    break
                want = min(CHUNK, remaining)
                if limit is not None:
                    want = min(want, limit - len(body))
                piece = await reader.read(want)
                if not piece:
                    return False
                body += piece
                remaining -= len(piece)
                entry["request_bytes"] = len(body)
    except (asyncio.IncompleteReadError, ConnectionError, ssl.SSLError):
        return False

    if fault == "change" and "request_at" in rule and body:
        at = min(int(rule["request_at"]), len(body) - 1)
        body[at] ^= 0xFF
    if fault == "close":
        writer.close()
        return False
    if fault == "status":
        status = int(rule["status"])
        text = f"<Error><Code>ProxyFault</Code><Message>status {status}</Message></Error>".encode()
        out = [_status_line(status).rstrip("\r\n"), "Content-Type: application/xml", f"Content-Length: {len(text)}"]
        if "retry_after" in rule:
            out.append(f"Retry-After: {rule['retry_after']}")
        if status == 416 and "total" in rule:
            out.append(f"Content-Range: bytes */{int(rule['total'])}")
        writer.write(("\r\n".join(out) + "\r\n\r\n").encode() + text)
        await writer.drain()
        entry["status"], entry["sent"], entry["completed"] = status, len(text), True
        return True

    if fault == "stall" and int(rule.get("after", 0)) < 0:
        # Before any answer: the service sees the request only once the stall is over.
        if rule.get("seconds") is None:
            await _wait_gone(reader)
            writer.close()
            return False
        await asyncio.sleep(float(rule["seconds"]))
        fault = None
    # A client that gave up on its request during a stall (it timed out and closed) is not
    # waiting for it: passed on now, it would reach the service after the stall's seconds, in
    # the middle of a later case, and be counted there as a request of that case.
    if _client_left(reader):
        writer.close()
        return False
    try:
        status, answer_headers, answer_body = await _forward(method, target, headers, bytes(body))
    except (ConnectionError, asyncio.IncompleteReadError, OSError):
        _abort(writer)
        return False
    if fault == "change" and "request_at" not in rule and answer_body:
        at = min(int(rule.get("after", 0)), len(answer_body) - 1)
        answer_body = answer_body[:at] + bytes([answer_body[at] ^ 0xFF]) + answer_body[at + 1:]
    out = [_status_line(status).rstrip("\r\n")]
    for name, value in answer_headers:
        lower = name.lower()
        if lower in ("connection", "keep-alive", "transfer-encoding", "content-length"):
            continue
        if lower == "content-range" and fault == "bad_range":
            value = _moved_range(value, int(rule.get("shift", 1)))
        out.append(f"{name}: {value}")
    if method == "HEAD":
        length = _header(answer_headers, "content-length")
        if length is not None:
            out.append(f"Content-Length: {length}")
    else:
        out.append(f"Content-Length: {len(answer_body)}")
    writer.write(("\r\n".join(out) + "\r\n\r\n").encode("latin-1"))
    entry["status"] = status

    try:
        if fault in ("reset", "cut", "stall"):
            after = min(int(rule.get("after", 0)), len(answer_body))
            await _write_all(reader, writer, answer_body[:after], entry)
            if fault == "reset":
                _abort(writer)
                return False
            if fault == "cut":
                writer.close()
                return False
            entry["held"] = True
            if rule.get("seconds") is None:
                await _wait_gone(reader)
                writer.close()
                return False
            await asyncio.sleep(float(rule["seconds"]))
            entry["held"] = False
            await _write_all(reader, writer, answer_body[after:], entry)
        else:
            await _write_all(reader, writer, answer_body, entry)
    except (ConnectionError, ssl.SSLError):
        return False
    entry["completed"] = True
    return (_header(headers, "connection") or "").lower() != "close"


async def _serve(reader: asyncio.StreamReader, writer: asyncio.StreamWriter) -> None:
    port = (writer.get_extra_info("peername") or ("", 0))[1]
    try:
        while True:
            head = await _read_head(reader)
            if head is None:
                break
            if not await _exchange(reader, writer, head[0], head[1], port):
                break
    except Exception as error:  # noqa: BLE001 - a fault of one connection ends only it
        print(f"faultproxy: connection {port}: {error!r}", file=sys.stderr)
    finally:
        if not writer.transport.is_closing():
            writer.close()


async def _main(args) -> None:
    global _upstream_port
    _upstream_port = args.upstream
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(os.path.join(args.certs, "server.pem"), os.path.join(args.certs, "server.key"))
    context.set_alpn_protocols(["http/1.1"])
    plain = await asyncio.start_server(_serve, "127.0.0.1", 0, limit=HEAD_LIMIT)
    secure = await asyncio.start_server(_serve, "127.0.0.1", 0, ssl=context, limit=HEAD_LIMIT)
    print(json.dumps({"http_port": plain.sockets[0].getsockname()[1],
                      "https_port": secure.sockets[0].getsockname()[1], "pid": os.getpid()}), flush=True)
    loop = asyncio.get_running_loop()
    stop = loop.create_future()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, lambda: stop.done() or stop.set_result(None))
    # stdin is the life line: its end stops the proxy.
    loop.run_in_executor(None, lambda: (sys.stdin.buffer.read(),
                                        loop.call_soon_threadsafe(lambda: stop.done() or stop.set_result(None))))
    await stop
    plain.close()
    secure.close()
    # The stdin reader's thread may still wait in its read: nothing is left to finish.
    sys.stdout.flush()
    os._exit(0)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--upstream", type=int, required=True, help="the stand-in's plain HTTP port")
    parser.add_argument("--certs", required=True, help="the stand-in's certificate folder")
    asyncio.run(_main(parser.parse_args()))


if __name__ == "__main__":
    main()
