"""The server: start-up, the ready line, dispatch of every request, and shutdown."""
import argparse
import asyncio
import importlib
import json
import os
import shutil
import signal
import socket
import sys
import tempfile
import threading
import time
import traceback
from typing import List, Optional

from aiohttp import web

from . import control, registry, scripting, tls, wire
from .modules import MODULES
from .reqinfo import request_host, split_target
from .requestlog import RequestLog

# Generous limits: the client sends long cookies and large upload bodies.
MAX_HEADER_LINE = 64 * 1024
MAX_BODY = 1 << 34
# How long shutdown waits for answers still being written.
SHUTDOWN_GRACE = 0.5

SERVICE_KEY = "standin.service"


class Service:
    """The state every request sees: the log, the queued scripts and the settings."""

    def __init__(self, settings: registry.Settings) -> None:
        self.settings = settings
        self.log = RequestLog()
        self.scripts = scripting.ScriptQueue()

    def reset(self) -> None:
        self.log.clear()
        self.scripts.clear()
        registry.run_reset_hooks(self.settings)


def _say(message: str) -> None:
    print(f"standin: {message}", file=sys.stderr, flush=True)


async def _read_body(request: web.Request):
    """The whole body and whether it arrived complete. The body is left on the request so
    that handlers can still use read(), text() and json()."""
    chunks = []
    complete = True
    try:
        while True:
            chunk = await request.content.readany()
            if not chunk:
                break
            chunks.append(chunk)
    except Exception:  # the client went away in the middle of its body
        complete = False
    body = b"".join(chunks)
    request._read_bytes = body  # aiohttp's cache behind read()
    return body, complete


def _not_found(method: str, host: str, path: str) -> web.Response:
    return web.json_response(
        {"error": "not found", "method": method, "host": host, "path": path}, status=404)


async def dispatch(request: web.Request) -> web.StreamResponse:
    service: Service = request.app[SERVICE_KEY]
    if request.path.startswith(control.PREFIX):
        return await control.handle(service, request)

    host = request_host(request)
    raw_path, _query = split_target(request)
    found = registry.find(host, request.method, raw_path, request.path)
    streamed = found is not None and registry.streams_body(found[0])
    if streamed:
        # The handler reads the body itself (to disk); the log keeps none of it.
        entry = service.log.record(request, host, b"")
        entry["body_streamed"] = True
    else:
        body, complete = await _read_body(request)
        entry = service.log.record(request, host, body)
        if not complete:
            raise wire.ClientGone()

    script = service.scripts.take(request.method, host, raw_path, request.path, request.query)
    held = script.hold if script is not None and script.hold is not None else None
    held_by = None
    if held is not None:
        held_by, script = script, None
    try:
        if script is not None:
            entry["scripted"] = True
            if streamed:
                body, complete = await _read_body(request)
                if not complete:
                    raise wire.ClientGone()
                service.log.set_body(entry, body)
            request["log_entry"] = entry
            response = await scripting.answer(request, script, service.scripts)
        else:
            if found is None:
                response = _not_found(request.method, host, raw_path)
            else:
                handler, params = found
                request["params"] = params
                response = await handler(request)
                if not isinstance(response, web.StreamResponse):
                    raise TypeError(f"handler {handler.__qualname__} returned {response!r}")
                if held_by is not None:
                    # The handler's answer, made now, reaches the client late: once the test
                    # opens the entry's gate (if it names one), then after the hold.
                    await scripting.wait_at_gate(request, held_by, service.scripts)
                if held:
                    await wire.wait(request, held)
    except web.HTTPException as exc:
        response = exc
    except Exception as exc:
        if wire.client_gone(request):
            raise wire.ClientGone() from exc
        _say(f"handler failed on {request.method} {host}{raw_path}:")
        traceback.print_exc(file=sys.stderr)
        sys.stderr.flush()
        response = web.json_response(
            {"error": "handler failed", "detail": f"{type(exc).__name__}: {exc}"}, status=500)

    # Written here rather than by aiohttp so that the log knows the answer went out whole.
    try:
        await response.prepare(request)
        await response.write_eof()
    except (ConnectionError, RuntimeError) as exc:
        if wire.client_gone(request):
            raise wire.ClientGone() from exc
        raise
    entry["completed"] = True
    entry["completed_time"] = time.time()
    return response


def _listen() -> socket.socket:
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind(("127.0.0.1", 0))
    return sock


def _request_of(frame) -> str:
    """The request whose dispatch the frame lies in, as a line of text ("" when none)."""
    while frame is not None:
        if frame.f_code is dispatch.__code__:
            request = frame.f_locals.get("request")
            if request is not None:
                length = frame.f_locals.get("response")
                size = getattr(length, "content_length", None) if length is not None else None
                return f"{request.method} {request.host}{request.path_qs} (answer of {size} bytes)\n"
        frame = frame.f_back
    return ""


def _watch_loop(loop: asyncio.AbstractEventLoop, limit: float) -> None:
    """Reports on stderr, with the stack it is stuck in, every turn of the event loop that
    keeps it from every other request for longer than `limit` seconds (diagnostics only)."""
    beat = [time.monotonic()]
    main = threading.main_thread().ident

    def tick() -> None:
        beat[0] = time.monotonic()
        loop.call_later(0.05, tick)

    def run() -> None:
        held = None  # (the beat it started from, the stack it was found in)
        while True:
            time.sleep(limit / 4)
            last = beat[0]
            stuck = time.monotonic() - last
            if held is not None and held[0] != last:
                _say(f"the event loop was held for {last - held[0]:.1f} s in:\n{held[1]}")
                held = None
            if held is None and stuck >= limit:
                frame = sys._current_frames().get(main)
                held = (last, _request_of(frame) + ("".join(traceback.format_stack(frame)) if frame else ""))

    loop.call_soon(tick)
    threading.Thread(target=run, name="loop-watch", daemon=True).start()


def _watch_stdin(loop: asyncio.AbstractEventLoop, stop: asyncio.Event) -> None:
    """Stops the service when stdin reaches its end: the process that started it is gone or
    has let go of it."""
    def run() -> None:
        try:
            while os.read(0, 65536):
                pass
        except OSError:
            pass
        try:
            loop.call_soon_threadsafe(stop.set)
        except RuntimeError:  # the loop has already closed
            pass

    threading.Thread(target=run, name="stdin-watch", daemon=True).start()


async def serve(settings: registry.Settings, folder: str) -> None:
    loop = asyncio.get_running_loop()
    stop = asyncio.Event()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)

    certs = tls.make_certificates(folder, settings.domains)
    service = Service(settings)
    registry.run_reset_hooks(settings)

    app = web.Application(client_max_size=MAX_BODY)
    app[SERVICE_KEY] = service
    app.router.add_route("*", "/{tail:.*}", dispatch)
    runner = web.AppRunner(app, handle_signals=False, access_log=None,
                           max_line_size=MAX_HEADER_LINE, max_field_size=MAX_HEADER_LINE)
    await runner.setup()
    try:
        http_sock, https_sock = _listen(), _listen()
        await web.SockSite(runner, http_sock, shutdown_timeout=SHUTDOWN_GRACE).start()
        await web.SockSite(runner, https_sock, ssl_context=tls.server_context(certs),
                           shutdown_timeout=SHUTDOWN_GRACE).start()
        ready = {
            "http_port": http_sock.getsockname()[1],
            "https_port": https_sock.getsockname()[1],
            "ca_file": certs.ca_file,
            "pid": os.getpid(),
        }
        sys.stdout.write(json.dumps(ready) + "\n")
        sys.stdout.flush()
        _watch_stdin(loop, stop)
        if os.environ.get("STANDIN_STALL_REPORT"):
            _watch_loop(loop, float(os.environ["STANDIN_STALL_REPORT"]))
        await stop.wait()
    finally:
        try:
            await asyncio.wait_for(runner.cleanup(), timeout=3)
        except (asyncio.TimeoutError, Exception) as exc:  # leaving anyway
            _say(f"unclean shutdown: {exc!r}")


def _arguments(argv: List[str]) -> argparse.Namespace:
    parser = argparse.ArgumentParser(
        prog="standin.py", description="Local stand-in of the cloud-drive service for tests.")
    parser.add_argument("--domain", action="append", default=[], metavar="D",
                        help="another service domain the certificate covers (repeatable)")
    parser.add_argument("--seed", metavar="DIR",
                        help="folder to seed the account and its files from")
    return parser.parse_args(argv)


def main(argv: Optional[List[str]] = None) -> int:
    args = _arguments(sys.argv[1:] if argv is None else argv)
    try:
        domains = []
        for d in [*tls.DEFAULT_DOMAINS, *args.domain]:
            d = tls.check_domain(d)
            if d not in domains:
                domains.append(d)
    except ValueError as exc:
        _say(str(exc))
        return 2
    seed = None
    if args.seed is not None:
        if not os.path.isdir(args.seed):
            _say(f"--seed: not a folder: {args.seed}")
            return 2
        seed = os.path.abspath(args.seed)
    settings = registry.Settings(domains=tuple(domains), seed_dir=seed)

    for module in MODULES:
        importlib.import_module(module)

    folder = tempfile.mkdtemp(prefix="quorvel-standin-")
    try:
        asyncio.run(serve(settings, folder))
    except Exception as exc:
        _say(f"failed: {exc}")
        traceback.print_exc(file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0
