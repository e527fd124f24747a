#!/usr/bin/env python3
"""Reads every .qml file of the program and reports each use of a type that crosses the tiers.

QML reaches every type of the Quorvel module by name, whatever folder defines it, so the include
check cannot see a view that uses another feature's control. This check holds QML to the same
floors (the folders and the ```tiers block of Quorvel/README.md, read as check_includes.py reads them):
- a feature's QML uses types of the foundation, of itself and of the bases the block names for it;
- the foundation's QML uses types of the foundation;
- the shell's QML uses anything.

A type of the module is a QML file (its file name is the type, its folder the area) or a C++ class
under Quorvel/ that carries QML_ELEMENT or QML_NAMED_ELEMENT(Name). A use is an object declaration
(`Name {`, `Name on x {`), a typed property (`property Name x`, `required property Name x`,
`list<Name>`), a cast (`as Name`), or an attached property, enum or singleton member (`Name.x`).
A type declared in the file itself (an inline `component Name:`) is the file's own.

Crossings still to be mended are listed in known-qml-crossings.txt beside this file (a file and the
type it uses, no line). The check fails on a crossing the list does not hold and on an entry that no
longer crosses, so the list only shrinks.

usage: check_qml.py [--root DIR] [--known FILE] [--write-known]"""
import argparse, collections, os, re, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_includes import area_of, compare_with_known, read_tiers  # noqa: E402

IDENT = r'[A-Z][A-Za-z0-9_]*'
USES = (
    ('typed property', re.compile(r'\bproperty\s+(' + IDENT + r')\s+[a-z_]')),
    ('typed property', re.compile(r'\blist\s*<\s*(' + IDENT + r')\s*>')),
    ('cast', re.compile(r'\bas\s+(' + IDENT + r')\b')),
    ('object declaration', re.compile(r'(?<![\w.])(' + IDENT + r')\s*(?:on\s+[\w.]+\s*)?\{')),
    ('attached or member use', re.compile(r'(?<![\w.])(' + IDENT + r')\s*\.\s*[A-Za-z_]')),
)
INLINE_COMPONENT = re.compile(r'\bcomponent\s+(' + IDENT + r')\s*:')
ENUM = re.compile(r'\benum\s+(' + IDENT + r')\s*\{')
CLASS = re.compile(r'^\s*(?:class|struct)\s+(?:Q_DECL_EXPORT\s+|[A-Z_]+_EXPORT\s+)?(' + IDENT + r')\b[^;]*$')
QML_NAMED = re.compile(r'\bQML_NAMED_ELEMENT\s*\(\s*(\w+)\s*\)')
ELEMENT_MACRO = re.compile(r'^\s*#\s*define\s+(\w+)\b.*\bQML_ELEMENT\b')


def blank_comments_and_strings(text):
    """The text with comments and string literals replaced by spaces, lines kept in place."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
        elif c in '"\'`':
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            j = min(j + 1, n)
        else:
            out.append(c)
            i += 1
            continue
        out.append(re.sub(r'[^\n]', ' ', text[i:j]))
        i = j
    return ''.join(out)


def module_types(root):
    """Every type of the module: name -> (area, defining file)."""
    types, headers = {}, []
    base = os.path.join(root, 'Quorvel')
    for dirpath, _, names in os.walk(base):
        for name in sorted(names):
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            if name.endswith('.qml'):
                types[name[:-4]] = (area_of(rel), rel)
            elif name.endswith('.h'):
                headers.append((rel, open(path, encoding='utf-8', errors='replace').read().splitlines()))
    # A macro that a class opens with in place of QML_ELEMENT (`QUORVEL_FILES_SCREEN_PART`).
    markers = {'QML_ELEMENT'} | {m.group(1) for _, lines in headers for line in lines
                                 for m in [ELEMENT_MACRO.match(line)] if m}
    element = re.compile(r'\b(' + '|'.join(sorted(markers)) + r')\b')
    for rel, lines in headers:
        current = None
        for line in lines:
            if re.match(r'\s*#\s*define\b', line):
                continue
            m = CLASS.match(line)
            if m:
                current = m.group(1)
            m = QML_NAMED.search(line)
            if m:
                types[m.group(1)] = (area_of(rel), rel)
            elif element.search(line) and current:
                types[current] = (area_of(rel), rel)
    return types


def uses(path):
    """(line, form, type name) of each use in a QML file, the file's own inline types left out."""
    text = blank_comments_and_strings(open(path, encoding='utf-8', errors='replace').read())
    own = set(INLINE_COMPONENT.findall(text))
    lines = text.split('\n')
    for number, line in enumerate(lines, 1):
        stripped = line.strip()
        if stripped.startswith(('import ', 'pragma ')):
            continue
        line = ENUM.sub(' ', line)
        seen = set()
        for form, pattern in USES:
            for m in pattern.finditer(line):
                name = m.group(1)
                if name in own or (m.start(1), name) in seen:
                    continue
                seen.add((m.start(1), name))
                yield number, form, name


def allowed(mine_area, their_area, tiers, bases):
    if mine_area == their_area:
        return True
    mine, theirs = tiers.get(mine_area), tiers.get(their_area)
    if mine is None or theirs is None or mine == 'shell':
        return True  # an area in no tier is the include check's to report
    if theirs == 'foundation':
        return True
    return mine == 'features' and their_area in bases.get(mine_area, ())


def crossings(root, tiers, bases):
    types = module_types(root)
    found = []
    for dirpath, _, names in os.walk(os.path.join(root, 'Quorvel')):
        for name in sorted(names):
            if not name.endswith('.qml'):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            here = area_of(rel)
            for line, form, type_name in uses(path):
                if type_name not in types:
                    continue  # Qt's own types, JavaScript's globals
                there, defined_in = types[type_name]
                if allowed(here, there, tiers, bases):
                    continue
                found.append((rel, line, type_name, there,
                              f'{form} of {type_name} ({defined_in}): {tiers[here]} area {here}/ '
                              f'uses {tiers[there]} area {there}/'))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=os.path.join(os.path.dirname(__file__), '..', '..'))
    parser.add_argument('--known', default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                        'known-qml-crossings.txt'))
    parser.add_argument('--write-known', action='store_true', help='rewrite the list of known crossings')
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    tiers, bases = read_tiers(os.path.join(root, 'Quorvel', 'README.md'))
    found = crossings(root, tiers, bases)

    current = {f'{rel} -> {there}/{type_name}' for rel, _, type_name, there, _ in found}
    if args.write_known:
        with open(args.known, 'w', encoding='utf-8') as f:
            f.write('# QML uses of a type that still cross a tier (check_qml.py); mend one, drop its line.\n')
            f.writelines(f'{entry}\n' for entry in sorted(current))
        print(f'{len(current)} known QML crossings written')
        return 0
    failed, known, current = compare_with_known(
        found, lambda f: f'{f[0]} -> {f[3]}/{f[2]}', lambda f: f'{f[0]}:{f[1]}: {f[4]}',
        args.known, os.path.relpath(args.known, root), 'no longer crosses')
    pairs = collections.Counter((area_of(rel), there) for rel, _, _, there, _ in found)
    print(f'{len(found)} QML uses across tiers over {len(pairs)} pairs of areas '
          f'({len(current)} file and type entries, {len(known & current)} known)')
    if os.environ.get('CHECK_QML_VERBOSE'):
        for (a, b), n in pairs.most_common():
            print(f'  {n:4d}  {a} -> {b}')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
