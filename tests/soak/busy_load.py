"""N busy processes beside a soak, so that its figures hold on a loaded machine: each spins
on one processor until the soak ends. They inherit the soak's processor set (run the soak
under taskset to keep them off cores that others measure on)."""
import contextlib
import subprocess
import sys


@contextlib.contextmanager
def busy_processes(count: int):
    spinners = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(max(0, count))]
    try:
        yield spinners
    finally:
        for spinner in spinners:
            spinner.kill()
        for spinner in spinners:
            spinner.wait()
