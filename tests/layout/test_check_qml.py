#!/usr/bin/env python3
"""check_qml.py over small trees: one crossing of each use form fails with its file and line, a
clean tree passes, and the known-list holds what it lists and no more."""
import os, subprocess, sys, tempfile, textwrap, unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_qml.py')

README = """\
# tiers
```tiers
foundation: components
bases: listen -> media
```
"""

# The module's types, one of each kind of definition.
TREE = {
    'Quorvel/foundation/components/SharedButton.qml': 'import QtQuick\nItem {}\n',
    'Quorvel/features/beta/BetaButton.qml': 'import QtQuick\nItem {}\n',
    'Quorvel/features/beta/BetaModel.h': textwrap.dedent("""\
        class Helper;
        class BetaModel : public QObject {
            Q_OBJECT
            QML_ELEMENT
        };
        """),
    'Quorvel/features/beta/BetaScreenPart.h': textwrap.dedent("""\
        class BetaScreenImpl : public QObject
        {
            Q_OBJECT
            QML_NAMED_ELEMENT(BetaScreen)
        };
        """),
    'Quorvel/features/beta/BetaPart.h': textwrap.dedent("""\
        #define BETA_PART QML_ELEMENT QML_UNCREATABLE("made by the screen")
        class BetaPanel : public QObject {
            Q_OBJECT
            BETA_PART
        };
        """),
    'Quorvel/shell/app/ShellModel.h': 'class ShellModel : public QObject {\n    Q_OBJECT\n    QML_ELEMENT\n};\n',
    'Quorvel/features/listen/ListenChip.qml': 'import QtQuick\nItem {}\n',
    'Quorvel/features/media/MediaRow.qml': 'import QtQuick\nItem {}\n',
}

# What may be used: the foundation, the file's own area and inline types, a base, anything from
# the shell; names only in comments or strings, and Qt's own types.
CLEAN = {
    'Quorvel/features/alpha/AlphaView.qml': textwrap.dedent("""\
        import QtQuick
        import Quorvel

        // BetaButton { } in a comment, and as BetaModel in another
        Item {
            id: root
            component BetaLike: Rectangle {}
            property SharedButton shared
            property list<SharedButton> more
            readonly property string note: "BetaButton { property BetaModel m }"
            SharedButton { }
            BetaLike { }
            Rectangle { color: Qt.rgba(0, 0, 0, 1) }
            /* ShellModel.x
               BetaScreen { } */
            signal picked(item: SharedButton, count: int)
            signal pickedOld(SharedButton item)
            function take(button: SharedButton, n: int): SharedButton { return button instanceof SharedButton ? button : null }
            readonly property string signature: "function f(m: BetaModel): BetaButton"
            // Loader { source: "../beta/BetaButton.qml" }
            Loader { source: "../../foundation/components/SharedButton.qml" }
            Image { source: "image://icons/../beta/x" }
        }
        """),
    'Quorvel/features/alpha/sub/AlphaPart.qml': textwrap.dedent("""\
        import QtQuick
        import Quorvel
        Item {
            Loader { source: Qt.resolvedUrl("../AlphaView.qml") }
            Component.onCompleted: Qt.createComponent("qrc:/Quorvel/foundation/components/SharedButton.qml")
            property var later: loader.setSource("../../../foundation/components/SharedButton.qml", {})
        }
        """),
    'Quorvel/features/listen/ListenView.qml': 'import QtQuick\nimport Quorvel\nItem {\n    MediaRow { }\n    ListenChip { }\n}\n',
    'Quorvel/shell/app/Root.qml': 'import QtQuick\nimport Quorvel\nItem {\n    property ShellModel m\n    BetaButton { }\n    AlphaView { }\n}\n',
}


class CheckQml(unittest.TestCase):
    def run_check(self, extra, known=None):
        with tempfile.TemporaryDirectory() as root:
            files = {'Quorvel/README.md': README, **TREE, **CLEAN, **extra}
            for rel, text in files.items():
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, 'w', encoding='utf-8') as f:
                    f.write(text)
            known_path = os.path.join(root, 'known.txt')
            if known is not None:
                with open(known_path, 'w', encoding='utf-8') as f:
                    f.write('# known\n' + ''.join(f'{entry}\n' for entry in known))
            run = subprocess.run([sys.executable, CHECK, '--root', root, '--known', known_path],
                                 capture_output=True, text=True)
            return run.returncode, run.stdout + run.stderr

    def test_clean_tree_passes(self):
        code, out = self.run_check({})
        self.assertEqual(code, 0, out)
        self.assertIn('0 QML uses across tiers', out)

    def test_each_use_form_fails_with_its_file_and_line(self):
        cases = [
            # (file, body line, type named in the report)
            ('Quorvel/features/alpha/Use.qml', '    BetaButton { }', 'BetaButton'),
            ('Quorvel/features/alpha/Use.qml', '    BetaButton{ id: b }', 'BetaButton'),
            ('Quorvel/features/alpha/Use.qml', '    BetaButton on x { }', 'BetaButton'),
            ('Quorvel/features/alpha/Use.qml', '    background: BetaButton {}', 'BetaButton'),
            ('Quorvel/features/alpha/Use.qml', '    property BetaModel model', 'BetaModel'),
            ('Quorvel/features/alpha/Use.qml', '    required property BetaModel model', 'BetaModel'),
            ('Quorvel/features/alpha/Use.qml', '    readonly property BetaModel model: null', 'BetaModel'),
            ('Quorvel/features/alpha/Use.qml', '    property list<BetaButton> buttons', 'BetaButton'),
            ('Quorvel/features/alpha/Use.qml', '    readonly property var m: root.parent as BetaModel', 'BetaModel'),
            ('Quorvel/features/alpha/Use.qml', '    BetaScreen.hint: true', 'BetaScreen'),
            ('Quorvel/features/alpha/Use.qml', '    readonly property int mode: BetaModel.Grid', 'BetaModel'),
            ('Quorvel/features/alpha/Use.qml', '    property ShellModel shell', 'ShellModel'),
            ('Quorvel/features/alpha/Use.qml', '    required property BetaPanel panel', 'BetaPanel'),
            ('Quorvel/foundation/components/Use.qml', '    ListenChip { }', 'ListenChip'),
            ('Quorvel/features/media/Use.qml', '    ListenChip { }', 'ListenChip'),
            # Types a signature names, the type on the body's first line, reported by their form.
            ('Quorvel/features/alpha/Use.qml', '    function take(model: BetaModel) {}', 'BetaModel', 'parameter type'),
            ('Quorvel/features/alpha/Use.qml', '    function make(n: int): BetaButton { return null }', 'BetaButton', 'return type'),
            ('Quorvel/features/alpha/Use.qml', '    function take(model: BetaModel,\n                  n: int) {}', 'BetaModel', 'parameter type'),
            ('Quorvel/features/alpha/Use.qml', '    signal picked(model: BetaModel)', 'BetaModel', 'signal parameter type'),
            ('Quorvel/features/alpha/Use.qml', '    signal picked(int n, BetaModel model)', 'BetaModel', 'signal parameter type'),
            ('Quorvel/features/alpha/Use.qml', '    function isBeta(x) { return x instanceof BetaModel }', 'BetaModel', 'instanceof'),
        ]
        for rel, body, type_name, *form in cases:
            with self.subTest(body=body, file=rel):
                code, out = self.run_check({rel: f'import QtQuick\nimport Quorvel\nItem {{\n{body}\n}}\n'})
                self.assertEqual(code, 1, out)
                self.assertIn(f'{rel}:4: {form[0] if form else ""}', out)
                self.assertIn(f' of {type_name} ', out)

    def test_a_use_on_a_later_line_of_a_signature_fails_at_its_own_line(self):
        rel = 'Quorvel/features/alpha/Use.qml'
        code, out = self.run_check({rel: 'import QtQuick\nimport Quorvel\nItem {\n    function take(n: int,\n'
                                         '                  model: BetaModel): int { return n }\n}\n'})
        self.assertEqual(code, 1, out)
        self.assertIn(f'{rel}:5: parameter type of BetaModel ', out)

    def test_the_module_under_a_qualifier_is_the_module(self):
        rel = 'Quorvel/features/alpha/Use.qml'
        code, out = self.run_check({rel: 'import QtQuick\nimport Quorvel as Q\nItem {\n    Q.BetaButton { }\n'
                                         '    property Q.BetaModel m\n}\n'})
        self.assertEqual(code, 1, out)
        self.assertIn(f'{rel}:4: object declaration of BetaButton ', out)
        self.assertIn(f'{rel}:5: typed property of BetaModel ', out)

    def test_each_way_of_loading_another_areas_view_fails_with_its_file_and_line(self):
        beta = 'Quorvel/features/beta/BetaButton.qml'
        cases = [
            # (file, its text with the load on line 4, what it loads)
            ('Quorvel/features/alpha/Use.qml', '    Loader { source: "qrc:/Quorvel/features/beta/BetaButton.qml" }', beta),
            ('Quorvel/features/alpha/Use.qml', '    Loader { source: "qrc:///Quorvel/features/beta/BetaButton.qml" }', beta),
            ('Quorvel/features/alpha/Use.qml', '    Loader { source: "../beta/BetaButton.qml" }', beta),
            ('Quorvel/features/alpha/Use.qml', "    Loader { source: root.wide ? 'AlphaView.qml' : '../beta/BetaButton.qml' }", beta),
            ('Quorvel/features/alpha/Use.qml', '    function open() { loader.setSource("../beta/BetaButton.qml", {}) }', beta),
            ('Quorvel/features/alpha/Use.qml', '    property var c: Qt.createComponent("../beta/BetaButton.qml")', beta),
            ('Quorvel/features/alpha/Use.qml', '    property url u: Qt.resolvedUrl("../beta/BetaButton.qml")', beta),
            ('Quorvel/features/alpha/deep/Use.qml', '    Loader { source: "../../beta/BetaButton.qml" }', beta),
            ('Quorvel/foundation/components/Use.qml', '    Loader { source: "../../features/listen/ListenChip.qml" }',
             'Quorvel/features/listen/ListenChip.qml'),
            ('Quorvel/features/alpha/Use.qml', '    Loader { source: "../../shell/app/Root.qml" }', 'Quorvel/shell/app/Root.qml'),
        ]
        for rel, body, target in cases:
            with self.subTest(body=body, file=rel):
                code, out = self.run_check({rel: f'import QtQuick\nimport Quorvel\nItem {{\n{body}\n}}\n'})
                self.assertEqual(code, 1, out)
                self.assertIn(f'{rel}:4: ', out)
                self.assertIn(f' loads {target}: ', out)
        # A folder or a script of another area imported by its path.
        for imported, target in (('"../beta"', 'Quorvel/features/beta'), ('"../beta/tools.js" as Tools', 'Quorvel/features/beta/tools.js')):
            with self.subTest(imported=imported):
                rel = 'Quorvel/features/alpha/Use.qml'
                code, out = self.run_check({rel: f'import QtQuick\nimport Quorvel\nimport {imported}\nItem {{}}\n'})
                self.assertEqual(code, 1, out)
                self.assertIn(f'{rel}:3: import loads {target}: ', out)

    def test_known_list_holds_what_it_lists_and_no_more(self):
        planted = {'Quorvel/features/alpha/Use.qml': 'import QtQuick\nimport Quorvel\nItem {\n    BetaButton { }\n}\n'}
        code, out = self.run_check(planted, known=['Quorvel/features/alpha/Use.qml -> beta/BetaButton'])
        self.assertEqual(code, 0, out)
        # Mended, the entry is stale and fails until it is dropped.
        code, out = self.run_check({}, known=['Quorvel/features/alpha/Use.qml -> beta/BetaButton'])
        self.assertEqual(code, 1, out)
        self.assertIn('no longer crosses', out)
        # An entry covers its own type only.
        code, out = self.run_check(
            {'Quorvel/features/alpha/Use.qml': 'import QtQuick\nimport Quorvel\nItem {\n    BetaButton { }\n    property BetaModel m\n}\n'},
            known=['Quorvel/features/alpha/Use.qml -> beta/BetaButton'])
        self.assertEqual(code, 1, out)
        self.assertIn('Quorvel/features/alpha/Use.qml:5: ', out)


if __name__ == '__main__':
    unittest.main()
