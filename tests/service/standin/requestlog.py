"""The log of every request the service has seen, as GET /__fake/log shows it."""
import base64
import time
from typing import Any, Dict, List

from .reqinfo import connection_of, raw_headers, split_target


class RequestLog:
    def __init__(self) -> None:
        self._entries: List[Dict[str, Any]] = []
        self._next_id = 1

    def record(self, request, host: str, body: bytes) -> Dict[str, Any]:
        """Adds an entry for a request whose answer has not been written yet; the caller
        marks it "completed" (and "scripted") as the answer goes out."""
        path, query = split_target(request)
        entry = {
            "id": self._next_id,
            "method": request.method,
            "host": host,
            "path": path,
            "query": query,
            "headers": raw_headers(request),
            "connection": connection_of(request),
            "time": time.time(),
            "completed": False,
            "scripted": False,
        }
        self.set_body(entry, body)
        self._next_id += 1
        self._entries.append(entry)
        return entry

    @staticmethod
    def set_body(entry: Dict[str, Any], body: bytes) -> None:
        entry["body_b64"] = base64.b64encode(body).decode("ascii")
        entry["body_text"] = body.decode("utf-8", "replace")

    def clear(self) -> None:
        self._entries.clear()

    def entries(self) -> List[Dict[str, Any]]:
        return list(self._entries)
