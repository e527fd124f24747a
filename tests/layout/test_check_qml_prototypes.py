#!/usr/bin/env python3
"""check_qml_prototypes.py over a small build tree (metatypes as moc writes them, .qmltypes as
the registrar does): a subclass of ScreenModel (or of another registered type of ours) registered
without its base, or with the base's unqualified name, fails naming its header; one registered
with the qualified base passes, and so does a subclass of a subclass."""
import json, os, subprocess, sys, tempfile, unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_qml_prototypes.py')


def component(name, prototype, header):
    line = f'        prototype: "{prototype}"\n' if prototype is not None else ''
    return (f'    Component {{\n        file: "{header}"\n        name: "{name}"\n'
            f'        accessSemantics: "reference"\n{line}'
            f'        Property {{ name: "title"; type: "QString"; read: "title"; index: 0 }}\n'
            f'        Method {{\n            name: "open"\n        }}\n    }}\n')


def run(subclasses):
    """subclasses: (class, base as written, prototype in .qmltypes or None) of a feature library."""
    with tempfile.TemporaryDirectory() as build:
        meta = os.path.join(build, 'Quorvel', 'meta_types')
        os.makedirs(meta)
        foundation = [{'inputFile': 'ScreenModel.h', 'classes': [
            {'className': 'ScreenModel', 'qualifiedClassName': 'quorvel::ScreenModel',
             'superClasses': [{'access': 'public', 'name': 'QObject'}]}]}]
        feature = [{'inputFile': f'{name}.h', 'classes': [
            {'className': name, 'qualifiedClassName': f'quorvel::{name}',
             'superClasses': [{'access': 'public', 'name': base}]}]} for name, base, _ in subclasses]
        feature.append({'inputFile': 'Other.h', 'classes': [
            {'className': 'Other', 'qualifiedClassName': 'quorvel::Other',
             'superClasses': [{'access': 'public', 'name': 'QObject'}]}]})
        for file_name, entries in (('foundation.json', foundation), ('feature.json', feature)):
            with open(os.path.join(meta, file_name), 'w', encoding='utf-8') as f:
                json.dump(entries, f)
        for folder, text in (
                ('Foundation', component('quorvel::ScreenModel', 'QObject', 'ScreenModel.h')),
                ('Feature/x', ''.join(component(f'quorvel::{name}', prototype, f'{name}.h')
                                      for name, _, prototype in subclasses)
                 + component('quorvel::Other', 'QObject', 'Other.h'))):
            os.makedirs(os.path.join(build, 'Quorvel', folder))
            with open(os.path.join(build, 'Quorvel', folder, 'types.qmltypes'), 'w', encoding='utf-8') as f:
                f.write('import QtQuick.tooling 1.2\nModule {\n' + text + '}\n')
        result = subprocess.run([sys.executable, CHECK, '--build', build], capture_output=True, text=True)
        return result.returncode, result.stdout


class QmlPrototypesTest(unittest.TestCase):
    def test_qualified_bases_pass(self):
        code, out = run([('Good', 'quorvel::ScreenModel', 'quorvel::ScreenModel'),
                         ('Deeper', 'Good', 'quorvel::Good')])
        self.assertEqual(code, 0, out)
        self.assertIn('2 of quorvel::ScreenModel', out)

    def test_base_dropped_or_unqualified_fails(self):
        for prototype in (None, 'ScreenModel'):
            with self.subTest(prototype=prototype):
                code, out = run([('Good', 'quorvel::ScreenModel', 'quorvel::ScreenModel'),
                                 ('Bad', 'ScreenModel', prototype)])
                self.assertEqual(code, 1, out)
                self.assertIn('Bad.h: quorvel::Bad is registered with the prototype', out)
                self.assertIn('public quorvel::ScreenModel', out)
                self.assertNotIn('Good.h', out)

    def test_nothing_to_check_fails(self):
        code, out = run([])
        self.assertEqual(code, 1, out)
        self.assertIn('0 of quorvel::ScreenModel', out)

    def test_any_base_of_ours_counts(self):
        # A subclass of another registered type of ours (Other) is held to the same rule.
        code, out = run([('Good', 'quorvel::ScreenModel', 'quorvel::ScreenModel'),
                         ('OtherKind', 'Other', None)])
        self.assertEqual(code, 1, out)
        self.assertIn('OtherKind.h: quorvel::OtherKind is registered with the prototype "", not "quorvel::Other"', out)


if __name__ == '__main__':
    unittest.main()
