#!/usr/bin/env python3
"""check_includes.py on small planted trees: one crossing of each include form fails, naming
its file and line and judged by the file it reaches; the same tree without it passes."""
import os, subprocess, sys, tempfile, unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_includes.py')
README = '''# Quorvel
```tiers
foundation: ui
```
'''


def plant(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)


def run(root):
    done = subprocess.run([sys.executable, CHECK, '--root', root], capture_output=True, text=True)
    return done.returncode, done.stdout


BASE = {
    'Quorvel/README.md': README,
    'Quorvel/foundation/ui/Base.h': '#pragma once\n',
    'Quorvel/features/player/VideoPlayerModel.h': '#pragma once\n#include "Quorvel/foundation/ui/Base.h"\n',
    'Quorvel/features/files/FilesView.h': '#pragma once\n#include "Quorvel/foundation/ui/Base.h"\n#include <QObject>\n',
    'Quorvel/features/files/FilesView.cpp': '#include "FilesView.h"\n#include "FilesView.moc"\n',
    # A source folder one level deeper, which the files library's include folders hold.
    'Quorvel/features/files/list/FileListRow.h': '#pragma once\n#include "Quorvel/features/files/FilesView.h"\n',
    'Quorvel/shell/app/Shell.cpp': '#include "Quorvel/features/player/VideoPlayerModel.h"\n#include "Quorvel/features/files/FilesView.h"\n',
    'CoreZarnKit/net/Call.h': '#pragma once\n',
    'platform/async/Task.h': '#pragma once\n',
}


class PlantedCrossings(unittest.TestCase):
    def test_a_tree_that_keeps_the_tiers_passes(self):
        with tempfile.TemporaryDirectory() as root:
            plant(root, BASE)
            code, out = run(root)
            self.assertEqual(code, 0, out)
            self.assertIn('0 crossings', out)

    def test_each_form_of_a_crossing_fails_at_its_line(self):
        forms = [
            ('"Quorvel/features/player/VideoPlayerModel.h"', None),
            ('<Quorvel/features/player/VideoPlayerModel.h>', 'in angle brackets'),
            ('"../player/VideoPlayerModel.h"', 'by a relative path'),
            ('"player/VideoPlayerModel.h"', 'by a relative path'),
            ('"VideoPlayerModel.h"', 'by its file name alone'),
        ]
        for written, form in forms:
            with self.subTest(written=written), tempfile.TemporaryDirectory() as root:
                plant(root, BASE)
                plant(root, {'Quorvel/features/files/Opener.cpp': f'#include "FilesView.h"\n\n#include {written}\n'})
                code, out = run(root)
                self.assertEqual(code, 1, out)
                self.assertIn('Quorvel/features/files/Opener.cpp:3: includes Quorvel/features/player/VideoPlayerModel.h: '
                              'features area files/ includes features area player/', out)
                if form:
                    self.assertIn(form, out)

    def test_a_path_through_dot_dot_is_judged_by_the_file_it_reaches(self):
        # Through ".." from the root or from one of the library's source folders (which the
        # build's trees refuse, and links to folders or the source folders on its path would let
        # through), or out of the tree into the build folder, which the compiler does reach.
        cases = [
            ('Quorvel/features/files/Opener.cpp', '"Quorvel/features/files/../player/VideoPlayerModel.h"',
             'Quorvel/features/player/VideoPlayerModel.h', 'from the root through ".."'),
            ('Quorvel/features/files/Opener.cpp', '<../../player/VideoPlayerModel.h>',
             'Quorvel/features/player/VideoPlayerModel.h', 'in angle brackets, by a relative path'),
            # From the files/ folder itself "../../player" is no file: files/list/ finds it.
            ('Quorvel/features/files/Opener.cpp', '"../../player/VideoPlayerModel.h"',
             'Quorvel/features/player/VideoPlayerModel.h', 'by a relative path'),
            # Out of the tree into the build folder, whose other trees (and, for a build inside
            # the checkout, the sources above it) the compiler reaches.
            ('Quorvel/features/files/Opener.cpp', '"../QuorvelFeature_player/Quorvel/features/player/VideoPlayerModel.h"',
             'Quorvel/features/player/VideoPlayerModel.h', 'by a relative path'),
            ('Quorvel/foundation/ui/Widget.cpp', '"Quorvel/foundation/ui/../../features/files/list/FileListRow.h"',
             'Quorvel/features/files/list/FileListRow.h', 'from the root through ".."'),
            ('CoreZarnKit/net/Call.cpp', '"CoreZarnKit/../Quorvel/foundation/ui/Base.h"',
             'Quorvel/foundation/ui/Base.h', 'the kit includes the program'),
        ]
        for rel, written, target, form in cases:
            with self.subTest(written=written), tempfile.TemporaryDirectory() as root:
                plant(root, BASE)
                plant(root, {rel: f'#include <QObject>\n#include {written}\n'})
                code, out = run(root)
                self.assertEqual(code, 1, out)
                self.assertIn(f'{rel}:2: includes {target}: ', out)
                self.assertIn(form, out)

    def test_the_foundation_and_the_kit_reach_up_by_no_form(self):
        cases = {
            'Quorvel/foundation/ui/Widget.cpp': '#include <Quorvel/features/files/FilesView.h>\n',
            'CoreZarnKit/net/Call.cpp': '#include "../../Quorvel/foundation/ui/Base.h"\n',
        }
        for rel, text in cases.items():
            with self.subTest(rel=rel), tempfile.TemporaryDirectory() as root:
                plant(root, BASE)
                plant(root, {rel: text})
                code, out = run(root)
                self.assertEqual(code, 1, out)
                self.assertIn(f'{rel}:1: includes', out)

    def test_a_folder_on_no_floor_and_an_unplaced_foundation_area_fail(self):
        cases = {
            'Quorvel/files/Stray.h': 'Quorvel/files/: a folder on no floor',
            'Quorvel/foundation/chrome/Font.h': 'Quorvel/foundation/chrome/: a foundation area the foundation line',
        }
        for rel, message in cases.items():
            with self.subTest(rel=rel), tempfile.TemporaryDirectory() as root:
                plant(root, BASE)
                plant(root, {rel: '#pragma once\n'})
                code, out = run(root)
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)


if __name__ == '__main__':
    unittest.main()
