#!/usr/bin/env python3
"""Reads every .qml file of the program and reports each Chinese text handed as it stands to a
place that shows or speaks it without a lookup in the string tables: a screen reader's name or
description (Accessible.name, Accessible.description), a field's placeholderText, a ToolTip.text,
and the text of an AppHelp (which shows its text as given). There such a text stays Chinese in
English and Traditional Chinese; it has to go through qsTr() (a text built around a value:
qsTr("…%@…").replace("%@", value)).

The same holds one component away: a property of one of the program's components that reaches
such a place inside it as it stands (`Accessible.name: root.tooltip`, or a property of another
component of the same kind) is read as that place, so a Chinese literal given to it
(`ShareAccentButton { tooltip: "复制分享链接" }`, or in the properties a Loader's `setSource`
makes the component with) fails too. A component that looks its property up itself
(`qsTr(root.title)`) takes a string-table key, and the literal passes.

usage: check_qml_texts.py [--root DIR]"""
import argparse, os, re, sys

# A literal with a Han character or CJK punctuation in it.
CHINESE = re.compile('[\u3000-\u303f\u3400-\u9fff\uf900-\ufaff\uff01-\uff5e]')
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# Bindings whose value reaches the user as it is.
RAW_BINDINGS = re.compile(r'(?<![\w.])(Accessible\.name|Accessible\.description|ToolTip\.text|placeholderText)\s*:\s*([^;{}]*)')
TEXT_BINDING = re.compile(r'^\s*text\s*:\s*(.*)$')
OPENING = re.compile(r'\b([A-Z][A-Za-z0-9_]*)\s*(?:on\s+[a-z][A-Za-z0-9_.]*\s*)?\{')
# A component made from its file with initial properties: the object literal that follows.
SET_SOURCE = re.compile(r'\b(?:setSource|createObject)\s*\(\s*(?:"[^"]*?([A-Z][A-Za-z0-9_]*)\.qml"\s*,\s*)?$')
PROPERTY = re.compile(r'^\s*(?:required\s+|readonly\s+|default\s+)*property\s+(?:string|var)\s+([a-z_]\w*)\b')
ROOT_ID = re.compile(r'^\s*id\s*:\s*([a-z_]\w*)\s*$')
NAME_COLON = re.compile(r'\s*([a-z_]\w*)\s*:(?!:)')


def blanked(code):
    """The line with its string literals' insides blanked, so that braces in them count for nothing."""
    return LITERAL.sub(lambda m: '"' + ' ' * (len(m.group(0)) - 2) + '"', code)


def line_bindings(code, owner):
    """The property bindings a line makes, each with the object type it binds on: `owner` (the
    type open at the line's start) for the line's own binding, the type opened inline for those
    of `Name { a: x; b: y }`. Keys of a script's object literals and arguments are no bindings."""
    bare = blanked(code)
    found = []
    # The owners open at each point of the line; None for a brace or bracket that is no object.
    owners = [owner]
    start = 0
    position = 0
    while position <= len(bare):
        if position == start and owners[-1]:
            match = NAME_COLON.match(bare, position)
            if match:
                depth, end = 0, match.end()
                while end < len(bare):
                    character = bare[end]
                    if character in '([{':
                        depth += 1
                    elif character in ')]}':
                        if depth == 0:
                            break
                        depth -= 1
                    elif character == ';' and depth == 0:
                        break
                    end += 1
                found.append((owners[-1], match.group(1), code[match.end():end]))
        if position == len(bare):
            break
        character = bare[position]
        if character == '{':
            opened = None
            for match in OPENING.finditer(bare[:position + 1]):
                if match.end() == position + 1:
                    opened = match.group(1)
            owners.append(opened)
            start = position + 1
        elif character in '([':
            owners.append(None)
        elif character in ')]}':
            if len(owners) > 1:
                owners.pop()
        elif character == ';':
            start = position + 1
        position += 1
    return found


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


def looked_up_spans(expression):
    """Where the arguments of qsTr( and qsTranslate( calls lie in the expression."""
    spans = []
    for call in re.finditer(r'\bqsTr(?:anslate)?\s*\(', expression):
        depth, position = 1, call.end()
        while position < len(expression) and depth:
            depth += {'(': 1, ')': -1}.get(expression[position], 0)
            position += 1
        spans.append((call.end(), position))
    return spans


def raw_references(expression, properties, root_id):
    """The component's own properties the expression hands on as they stand: named bare or
    through the root's id, neither inside a lookup nor only measured or compared."""
    found = set()
    spans = looked_up_spans(blanked(expression))
    pattern = r'(?<![\w.])(?:%s\.)?(%s)\b' % (re.escape(root_id), '|'.join(map(re.escape, properties))) \
        if root_id else r'(?<![\w.])(%s)\b' % '|'.join(map(re.escape, properties))
    if not properties:
        return found
    looked_up = set()
    for match in re.finditer(pattern, expression):
        if any(start <= match.start() < end for start, end in spans):
            looked_up.add(match.group(1))
    for match in re.finditer(pattern, expression):
        # A property the place looks up in one case (`translates ? qsTr(title) : title`) is a
        # key there: the component decides.
        if match.group(1) in looked_up:
            continue
        if any(start <= match.start() < end for start, end in spans):
            continue
        after = expression[match.end():].lstrip()
        before = expression[:match.start()].rstrip()
        # Measured, compared or tested (`tooltip.length > 0 ?`), or a key of an object literal.
        if after.startswith('.') or re.match(r'(===|!==|==|!=|<|>|\?|&&)', after):
            continue
        if re.search(r'(===|!==|==|!=|<|>|!)$', before):
            continue
        if after.startswith(':') and (not before or before.endswith(('{', ','))):
            continue
        found.add(match.group(1))
    return found


class Component:
    """What one .qml file declares: its root id, its string properties, the places each reaches
    as it stands, and the properties of other components it hands them on to."""

    def __init__(self, name):
        self.name = name
        self.root_id = None
        self.properties = set()
        self.raw = set()
        # (component, its property, our property): `Other { theirs: root.ours }`.
        self.handed = []


def code_lines(path):
    with open(path, encoding='utf-8') as source:
        for number, line in enumerate(source, 1):
            yield number, (line.split('//', 1)[0] if '"' not in line else line)


def walk(path, visit):
    """Calls visit(number, code, stack) for every line, the object types open at it innermost
    last (a brace-counting reader: the program's QML keeps one binding or declaration a line),
    then moves the stack past the line's braces."""
    stack = []
    for number, code in code_lines(path):
        visit(number, code, stack)
        bare = blanked(code)
        for position, character in enumerate(bare):
            if character == '{':
                opened = None
                for match in OPENING.finditer(bare[:position + 1]):
                    if match.end() == position + 1:
                        opened = match.group(1)
                made = SET_SOURCE.search(code[:position].rstrip())
                if opened is None and made and made.group(1):
                    opened = made.group(1)
                stack.append(opened)
            elif character == '}' and stack:
                stack.pop()


def read_component(path, name):
    component = Component(name)
    lines = []

    def declare(number, code, stack):
        lines.append((number, code, list(stack)))
        if len(stack) == 1:
            if component.root_id is None and ROOT_ID.match(code):
                component.root_id = ROOT_ID.match(code).group(1)
            declared = PROPERTY.match(code)
            if declared:
                component.properties.add(declared.group(1))
    walk(path, declare)
    for number, code, stack in lines:
        sinks = [binding.group(2) for binding in RAW_BINDINGS.finditer(code)]
        text = TEXT_BINDING.match(code)
        if text and stack and stack[-1] == 'AppHelp':
            sinks.append(text.group(1))
        inline = re.search(r'\bAppHelp\s*\{([^{}]*)\}', code)
        if inline:
            inner = re.search(r'\btext\s*:\s*(.*)', inline.group(1))
            if inner:
                sinks.append(inner.group(1))
        for sink in sinks:
            component.raw |= raw_references(sink, component.properties, component.root_id)
        for other, theirs, value in line_bindings(code, stack[-1] if len(stack) > 1 else None):
            for ours in raw_references(value, component.properties, component.root_id):
                component.handed.append((other, theirs, ours))
    return component


def check_file(path, relative, components):
    problems = []

    def visit(number, code, stack):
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
        for owner, name, value in line_bindings(code, stack[-1] if stack else None):
            component = components.get(owner)
            if component and name in component.raw:
                for literal in raw_literals(value):
                    problems.append('%s:%d: %s shows its %s as it stands, and takes %s without qsTr()'
                                    % (relative, number, component.name, name, literal))
    walk(path, visit)
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
    arguments = parser.parse_args()
    root = os.path.abspath(arguments.root)
    paths = []
    for folder, _, files in os.walk(os.path.join(root, 'Quorvel')):
        for name in sorted(files):
            if name.endswith('.qml'):
                paths.append(os.path.join(folder, name))
    components = {}
    for path in paths:
        name = os.path.splitext(os.path.basename(path))[0]
        components[name] = read_component(path, name)
    # A property handed on as it stands to another component's such property is one too.
    changed = True
    while changed:
        changed = False
        for component in components.values():
            for other, theirs, ours in component.handed:
                if other in components and theirs in components[other].raw and ours not in component.raw:
                    component.raw.add(ours)
                    changed = True
    problems = []
    for path in paths:
        problems += check_file(path, os.path.relpath(path, root), components)
    for problem in sorted(problems):
        print(problem)
    if problems:
        print('%d Chinese texts reach the user without the string tables' % len(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
