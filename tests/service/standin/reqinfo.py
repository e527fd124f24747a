"""What the log, the echo answer and the dispatcher read off a request, as it was sent."""
from typing import List, Tuple


def decode_header_bytes(raw: bytes) -> str:
    return raw.decode("utf-8", "replace")


def raw_headers(request) -> List[List[str]]:
    """The header fields in the order and spelling they were received."""
    return [[decode_header_bytes(n), decode_header_bytes(v)] for n, v in request.raw_headers]


def connection_of(request) -> int:
    """The client's port: requests that came over one connection share it (0 when unknown)."""
    transport = request.transport
    peer = transport.get_extra_info("peername") if transport is not None else None
    return int(peer[1]) if peer else 0


def split_target(request) -> Tuple[str, str]:
    """The path (still percent-encoded, as sent) and the raw query string of a request."""
    target = request.message.path
    path, _, query = target.partition("?")
    return path, query


def request_host(request) -> str:
    """The host the client addressed (the Host header without its port, lower-case); empty
    when the request names none."""
    raw = request.headers.get("Host", "").strip().lower()
    if raw.startswith("["):
        end = raw.find("]")
        return raw[: end + 1] if end >= 0 else raw
    host, _, _port = raw.partition(":")
    return host
