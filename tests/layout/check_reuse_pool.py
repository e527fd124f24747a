#!/usr/bin/env python3
"""A list or grid that reuses its rows hides a row while it waits in the pool. Qt only culls a
pooled delegate: it keeps its place, its last row's texts and its buttons, and the accessibility
tree still lists it beside the rows in view, so a screen reader reads rows that are gone. Fails,
naming file and line, on a `reuseItems: true` view whose file has fewer `<View>.onPooled`
handlers that set a row's `visible = false` than views of that kind reusing rows."""
import argparse, os, re, sys

HERE = os.path.dirname(os.path.abspath(__file__))
REUSE = re.compile(r'^\s*reuseItems:\s*true\b')
VIEW = re.compile(r'^\s*(?:\w+\.)?(ListView|GridView)\s*\{')
POOLED = re.compile(r'\b(ListView|GridView)\.onPooled:')


def handler_text(lines, start):
    """The handler's text from its line: one line, or a braced block to its closing brace."""
    first = lines[start]
    if '{' not in first.split('onPooled:', 1)[1]:
        return first
    depth, text = 0, []
    for line in lines[start:]:
        text.append(line)
        depth += line.count('{') - line.count('}')
        if depth <= 0:
            break
    return '\n'.join(text)


def problems_in(text):
    lines = text.splitlines()
    reusing = {}  # kind -> line numbers of its reusing views
    for number, line in enumerate(lines, 1):
        if not REUSE.match(line):
            continue
        kind = None
        for back in range(number - 1, -1, -1):
            match = VIEW.match(lines[back])
            if match:
                kind = match.group(1)
                break
        reusing.setdefault(kind or 'ListView', []).append(number)
    hiding = {}
    for index, line in enumerate(lines):
        match = POOLED.search(line)
        if match and re.search(r'\.visible\s*=\s*false', handler_text(lines, index)):
            hiding[match.group(1)] = hiding.get(match.group(1), 0) + 1
    found = []
    for kind, numbers in reusing.items():
        for number in numbers[hiding.get(kind, 0):]:
            found.append((number, kind))
    return found


def check(root):
    base = os.path.join(root, 'Quorvel')
    problems, views = [], 0
    for folder, _, names in sorted(os.walk(base)):
        for name in sorted(names):
            if not name.endswith('.qml'):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding='utf-8') as f:
                text = f.read()
            views += sum(1 for line in text.splitlines() if REUSE.match(line))
            rel = os.path.relpath(path, root).replace(os.sep, '/')
            for number, kind in problems_in(text):
                problems.append(f'{rel}:{number}: this {kind} reuses its rows but no `{kind}.onPooled` '
                                'handler hides a pooled row (`row.visible = false`, and true again on reuse)')
    return problems, views


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--root', default=os.path.dirname(os.path.dirname(HERE)))
    args = parser.parse_args()
    problems, views = check(args.root)
    for problem in problems:
        print(problem)
    print(f'reused rows: {views} view(s) reusing rows, {len(problems)} problem(s)')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
