#!/usr/bin/env python3
"""qmllint stays on for the whole of every view: a `// qmllint disable` is closed by its
`// qmllint enable` around the delegate or the lines that need it. Fails, naming file and line,
on a disable that no enable closes before the file ends, and on one that is open over the line
where the root object begins (a disable at the top, closed at the bottom). A disable written at
the end of a line of code covers that line alone and is fine. Files not yet narrowed are listed in
known-qmllint-file-wide.txt, which only shrinks: a listed file that no longer switches the linter
off for the whole file fails too, until its line is removed."""
import argparse, os, re, sys

HERE = os.path.dirname(os.path.abspath(__file__))
KNOWN = os.path.join(HERE, 'known-qmllint-file-wide.txt')
DIRECTIVE = re.compile(r'//\s*qmllint\s+(disable|enable)\b(.*)$')
# The root object: the first object declaration at the file's left edge (`Item {`, `Controls.Popup {`).
ROOT_OBJECT = re.compile(r'^[A-Z][\w]*(\.[A-Z][\w]*)*\s*\{')


def file_wide_disables(text):
    """(line, categories) of each disable that covers the whole file, in order."""
    open_at = {}  # category ('*' for all) -> line of the disable that opened it
    found = []
    root_line = None
    for number, line in enumerate(text.splitlines(), 1):
        if root_line is None and ROOT_OBJECT.match(line):
            root_line = number
            for category, opened in open_at.items():
                found.append((opened, category))
        match = DIRECTIVE.search(line)
        if not match:
            continue
        if line[:match.start()].strip():
            continue  # after code on its line: that line alone
        command = match.group(1)
        categories = match.group(2).split() or ['*']
        for category in categories:
            if command == 'disable':
                open_at.setdefault(category, number)
            elif category == '*':
                open_at.clear()
            else:
                open_at.pop(category, None)
    reported = {(line, category) for line, category in found}
    for category, opened in open_at.items():
        if (opened, category) not in reported:
            found.append((opened, category))
    return sorted(set(found))


def read_known(path):
    known = set()
    if os.path.exists(path):
        with open(path, encoding='utf-8') as f:
            for line in f:
                line = line.split('#', 1)[0].strip()
                if line:
                    known.add(line)
    return known


def check(root, known_path):
    base = os.path.join(root, 'Quorvel')
    known = read_known(known_path)
    problems = []
    wide_files = set()
    for folder, _, names in os.walk(base):
        for name in sorted(names):
            if not name.endswith('.qml'):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, base).replace(os.sep, '/')
            with open(path, encoding='utf-8') as f:
                disables = file_wide_disables(f.read())
            if not disables:
                continue
            wide_files.add(rel)
            if rel in known:
                continue
            for line, category in disables:
                what = 'every warning' if category == '*' else category
                problems.append(f'Quorvel/{rel}:{line}: qmllint is off for the whole file ({what}); '
                                'disable it around the delegate or lines that need it and enable it after')
    for rel in sorted(known - wide_files):
        problems.append(f'{os.path.relpath(known_path, root)}: Quorvel/{rel} no longer switches qmllint off '
                        'for the whole file (or is gone): remove its line')
    return problems, wide_files


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--root', default=os.path.dirname(os.path.dirname(HERE)))
    parser.add_argument('--known', default=KNOWN)
    args = parser.parse_args()
    problems, wide_files = check(args.root, args.known)
    for problem in problems:
        print(problem)
    print(f'qmllint scope: {len(wide_files)} file(s) with the linter off for the whole file '
          f'({len(read_known(args.known))} known), {len(problems)} problem(s)')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
