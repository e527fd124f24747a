#!/usr/bin/python3
"""Soak of the upload engine under SIGKILL, run by hand (not by scripts/test): against the
stand-in, the upload runner sends a file in parts at a paced rate and is killed with SIGKILL at
random moments, relaunched on the same store after each kill, and at last left to finish. Then
the drive's files are checked against the source.

For each file size it prints, and for all of them together:
  runs      files uploaded to the end (each through several kills)
  kills     SIGKILLs that landed while the runner was still at work
  lost      runs that left no drive file
  corrupt   drive files whose SHA-1 differs from the source
  resent    bytes of parts sent again although an earlier send of that part had been
            answered more than one save interval (the engine's 1 s, plus --slack) before the
            kill that followed it: the work the store should have kept
  duplicate drive files beyond one per run
The aim is all zero. Exit status 1 when any of lost, corrupt, resent or duplicate is not.

    tests/soak/soak_upload.py [--runner build/tests/runners/upload_runner] [--kills 100]
        [--size-mib 256] [--rate-mib 96] [--kills-per-run 4] [--scale-kills 10] [--load N]

--load N keeps N busy processes spinning beside the runner for the whole soak. Each line also
names its worst kill: how long before it the oldest part sent again had been answered (beside
the allowance of one save interval plus --slack), and the most bytes one kill had sent again.

--kills go to the large file; --scale-kills each to files of 33,554,432 bytes (two parts) and
41,943,040 bytes (16 + 16 + 8 MiB), both cut in the engine's own 16 MiB parts.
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
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from standin_process import StandIn  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from busy_load import busy_processes  # noqa: E402

DEMO_USER_ID = 305419896
UPLOAD_HOST = "uplb.zarn.example"
STORAGE_SUFFIX = ".objectstore.example"
MIB = 1 << 20
# The engine's save delay after a change of a task (seconds), and its part size.
SAVE_INTERVAL = 1.0
PART_SIZE = 16 * MIB


def make_source(path: str, size: int) -> str:
    """Writes `size` random bytes; their SHA-1 in upper case."""
    digest = hashlib.sha1()
    with open(path, "wb") as f:
        left = size
        while left:
            chunk = os.urandom(min(left, 8 * MIB))
            f.write(chunk)
            digest.update(chunk)
            left -= len(chunk)
    return digest.hexdigest().upper()


def part_sends(log, size: int):
    """(part number, bytes, answered at or None, started at) of every part PUT, oldest first."""
    sends = []
    for entry in log:
        if entry["method"] != "PUT" or not entry["host"].endswith(STORAGE_SUFFIX):
            continue
        query = urllib.parse.parse_qs(entry["query"])
        if "partNumber" not in query:
            continue
        number = int(query["partNumber"][0])
        length = max(0, min(PART_SIZE, size - (number - 1) * PART_SIZE))
        answered = entry.get("completed_time") if entry["completed"] else None
        sends.append((number, length, answered, entry["time"]))
    return sends


def resent_beyond_interval(sends, kills, slack: float):
    """Bytes of parts sent again after an earlier send of the same part was answered more than
    a save interval before the next kill; with the worst kill: the longest a part sent again
    had been answered before it, and the most bytes any one kill had sent again."""
    resent = 0
    worst_age = 0.0
    per_kill = {}
    for i, (number, size, _answered, started) in enumerate(sends):
        for earlier_number, _size, answered, _started in sends[:i]:
            if earlier_number != number or answered is None or answered > started:
                continue
            following = [k for k in kills if answered <= k <= started]
            if not following:
                continue
            age = following[0] - answered
            worst_age = max(worst_age, age)
            per_kill[following[0]] = per_kill.get(following[0], 0) + size
            if age > SAVE_INTERVAL + slack:
                resent += size
            break
    return resent, worst_age, max(per_kill.values(), default=0)


def stored_tasks(runner: str, store: str) -> int:
    """How many tasks the store holds."""
    check = subprocess.run([runner, "store-check", store], capture_output=True, text=True)
    words = check.stdout.split()
    return int(words[1]) if len(words) > 1 and words[0] == "tasks" else 0


class Totals:
    def __init__(self) -> None:
        self.runs = self.kills = self.lost = self.corrupt = self.resent = self.duplicate = 0
        self.worst_age = 0.0
        self.worst_bytes = 0

    def add(self, other: "Totals") -> None:
        for name in ("runs", "kills", "lost", "corrupt", "resent", "duplicate"):
            setattr(self, name, getattr(self, name) + getattr(other, name))
        self.worst_age = max(self.worst_age, other.worst_age)
        self.worst_bytes = max(self.worst_bytes, other.worst_bytes)

    def line(self, label: str, allowance: float) -> str:
        return (f"{label}: runs {self.runs}, kills {self.kills}, files lost {self.lost}, files corrupt {self.corrupt}, "
                f"bytes sent again beyond the last save interval {self.resent}, duplicate final files {self.duplicate}; "
                f"worst kill: an answered part sent again {self.worst_age:.2f} s after its answer (allowance "
                f"{allowance:.2f} s; 0 when none was), {self.worst_bytes / 1e6:.1f} MB of answered parts sent again")


def soak(args, stand_in: StandIn, work: str, size: int, kills_wanted: int) -> Totals:
    totals = Totals()
    if kills_wanted <= 0:
        return totals
    source = os.path.join(work, f"source-{size}.bin")
    sha1 = make_source(source, size)
    rate = args.rate_mib * MIB
    # Hashing, set-up and the paced transfer: the span a kill is drawn from.
    span = 0.5 + size / rate * 1.1
    while totals.kills < kills_wanted:
        stand_in.call("POST", "/__fake/reset")
        session = stand_in.call("POST", "/__fake/session", payload={"user_id": DEMO_USER_ID})
        env = dict(os.environ,
                   QUORVEL_SERVICE_BASE=f"http://127.0.0.1:{stand_in.http_port},https://127.0.0.1:{stand_in.https_port}",
                   QUORVEL_TEST_CA=stand_in.ca_file, QUORVEL_RUNNER_RATE=str(rate),
                   QUORVEL_RUNNER_SESSION=json.dumps({"cookies": session["cookies"], "userId": DEMO_USER_ID}))
        store = tempfile.mkdtemp(prefix="store-", dir=work)
        kill_times = []
        queued = False
        run_kills = min(args.kills_per_run, kills_wanted - totals.kills)
        while len(kill_times) < run_kills:
            command = [args.runner, "resume", store] if queued else [args.runner, "upload", store, source]
            runner = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL)
            time.sleep(random.uniform(0.0, span))
            if runner.poll() is not None:
                # Done before the kill: this run has no more to kill.
                runner.communicate()
                queued = True
                break
            runner.send_signal(signal.SIGKILL)
            kill_times.append(time.time())
            runner.communicate()
            # A task is kept once the runner's first save is in; until then a relaunch queues anew.
            queued = stored_tasks(args.runner, store) > 0
        finished = False
        done = None
        for _attempt in range(5):
            if queued:
                done = subprocess.run([args.runner, "resume", store], env=env, capture_output=True, text=True)
                queued = "loaded " in done.stdout
            if not queued:
                done = subprocess.run([args.runner, "upload", store, source], env=env, capture_output=True, text=True)
                queued = True
            if done.returncode == 0 and " completed " in done.stdout:
                finished = True
                break
        files = [f for f in stand_in.call("GET", "/__test/upload/files", host=UPLOAD_HOST) if f["size"] == size]
        sends = part_sends(stand_in.call("GET", "/__fake/log"), size)
        resent, worst_age, worst_bytes = resent_beyond_interval(sends, kill_times, args.slack)
        corrupt = sum(1 for f in files if f["sha1"] != sha1)
        run = Totals()
        run.runs, run.kills = 1, len(kill_times)
        run.lost = 0 if files else 1
        run.corrupt = corrupt
        run.duplicate = max(0, len(files) - 1)
        run.resent = resent
        run.worst_age, run.worst_bytes = worst_age, worst_bytes
        totals.add(run)
        numbers = sorted({n for n, *_ in sends})
        print(f"  {size} bytes, run {totals.runs}: {len(kill_times)} kills, {len(files)} files, corrupt {corrupt}, "
              f"part sends {len(sends)} for {len(numbers)} parts, resent beyond interval {resent}"
              f"{'' if finished else ', NOT FINISHED'}", flush=True)
        if not finished and done is not None:
            print("    last relaunch said: " + " | ".join((done.stdout + done.stderr).splitlines()[-4:]), flush=True)
    return totals


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--runner", default=os.path.join(root, "build", "tests", "runners", "upload_runner"))
    parser.add_argument("--kills", type=int, default=100)
    parser.add_argument("--size-mib", type=int, default=256)
    parser.add_argument("--rate-mib", type=float, default=96.0, help="upload pace, MiB per second")
    parser.add_argument("--kills-per-run", type=int, default=4)
    parser.add_argument("--scale-kills", type=int, default=10)
    parser.add_argument("--slack", type=float, default=0.5, help="seconds a save may take beyond its delay")
    parser.add_argument("--load", type=int, default=0, help="busy processes beside the engine")
    args = parser.parse_args()
    allowance = SAVE_INTERVAL + args.slack
    started = time.monotonic()
    print(f"{args.load} busy processes beside; a kill may cost the parts answered within {allowance:.2f} s before it",
          flush=True)

    stand_in = StandIn(root)
    all_sizes = Totals()
    lines = []
    with busy_processes(args.load):
        try:
            with tempfile.TemporaryDirectory(prefix="upload-soak-") as work:
                for size, kills in ((args.size_mib * MIB, args.kills), (33_554_432, args.scale_kills),
                                    (41_943_040, args.scale_kills)):
                    totals = soak(args, stand_in, work, size, kills)
                    all_sizes.add(totals)
                    if totals.runs:
                        lines.append(totals.line(f"upload {size} bytes", allowance))
        finally:
            stand_in.stop()
    for line in lines:
        print(line)
    print(all_sizes.line("upload engine", allowance) + f"; {time.monotonic() - started:.0f} s")
    bad = all_sizes.lost or all_sizes.corrupt or all_sizes.resent or all_sizes.duplicate
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
