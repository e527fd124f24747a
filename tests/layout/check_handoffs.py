#!/usr/bin/env python3
"""Reads the program's C++ and reports each hand-off between areas that is not typed.

The rules (the floors are those check_includes.py reads: the folders, and the ```tiers block of
Quorvel/README.md for the bases):
- A view is loaded by its qrc:/Quorvel/<floor>/<area>/ address (however spelled: qrc:///, the
  resource path ":/Quorvel/...", a text joined from pieces) only where its area could be included:
  the file's own area, the foundation from a feature or the foundation, a base the block names
  for the feature, anything from the shell. Another area's view comes through an interface of the
  foundation (Destinations and the like), which the shell implements.
- No connection by a signal's or slot's name (SIGNAL(...), SLOT(...)): connections name their
  member functions, so that the compiler checks both ends. D-Bus's own connect takes a slot's name
  and nothing else, so a SLOT(...) passed to a bus's connect (or disconnect) is not reported.
- No process-wide default in a feature or the foundation, of any class, and none reached from
  there (Name::shared(), whoever declares it: the kit, the platform, the shell): the window or
  screen that makes a request hands what it needs along with it, and the shell, which alone keeps
  globals, hands each feature what it uses. A default is a static member function without
  arguments that is named as one (current(), shared(), standard(), instance(), defaultCenter()),
  or that hands out a shared object to change: a reference or a pointer that is not const, a
  shared_ptr, QPointer or weak_ptr of a type that is not const. One that hands out a constant (a
  const reference to a table, a logger of AppLog) or a new value or object (a unique_ptr) is none.
- No method called by its name (QMetaObject::invokeMethod(object, "name", ...), also through
  metaObject()): call the member, or emit a signal, so that the compiler checks the call.
- The platform's notification centre (platform::NotificationCenter, its defaultCenter()) only in
  the shell, where it bridges what comes from outside the program: between the rooms of the
  program events travel as the typed signals of the foundation's AppEvents.

Findings still to be mended are listed in known-handoffs.txt beside this file (a file and its
rule, no line). The check fails on a finding the list does not hold and on an entry of the list
that no longer stands, so the list only shrinks.

usage: check_handoffs.py [--root DIR]"""
import argparse, os, re, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_includes import area_of, compare_with_known, read_tiers  # noqa: E402

SOURCES = ('.h', '.cpp')
# A view's address: qrc:/Quorvel/<floor>/<area>/..., qrc:/Quorvel/shell/..., read in the text a
# literal holds once joined (see texts_of). Qt takes the scheme in any case and with any number of
# slashes (qrc:/, qrc:///, qrc:), and the resource path alone (":/Quorvel/...") for a file name.
ADDRESS = re.compile(r'(?:(?i:\bqrc):/*|^:/*)(Quorvel/(?:(?:foundation|features)/[A-Za-z0-9_]+|shell)/)')
# A string literal (a raw one, with its prefix) or a character literal, which is only passed over.
LITERAL = re.compile(r'(?:u8|[uUL])?R"([^ ()\\\t\n]{0,16})\((.*?)\)\1"'
                     r'|(?:u8|[uUL])?"((?:\\.|[^"\\\n])*)"'
                     r"|'(?:\\.|[^'\\\n])+'", re.S)
# What may stand between two pieces of one text: nothing (the compiler joins adjacent literals),
# or a + (QStringBuilder's %) and the wrappers of the pieces: ") + QStringLiteral(".
JOIN = re.compile(r'\s*(?:\)\s*)*(?:[+%]\s*(?:[\w:]+\s*\(\s*)*)?')
BY_NAME = re.compile(r'\b(SIGNAL|SLOT)\s*\(')
# A D-Bus connection and its end: systemBus().connect(, m_bus.connect(, m_bus.disconnect(, ...
BUS_CONNECT = re.compile(r'[Bb]us\s*(\(\s*\))?\s*(\.|->)\s*(dis)?connect\s*\(')
# A static member function without arguments: its return type and its name.
ACCESSOR = re.compile(r'\bstatic\s+((?:(?:inline|constexpr|const)\s+)*[\w:]+\s*(?:<[^;{}()]*>)?\s*(?:const\s*)?[*&]*)'
                      r'\s*(\w+)\s*\(\s*(?:void\s*)?\)')
# The names a process-wide default goes by, whatever it hands out.
DEFAULT_NAMES = ('current', 'shared', 'standard', 'instance', 'defaultCenter')
# Handles on a shared object; a new object (unique_ptr) is handed over, not shared.
SHARED_HANDLE = re.compile(r'^(?:std::shared_ptr|QSharedPointer|QPointer|std::weak_ptr|QWeakPointer)\s*<\s*(.*)>$')
# Where the classes that may declare a process-wide default are read (the program and what it stands on).
DECLARING = ('Quorvel', 'CoreZarnKit', 'platform', 'ffcore', 'eczarn')
REACH = re.compile(r'\b(\w+)\s*::\s*(\w+)\s*\(')
# The text before a definition's name on its line: a return type alone (`Foo *`, `QPointer<Foo> &`).
DEFINITION_PREFIX = re.compile(r'^\s*(?:static\s+)?[\w:]+(?:<[^;()]*>)?\s*[\*&]*\s*$')
INVOKE = re.compile(r'\binvokeMethod\s*\(')
CENTRE = re.compile(r'\bNotificationCenter\b')
DEFAULT_CENTRE = re.compile(r'\bdefaultCenter\s*\(')
# A class or struct with a body (not an enum class, not a declaration).
CLASS = re.compile(r'(?<!enum )\b(?:class|struct)\s+(?:\w+\s+)*?(\w+)\b(?:\s+final)?\s*(?::[^;{]*)?\{')


def may_reach(here, there, tiers, bases):
    if here == there:
        return True
    mine, theirs = tiers.get(here), tiers.get(there)
    if mine is None or theirs is None:
        return True  # an area in no tier is check_includes.py's finding
    if mine == 'shell':
        return True
    if mine == 'foundation':
        return theirs == 'foundation'
    return theirs == 'foundation' or there in bases.get(here, ())


def strip_comment(line):
    # Good enough for our sources: a // outside a string literal ends the code of the line.
    out, quoted, i = [], False, 0
    while i < len(line):
        c = line[i]
        if c == '"' and (i == 0 or line[i - 1] != '\\'):
            quoted = not quoted
        if not quoted and line.startswith('//', i):
            break
        out.append(c)
        i += 1
    return ''.join(out)


def statement_before(lines, index):
    """The text of the statement that line `index` ends in, from the last ; or { before it."""
    text = strip_comment(lines[index])
    j = index - 1
    while j >= 0 and j > index - 12:
        prior = strip_comment(lines[j])
        cut = max(prior.rfind(';'), prior.rfind('{'), prior.rfind('}'))
        if cut >= 0:
            return prior[cut + 1:] + text
        text = prior + text
        j -= 1
    return text


def enclosing_class(text, at):
    """The name of the innermost class or struct whose body holds offset `at` ('' for none)."""
    code = re.sub(r'//[^\n]*', lambda m: ' ' * len(m.group(0)), text[:at])
    opens = {m.end() - 1: m.group(1) for m in CLASS.finditer(code)}
    stack = []
    for i, c in enumerate(code):
        if c == '{':
            stack.append(opens.get(i, ''))
        elif c == '}' and stack:
            stack.pop()
    for name in reversed(stack):
        if name:
            return name
    return ''


def centre_findings(rel, lines, tiers):
    """Each line outside the shell that reaches or names the platform's notification centre."""
    if tiers.get(area_of(rel)) == 'shell':
        return []
    found = []
    for number, raw in enumerate(lines, 1):
        line = strip_comment(raw)
        if DEFAULT_CENTRE.search(line):
            found.append((rel, number, 'reaches defaultCenter()',
                          'the process-wide notification centre outside the shell; emit or connect an AppEvents signal'))
        elif CENTRE.search(line):
            found.append((rel, number, 'names NotificationCenter',
                          'the notification centre outside the shell; hand AppEvents along with the services'))
    return found


def below_shell(rel):
    """Whether a file of the program is on the foundation's floor or a feature's."""
    parts = rel.split('/')
    return len(parts) > 2 and parts[0] == 'Quorvel' and parts[1] in ('foundation', 'features')


def code_of(text):
    """The text with its // and /* */ comments blanked (lines and offsets kept)."""
    text = re.sub(r'/\*.*?\*/', lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text, flags=re.S)
    return '\n'.join(strip_comment(line) for line in text.split('\n'))


def sources(root, folders):
    for folder in folders:
        for dirpath, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith(SOURCES):
                    path = os.path.join(dirpath, name)
                    with open(path, encoding='utf-8', errors='replace') as f:
                        yield os.path.relpath(path, root), code_of(f.read())


def hands_out_a_default(returns, name):
    """Whether a static accessor of this return type and name is a process-wide default."""
    if name in DEFAULT_NAMES:
        return True
    returns = re.sub(r'\b(?:inline|constexpr)\s+', '', returns).strip()
    if returns.startswith('const ') or returns.startswith('const\t'):
        return False
    handle = SHARED_HANDLE.match(re.sub(r'\s*[*&]+$', '', returns))
    if handle:
        return not handle.group(1).strip().startswith('const ')
    return returns.endswith(('&', '*'))


def static_defaults(root):
    """(file, line, class, name) of every process-wide default declared in the program and below it."""
    declared = []
    for rel, code in sources(root, DECLARING):
        for m in ACCESSOR.finditer(code):
            if not hands_out_a_default(m.group(1), m.group(2)):
                continue
            owner = enclosing_class(code, m.start())
            if owner:
                declared.append((rel, code.count('\n', 0, m.start()) + 1, owner, m.group(2)))
    return declared


def default_findings(root):
    """A process-wide default of a class of a feature or the foundation, and every Name::default()
    a feature or the foundation reaches, whoever declares it."""
    found = []
    declared = static_defaults(root)
    for rel, number, owner, name in declared:
        if below_shell(rel):
            found.append((rel, number, f'{owner}::{name}()',
                          'a process-wide default; the shell keeps what is shared and hands it to whoever needs it'))
    defaults = {(owner, name) for _, _, owner, name in declared}
    for rel, code in sources(root, ('Quorvel',)):
        if not below_shell(rel):
            continue
        for number, line in enumerate(code.split('\n'), 1):
            for m in REACH.finditer(line):
                owner, name = m.group(1), m.group(2)
                # The notification centre's has a rule of its own (centre_findings).
                if (owner, name) not in defaults or name == 'defaultCenter':
                    continue
                if not re.match(r'\s*\)', line[m.end():]):
                    continue  # called with arguments: another function of the name
                # The definition of the function itself: a return type before it, its body after.
                qualified_start = re.search(r'(?:\w+\s*::\s*)*$', line[:m.start()]).start()
                prefix = line[:qualified_start]
                if DEFINITION_PREFIX.match(prefix) and not prefix.strip().startswith('return') and \
                        re.match(r'\s*\)\s*(?:const\s*)?(?:\{|$)', line[m.end():]):
                    continue
                found.append((rel, number, f'reaches {owner}::{name}()',
                              f'{owner}::{name}() is a process-wide default; take what it gives from whoever makes this'))
    return found


def arguments(code, start):
    """The top-level arguments of the call whose parenthesis opens at code[start - 1]."""
    args, depth, i, begin = [], 0, start, start
    while i < len(code):
        c = code[i]
        if c in '"\'':
            j = i + 1
            while j < len(code) and code[j] != c:
                j += 2 if code[j] == '\\' else 1
            i = j + 1
            continue
        if c in '([{':
            depth += 1
        elif c in ')]}':
            if depth == 0:
                args.append(code[begin:i].strip())
                return args
            depth -= 1
        elif c == ',' and depth == 0:
            args.append(code[begin:i].strip())
            begin = i + 1
        i += 1
    return args


def by_name_findings(root):
    """Every QMetaObject::invokeMethod (or a meta-object's) that names its method by a string, in
    the program and in what it stands on."""
    found = []
    for rel, code in sources(root, DECLARING):
        for m in INVOKE.finditer(code):
            args = arguments(code, m.end())
            if len(args) < 2:
                continue
            member = re.match(r'"([^"]*)"', args[1])
            if member:
                found.append((rel, code.count('\n', 0, m.start()) + 1, f'invokes "{member.group(1)}" by name',
                              'a method called by its name; call the member, or emit a signal'))
    return found


def texts_of(code):
    """(line, text) of each text the code spells in literals, the pieces of one text joined."""
    texts, start, parts, end = [], None, [], None
    for m in LITERAL.finditer(code):
        if m.group(0).startswith("'"):
            continue
        piece = m.group(2) if m.group(2) is not None else m.group(3)
        if end is not None and JOIN.fullmatch(code, end, m.start()):
            parts.append(piece)
        else:
            if parts:
                texts.append((start, ''.join(parts)))
            start, parts = code.count('\n', 0, m.start()) + 1, [piece]
        end = m.end()
    if parts:
        texts.append((start, ''.join(parts)))
    return texts


def address_findings(rel, code, tiers, bases):
    """Each view of another area the file loads by its address, with the line its text starts on."""
    found, here = [], area_of(rel)
    for number, text in texts_of(code):
        for m in ADDRESS.finditer(text):
            there = area_of(m.group(1) + 'View.qml')
            if not may_reach(here, there, tiers, bases):
                found.append((rel, number, f'loads a view of {there}/ by its address',
                              f'{tiers.get(here)} area {here}/ reaches {tiers.get(there)} area {there}/'
                              ' by a qrc address; hand it through an interface of the foundation'))
    return found


def findings(root, tiers, bases):
    found = []
    base = os.path.join(root, 'Quorvel')
    for dirpath, _, names in os.walk(base):
        for name in sorted(names):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            with open(path, encoding='utf-8', errors='replace') as f:
                text = f.read()
            found.extend(address_findings(rel, code_of(text), tiers, bases))
            lines = text.split('\n')
            for number, raw in enumerate(lines, 1):
                line = strip_comment(raw)
                for m in BY_NAME.finditer(line):
                    if m.group(1) == 'SLOT' and BUS_CONNECT.search(statement_before(lines, number - 1)):
                        continue
                    found.append((rel, number, f'connects by name ({m.group(1)})',
                                  'a connection by a member\'s name; connect the member functions'))
            found.extend(centre_findings(rel, lines, tiers))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=os.path.join(os.path.dirname(__file__), '..', '..'))
    parser.add_argument('--known', help='the list of known findings (default: known-handoffs.txt beside this file)')
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    tiers, bases = read_tiers(os.path.join(root, 'Quorvel', 'README.md'))
    found = findings(root, tiers, bases)
    found += default_findings(root)
    found += by_name_findings(root)

    known_path = args.known or os.path.join(os.path.dirname(os.path.abspath(__file__)), 'known-handoffs.txt')
    failed, known, current = compare_with_known(
        found, lambda f: f'{f[0]}: {f[2]}', lambda f: f'{f[0]}:{f[1]}: {f[2]}: {f[3]}',
        known_path, os.path.basename(known_path), 'no longer stands')
    print(f'{len(found)} untyped hand-offs ({len(known & current)} known)')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
