"""The log of every request the service has seen, as GET /__fake/log shows it."""
import base64
import time
from typing import Any, Dict, List

from .reqinfo import raw_headers, split_target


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
            "body_b64": base64.b64encode(body).decode("ascii"),
            "body_text": body.decode("utf-8", "replace"),
            "time": time.time(),
            "completed": False,
            "scripted": False,
        }
        self._next_id += 1
        self._entries.append(entry)
        return entry

    def clear(self) -> None:
        self._entries.clear()

    def entries(self) -> List[Dict[str, Any]]:
        return list(self._entries)
