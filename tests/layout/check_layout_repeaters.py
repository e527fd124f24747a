#!/usr/bin/env python3
"""A Repeater is never a direct child of a Qt Quick layout (RowLayout, ColumnLayout, GridLayout).
Qt 6.4's layouts keep their own children in an engine that they rebuild only at their next
arrangement: when a Repeater has remade its items (its model changed) and the layout's parent
resizes it before then, the layout arranges the deleted items and the program ends (the file
list's selection bar did so in a maximised window). The items go in a positioner of their own
(a Row, a Column, a Grid or a Flow) that stands in the layout. Fails, naming file and line, on
each such Repeater that known-layout-repeaters.txt does not list (file and the model's text,
tab-separated); that list only shrinks."""
import argparse, os, re, sys

HERE = os.path.dirname(os.path.abspath(__file__))
LAYOUTS = {'RowLayout', 'ColumnLayout', 'GridLayout'}
TOKEN = re.compile(r'(?:component\s+\w+\s*:\s*)?([A-Za-z_][\w.]*)\s*\{|\{|\}')


def stripped(text):
    """The text with comments and string contents blanked, its lines where they were."""
    text = re.sub(r'/\*.*?\*/', lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text, flags=re.S)
    text = re.sub(r'//[^\n]*', '', text)
    return re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)


def repeaters_in_layouts(text):
    """(line, model text) of each Repeater whose enclosing object is a Qt Quick layout."""
    clean = stripped(text)
    found, stack = [], []
    for match in TOKEN.finditer(clean):
        token = match.group(0)
        if token == '}':
            if stack:
                stack.pop()
            continue
        name = (match.group(1) or '').split('.')[-1]
        kind = name if name[:1].isupper() else ''
        if kind == 'Repeater' and stack and stack[-1] in LAYOUTS:
            line = clean.count('\n', 0, match.start()) + 1
            body = clean[match.end():]
            model = re.search(r'^\s*model:\s*(.+)$', body, re.M)
            found.append((line, model.group(1).strip() if model else ''))
        stack.append(kind)
    return found


def check(root, known):
    problems, seen = [], 0
    base = os.path.join(root, 'Quorvel')
    for folder, _, names in sorted(os.walk(base)):
        for name in sorted(names):
            if not name.endswith('.qml'):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding='utf-8') as f:
                text = f.read()
            rel = os.path.relpath(path, base).replace(os.sep, '/')
            for line, model in repeaters_in_layouts(text):
                seen += 1
                if (rel, model) not in known:
                    problems.append(f'Quorvel/{rel}:{line}: a Repeater directly in a Qt Quick layout (model: {model}); '
                                    'put its items in a Row, Column, Grid or Flow inside the layout')
    return problems, seen


def read_known(path):
    known = set()
    if os.path.exists(path):
        with open(path, encoding='utf-8') as f:
            for line in f:
                if line.strip() and not line.startswith('#'):
                    parts = line.rstrip('\n').split('\t')
                    known.add((parts[0], parts[1] if len(parts) > 1 else ''))
    return known


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--root', default=os.path.dirname(os.path.dirname(HERE)))
    parser.add_argument('--known', default=os.path.join(HERE, 'known-layout-repeaters.txt'))
    args = parser.parse_args()
    problems, seen = check(args.root, read_known(args.known))
    for problem in problems:
        print(problem)
    print(f'layout repeaters: {seen} Repeater(s) directly in a layout, {len(problems)} not listed')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
