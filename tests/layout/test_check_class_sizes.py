#!/usr/bin/env python3
"""check_class_sizes.py over small trees (with small limits): a class's body lines add up over
its header and its files, a class of a .cpp is that file's own, a constructor's braced
initializers leave its body its class's, invokables count, and the list of large classes only
shrinks."""
import os, shutil, subprocess, sys, tempfile, textwrap, unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_class_sizes.py')


def run(files, known='', limits=(7, 2)):
    root = tempfile.mkdtemp(prefix='class-sizes-')
    try:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(textwrap.dedent(text))
        known_path = os.path.join(root, 'known.txt')
        with open(known_path, 'w', encoding='utf-8') as f:
            f.write(known)
        done = subprocess.run([sys.executable, CHECK, '--root', root, '--known', known_path,
                               '--limits', *map(str, limits)], capture_output=True, text=True)
        return done.returncode, done.stdout
    finally:
        shutil.rmtree(root)


HEADER = '''\
    class Big : public QObject {
        Q_OBJECT
        Q_PROPERTY(int a READ a CONSTANT)
    public:
        Q_INVOKABLE void one();
        int a() const
        {
            return 1;
        }
    };
    '''
# One line inline, three here (the comment and the blank line no code) and three in the other
# file: seven, at the limit.
PART_ONE = '''\
    #include "Big.h"
    namespace quorvel {
    Big::Big(QObject *parent) : QObject(parent), m_list{1, 2}, m_other(std::make_unique<X>())
    {
        first();
        // a comment is no line of code
        second();

        third();
    }
    } // namespace quorvel
    '''
PART_TWO = '''\
    #include "Big.h"
    void quorvel::Big::one()
    {
        auto f = [this] {
            run();
        };
    }
    '''


class PlantedSizes(unittest.TestCase):
    def test_a_class_at_the_limits_passes_and_one_line_more_fails_naming_its_files(self):
        files = {'Quorvel/a/Big.h': HEADER, 'Quorvel/a/Big.cpp': PART_ONE, 'Quorvel/a/BigMore.cpp': PART_TWO}
        code, out = run(files)
        self.assertEqual(code, 0, out)
        files['Quorvel/a/BigMore.cpp'] = PART_TWO.replace('    run();\n', '    run();\n        again();\n')
        code, out = run(files)
        self.assertEqual(code, 1, out)
        self.assertIn('Big: 8 body lines, 1 invokables over Quorvel/a/Big.cpp, Quorvel/a/Big.h, Quorvel/a/BigMore.cpp', out)

    def test_invokables_past_the_limit_fail(self):
        header = HEADER.replace('Q_INVOKABLE void one();', 'Q_INVOKABLE void one();\n    Q_INVOKABLE void two();\n'
                                '    Q_INVOKABLE void three();')
        code, out = run({'Quorvel/a/Big.h': header})
        self.assertEqual(code, 1, out)
        self.assertIn('Big: 1 body lines, 3 invokables', out)

    def test_classes_of_one_name_in_two_sources_are_two_classes(self):
        local = '''\
            namespace {
            class Scanner {
            public:
                void step()
                {
                    a(); b(); c();
                    d();
                    e();
                    f();
                }
            };
            }
            '''
        code, out = run({'CoreZarnKit/a/One.cpp': local, 'CoreZarnKit/b/Two.cpp': local})
        self.assertEqual(code, 0, out)
        self.assertIn('0 class(es) past', out)

    def test_a_listed_class_no_longer_past_the_limits_must_leave_the_list(self):
        code, out = run({'Quorvel/a/Big.h': HEADER}, known='Big\ta table of colours\n')
        self.assertEqual(code, 1, out)
        self.assertIn('"Big" is no longer past the limits', out)
        header = HEADER.replace('Q_INVOKABLE void one();', 'Q_INVOKABLE void one();\n    Q_INVOKABLE void two();\n'
                                '    Q_INVOKABLE void three();')
        code, out = run({'Quorvel/a/Big.h': header}, known='Big\ta table of colours\n')
        self.assertEqual(code, 0, out)


if __name__ == '__main__':
    unittest.main()
