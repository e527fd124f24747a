"""Runs the end-to-end cases: every function named test_* in the test_*.py files here (or the
files named on the command line; FILE::test_name names one case of a file), each with a fresh
Session. Exit status 1 when any fails or a case named is not there."""

import argparse
import os
import sys
import time
import traceback
import types

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import accessibility_bus  # noqa: E402

# The bus first: importing the harness (pyatspi) registers with it.
_ACCESSIBILITY_LAUNCHER = accessibility_bus.start()

import harness  # noqa: E402

def cases(paths):
    for argument in paths:
        path, _, only = argument.partition("::")
        module = types.ModuleType(os.path.splitext(os.path.basename(path))[0])
        module.__file__ = path
        with open(path, encoding="utf-8") as source:
            exec(compile(source.read(), path, "exec"), module.__dict__)
        names = [name for name in sorted(dir(module)) if name.startswith("test_") and callable(getattr(module, name))]
        if only:
            # A case renamed or removed must not leave its ctest entry passing on nothing.
            if only not in names:
                raise SystemExit("run.py: %s has no case %s" % (path, only))
            names = [only]
        for name in names:
            yield "%s.%s" % (module.__name__, name), getattr(module, name)

def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--standin", required=True)
    parser.add_argument("files", nargs="*")
    arguments = parser.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    files = arguments.files or sorted(os.path.join(here, f) for f in os.listdir(here)
                                      if f.startswith("test_") and f.endswith(".py"))
    failures = 0
    for name, case in cases(files):
        started = time.monotonic()
        session = None
        error = None
        try:
            session = harness.Session(arguments.app, arguments.standin,
                                      before_launch=getattr(case, "before_launch", None))
            case(session)
        except Exception:
            error = traceback.format_exc()
        # The sanitizer build's reports (a leak at the program's exit among them) fail the case.
        reports = session.close() if session is not None else []
        if error is None and not reports:
            print("ok   %s (%.1f s)" % (name, time.monotonic() - started), flush=True)
            continue
        failures += 1
        print("FAIL %s (%.1f s)" % (name, time.monotonic() - started), flush=True)
        if error is not None:
            print(error, end="", flush=True)
        for report in reports:
            print("The program's sanitizer report %s" % report, flush=True)
    return 1 if failures else 0

if __name__ == "__main__":
    sys.exit(main())
