"""The body of bench_drag_monitor.sh: runs under Xvfb in a private D-Bus session."""
import os
import subprocess
import sys
import time

BUILD, ROOT, SECONDS = sys.argv[1], sys.argv[2], float(sys.argv[3])
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

from harness import Session  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def motion(seconds, session):
    """The pointer sweeps across the screen without a button, 60 moves a second."""
    end = time.monotonic() + seconds
    x = 0
    while time.monotonic() < end:
        x = (x + 7) % 900
        session.xdotool("mousemove", str(100 + x), str(300 + x % 200), "sleep", "0.016")


def drags(seconds, session, source_centre, target):
    """Files dragged from the drag source to a point and dropped, again and again."""
    end = time.monotonic() + seconds
    sx, sy = source_centre
    while time.monotonic() < end:
        session.xdotool("mousemove", str(sx), str(sy), "sleep", "0.1", "mousedown", "1")
        for step in range(1, 31):
            session.xdotool("mousemove", str(sx + (target[0] - sx) * step // 30),
                            str(sy + (target[1] - sy) * step // 30), "sleep", "0.016")
        session.xdotool("mouseup", "1", "sleep", "0.2")


def main():
    def drag_mode(session):
        session.seed_defaults({"floatingUploadBallMode": "drag"})

    session = Session(os.path.join(BUILD, "Quorvel", "Quorvel"), os.path.join(ROOT, "tests", "service", "standin.py"),
                      before_launch=drag_mode)
    try:
        session.sign_in_as_demo()
        work = os.path.join(session._home, "drag.txt")
        with open(work, "w") as f:
            f.write("dragged\n")
        source = subprocess.Popen([os.path.join(BUILD, "tests", "support", "quorvel_drag_source"), work],
                                  env=session._env, stdout=subprocess.PIPE, text=True)
        session._processes.append(source)
        ready = source.stdout.readline().split()
        centre = (int(ready[1]), int(ready[2]))
        reference = subprocess.Popen(["xinput", "test-xi2", "--root"], env=session._env, stdout=subprocess.DEVNULL)
        session._processes.append(reference)
        time.sleep(1)
        program = session.app.pid
        rows = []
        for name, run in (("motion without a button", lambda: motion(SECONDS, session)),
                          ("drags", lambda: drags(SECONDS, session, centre, (700, 500)))):
            before = cpu_seconds(program), cpu_seconds(reference.pid)
            run()
            after = cpu_seconds(program), cpu_seconds(reference.pid)
            rows.append((name, after[0] - before[0], after[1] - before[1]))
        print("%-26s %12s %12s %8s %6s" % ("", "Quorvel (s)", "xinput (s)", "ratio", "aim"))
        for (name, ours, theirs), aim in zip(rows, (0.3, 1.0)):
            ratio = ours / theirs if theirs > 0 else float("inf")
            print("%-26s %12.2f %12.2f %8.2f %6.1f" % (name, ours, theirs, ratio, aim))
        print("(the program's whole process: its screens, timers and network included)")
    finally:
        session.close()


main()
