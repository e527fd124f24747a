#!/usr/bin/env python3
"""Prints the slowest entries of the last ctest run against their time limits.

    ctest-times.py BUILD_DIR JUNIT_FILE [COUNT]

JUNIT_FILE is what `ctest --output-junit` wrote for that run (each entry's time and status); the
limits are read from the build's tests (`ctest --show-only=json-v1`). An entry over half its limit
is marked: at four times the cores, the load the suite is to hold, such an entry is where a
slower machine runs out of time first."""

import json
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

# ctest's own limit for an entry that sets none (its TimeOut default).
CTEST_DEFAULT_LIMIT = 1500.0


def limits(build_dir):
    listing = subprocess.run(["ctest", "--test-dir", build_dir, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    found = {}
    for test in json.loads(listing).get("tests", []):
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        found[test["name"]] = float(properties["TIMEOUT"]) if "TIMEOUT" in properties else None
    return found


def main():
    build_dir, junit = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    limit_of = limits(build_dir)
    entries = []
    for case in ElementTree.parse(junit).getroot().iter("testcase"):
        failure = case.find("failure")
        status = {"run": "passed", "fail": "failed", "notrun": "not run"}.get(case.get("status"), case.get("status") or "")
        if failure is not None and failure.get("message"):
            status = "failed (%s)" % failure.get("message")
        entries.append((float(case.get("time") or 0), case.get("name"), status))
    entries.sort(reverse=True)
    print("test: the %d slowest of %d entries (time / limit):" % (min(count, len(entries)), len(entries)))
    for seconds, name, status in entries[:count]:
        limit = limit_of.get(name)
        shown = "%.0f s" % limit if limit else "%.0f s (ctest's default)" % CTEST_DEFAULT_LIMIT
        share = seconds / (limit or CTEST_DEFAULT_LIMIT)
        mark = "  over half its limit" if share > 0.5 else ""
        print("test:   %-60s %7.1f s / %s  %3.0f%%  %s%s" % (name, seconds, shown, 100 * share, status, mark))


if __name__ == "__main__":
    main()
