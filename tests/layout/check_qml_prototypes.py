#!/usr/bin/env python3
"""Every registered C++ type whose base is a registered type of ours (quorvel::ScreenModel and
its screens' models, a key filter and its kinds) has that base as its prototype in the generated
.qmltypes. moc records a base as it is written, and the type registrar looks it up by its
qualified name: an unqualified `public ScreenModel` is not found, the type is registered without
its base, and qmllint does not see the base's properties on it. Reads the build's metatypes
(Quorvel/meta_types/*.json, the classes and their bases as written) and the .qmltypes under
Quorvel/; fails, naming the header, on a subclass whose prototype is not its base's qualified
name, and when no subclass of the base that must be there (--base) is found."""
import argparse, glob, json, os, re, sys

COMPONENT = re.compile(r'Component\s*\{(.*?)\n    \}', re.S)
# The component's own fields, at its members' indent (a member's fields sit deeper or in braces).
FIELD = re.compile(r'^ {8}(file|name|prototype):\s*"([^"]*)"', re.M)


def read_metatypes(build):
    """qualified class name -> (header, [bases as written])."""
    classes = {}
    for path in glob.glob(os.path.join(build, 'Quorvel', 'meta_types', '*.json')):
        with open(path, encoding='utf-8') as f:
            entries = json.load(f)
        for entry in entries:
            for cls in entry.get('classes', []):
                bases = [base['name'] for base in cls.get('superClasses', [])]
                classes[cls['qualifiedClassName']] = (entry.get('inputFile', '?'), bases)
    return classes


def read_prototypes(build):
    """qualified type name -> prototype ('' where none) of every component of our .qmltypes."""
    prototypes = {}
    for path in glob.glob(os.path.join(build, 'Quorvel', '**', '*.qmltypes'), recursive=True):
        with open(path, encoding='utf-8') as f:
            text = f.read()
        for body in COMPONENT.findall(text):
            fields = dict(FIELD.findall(body))
            if 'name' in fields:
                prototypes[fields['name']] = fields.get('prototype', '')
    return prototypes


def resolve(written, inside, classes):
    """The qualified name a base written `written` in a class of namespace `inside` names."""
    written = written.lstrip(':')
    scope = inside
    while scope:
        candidate = f'{scope}::{written}'
        if candidate in classes:
            return candidate
        scope = scope.rpartition('::')[0]
    return written


def check(build, base):
    classes = read_metatypes(build)
    prototypes = read_prototypes(build)
    if base not in prototypes:
        return [f'{base} is not registered in any .qmltypes under {build}/Quorvel (is the build there?)'], 0, 0
    parents = {}
    for name, (_, bases) in classes.items():
        if bases:
            parents[name] = resolve(bases[0], name.rpartition('::')[0], classes)

    def derives(name):
        seen = set()
        while name in parents and name not in seen:
            seen.add(name)
            name = parents[name]
            if name == base:
                return True
        return False

    problems = []
    checked = total = 0
    for name in sorted(classes):
        if name not in prototypes or name not in parents or parents[name] not in prototypes:
            continue
        checked += derives(name)
        total += 1
        expected = parents[name]
        written = classes[name][1][0]
        if prototypes[name] != expected:
            problems.append(f'{classes[name][0]}: {name} is registered with the prototype '
                            f'"{prototypes[name]}", not "{expected}": name its base qualified '
                            f'(public {expected}, where it is written "{written}")')
    return problems, checked, total


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--build', required=True)
    parser.add_argument('--base', default='quorvel::ScreenModel')
    args = parser.parse_args()
    problems, checked, total = check(args.build, args.base)
    for problem in problems:
        print(problem)
    print(f'qml prototypes: {total} registered subclass(es) of our types, {checked} of {args.base}, '
          f'{len(problems)} problem(s)')
    return 1 if problems or not checked else 0


if __name__ == '__main__':
    sys.exit(main())
