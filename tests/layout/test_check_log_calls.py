#!/usr/bin/env python3
"""check_log_calls.py over small trees: each way past the list of categories fails with its file
and line; logging through the list, the list's own making of its loggers, and the same words in
comments and strings pass."""
import os, subprocess, sys, tempfile, unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_log_calls.py')

CASES = {
    # name: (source text, line reported or None)
    'raw_warning': ('void f()\n{\n    qWarning("the window cannot be made");\n}\n', 3),
    'raw_stream': ('void f()\n{\n    qDebug() << 1;\n}\n', 3),
    'raw_categorised': ('void f()\n{\n    qCInfo(category) << 1;\n}\n', 3),
    'raw_critical_fatal': ('void f()\n{\n    if (bad)\n        qFatal("stop");\n}\n', 4),
    'logger_literal': ('const platform::Logger &log()\n{\n    static const platform::Logger l(czk::KitLog::kSubsystem,\n'
                       '                                    QStringLiteral("close"));\n    return l;\n}\n', 3),
    'logger_temporary': ('platform::Logger log() { return platform::Logger(subsystem, QStringLiteral("quit")); }\n', 1),
    'member_from_kit_subsystem': ('Model::Model() : m_log(czk::KitLog::kSubsystem, kCategory) {}\n', 1),
    'kit_make': ('const auto log = czk::KitLog::make(QStringLiteral("web"));\n', 1),
    'player_diag_past_the_list': ('void f()\n{\n    czk::playerDiagLog(QStringLiteral("open"));\n}\n', 3),
    'through_the_list': ('// qWarning("x") is not used here, nor Logger("a", "b")\n'
                         'void f()\n{\n    AppLog::window().warning(QStringLiteral("qWarning( 无法创建：%{public}s"), e);\n'
                         '    const platform::Logger log = AppLog::purchase();\n    m_log(AppLog::login());\n'
                         '    AppLog::playerDiag(QStringLiteral("open"));\n    /* qDebug() */\n}\n', None),
}

LIST = ('const platform::Logger &AppLog::close()\n{\n'
        '    static const platform::Logger logger = czk::KitLog::make(kCloseCategory);\n    return logger;\n}\n'
        'void AppLog::playerDiag(const QString &m) { czk::playerDiagLog(m); }\n')


def run(tree):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in tree.items():
            path = os.path.join(root, 'Quorvel', rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        result = subprocess.run([sys.executable, CHECK, '--root', root], capture_output=True, text=True)
        return result.returncode, result.stdout


class LogCallsCheckTest(unittest.TestCase):
    def test_each_case(self):
        for name, (text, line) in CASES.items():
            with self.subTest(name):
                code, out = run({'foundation/log/AppLog.cpp': LIST, f'area/{name}.cpp': text})
                if line is None:
                    self.assertEqual(code, 0, out)
                else:
                    self.assertNotEqual(code, 0, out)
                    reported = [l for l in out.splitlines() if l.startswith('Quorvel/')]
                    self.assertTrue(reported, out)
                    for entry in reported:
                        self.assertTrue(entry.startswith(f'Quorvel/area/{name}.cpp:{line}:'), out)

    def test_the_list_may_make_its_loggers_but_not_from_literals(self):
        self.assertEqual(run({'foundation/log/AppLog.cpp': LIST})[0], 0)
        code, out = run({'foundation/log/AppLog.cpp': LIST + 'platform::Logger x("com.zarn.quorvel", "y");\n'})
        self.assertNotEqual(code, 0, out)
        self.assertIn('Quorvel/foundation/log/AppLog.cpp:7:', out)


if __name__ == '__main__':
    unittest.main()
