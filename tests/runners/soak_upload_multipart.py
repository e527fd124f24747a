#!/usr/bin/python3
"""Soak test of multipart uploads killed at random moments, outside CI: starts the stand-in,
then for each kill queues a fresh file with the upload runner (default part size), kills the
runner with SIGKILL at a random moment, relaunches it on the same store until the task has
completed, and checks the drive file. Prints the lost (no file), corrupt (wrong SHA-1) and
resent (part sends beyond one per part number) counts; the goal is 0, 0 and at most one part
per kill.

    tests/runners/soak_upload_multipart.py [--runner build/tests/runners/upload_runner]
        [--kills 100] [--size-mib 80] [--max-delay 4]
"""
import argparse
import hashlib
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request
from collections import Counter
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from standin_process import StandIn  # noqa: E402

DEMO_USER_ID = 305419896
UPLOAD_HOST = "uplb.zarn.example"


def part_sends(log) -> Counter:
    sends = Counter()
    for entry in log:
        if entry["method"] == "PUT" and entry["host"].endswith(".objectstore.example"):
            query = urllib.parse.parse_qs(entry["query"])
            if "partNumber" in query:
                sends[int(query["partNumber"][0])] += 1
    return sends


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--runner", default=os.path.join(root, "build", "tests", "runners", "upload_runner"))
    parser.add_argument("--kills", type=int, default=100)
    parser.add_argument("--size-mib", type=int, default=80)
    parser.add_argument("--max-delay", type=float, default=4.0)
    args = parser.parse_args()

    stand_in = StandIn(root)
    lost = corrupt = resent = 0
    try:
        with tempfile.TemporaryDirectory(prefix="upload-multipart-soak-") as work:
            for kill in range(1, args.kills + 1):
                stand_in.call("POST", "/__fake/reset")
                session = stand_in.call("POST", "/__fake/session", payload={"user_id": DEMO_USER_ID})
                env = dict(os.environ,
                           QUORVEL_SERVICE_BASE=f"http://127.0.0.1:{stand_in.http_port},https://127.0.0.1:{stand_in.https_port}",
                           QUORVEL_TEST_CA=stand_in.ca_file,
                           QUORVEL_RUNNER_SESSION=json.dumps({"cookies": session["cookies"], "userId": DEMO_USER_ID}))
                store = os.path.join(work, f"store{kill}")
                source = os.path.join(work, "source.bin")
                with open(source, "wb") as f:
                    f.write(os.urandom(args.size_mib << 20))
                with open(source, "rb") as f:
                    sha1 = hashlib.sha1(f.read()).hexdigest().upper()
                upload = subprocess.Popen([args.runner, "upload", store, source], env=env, stdout=subprocess.DEVNULL)
                time.sleep(random.uniform(0.0, args.max_delay))
                upload.send_signal(signal.SIGKILL)
                upload.wait()
                for _attempt in range(5):
                    resumed = subprocess.run([args.runner, "resume", store], env=env, capture_output=True, text=True)
                    if "loaded " not in resumed.stdout:
                        # Killed before the queue was first saved: the task was never kept.
                        resumed = subprocess.run([args.runner, "upload", store, source], env=env,
                                                 stdout=subprocess.DEVNULL)
                    if resumed.returncode == 0:
                        break
                files = stand_in.call("GET", "/__test/upload/files", host=UPLOAD_HOST)
                sends = part_sends(stand_in.call("GET", "/__fake/log"))
                extra = sum(count - 1 for count in sends.values())
                outcome = "ok"
                if not files:
                    lost += 1
                    outcome = "LOST"
                elif files[-1]["sha1"] != sha1:
                    corrupt += 1
                    outcome = "CORRUPT"
                resent += extra
                print(f"kill {kill:3}: {outcome}, parts {sorted(sends.items())}, resent {extra}")
    finally:
        stand_in.stop()
    print(f"{args.kills} kills: lost {lost}, corrupt {corrupt}, resent {resent}")
    return 1 if lost or corrupt else 0


if __name__ == "__main__":
    sys.exit(main())
