#!/usr/bin/env python3
"""check_layout_repeaters.py over small trees: a Repeater directly in a RowLayout, ColumnLayout or
GridLayout fails at its line unless the known list names its file and model; one in a Row inside
the layout, or in a layout's delegate's own Row, passes; a Repeater in a comment or a string does
not count."""
import os, subprocess, sys, tempfile, textwrap, unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_layout_repeaters.py')


def view(inner):
    return 'import QtQuick\nimport QtQuick.Layouts\n\nItem {\n' + textwrap.indent(textwrap.dedent(inner), '    ') + '}\n'


CASES = {
    # name: (file text, known list, line reported or None)
    'in_a_row_layout': (view('''\
        RowLayout {
            Repeater {
                model: root.items
                Text {}
            }
        }
        '''), '', 6),
    'in_a_grid_layout_as_a_component': (view('''\
        component Cells: GridLayout {
            Repeater { model: 4; Item {} }
        }
        '''), '', 6),
    'in_a_row_inside_the_layout': (view('''\
        ColumnLayout {
            Row {
                Repeater {
                    model: root.items
                    Text {}
                }
            }
        }
        '''), '', None),
    'listed_as_known': (view('''\
        RowLayout {
            Repeater {
                model: root.items
                Text {}
            }
        }
        '''), 'area/View.qml\troot.items\n', None),
    'known_with_another_model': (view('''\
        RowLayout {
            Repeater {
                model: root.others
                Text {}
            }
        }
        '''), 'area/View.qml\troot.items\n', 6),
    'only_in_words': (view('''\
        // RowLayout { Repeater {} }
        Text { text: "RowLayout { Repeater { } }" }
        '''), '', None),
}


def run(text, known):
    with tempfile.TemporaryDirectory() as root:
        path = os.path.join(root, 'Quorvel', 'area', 'View.qml')
        os.makedirs(os.path.dirname(path))
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
        known_path = os.path.join(root, 'known.txt')
        with open(known_path, 'w', encoding='utf-8') as f:
            f.write(known)
        return subprocess.run([sys.executable, CHECK, '--root', root, '--known', known_path],
                              capture_output=True, text=True)


class CheckLayoutRepeaters(unittest.TestCase):
    def test_cases(self):
        for name, (text, known, line) in CASES.items():
            with self.subTest(name):
                result = run(text, known)
                if line is None:
                    self.assertEqual(result.returncode, 0, result.stdout)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(f'Quorvel/area/View.qml:{line}:', result.stdout)


if __name__ == '__main__':
    unittest.main()
