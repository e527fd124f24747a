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
`list<Name>`), a cast (`as Name`, `instanceof Name`), an attached property, enum or singleton
member (`Name.x`), or a type a signature names (`function f(model: Name): Other`,
`signal s(x: Name)`, `signal s(Name x)`); `Q.Name` under `import Quorvel as Q` is Name. A type
declared in the file itself (an inline `component Name:`) is the file's own.

A file of the module is also reached by its address, which the same floors hold: a Loader's
`source`, `setSource(...)`, `Qt.createComponent(...)` and `Qt.resolvedUrl(...)` with a qrc:
address or one relative to the file, a qrc:/Quorvel/ address or a view's file name anywhere, and
`import "folder"` or `import "script.js"`. A feature shows another's view through an interface of
the foundation that the shell fills, or the view moves to the foundation.

Crossings still to be mended are listed in known-qml-crossings.txt beside this file (a file and the
type it uses, no line). The check fails on a crossing the list does not hold and on an entry that no
longer crosses, so the list only shrinks.

usage: check_qml.py [--root DIR] [--known FILE] [--write-known]"""
import argparse, collections, os, posixpath, re, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_includes import area_of, compare_with_known, read_tiers  # noqa: E402

IDENT = r'[A-Z][A-Za-z0-9_]*'
USES = (
    ('typed property', re.compile(r'\bproperty\s+(' + IDENT + r')\s+[a-z_]')),
    ('typed property', re.compile(r'\blist\s*<\s*(' + IDENT + r')\s*>')),
    ('cast', re.compile(r'\bas\s+(' + IDENT + r')\b')),
    ('object declaration', re.compile(r'(?<![\w.])(' + IDENT + r')\s*(?:on\s+[\w.]+\s*)?\{')),
    ('attached or member use', re.compile(r'(?<![\w.])(' + IDENT + r')\s*\.\s*[A-Za-z_]')),
    ('instanceof', re.compile(r'\binstanceof\s+(' + IDENT + r')\b')),
)
FUNCTION = re.compile(r'\bfunction\s*[\w$]*\s*\(([^()]*)\)(?:\s*:\s*(' + IDENT + r')\b)?')
SIGNAL = re.compile(r'\bsignal\s+\w+\s*\(([^()]*)\)')
ANNOTATION = re.compile(r'\w\s*:\s*(' + IDENT + r')\b')
OLD_SIGNAL_PARAMETER = re.compile(r'(?:^|,)\s*(' + IDENT + r')\s+[a-z_]\w*\s*(?=,|$)')
MODULE_QUALIFIER = re.compile(r'^\s*import\s+Quorvel(?:\.[\w.]+)?(?:\s+[\d.]+)?\s+as\s+(\w+)', re.M)
# A string literal, and the module's files by their qrc address (qrc:/Quorvel/..., qrc:///Quorvel/...).
STRING = re.compile(r'(["\'`])((?:\\.|(?!\1)[^\\\n])*)\1')
QRC = re.compile(r'qrc:/+(Quorvel/[^?#]*)')
# What loads the file named by the string that follows it (the string's last 40 characters before).
LOADS = (
    ('import', re.compile(r'^\s*import\s*$', re.M)),
    ('Loader source', re.compile(r'\bsource\s*:\s*$')),
    ('setSource', re.compile(r'\bsetSource\s*\(\s*$')),
    ('Qt.createComponent', re.compile(r'\bcreateComponent\s*\(\s*$')),
    ('Qt.resolvedUrl', re.compile(r'\bresolvedUrl\s*\(\s*$')),
)
INLINE_COMPONENT = re.compile(r'\bcomponent\s+(' + IDENT + r')\s*:')
ENUM = re.compile(r'\benum\s+(' + IDENT + r')\s*\{')
CLASS = re.compile(r'^\s*(?:class|struct)\s+(?:Q_DECL_EXPORT\s+|[A-Z_]+_EXPORT\s+)?(' + IDENT + r')\b[^;]*$')
QML_NAMED = re.compile(r'\bQML_NAMED_ELEMENT\s*\(\s*(\w+)\s*\)')
ELEMENT_MACRO = re.compile(r'^\s*#\s*define\s+(\w+)\b.*\bQML_ELEMENT\b')


def blank_comments_and_strings(text, strings=True):
    """The text with comments and string literals (or comments alone) replaced by spaces, lines
    kept in place."""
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
            if not strings:
                out.append(text[i:j])
                i = j
                continue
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


def line_at(text, offset):
    return text.count('\n', 0, offset) + 1


def signature_types(text):
    """(offset, form, name) of each type a function or signal signature names, over several lines
    too: `function f(model: M): R`, `signal s(x: T)` and the older `signal s(T x)`."""
    for m in FUNCTION.finditer(text):
        for t in ANNOTATION.finditer(m.group(1)):
            yield m.start(1) + t.start(1), 'parameter type', t.group(1)
        if m.group(2):
            yield m.start(2), 'return type', m.group(2)
    for m in SIGNAL.finditer(text):
        for t in ANNOTATION.finditer(m.group(1)):
            yield m.start(1) + t.start(1), 'signal parameter type', t.group(1)
        for t in OLD_SIGNAL_PARAMETER.finditer(m.group(1)):
            yield m.start(1) + t.start(1), 'signal parameter type', t.group(1)


def uses(path):
    """(line, form, type name) of each use in a QML file, the file's own inline types left out."""
    text = blank_comments_and_strings(open(path, encoding='utf-8', errors='replace').read())
    own = set(INLINE_COMPONENT.findall(text))
    # `import Quorvel as Q`: `Q.Name` is Name.
    for qualifier in MODULE_QUALIFIER.findall(text):
        text = re.sub(r'\b' + qualifier + r'\s*\.\s*(?=[A-Z])', lambda m: ' ' * len(m.group(0)), text)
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
    for offset, form, name in signature_types(text):
        if name not in own:
            yield line_at(text, offset), form, name


def addresses(path, rel):
    """(line, form, file from the root) of each file of the module a QML file loads or imports by
    its address: a qrc: address of the module, or one relative to the file in a Loader's `source`,
    `setSource(...)`, `Qt.createComponent(...)`, `Qt.resolvedUrl(...)` or a view's file name
    anywhere; the folder or script of an `import "..."`."""
    text = blank_comments_and_strings(open(path, encoding='utf-8', errors='replace').read(), strings=False)
    folder = posixpath.dirname(rel)
    for m in STRING.finditer(text):
        value, before = m.group(2), text[max(0, m.start() - 40):m.start()]
        qrc = QRC.match(value)
        if qrc:
            yield line_at(text, m.start()), 'qrc address', qrc.group(1)
            continue
        if not value or ':' in value or value.startswith('/'):
            continue  # another scheme (image:, http:), or no address
        form = next((name for name, pattern in LOADS if pattern.search(before)), None)
        if form is None and value.endswith('.qml'):
            form = 'address of a view'
        if form is None:
            continue
        target = posixpath.normpath(posixpath.join(folder, value.split('?')[0].split('#')[0]))
        if target.startswith('Quorvel/'):
            yield line_at(text, m.start()), form, target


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
            for line, form, target in addresses(path, os.path.relpath(path, root).replace(os.sep, '/')):
                there = area_of(target if posixpath.splitext(target)[1] else target + '/')
                if allowed(here, there, tiers, bases):
                    continue
                found.append((rel, line, posixpath.basename(target), there,
                              f'{form} loads {target}: {tiers[here]} area {here}/ reaches {tiers[there]} area '
                              f'{there}/ by an address; take the view through an interface of the foundation '
                              f'that the shell fills, or move a shared view to the foundation'))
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
