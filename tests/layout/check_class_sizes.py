#!/usr/bin/env python3
"""Measures every C++ class of the modules and reports each one past the size of one concern.

A class's size is the sum over all its files: its function-body lines (the non-blank lines
inside the braces of each member function, defined in its class or as Class::name in any file),
its published properties (Q_PROPERTY) and its invokables (Q_INVOKABLE). A class over the limits
(about 600 body lines, 30 invokables) has more than one concern: cut it into parts that own their
state. A table of one concern may stand above them; large-classes.txt beside this file names each
such class with why, and the check fails on a class past the limits it does not name and on a
named class that is no longer past them, so the list only shrinks.

usage: check_class_sizes.py [--root DIR] [--top N] [--known FILE]
  --top N prints the N largest classes by body lines, properties and invokables (a table)."""
import argparse, collections, os, re, sys

MODULES = ('Quorvel', 'CoreZarnKit', 'platform', 'ffcore', 'eczarn', 'Upvane')
BODY_LINES = 600
INVOKABLES = 30
IDENT = r'[A-Za-z_]\w*'
# A class's head; Outer::Inner names the class Inner (defined outside its outer class).
CLASS_HEAD = re.compile(r'\b(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?(?:[A-Z_]+_EXPORT\s+)?'
                        r'(?:' + IDENT + r'\s*::\s*)*(' + IDENT + r')(?:\s+final)?\s*(?::(?!:)[^{;]*)?$', re.S)
# The name of a function defined outside its class: Class::name( or Class<T>::name(, the last
# qualifier before the function's name being the class.
QUALIFIED = re.compile(r'(' + IDENT + r')\s*(?:<[^<>]*>)?\s*::\s*(~?' + IDENT + r'|operator\s*[^\s(]+)\s*\(')
FUNCTION_HEAD = re.compile(r'\)\s*(?:const\b|noexcept\b|override\b|final\b|&|->[^{]*|\s)*(?::.*)?$', re.S)


def blank(text):
    """The text with comments, string and character literals blanked, lines kept in place."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        j = None
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
        elif c == 'R' and text.startswith('"', i + 1) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = text.find(')' + m.group(1) + '"', i + m.end())
                j = n if end < 0 else end + len(m.group(1)) + 2
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            j = min(j + 1, n)
        if j is None:
            out.append(c)
            i += 1
            continue
        out.append(re.sub(r'[^\n]', ' ', text[i:j]))
        i = j
    return ''.join(out)


class Sizes:
    def __init__(self):
        self.body = collections.Counter()
        self.properties = collections.Counter()
        self.invokables = collections.Counter()
        self.files = collections.defaultdict(set)

    def read(self, rel, text):
        code = blank(text)
        # A class a .cpp defines is that file's own: its name may stand again in another file.
        local = set()
        # Blocks: each '{' with what stands before it since the last ';', '{' or '}'.
        stack = []  # (kind, name, start offset)
        head_start = 0
        i, n = 0, len(code)
        while i < n:
            c = code[i]
            if c == '{':
                head = code[head_start:i].strip()
                kind, name = self.kind_of(head, stack)
                if kind == 'class' and rel.endswith('.cpp') and not any(k == 'class' for k, _, _ in stack):
                    local.add(name)
                if kind in ('class', 'function') and name in local:
                    name = f'{name} ({rel})'
                stack.append((kind, name, i))
                if kind != 'init':
                    head_start = i + 1
            elif c == '}':
                if stack:
                    kind, name, start = stack.pop()
                    if kind == 'function' and name:
                        lines = [l for l in code[start + 1:i].split('\n')]
                        # The lines strictly inside the braces that hold some code.
                        inner = lines[1:-1] if len(lines) > 1 else []
                        count = sum(1 for l in inner if l.strip())
                        if len(lines) > 1 and lines[0].strip():
                            count += 1
                        if len(lines) > 1 and lines[-1].strip():
                            count += 1
                        self.body[name] += max(count, 1 if code[start + 1:i].strip() else 0)
                        self.files[name].add(rel)
                    elif kind == 'init':
                        i += 1
                        continue  # the constructor's head goes on
                    elif kind == 'class':
                        body = code[start + 1:i]
                        self.properties[name] += len(re.findall(r'\bQ_PROPERTY\s*\(', body))
                        self.invokables[name] += len(re.findall(r'\bQ_INVOKABLE\b', body))
                        self.files[name].add(rel)
                head_start = i + 1
            elif c == ';':
                head_start = i + 1
            i += 1

    @staticmethod
    def kind_of(head, stack):
        """What a block is: ('class', name), ('function', its class or None), ('init', None) (a
        braced initializer in a constructor's list, which the constructor's head goes on past),
        ('namespace', None), or ('other', None) (an initializer, an enum, a statement's block)."""
        if any(kind in ('function', 'inner') for kind, _, _ in stack):
            return 'inner', None  # a lambda or a statement inside a function body: the function's
        head = re.sub(r'\s+', ' ', head)
        if re.match(r'^(?:inline )?namespace\b', head) or re.match(r'^extern\b', head):
            return 'namespace', None
        if re.search(r'\benum\b', head):
            return 'other', None
        m = CLASS_HEAD.search(head)
        if m and not head[:m.start()].rstrip().endswith(('=', '(', ',')):
            return 'class', m.group(1)
        if re.search(r'\)\s*:[^;]*[\w>]$', head) and re.search(r'::\s*~?\w+\s*\(', head):
            return 'init', None
        if head.endswith(('=', ',', '(', 'return')) or not FUNCTION_HEAD.search(head):
            return 'other', None
        enclosing = next((name for kind, name, _ in reversed(stack) if kind == 'class'), None)
        if enclosing:
            return 'function', enclosing
        # The function's name: the qualified name before the head's first parenthesis (the
        # parameter list; a constructor's initializers come after it).
        first = head.find('(')
        matches = list(QUALIFIED.finditer(head[:first + 1])) if first >= 0 else []
        return 'function', (matches[-1].group(1) if matches else None)


def measure(root):
    sizes = Sizes()
    for module in MODULES:
        for dirpath, _, names in os.walk(os.path.join(root, module)):
            for name in sorted(names):
                if name.endswith(('.h', '.cpp')):
                    path = os.path.join(dirpath, name)
                    with open(path, encoding='utf-8', errors='replace') as f:
                        sizes.read(os.path.relpath(path, root), f.read())
    return sizes


def read_known(path):
    known = {}
    if os.path.exists(path):
        for line in open(path, encoding='utf-8'):
            line = line.rstrip('\n')
            if line.strip() and not line.startswith('#'):
                name, _, why = line.partition('\t')
                known[name.strip()] = why.strip()
    return known


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=os.path.join(os.path.dirname(__file__), '..', '..'))
    parser.add_argument('--known', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), 'large-classes.txt'))
    parser.add_argument('--top', type=int, default=0)
    parser.add_argument('--limits', type=int, nargs=2, metavar=('LINES', 'INVOKABLES'),
                        default=(BODY_LINES, INVOKABLES), help='other limits (the check\'s own test)')
    args = parser.parse_args()
    body_lines, invokables = args.limits
    root = os.path.abspath(args.root)
    sizes = measure(root)
    if args.top:
        for title, counter in (('body lines', sizes.body), ('published properties', sizes.properties),
                               ('invokables', sizes.invokables)):
            print(f'# the {args.top} largest classes by {title}')
            for name, value in counter.most_common(args.top):
                print(f'{value:6d}  {name}  (body {sizes.body[name]}, properties {sizes.properties[name]}, '
                      f'invokables {sizes.invokables[name]}; {len(sizes.files[name])} files)')
        return 0
    known = read_known(args.known)
    shown = os.path.relpath(args.known, root)
    large = {name for name in set(sizes.body) | set(sizes.invokables)
             if sizes.body[name] > body_lines or sizes.invokables[name] > invokables}
    failed = False
    for name in sorted(large - set(known)):
        print(f'{name}: {sizes.body[name]} body lines, {sizes.invokables[name]} invokables over '
              f'{", ".join(sorted(sizes.files[name]))}: past one concern ({body_lines} lines, {invokables} '
              f'invokables); cut it into parts that own their state')
        failed = True
    for name in sorted(set(known) - large):
        print(f'{shown}: "{name}" is no longer past the limits; drop it from the list')
        failed = True
    print(f'class sizes: {len(large)} class(es) past {body_lines} body lines or {invokables} invokables '
          f'({len(large & set(known))} listed)')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
