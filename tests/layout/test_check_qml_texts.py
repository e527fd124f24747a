#!/usr/bin/env python3
"""check_qml_texts.py over small trees: a Chinese text handed raw to each place it reads fails with
its file and line; the same texts through qsTr(), qsTranslate() or a component's own key pass."""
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


if __name__ == '__main__':
    unittest.main()
