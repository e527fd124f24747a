#!/usr/bin/python3
"""Soak of the download engine killed with SIGKILL at random moments of a multi-block download,
outside CI (ctest label "soak", or by hand).

Starts the stand-in, registers a generated resource on its CDN host, paced per connection so
that every kill lands in the middle of a transfer, and downloads it with the kill target
(tests/kit/download/killrun) over four connections. Each run starts the target on a fresh
store, kills it a random time (up to --max-delay) after the CDN began sending to it, starts it
again on the same store, and so on; after its
share of random kills, one more start is killed right when it reports the file complete, and a
last start must finish. Then the file is checked.

Per kill, the bytes the next start has to fetch again are those the CDN sent during the killed
start that the store did not hold when it started again:
    lost = stored before the start + sent during the start - stored after the kill.
The bytes sent during the start are those the CDN wrote up to the kill signal: a process one of
whose threads waits on the disk (a sync, on a busy disk up to a second) is gone only once that
wait ends, and its sockets take in bytes meanwhile, which no save of the killed start could
have counted.
The engine saves its progress about once a second while bytes arrive, so a kill may lose what
arrived in the last save interval and what was under way: at most the link's rate (connections
x pace) for 1.1 s (the interval and the time the save takes to be written) plus one 64 KiB
piece per connection. Bytes lost beyond that allowance are counted.

Prints one line per kill and, at the end, for the download engine: runs, kills, files lost
(no complete file), files corrupt (other bytes), bytes fetched again beyond the last save
interval, and duplicate final files (any other file beside the final one, such as a numbered
copy or a partial file left over), and the worst loss of one kill beside the allowance. The aim
is all zeros. With --load N, N busy processes spin beside the engine for the whole soak.

With --intrude F, a share F of the runs (spread evenly over them) has something else put at the task's
partial file's name after one of its kills, as another program that may write into the
download folder could: a symbolic link to a file of the user's, a hard link of it, or a named
pipe, in turn. The next start must leave it as it is and start over in a file of its own; the
user's file must keep its bytes, and what was put there must still stand at the end (counted as
"foreign files changed"). The start after the intrusion begins from nothing, so its loss is not
counted against the allowance. Every start prints "alive <ms>" from its event loop every
100 ms: the longest gap between two of them is the longest the engine's thread was held.

    tests/soak/soak_download_kills.py [--target build/tests/kit/download_kill_target]
        [--kills 100] [--kills-per-run 20] [--size-mib 256] [--pace 2500000] [--max-delay 3]
        [--intrude 0.33] [--seed N] [--load N]
"""
import argparse
import hashlib
import json
import os
import random
import select
import signal
import stat
import subprocess
import sys
import tempfile
import time
import urllib.request
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
from standin_process import StandIn  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from busy_load import busy_processes  # noqa: E402

CDN = "cdn.zarncdn.example"
CONNECTIONS = 4
SAVE_INTERVAL = 1.1
PIECE = 65536


class CdnStandIn(StandIn):
    def __init__(self, root: str) -> None:
        super().__init__(root, default_host=CDN)

    def sent(self, name: str, until: float = None) -> int:
        """The bytes of the resource written to all its requests (up to `until`, a time of
        time.monotonic, when given)."""
        path = "/__test/cdn/log" + ("" if until is None else f"?until={until:.6f}")
        return sum(entry["sent"] for entry in self.call("GET", path) if entry["name"] == name)


class Target:
    """One start of the kill target; reads its "loaded" and "completed" lines."""

    def __init__(self, program: str, arguments, env) -> None:
        self.process = subprocess.Popen([program] + arguments, env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        self.started = time.monotonic()
        self.lines = []
        self.pending = b""

    def poll_lines(self, timeout: float) -> None:
        ready, _, _ = select.select([self.process.stdout], [], [], max(0.0, timeout))
        if not ready:
            return
        chunk = os.read(self.process.stdout.fileno(), 4096)
        if not chunk:
            return
        self.pending += chunk
        *complete, self.pending = self.pending.split(b"\n")
        self.lines += [line.decode() for line in complete]

    def longest_hold(self) -> int:
        """The longest gap in milliseconds between two "alive" lines of this start."""
        beats = [int(line.split()[1]) for line in self.lines if line.startswith("alive ")]
        return max((b - a for a, b in zip(beats, beats[1:])), default=0)

    def loaded(self):
        """The received bytes of the stored task at start (0 without one); None until printed."""
        for line in self.lines:
            if line.startswith("loaded "):
                value = line.split()[1]
                return 0 if value == "none" else int(value)
        return None

    def wait_until(self, deadline: float, condition) -> bool:
        while time.monotonic() < deadline:
            if condition():
                return True
            if self.process.poll() is not None:
                self.poll_lines(0.05)
                return condition()
            self.poll_lines(min(0.05, deadline - time.monotonic()))
        return condition()

    def kill(self) -> None:
        self.killed_at = time.monotonic()
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
        self.process.wait()
        self.poll_lines(0.0)
        self.process.stdout.close()

    def finish(self, limit: float) -> int:
        self.wait_until(time.monotonic() + limit, lambda: self.process.poll() is not None)
        if self.process.poll() is None:
            self.kill()
            return -1
        self.poll_lines(0.0)
        self.process.stdout.close()
        return self.process.returncode


def mb(n: int) -> str:
    return f"{n / 1e6:.1f} MB"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--target", default=os.path.join(root, "build", "tests", "kit", "download_kill_target"))
    parser.add_argument("--kills", type=int, default=100, help="random kills in all")
    parser.add_argument("--kills-per-run", type=int, default=20)
    parser.add_argument("--size-mib", type=int, default=256)
    parser.add_argument("--pace", type=int, default=2_500_000, help="bytes per second per connection")
    parser.add_argument("--max-delay", type=float, default=3.0,
                        help="longest time a start transfers before its kill")
    parser.add_argument("--intrude", type=float, default=0.0,
                        help="share of the runs with a link or a pipe put at the partial file's name")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--load", type=int, default=0, help="busy processes beside the engine")
    args = parser.parse_args()
    if not os.access(args.target, os.X_OK):
        print(f"no kill target at {args.target} (build the target download_kill_target)", file=sys.stderr)
        return 2
    seed = args.seed if args.seed is not None else random.randrange(1 << 32)
    chance = random.Random(seed)
    size = args.size_mib << 20
    allowance = int(CONNECTIONS * args.pace * SAVE_INTERVAL) + CONNECTIONS * PIECE
    print(f"seed {seed}; {args.size_mib} MiB per run, {CONNECTIONS} connections at {mb(args.pace)}/s each; "
          f"allowance per kill {mb(allowance)}; {args.load} busy processes beside", flush=True)
    with busy_processes(args.load):
        return soak(args, root, chance, size, allowance)


def soak(args, root: str, chance: random.Random, size: int, allowance: int) -> int:
    started = time.monotonic()

    stand_in = CdnStandIn(root)
    env = dict(os.environ, QUORVEL_SERVICE_BASE=f"http://127.0.0.1:{stand_in.http_port},https://127.0.0.1:{stand_in.https_port}",
               QUORVEL_TEST_CA=stand_in.ca_file)
    env.pop("QUORVEL_KILL_AT_COMPLETION", None)
    runs = kills = completion_kills = lost_files = corrupt = duplicates = 0
    beyond = refetched = worst = 0
    intrusions = foreign_changed = longest_hold = 0
    kinds = ["symlink", "hardlink", "fifo"]
    try:
        with tempfile.TemporaryDirectory(prefix="download-kill-soak-") as work:
            remaining = args.kills
            while remaining > 0:
                runs += 1
                run_kills = min(args.kills_per_run, remaining)
                remaining -= run_kills
                name = f"soak{runs}"
                resource = stand_in.call("POST", "/__test/cdn/resource",
                                         payload={"name": name, "size": size, "pace": args.pace})
                folder = os.path.join(work, name)
                arguments = [os.path.join(folder, "store"), os.path.join(folder, "downloads"), name, f"{name}.bin",
                             f"https://{CDN}{resource['path']}?c={CONNECTIONS}", resource["cookie"][0],
                             resource["cookie"][1], str(size), resource["sha1"]]
                stored = 0
                previous = None  # (label, stored before, sent during) of the last killed start
                downloads = os.path.join(folder, "downloads")
                # Something put at the partial file's name after one kill of this run.
                # The share is kept over the runs, spread evenly (every third with 1/3); which
                # kill of the run it follows is random.
                due = round(runs * args.intrude) > round((runs - 1) * args.intrude)
                intrude_after = chance.randint(1, run_kills) if due else None
                intruder = None  # (kind, path, the user's file, its digest)
                starts_over = False
                targets = []

                def intrude() -> None:
                    nonlocal intruder, starts_over, intrusions
                    parts = sorted(f for f in os.listdir(downloads) if f.endswith(".part")) if os.path.isdir(downloads) else []
                    if not parts:
                        return
                    kind = kinds[intrusions % len(kinds)]
                    intrusions += 1
                    at = os.path.join(downloads, parts[0])
                    users = os.path.join(folder, "users-own.txt")
                    with open(users, "wb") as f:
                        f.write(b"".join(b"the user's own text, line %d\n" % i for i in range(1300))[:36000])
                    with open(users, "rb") as f:
                        digest = hashlib.sha1(f.read()).hexdigest()
                    os.unlink(at)
                    if kind == "symlink":
                        os.symlink(users, at)
                    elif kind == "hardlink":
                        os.link(users, at)
                    else:
                        os.mkfifo(at)
                    intruder = (kind, at, users, digest)
                    starts_over = True
                    print(f"run {runs}: a {kind} put at {parts[0]}", flush=True)

                def start() -> Target:
                    nonlocal previous, stored, beyond, refetched, worst, starts_over
                    t = Target(args.target, arguments, env)
                    targets.append(t)
                    if not t.wait_until(time.monotonic() + 30, lambda: t.loaded() is not None):
                        raise RuntimeError("the kill target did not start")
                    now_stored = t.loaded()
                    if starts_over:
                        # Its file is not its own any more: it begins again from nothing.
                        label, before, during = previous
                        print(f"run {runs} {label}: stored {mb(before)}, starts over past the {intruder[0]}", flush=True)
                        starts_over = False
                        previous = None
                        stored = 0
                        return t
                    if previous is not None:
                        label, before, during = previous
                        lost = max(0, before + during - now_stored)
                        over = max(0, lost - allowance)
                        refetched += lost
                        worst = max(worst, lost)
                        beyond += over
                        print(f"run {runs} {label}: stored {mb(before)} -> {mb(now_stored)}, sent {mb(during)}, "
                              f"lost {mb(lost)}{'  BEYOND THE ALLOWANCE' if over else ''}", flush=True)
                    previous = None
                    stored = now_stored
                    return t

                def sent_by(t: Target, base: int, until: float = None) -> int:
                    # The stand-in notices a killed client at its next write.
                    time.sleep(0.1)
                    return stand_in.sent(name, until) - base

                finished = False
                for kill in range(1, run_kills + 1):
                    base = stand_in.sent(name)
                    t = start()
                    # The delay counts from the first bytes of this start, so that the kill
                    # lands in the transfer however long the start-up takes.
                    t.wait_until(time.monotonic() + 60,
                                 lambda: t.process.poll() is not None or stand_in.sent(name) > base)
                    delay = chance.uniform(0.05, args.max_delay)
                    t.wait_until(time.monotonic() + delay, lambda: t.process.poll() is not None)
                    t.kill()
                    during = sent_by(t, base, t.killed_at)
                    if t.process.returncode != -signal.SIGKILL:
                        finished = t.process.returncode == 0
                        print(f"run {runs}: the start before kill {kill} ended by itself with {t.process.returncode}",
                              flush=True)
                        break
                    kills += 1
                    previous = (f"kill {kill} {delay:.2f} s into the transfer", stored, during)
                    if kill == intrude_after:
                        intrude()
                if not finished:
                    # One more start, killed right when it reports the file complete; the start
                    # after it must fetch nothing.
                    base = stand_in.sent(name)
                    t = start()
                    t.wait_until(time.monotonic() + 3600, lambda: "completed" in t.lines or t.process.poll() is not None)
                    t.kill()
                    if t.process.returncode == -signal.SIGKILL:
                        completion_kills += 1
                    sent_by(t, base)
                    base = stand_in.sent(name)
                    last = Target(args.target, arguments, env)
                    targets.append(last)
                    code = last.finish(3600)
                    after = sent_by(last, base)
                    if after:
                        print(f"run {runs}: the start after the kill at completion fetched {mb(after)}  BEYOND THE ALLOWANCE",
                              flush=True)
                        beyond += after
                    if code != 0:
                        print(f"run {runs}: the last start ended with {code}", flush=True)
                final = os.path.join(downloads, f"{name}.bin")
                theirs = os.path.basename(intruder[1]) if intruder else None
                others = sorted(f for f in os.listdir(downloads) if f not in (f"{name}.bin", theirs)) if os.path.isdir(downloads) else []
                if intruder:
                    kind, at, users, digest = intruder
                    with open(users, "rb") as f:
                        kept = hashlib.sha1(f.read()).hexdigest() == digest
                    info = os.lstat(at) if os.path.lexists(at) else None
                    stands = info is not None and {
                        "symlink": lambda: stat.S_ISLNK(info.st_mode) and os.readlink(at) == users,
                        "hardlink": lambda: stat.S_ISREG(info.st_mode) and info.st_nlink == 2,
                        "fifo": lambda: stat.S_ISFIFO(info.st_mode),
                    }[kind]()
                    if not kept or not stands:
                        foreign_changed += 1
                        print(f"run {runs}: the {kind} {'stands' if stands else 'IS GONE OR CHANGED'}, the user's file "
                              f"{'kept its bytes' if kept else 'WAS WRITTEN INTO'}", flush=True)
                run_hold = max((t.longest_hold() for t in targets), default=0)
                longest_hold = max(longest_hold, run_hold)
                duplicates += len(others)
                outcome = "ok"
                if not os.path.isfile(final):
                    lost_files += 1
                    outcome = "LOST"
                else:
                    digest = hashlib.sha1()
                    with open(final, "rb") as f:
                        for piece in iter(lambda: f.read(1 << 20), b""):
                            digest.update(piece)
                    if digest.hexdigest().upper() != resource["sha1"]:
                        corrupt += 1
                        outcome = "CORRUPT"
                total = stand_in.sent(name)
                print(f"run {runs}: {outcome}, sent {mb(total)} for {mb(size)}"
                      f"{', other files ' + ', '.join(others) if others else ''}; "
                      f"longest hold of the engine's thread {run_hold} ms", flush=True)
    finally:
        stand_in.stop()
    print(f"download engine: runs {runs}, kills {kills} (+{completion_kills} at completion), files lost {lost_files}, "
          f"files corrupt {corrupt}, bytes fetched again beyond the last save interval {beyond} "
          f"(fetched again in all: {mb(refetched)}), duplicate final files {duplicates}; "
          f"worst loss of one kill {mb(worst)} against the allowance of {mb(allowance)}; "
          f"intrusions {intrusions}, foreign files changed {foreign_changed}; "
          f"longest hold of the engine's thread {longest_hold} ms; "
          f"{time.monotonic() - started:.0f} s", flush=True)
    return 1 if lost_files or corrupt or beyond or duplicates or foreign_changed else 0


if __name__ == "__main__":
    sys.exit(main())
