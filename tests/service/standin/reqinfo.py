"""What the log, the echo answer and the dispatcher read off a request, as it was sent."""
from typing import List, Tuple


def decode_header_bytes(raw: bytes) -> str:
    return raw.decode("utf-8", "replace")


def raw_headers(request) -> List[List[str]]:
    """The header fields in the order and spelling they were received."""
    return [[decode_header_bytes(n), decode_header_bytes(v)] for n, v in request.raw_headers]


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
