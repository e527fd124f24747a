#!/usr/bin/env python3
"""check_preference_keys.py over small trees: a declared key spelled outside its owner and a key
written in place in a UserDefaults call fail with their file and line; the owner's own files, the
reads through the declaration, comments, longer texts and other folders pass."""
import os, subprocess, sys, tempfile, unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_preference_keys.py')

OWNER_H = ('#pragma once\n#include "platform/defaults/Preference.h"\n'
           '// "showListCheckboxes": the rows\' check boxes.\n'
           'inline const platform::Preference<bool> kShowListCheckboxes{QStringLiteral("showListCheckboxes")};\n'
           'struct Close {\n    static inline const platform::Preference<QString> kAction{QStringLiteral("closeAction"), tray};\n};\n')
OWNER_CPP = 'bool shown(const D &d) { return d.object(QStringLiteral("showListCheckboxes")).isValid(); }\n'

CASES = {
    # name: (source text, line reported or None)
    'spelled_again': ('bool f(const D &d)\n{\n    return d.boolValue(QStringLiteral("showListCheckboxes"));\n}\n', 3),
    'spelled_in_a_table': ('QVariantMap g()\n{\n    return {{QStringLiteral("ok"), 1},\n'
                           '            {QStringLiteral("closeAction"), QStringLiteral("tray")}};\n}\n', 4),
    'plain_literal_compared': ('bool h(const QString &key) { return key == u"closeAction"; }\n', 1),
    'in_place_key': ('void f()\n{\n    m_defaults.set(QStringLiteral("lastDirectory"), path);\n}\n', 3),
    'in_place_key_of_the_standard_store': ('auto x = platform::UserDefaults::standard().dictionary(\n'
                                          '    QStringLiteral("serviceHosts"));\n', 1),
    'in_place_key_through_a_getter': ('bool f() { return defaults().boolValue(u"autoDetectMagnet"); }\n', 1),
    'through_the_declaration': ('// Reads "showListCheckboxes" and "closeAction" through their owner.\n'
                                'bool f(const D &d)\n{\n    /* not "closeAction" */\n'
                                '    return kShowListCheckboxes.read(d) && Close::kAction.read(d) == u"tray";\n}\n'
                                'const QString text = QStringLiteral("closeActionText");\n'
                                'void g() { m_defaults.set(userScopedKey(QStringLiteral("lastDirectory_")), v); }\n'
                                'void h() { m_defaults.set(Close::kAction.key(), QStringLiteral("quit")); }\n', None),
}


def run(tree):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in tree.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        result = subprocess.run([sys.executable, CHECK, '--root', root], capture_output=True, text=True)
        return result.returncode, result.stdout


OWNER = {'Quorvel/foundation/lists/ListPreferences.h': OWNER_H, 'Quorvel/foundation/lists/ListPreferences.cpp': OWNER_CPP}


class PreferenceKeysCheckTest(unittest.TestCase):
    def test_each_case(self):
        for name, (text, line) in CASES.items():
            with self.subTest(name):
                code, out = run({**OWNER, f'Quorvel/features/area/{name}.cpp': text})
                if line is None:
                    self.assertEqual(code, 0, out)
                else:
                    self.assertNotEqual(code, 0, out)
                    reported = [l for l in out.splitlines() if l.startswith(('Quorvel/', 'CoreZarnKit/', 'platform/'))]
                    self.assertTrue(reported, out)
                    for entry in reported:
                        self.assertTrue(entry.startswith(f'Quorvel/features/area/{name}.cpp:{line}:'), out)

    def test_the_kit_and_the_platform_are_read_and_the_tests_are_not(self):
        spelled = 'bool f(const D &d) { return d.boolValue(QStringLiteral("showListCheckboxes")); }\n'
        code, out = run({**OWNER, 'CoreZarnKit/files/Reader.cpp': spelled})
        self.assertNotEqual(code, 0, out)
        self.assertIn('CoreZarnKit/files/Reader.cpp:1:', out)
        self.assertIn('Quorvel/foundation/lists/ListPreferences.h:4', out, 'names the declaration')
        self.assertEqual(run({**OWNER, 'tests/app/ReaderTest.cpp': spelled})[0], 0)

    def test_a_key_declared_twice_fails(self):
        again = 'inline const platform::Preference<bool> kShown{QStringLiteral("showListCheckboxes"), true};\n'
        code, out = run({**OWNER, 'Quorvel/features/files/FilesPrefs.h': again})
        self.assertNotEqual(code, 0, out)
        self.assertIn('the preference "showListCheckboxes" is declared again', out)
        self.assertIn('Quorvel/features/files/FilesPrefs.h:1', out)
        self.assertIn('Quorvel/foundation/lists/ListPreferences.h:4', out)


if __name__ == '__main__':
    unittest.main()
