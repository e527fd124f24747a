#!/usr/bin/env python3
"""The application logs through its one list of categories (Quorvel/foundation/log/AppLog.h), as the kit does
through czk::KitLog. Fails, naming file and line, on a raw qWarning( / qDebug( / qInfo( /
qCritical( / qFatal( (or its qC... form) in Quorvel/, on a platform::Logger made there with a
literal category, on a logger made from the kit's subsystem or czk::KitLog::make outside the list,
and on czk::playerDiagLog called past the list's playerDiag. Comments are not read."""
import argparse, os, re, sys

HERE = os.path.dirname(os.path.abspath(__file__))
LIST_FOLDER = 'foundation/log/'

RAW = re.compile(r'(?<![\w:.>])(qC?(?:Warning|Debug|Info|Critical|Fatal))\s*\(')
# `Logger(...)`, `Logger name(...)` and `Logger name{...}`: the arguments up to the closing bracket.
LOGGER = re.compile(r'\bLogger(?:\s+\w+)?\s*([({])')
STRING = re.compile(r'"(?:[^"\\\n]|\\.)*"')
KIT_SUBSYSTEM = re.compile(r'\bKitLog::(kSubsystem|make)\b')
DIAG = re.compile(r'(?<![\w.>])(?:czk::)?playerDiagLog\s*\(')


def bare_code(text):
    """The text with comments and the insides of strings blanked (line breaks and quotes kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + ' ' * (j - i - 1) + text[j:j + 1])
            i = j + 1
        elif text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def arguments(text, start, opening):
    closing = ')' if opening == '(' else '}'
    depth, i = 1, start
    while i < len(text) and depth:
        if text[i] == '"':
            match = STRING.match(text, i)
            i = match.end() if match else i + 1
            continue
        if text[i] == opening:
            depth += 1
        elif text[i] == closing:
            depth -= 1
        i += 1
    return text[start:i - 1]


def problems_in(rel, text):
    code = bare_code(text)
    line_of = lambda offset: code.count('\n', 0, offset) + 1
    found = []
    for match in RAW.finditer(code):
        found.append((line_of(match.start()), f'raw {match.group(1)}: log through a logger of AppLog'))
    for match in LOGGER.finditer(code):
        if STRING.search(arguments(code, match.end(), match.group(1))):
            found.append((line_of(match.start()), 'a Logger made with a literal category: add it to AppLog'))
    if not rel.startswith(LIST_FOLDER):
        for match in KIT_SUBSYSTEM.finditer(code):
            found.append((line_of(match.start()), f'KitLog::{match.group(1)} outside the list: use a logger of AppLog'))
        for match in DIAG.finditer(code):
            found.append((line_of(match.start()), 'playerDiagLog past the list: use AppLog::playerDiag'))
    return sorted(set(found))


def check(root):
    base = os.path.join(root, 'Quorvel')
    problems = []
    for folder, dirs, names in os.walk(base):
        dirs.sort()
        for name in sorted(names):
            if not name.endswith(('.cpp', '.h')):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, base).replace(os.sep, '/')
            with open(path, encoding='utf-8') as f:
                for line, what in problems_in(rel, f.read()):
                    problems.append(f'Quorvel/{rel}:{line}: {what}')
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--root', default=os.path.dirname(os.path.dirname(HERE)))
    args = parser.parse_args()
    problems = check(args.root)
    for problem in problems:
        print(problem)
    print(f'log calls: {len(problems)} outside the list')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
