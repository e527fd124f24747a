#!/usr/bin/env python3
"""Reads the program's C++ and reports each object of a view made past the one helper.

The rule: QQmlComponent's create(), beginCreate(), completeCreate() and
createWithInitialProperties() are called only in Quorvel/foundation/viewmaking/ViewMaking.cpp,
behind makeView(). Qt 6.4 dereferences a null object when a component that is not ready is made
with initial properties: a caller that made its view itself crashed where it meant to log the
failure. makeView() checks the component first and hands back nothing.

A call is found by the member's name for the three names only a component has, and for create()
on what the file (or its header) declares as a QQmlComponent: a variable, a parameter, a member
(also a QPointer or a unique_ptr of one), an accessor returning one, a temporary component, or a
cast to one. Comments and string literals are passed over.

usage: check_view_making.py [--root DIR]"""
import argparse, os, re, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_handoffs import code_of, sources  # noqa: E402

HELPER = 'Quorvel/foundation/viewmaking/ViewMaking.cpp'
# Members only QQmlComponent has (beginCreate and completeCreate also QQmlIncubator's creator).
COMPONENT_ONLY = re.compile(r'\b(createWithInitialProperties|beginCreate|completeCreate)\s*\(')
# What declares a name as a component: `QQmlComponent c(`, `QQmlComponent *c`, `QQmlComponent &c`,
# `QPointer<QQmlComponent> m_c`, `std::unique_ptr<QQmlComponent> c`, `QQmlComponent *overlay()`,
# `auto *c = new QQmlComponent`.
DECLARED = re.compile(r'\bQQmlComponent\s*>?\s*[*&]*\s*(\w+)\s*[({=;,)\[]'
                      r'|\bauto\s*[*&]?\s*(\w+)\s*=\s*new\s+QQmlComponent\b')
# A temporary component or a cast to one, made and called in one go.
INLINE = re.compile(r'\bQQmlComponent\s*(?:\*\s*>\s*)?\((?:[^;()]|\([^;()]*\))*\)\s*(?:\.|->)\s*create\s*\(')
STRINGS = re.compile(r'R"([^ ()\\\t\n]{0,16})\((.*?)\)\1"|"(?:\\.|[^"\\\n])*"', re.S)
NOT_NAMES = {'const', 'override', 'final'}


def blank_strings(code):
    return STRINGS.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), code)


def read(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return blank_strings(code_of(f.read()))


def component_names(*codes):
    names = set()
    for code in codes:
        for m in DECLARED.finditer(code):
            name = m.group(1) or m.group(2)
            if name and name not in NOT_NAMES:
                names.add(name)
    return names


def findings(root):
    found = []
    for rel, code in sources(root, ('Quorvel',)):
        rel = rel.replace(os.sep, '/')
        if rel == HELPER:
            continue
        code = blank_strings(code)
        header = os.path.join(root, os.path.splitext(rel)[0] + '.h')
        names = component_names(code, read(header) if not rel.endswith('.h') and os.path.exists(header) else '')
        calls = [(m.start(), m.group(1)) for m in COMPONENT_ONLY.finditer(code)]
        if names:
            alternatives = '|'.join(sorted(map(re.escape, names)))
            on_name = re.compile(r'\b(' + alternatives + r')\s*(?:\(\s*\))?\s*(?:\.|->)\s*create\s*\(')
            calls += [(m.start(), 'create') for m in on_name.finditer(code)]
        calls += [(m.start(), 'create') for m in INLINE.finditer(code)]
        for at, member in sorted(set(calls)):
            line = code.count('\n', 0, at) + 1
            found.append(f'{rel}:{line}: makes a view\'s object itself ({member}): '
                         'make it through makeView (foundation/viewmaking/ViewMaking.h), which checks the component first')
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=os.path.join(os.path.dirname(__file__), '..', '..'))
    args = parser.parse_args()
    found = findings(os.path.abspath(args.root))
    for finding in found:
        print(finding)
    print(f'{len(found)} views made past makeView')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
