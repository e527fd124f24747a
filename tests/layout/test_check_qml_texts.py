#!/usr/bin/env python3
"""check_qml_texts.py over small trees: a Chinese text handed raw to each place it reads fails with
its file and line, and so does one handed to a component's property that the component shows as it
stands (one or two components away, or in the properties setSource makes it with); the same texts
through qsTr(), qsTranslate() or a component's own key pass."""
import os, subprocess, sys, tempfile, textwrap, unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_qml_texts.py')


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, 'Quorvel', path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w', encoding='utf-8') as f:
                f.write(textwrap.dedent(text))
        done = subprocess.run([sys.executable, CHECK, '--root', root], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckQmlTextsTest(unittest.TestCase):
    def test_each_raw_place_fails_with_its_line(self):
        code, out = run({'a/View.qml': """\
            Item {
                Accessible.name: "清空"
                Accessible.description: ok ? "是" : "否"
                TextField { placeholderText: "输入名称" }
                ToolTip.text: "跳转到「" + name + "」"
                AppHelp {
                    text: "打开所在文件夹"
                }
                Button { AppHelp { text: "删除" } }
            }
            """})
        self.assertEqual(code, 1)
        lines = sorted(int(line.split(':')[1]) for line in out.splitlines())
        self.assertEqual(lines, [2, 3, 3, 4, 5, 5, 7, 9])

    def test_looked_up_texts_and_keys_pass(self):
        code, out = run({'a/View.qml': """\
            Item {
                Accessible.name: qsTr("清空")
                Accessible.description: ok ? qsTr("是") : qsTranslate("View", "否")
                ToolTip.text: qsTr("跳转到「%@」").replace("%@", name)
                AppHelp { text: qsTr("删除") }
                SettingsPageTitle { text: "安全隐私" }
                Text { text: "Ag文" }
                AppHelp {
                    text: qsTr("打开所在文件夹")
                }
                Row { Text { text: "一" } }
            }
            """})
        self.assertEqual((code, out), (0, ''))

    def test_a_component_property_shown_as_it_stands_fails_where_a_literal_is_given(self):
        button = """\
            AbstractButton {
                id: root
                required property string title
                property string tooltip: ""
                property string hint: ""
                Accessible.name: root.tooltip.length > 0 ? root.tooltip : qsTr(root.title)
                AppHelp { text: hint }
            }
            """
        code, out = run({
            'a/TipButton.qml': button,
            # Hands its own property on to the button's raw one: a literal given to it fails too.
            'a/Bar.qml': """\
                Row {
                    id: bar
                    property string help: ""
                    TipButton { title: "复制"; tooltip: bar.help }
                }
                """,
            'b/View.qml': """\
                Item {
                    TipButton {
                        title: "复制"
                        tooltip: "复制分享链接"
                    }
                    TipButton { title: "粘贴"; hint: "粘贴链接" }
                    Bar { help: "帮助" }
                    Loader {
                        function make() {
                            setSource("../a/TipButton.qml", {
                                title: "删除",
                                tooltip: "删除链接",
                                items: [{tooltip: "只是数据"}]
                            })
                        }
                    }
                }
                """})
        self.assertEqual(code, 1)
        found = sorted((line.split(':')[0], int(line.split(':')[1])) for line in out.splitlines())
        self.assertEqual(found, [('Quorvel/b/View.qml', 4), ('Quorvel/b/View.qml', 6), ('Quorvel/b/View.qml', 7),
                                 ('Quorvel/b/View.qml', 12)])
        self.assertIn('TipButton shows its tooltip as it stands, and takes "复制分享链接"', out)

    def test_a_component_that_looks_its_property_up_takes_a_key(self):
        code, out = run({
            'a/Chip.qml': """\
                AbstractButton {
                    id: root
                    required property string title
                    property bool translates: true
                    property string tooltip: ""
                    Accessible.name: root.translates ? qsTr(root.title) : root.title
                    AppHelp { text: qsTr(root.tooltip) }
                    Accessible.description: root.tooltip === "" ? "" : qsTr("提示")
                }
                """,
            'b/View.qml': """\
                Item {
                    Chip { title: "全部"; tooltip: "更多" }
                    Chip { title: qsTr("全部") }
                }
                """})
        self.assertEqual((code, out), (0, ''))


if __name__ == '__main__':
    unittest.main()
