"""The stand-in service as a child process, for the soak and runner scripts.

It starts tests/service/standin.py under Debian's interpreter, reads the ports and CA file the
stand-in prints when it is ready, and calls its control API over plain HTTP on loopback.
"""

import json
import os
import subprocess
import urllib.request


class StandIn:
    def __init__(self, root: str, default_host: str = "localhost") -> None:
        self.default_host = default_host
        self.process = subprocess.Popen(["/usr/bin/python3", os.path.join(root, "tests", "service", "standin.py")],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        ready = json.loads(self.process.stdout.readline())
        self.http_port, self.https_port, self.ca_file = ready["http_port"], ready["https_port"], ready["ca_file"]

    def call(self, method: str, path: str, host: str = None, payload=None):
        data = None if payload is None else json.dumps(payload).encode()
        request = urllib.request.Request(f"http://127.0.0.1:{self.http_port}{path}", data=data, method=method,
                                         headers={"Host": host or self.default_host,
                                                  "Content-Type": "application/json"})
        with urllib.request.urlopen(request) as answer:
            body = answer.read()
        return json.loads(body) if body else None

    def stop(self) -> None:
        self.process.stdin.close()
        self.process.wait()
