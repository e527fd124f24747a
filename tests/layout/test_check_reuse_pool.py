#!/usr/bin/env python3
"""check_reuse_pool.py over small trees: a reusing view whose delegate does not hide a pooled row,
or hides it through the other kind of view's signal, fails at the view's line; one that hides it,
in one line or a block, passes."""
import os, subprocess, sys, tempfile, textwrap, unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_reuse_pool.py')


def view(kind, pooled):
    return textwrap.dedent("""\
        import QtQuick

        Item {
            %s {
                reuseItems: true
                delegate: Item {
                    id: row
        %s
                }
            }
        }
        """) % (kind, textwrap.indent(pooled, ' ' * 12))


CASES = {
    # name: (file text, line reported or None)
    'list_hides': (view('ListView', 'ListView.onPooled: row.visible = false\nListView.onReused: row.visible = true'), None),
    'grid_hides_in_a_block': (view('GridView', 'GridView.onPooled: {\n    row.pooled = true\n    row.visible = false\n}'), None),
    'no_handler': (view('ListView', ''), 5),
    'pooled_without_hiding': (view('ListView', 'ListView.onPooled: row.pooled = true'), 5),
    'other_kinds_signal': (view('GridView', 'ListView.onPooled: row.visible = false'), 5),
    'root_list': ('import QtQuick\n\nListView {\n    reuseItems: true\n    delegate: Text {}\n}\n', 4),
}


def run(text):
    with tempfile.TemporaryDirectory() as root:
        path = os.path.join(root, 'Quorvel', 'area', 'View.qml')
        os.makedirs(os.path.dirname(path))
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)
        result = subprocess.run([sys.executable, CHECK, '--root', root], capture_output=True, text=True)
        return result.returncode, result.stdout


class ReusePoolCheckTest(unittest.TestCase):
    def test_each_case(self):
        for name, (text, line) in CASES.items():
            with self.subTest(name):
                code, out = run(text)
                if line is None:
                    self.assertEqual(code, 0, out)
                else:
                    self.assertEqual(code, 1, out)
                    self.assertIn(f'Quorvel/area/View.qml:{line}:', out)


if __name__ == '__main__':
    unittest.main()
