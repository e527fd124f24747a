#!/usr/bin/env python3
"""Reads every .qml file of the program and reports each Chinese text handed as it stands to a
place that shows or speaks it without a lookup in the string tables: a screen reader's name or
description (Accessible.name, Accessible.description), a field's placeholderText, a ToolTip.text,
and the text of an AppHelp (which shows its text as given). There such a text stays Chinese in
English and Traditional Chinese; it has to go through qsTr() (a text built around a value:
qsTr("…%@…").replace("%@", value)). The program's own components that take a string-table key
(a title, a placeholder of their own) look it up themselves and are not read here.

usage: check_qml_texts.py [--root DIR]"""
import argparse, os, re, sys

# A literal with a Han character or CJK punctuation in it.
CHINESE = re.compile('[\u3000-\u303f\u3400-\u9fff\uf900-\ufaff\uff01-\uff5e]')
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# Bindings whose value reaches the user as it is.
RAW_BINDINGS = re.compile(r'(?<![\w.])(Accessible\.name|Accessible\.description|ToolTip\.text|placeholderText)\s*:\s*([^;{}]*)')
TEXT_BINDING = re.compile(r'^\s*text\s*:\s*(.*)$')
OPENING = re.compile(r'\b([A-Z][A-Za-z0-9_]*)\s*(?:on\s+[a-z][A-Za-z0-9_.]*\s*)?\{')


def raw_literals(expression):
    """The Chinese literals of a binding's value that no qsTr( directly encloses."""
    found = []
    for match in LITERAL.finditer(expression):
        if not CHINESE.search(match.group(1)):
            continue
        before = expression[:match.start()].rstrip()
        if before.endswith('qsTr(') or re.search(r'qsTranslate\(\s*"[^"]*"\s*,$', before):
            continue
        found.append(match.group(0))
    return found


def check_file(path, relative):
    problems = []
    # The object types open at each line, innermost last (a brace-counting reader: the program's
    # QML keeps one binding or declaration a line).
    stack = []
    with open(path, encoding='utf-8') as source:
        for number, line in enumerate(source, 1):
            code = line.split('//', 1)[0] if '"' not in line else line
            for binding in RAW_BINDINGS.finditer(code):
                for literal in raw_literals(binding.group(2)):
                    problems.append('%s:%d: %s takes %s without qsTr()' % (relative, number, binding.group(1), literal))
            text = TEXT_BINDING.match(code)
            if text and stack and stack[-1] == 'AppHelp':
                for literal in raw_literals(text.group(1)):
                    problems.append('%s:%d: AppHelp text takes %s without qsTr()' % (relative, number, literal))
            inline = re.search(r'\bAppHelp\s*\{([^{}]*)\}', code)
            if inline:
                inner = TEXT_BINDING.match(inline.group(1).strip()) or re.search(r'\btext\s*:\s*(.*)', inline.group(1))
                if inner:
                    for literal in raw_literals(inner.group(1)):
                        problems.append('%s:%d: AppHelp text takes %s without qsTr()' % (relative, number, literal))
            # Braces outside string literals move the stack.
            bare = LITERAL.sub('""', code)
            position = 0
            while position < len(bare):
                character = bare[position]
                if character == '{':
                    opened = None
                    for match in OPENING.finditer(bare[:position + 1]):
                        if match.end() == position + 1:
                            opened = match.group(1)
                    stack.append(opened)
                elif character == '}' and stack:
                    stack.pop()
                position += 1
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
    arguments = parser.parse_args()
    root = os.path.abspath(arguments.root)
    problems = []
    for folder, _, files in os.walk(os.path.join(root, 'Quorvel')):
        for name in sorted(files):
            if name.endswith('.qml'):
                path = os.path.join(folder, name)
                problems += check_file(path, os.path.relpath(path, root))
    for problem in sorted(problems):
        print(problem)
    if problems:
        print('%d Chinese texts reach the user without the string tables' % len(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
