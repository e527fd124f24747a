#!/usr/bin/env python3
"""Each preference key is written once, by the code that owns it: a platform::Preference declared
in Quorvel/, CoreZarnKit/ or platform/. Fails, naming file and line, on a string literal that
spells a declared key outside its owner (the declaring file and the file of the same name beside
it, its header or source), and on a literal handed as the key to a UserDefaults call in place
(`defaults.boolValue(QStringLiteral("x"))`), which no declaration owns. Comments are not read;
the tests, which spell the stored names to hold them as they are, are not read either."""
import argparse, os, re, sys

from check_log_calls import bare_code

HERE = os.path.dirname(os.path.abspath(__file__))
FOLDERS = ('Quorvel', 'CoreZarnKit', 'platform')

STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# `Preference<bool> kName{QStringLiteral("name"), …}` and the same with parentheses or `= …(`.
DECLARATION = re.compile(r'\bPreference\s*<[^;{}()]*?>\s+(\w+)\s*(?:[({]|=\s*[\w:<>\s]*[({])\s*'
                         r'(?:QStringLiteral\s*\(\s*|QLatin1String\s*\(\s*|QString\s*\(\s*|u)?"((?:[^"\\\n]|\\.)*)"')
# A literal as the first argument of a call on the user defaults (`defaults`, `m_defaults`,
# `defaults()`, `UserDefaults::standard()`).
IN_PLACE = re.compile(r'(?:[dD]efaults\b(?:\s*\(\s*\))?|\bstandard\s*\(\s*\))\s*(?:\.|->)\s*'
                      r'(boolValue|integer|doubleValue|string|data|array|dictionary|object|hasStoredValue|contains|set|remove)'
                      r'\s*\(\s*(?:QStringLiteral\s*\(\s*|QLatin1String\s*\(\s*|QString\s*\(\s*|u)?"')


def without_comments(text):
    """The text with comments blanked (line breaks kept); strings stay as they are. The log check's
    reader blanks both, keeping the quotes, which then pair up alone."""
    bare = bare_code(text)
    kept = list(bare)
    for match in re.finditer(r'"[^"\n]*"', bare):
        kept[match.start():match.end()] = text[match.start():match.end()]
    return ''.join(kept)


def sources(root):
    for top in FOLDERS:
        base = os.path.join(root, top)
        for folder, dirs, names in os.walk(base):
            dirs.sort()
            for name in sorted(names):
                if name.endswith(('.cpp', '.h')):
                    path = os.path.join(folder, name)
                    with open(path, encoding='utf-8') as f:
                        yield os.path.relpath(path, root).replace(os.sep, '/'), without_comments(f.read())


def stem(rel):
    return os.path.splitext(rel)[0]


def check(root):
    files = list(sources(root))
    owners = {}  # key -> (owner's stem, where declared)
    declarations = set()  # (file, offset of the key's literal)
    problems = []
    for rel, code in files:
        for match in DECLARATION.finditer(code):
            key, line = match.group(2), code.count('\n', 0, match.start()) + 1
            declarations.add((rel, match.start(2) - 1))
            if key in owners and owners[key][0] != stem(rel):
                problems.append(f'{rel}:{line}: the preference "{key}" is declared again (first: {owners[key][1]})')
                continue
            owners.setdefault(key, (stem(rel), f'{rel}:{line}'))
    for rel, code in files:
        line_of = lambda offset: code.count('\n', 0, offset) + 1
        for match in STRING.finditer(code):
            owner = owners.get(match.group(1))
            if owner and owner[0] != stem(rel) and (rel, match.start()) not in declarations:
                problems.append(f'{rel}:{line_of(match.start())}: the preference key "{match.group(1)}" is spelled here; '
                                f'use the declaration of {owner[1]}')
        for match in IN_PLACE.finditer(code):
            literal = STRING.match(code, match.end() - 1)
            if literal and literal.group(1) not in owners:
                problems.append(f'{rel}:{line_of(match.start())}: the preference key "{literal.group(1)}" is written in place: '
                                'declare it once, with its owner, as a platform::Preference')
    return sorted(set(problems))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--root', default=os.path.dirname(os.path.dirname(HERE)))
    args = parser.parse_args()
    problems = check(args.root)
    for problem in problems:
        print(problem)
    print(f'preference keys: {len(problems)} spelled outside their owner')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
