"""Where handler modules register their answers and their state.

    from standin.registry import route, on_reset

    @route("webapi.zarn.example", "GET", "/files/{fid}")
    async def file_info(request):
        fid = request["params"]["fid"]
        return web.json_response({...})

A host is an exact (lower-case) host name, "*.<suffix>" for every host below that suffix, or
"*" for any host; handlers of the request's own host are tried first, then those of a suffix,
then those for "*". A method is an HTTP method or "*". A path is matched whole against the
request path; a "{name}" segment matches one path segment and "{name:path}" the rest of the
path, slashes included; either is handed to the handler, percent-decoded, in
request["params"]. Among the candidates of one host, the first one registered wins.

With stream=True the body is left unread for the handler, which reads request.content
itself (large uploads that go to disk); the log then records no body for the request.

A handler is an aiohttp handler: it takes the request (whose body has been read already, so
request.read(), .text() and .json() work) and returns a response. An exception it raises is
answered with 500 and printed to stderr.
"""
import re
from dataclasses import dataclass
from typing import Awaitable, Callable, Dict, List, Optional, Pattern, Tuple
from urllib.parse import unquote

from aiohttp import web

Handler = Callable[[web.Request], Awaitable[web.StreamResponse]]

ANY = "*"


@dataclass(frozen=True)
class Settings:
    """What the service was started with; handed to the reset hooks."""

    domains: Tuple[str, ...]
    seed_dir: Optional[str]


@dataclass(frozen=True)
class _Route:
    host: str
    method: str
    path: str
    pattern: Pattern[str]
    handler: Handler


_routes: List[_Route] = []
_reset_hooks: List[Callable[[Settings], None]] = []

_PLACEHOLDER = re.compile(r"\{([A-Za-z_][A-Za-z0-9_]*)(:path)?\}")


def _compile(path: str) -> Pattern[str]:
    if not path.startswith("/"):
        raise ValueError(f"route path must start with '/': {path!r}")
    parts = []
    last = 0
    for m in _PLACEHOLDER.finditer(path):
        parts.append(re.escape(path[last:m.start()]))
        parts.append(f"(?P<{m.group(1)}>.*)" if m.group(2) else f"(?P<{m.group(1)}>[^/]+)")
        last = m.end()
    parts.append(re.escape(path[last:]))
    return re.compile("".join(parts))


def route(host: str, method: str, path: str, stream: bool = False) -> Callable[[Handler], Handler]:
    """Registers the decorated coroutine as the answer to METHOD PATH on HOST."""
    entry_host = host.lower()
    entry_method = method.upper()
    pattern = _compile(path)

    def register(handler: Handler) -> Handler:
        if stream:
            handler.streams_body = True
        _routes.append(_Route(entry_host, entry_method, path, pattern, handler))
        return handler

    return register


def on_reset(hook: Callable[[Settings], None]) -> Callable[[Settings], None]:
    """Registers a function that (re)builds a module's state: called once at start-up and on
    every POST /__fake/reset, so that the state after a reset is the state at start."""
    _reset_hooks.append(hook)
    return hook


def run_reset_hooks(settings: Settings) -> None:
    for hook in _reset_hooks:
        hook(settings)


def streams_body(handler: Handler) -> bool:
    """Whether the handler reads the request body itself."""
    return getattr(handler, "streams_body", False)


def find(host: str, method: str, raw_path: str, path: str) -> Optional[Tuple[Handler, Dict[str, str]]]:
    """The handler for a request and the (percent-decoded) values of its path placeholders,
    or None. The path is tried as sent first, so that an encoded '/' stays inside its
    segment, then decoded."""
    suffixes = [r.host for r in _routes if r.host.startswith("*.") and host.endswith(r.host[1:])
                and len(host) > len(r.host) - 1]
    hosts = [host, *dict.fromkeys(suffixes), ANY] if host and host != ANY else [ANY]
    for wanted_host in hosts:
        for r in _routes:
            if r.host != wanted_host or (r.method != ANY and r.method != method):
                continue
            m = r.pattern.fullmatch(raw_path)
            if m:
                return r.handler, {k: unquote(v) for k, v in m.groupdict().items()}
            m = r.pattern.fullmatch(path)
            if m:
                return r.handler, m.groupdict()
    return None
