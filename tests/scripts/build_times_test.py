"""tests/support/build-times.py over ninja logs written as ninja writes them: the steps of the
last build alone, each once, by part."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "tests", "support", "build-times.py")

# start, end (ms), output's time (ns), output, command hash
EARLIER = [
    "# ninja log v5",
    "0\t9000\t1700000000000000000\tapp/CMakeFiles/app.dir/Unity/unity_app_0_cxx.cxx.o\t11",
    "0\t4000\t1700000000000000000\tapp/CMakeFiles/quorvel_headers_app.dir/__/header_check/app/A.h.cpp.o\t12",
    "9000\t9500\t1700000000000000000\tapp/app\t13",
]
# The log after the next build: ninja compacted it (the earlier lines it kept, as they were),
# CMake's configure had it read one output's time again, and the build added its own lines. A
# step of two outputs has a line for each; the last line was cut short.
LATER = [
    "# ninja log v5",
    "0\t9000\t1700000000000000000\tapp/CMakeFiles/app.dir/Unity/unity_app_0_cxx.cxx.o\t11",
    "0\t4000\t1700000999000000000\tapp/CMakeFiles/quorvel_headers_app.dir/__/header_check/app/A.h.cpp.o\t12",
    "0\t2000\t1800000000000000000\tapp/app_autogen/timestamp\t21",
    "0\t2000\t1800000000000000000\tapp/app_autogen/mocs_compilation.cpp\t21",
    "2000\t5000\t1800000000000000000\tapp/CMakeFiles/app.dir/Unity/unity_app_generated_0_cxx.cxx.o\t22",
    "2000\t8000\t1800000000000000000\tapp/CMakeFiles/app.dir/Unity/unity_app_0_cxx.cxx.o\t23",
    "2000\t3000\t1800000000000000000\tapp/CMakeFiles/quorvel_headers_app.dir/__/header_check/app/B.h.cpp.o\t24",
    "8000\t8500\t0\tapp/CMakeFiles/app_qmllint\t25",
    "8500\t9000\t1800000000000000000\tapp/app\t26",
    "9000\t9100\t18000",
]


class BuildTimesTest(unittest.TestCase):
    def run_script(self, after, before=None):
        with tempfile.TemporaryDirectory() as folder:
            args = [sys.executable, SCRIPT, os.path.join(folder, "after")]
            for name, lines in (("after", after), ("before", before)):
                if lines is not None:
                    with open(os.path.join(folder, name), "w") as f:
                        f.write("\n".join(lines) + "\n")
            if before is not None:
                args.append(os.path.join(folder, "before"))
            done = subprocess.run(args, capture_output=True, text=True, timeout=60, check=True)
            return done.stdout

    def parts(self, output):
        """{part's first word: (seconds, steps)} and the heading."""
        lines = output.splitlines()
        found = {}
        for line in lines[1:]:
            words = line.split()
            found[words[1]] = (float(words[-5]), int(words[-2]))
        return lines[0], found

    def test_only_the_last_builds_steps_each_once(self):
        heading, parts = self.parts(self.run_script(LATER, EARLIER))
        self.assertIn("6 steps", heading)
        self.assertIn("13 s of step time", heading)
        self.assertEqual(parts["generated"], (5.0, 2))
        self.assertEqual(parts["unity"], (6.0, 1))
        self.assertEqual(parts["header"], (1.0, 1))
        self.assertEqual(parts["others"], (1.0, 2))

    def test_a_new_build_folder_counts_every_step_and_a_missing_log_prints_nothing(self):
        heading, parts = self.parts(self.run_script(EARLIER))
        self.assertIn("3 steps", heading)
        self.assertEqual(parts["unity"], (9.0, 1))
        self.assertEqual(self.run_script(None, EARLIER), "")
        self.assertEqual(self.run_script(EARLIER, EARLIER), "")


if __name__ == "__main__":
    unittest.main()
