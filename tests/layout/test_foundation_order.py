#!/usr/bin/env python3
"""The include check's foundation order, on small trees planted in a temporary folder: the
foundation's line of the tiers block lists its areas lowest first, and an include from an area to
one listed after it fails, naming its file and line.

usage: test_foundation_order.py (exits non-zero on a failed case)"""
import os, shutil, subprocess, sys, tempfile, unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_includes.py')

README = """# Planted

  ```tiers
  foundation: {foundation}
  ```
"""

# Each foundation area includes the one below it; the feature and the shell stand on top. Listed
# lowest first this is `low mid high`.
CLEAN = {
    'Quorvel/foundation/low/Low.h': '#pragma once\n',
    'Quorvel/foundation/mid/Mid.h': '#pragma once\n#include "Quorvel/foundation/low/Low.h"\n',
    'Quorvel/foundation/high/High.h': '#pragma once\n#include "Quorvel/foundation/mid/Mid.h"\n',
    'Quorvel/foundation/high/High.cpp': '#include "Quorvel/foundation/high/High.h"\n#include "Quorvel/foundation/low/Low.h"\n',
    'Quorvel/features/feat/Feat.cpp': '#include "Quorvel/foundation/high/High.h"\n',
    'Quorvel/shell/app/App.cpp': '#include "Quorvel/features/feat/Feat.h"\n',
}


def run_check(foundation, files):
    with tempfile.TemporaryDirectory() as root:
        # The check beside no list of known crossings: every crossing it finds is new.
        os.makedirs(os.path.join(root, 'tests', 'layout'))
        shutil.copy(CHECK, os.path.join(root, 'tests', 'layout'))
        for rel, text in {'Quorvel/README.md': README.format(foundation=foundation), **files}.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        run = subprocess.run([sys.executable, os.path.join(root, 'tests', 'layout', 'check_includes.py'), '--root', root],
                             capture_output=True, text=True)
        return run.returncode, run.stdout + run.stderr


class FoundationOrder(unittest.TestCase):
    def test_a_tree_that_keeps_the_order_passes(self):
        code, out = run_check('low mid high', CLEAN)
        self.assertEqual(code, 0, out)
        self.assertIn('0 crossings', out)

    def test_an_include_of_an_area_listed_later_fails_at_its_line(self):
        cases = [
            # (foundation line, planted file and text, the lines the check must name)
            ('low mid high', {'Quorvel/foundation/low/Low.cpp': '#include "Quorvel/foundation/low/Low.h"\n#include "Quorvel/foundation/mid/Mid.h"\n'},
             ['Quorvel/foundation/low/Low.cpp:2: includes Quorvel/foundation/mid/Mid.h']),
            ('low mid high', {'Quorvel/foundation/mid/Mid.cpp': '#include "Quorvel/foundation/mid/Mid.h"\n\n#include "Quorvel/foundation/high/High.h"\n'},
             ['Quorvel/foundation/mid/Mid.cpp:3: includes Quorvel/foundation/high/High.h']),
            # The order is the line's, not the folders' names: read the other way round, every
            # downward include of the clean tree crosses.
            ('high mid low', {},
             ['Quorvel/foundation/mid/Mid.h:2: includes Quorvel/foundation/low/Low.h', 'Quorvel/foundation/high/High.h:2: includes Quorvel/foundation/mid/Mid.h',
              'Quorvel/foundation/high/High.cpp:2: includes Quorvel/foundation/low/Low.h']),
        ]
        for foundation, planted, expected in cases:
            with self.subTest(foundation=foundation, planted=list(planted)):
                code, out = run_check(foundation, {**CLEAN, **planted})
                self.assertEqual(code, 1, out)
                for line in expected:
                    self.assertIn(line, out)
                self.assertIn('above it in the foundation order', out)
                self.assertIn(f'{len(expected)} crossings', out)


if __name__ == '__main__':
    unittest.main()
