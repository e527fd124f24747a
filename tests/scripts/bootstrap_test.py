"""scripts/bootstrap over a machine whose package tools are stand-ins: every package of its list is
installed, node-dompurify at a version a case gives, and the sources offer a candidate the case
gives. What bootstrap asked apt-get to do, and what it said, are checked."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BROKEN = "2.4.1+dfsg+~2.4.0-2+deb12u1"
MENDED = "2.4.1+dfsg+~2.4.0-2+deb12u2"

STUBS = {
    # Status for every package; Version for node-dompurify.
    "dpkg-query": """#!/bin/sh
for last; do :; done
case "$*" in
  *Status*) printf 'install ok installed' ;;
  *Version*) [ "$last" = node-dompurify ] && printf '%s' "$STUB_INSTALLED" || printf '1.0' ;;
esac
""",
    "apt-cache": """#!/bin/sh
printf '%s:\\n  Installed: %s\\n  Candidate: %s\\n' "$2" "$STUB_INSTALLED" "$STUB_CANDIDATE"
""",
    "apt-get": """#!/bin/sh
echo "$*" >>"$STUB_LOG"
""",
    "sudo": """#!/bin/sh
exec "$@"
""",
}


class BootstrapBrokenVersionsTest(unittest.TestCase):
    def run_bootstrap(self, installed, candidate):
        with tempfile.TemporaryDirectory() as tools:
            for name, text in STUBS.items():
                path = os.path.join(tools, name)
                with open(path, "w") as f:
                    f.write(text)
                os.chmod(path, 0o755)
            log = os.path.join(tools, "apt-get.log")
            env = dict(os.environ, PATH=tools + ":/usr/bin:/bin", STUB_INSTALLED=installed,
                       STUB_CANDIDATE=candidate, STUB_LOG=log)
            done = subprocess.run([os.path.join(ROOT, "scripts", "bootstrap")], env=env,
                                  capture_output=True, text=True, timeout=60)
            calls = open(log).read().splitlines() if os.path.exists(log) else []
            return done.returncode, done.stderr, calls

    def test_broken_versions(self):
        cases = [
            # installed, candidate, status, apt-get install asked for, said
            (MENDED, MENDED, 0, None, ""),
            (BROKEN, MENDED, 0, "node-dompurify=" + MENDED, "installing " + MENDED),
            (BROKEN, BROKEN, 1, None, "deb http://deb.debian.org/debian-security bookworm-security main"),
            (BROKEN, "(none)", 1, None, "bookworm-security"),
        ]
        for installed, candidate, status, install, said in cases:
            with self.subTest(installed=installed, candidate=candidate):
                code, stderr, calls = self.run_bootstrap(installed, candidate)
                self.assertEqual(code, status, stderr)
                installs = [c for c in calls if c.startswith("install")]
                if install:
                    self.assertEqual(len(installs), 1, calls)
                    self.assertIn(install, installs[0].split())
                    self.assertIn("update -qq", calls, "the candidate is read after the sources are updated")
                else:
                    self.assertEqual(installs, [], calls)
                if said:
                    self.assertIn(said, stderr)
                else:
                    self.assertEqual(calls, [], "a working machine is left alone")


if __name__ == "__main__":
    sys.exit(unittest.main())
