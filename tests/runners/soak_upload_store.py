#!/usr/bin/python3
"""Soak test of the upload store's crash safety, outside CI: starts the upload runner's
store-loop on one store folder, kills it with SIGKILL at a random moment, reads the store
back (store-check) and repeats; every read must give one committed list of 200 tasks, whole.

    tests/runners/soak_upload_store.py [--runner build/tests/runners/upload_runner] [--kills 100]
"""
import argparse
import os
import random
import signal
import subprocess
import sys
import tempfile
import time


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--runner", default=os.path.join(root, "build", "tests", "runners", "upload_runner"))
    parser.add_argument("--kills", type=int, default=100)
    args = parser.parse_args()

    broken = 0
    with tempfile.TemporaryDirectory(prefix="upload-store-soak-") as store:
        for kill in range(1, args.kills + 1):
            loop = subprocess.Popen([args.runner, "store-loop", store], stdout=subprocess.DEVNULL)
            time.sleep(random.uniform(0.0, 0.6))
            loop.send_signal(signal.SIGKILL)
            loop.wait()
            check = subprocess.run([args.runner, "store-check", store], capture_output=True, text=True, check=True)
            words = check.stdout.split()
            count, rounds = int(words[1]), words[3:]
            whole = count in (0, 200) and len(rounds) <= 1 and (count == 0) == (not rounds)
            if not whole:
                broken += 1
            print(f"kill {kill:3}: {count} tasks, rounds {' '.join(rounds) or '-'}{'' if whole else '  BROKEN'}")
    print(f"{args.kills} kills, {broken} broken lists")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
