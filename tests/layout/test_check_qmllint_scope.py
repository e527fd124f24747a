#!/usr/bin/env python3
"""check_qmllint_scope.py over small trees: a disable left open to the file's end, or open over
the root object, fails with its file and line; one closed around a delegate, or written after the
code of its line, passes; the known-list holds what it lists and no more."""
import os, subprocess, sys, tempfile, textwrap, unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_qmllint_scope.py')

NARROWED = textwrap.dedent("""\
    import QtQuick

    Item {
        id: root
        property int size: 3 // qmllint disable unqualified
        ListView {
            // qmllint disable unqualified
            delegate: Text { required property int index; text: root.size }
            // qmllint enable unqualified
        }
        // qmllint disable
        Item {}
        // qmllint enable
    }
    """)

CASES = {
    # name: (file text, line reported or None)
    'never_closed': ('import QtQuick\n// qmllint disable unqualified\n\nItem {\n}\n', 2),
    'open_over_root_closed_at_end': ('import QtQuick\n// qmllint disable type\nItem {\n}\n// qmllint enable type\n', 2),
    'closed_other_category': ('import QtQuick\nItem {\n    // qmllint disable unqualified type\n    Item {}\n'
                              '    // qmllint enable type\n}\n', 3),
    'all_off_one_back_on': ('import QtQuick\nItem {\n    // qmllint disable\n    Item {}\n'
                            '    // qmllint enable unqualified\n}\n', 3),
    'qualified_root_type': ('import QtQuick.Controls as C\n// qmllint disable unqualified\nC.Popup {\n}\n'
                            '// qmllint enable unqualified\n', 2),
    'narrowed': (NARROWED, None),
}


def run(tree, known=()):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in tree.items():
            path = os.path.join(root, 'Quorvel', rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        known_path = os.path.join(root, 'known.txt')
        with open(known_path, 'w', encoding='utf-8') as f:
            f.write('# comment\n' + ''.join(line + '\n' for line in known))
        result = subprocess.run([sys.executable, CHECK, '--root', root, '--known', known_path],
                                capture_output=True, text=True)
        return result.returncode, result.stdout


class QmllintScopeTest(unittest.TestCase):
    def test_each_case(self):
        for name, (text, line) in CASES.items():
            with self.subTest(name):
                code, out = run({f'area/{name}.qml': text})
                if line is None:
                    self.assertEqual(code, 0, out)
                else:
                    self.assertEqual(code, 1, out)
                    self.assertIn(f'Quorvel/area/{name}.qml:{line}:', out)

    def test_known_list_only_shrinks(self):
        wide = CASES['never_closed'][0]
        code, out = run({'area/Wide.qml': wide}, known=['area/Wide.qml'])
        self.assertEqual(code, 0, out)
        # A listed file that was narrowed (or removed) fails until its line goes.
        code, out = run({'area/Wide.qml': NARROWED}, known=['area/Wide.qml'])
        self.assertEqual(code, 1, out)
        self.assertIn('Quorvel/area/Wide.qml no longer', out)
        # The list excuses only the files it names.
        code, out = run({'area/Wide.qml': wide, 'area/Other.qml': wide}, known=['area/Wide.qml'])
        self.assertEqual(code, 1, out)
        self.assertIn('Quorvel/area/Other.qml:2:', out)
        self.assertNotIn('Quorvel/area/Wide.qml:', out)


if __name__ == '__main__':
    unittest.main()
