#!/usr/bin/env python3
"""Reads every #include of the program and of the kit and reports each one that crosses a rule.

The rules:
- Quorvel/ is on three floors, which are its folders: Quorvel/foundation/<area>/,
  Quorvel/features/<area>/ and Quorvel/shell/ (one area; main.cpp beside the floors counts as
  the shell). The foundation includes only the modules below it and itself; a feature includes
  only the foundation, itself and the bases the ```tiers block of Quorvel/README.md names for
  it; the shell includes anything of the program. No other folder stands in Quorvel/.
- The foundation is layered one way: the block's foundation line lists its areas lowest first
  (every folder of Quorvel/foundation/ once), and an area includes only the areas listed
  before it.
- The kit's areas (CoreZarnKit/<area>/) include one another without a cycle; the kit includes
  nothing of the program, the platform nothing of either.

Every form of include counts, found as the compiler finds it (Headers): in quotes from the
including file's folder first, then from the include folders of its library, in angle brackets from
those folders alone; a ".." and a link followed to the real file, which is the one judged (one the
build does not find is judged by the file it names). The build refuses most crossings already (each
library's include folders hold only what its tier may include: cmake/IncludeTrees.cmake); this check
is the second line, and the only one for a path relative to the including file, which a compiler
always finds, and for one that climbs out of the build's include folders.

Crossings still to be mended are listed in known-crossings.txt beside this file (a file and
what it includes, no line). The check fails on a crossing the list does not hold and on an
entry of the list that no longer crosses, so the list only shrinks.

usage: check_includes.py [--root DIR] [--write-known]"""
import argparse, collections, os, re, sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
MODULES = ('Quorvel', 'CoreZarnKit', 'platform', 'ffcore', 'eczarn')
SOURCES = ('.h', '.cpp')


FLOORS = ('foundation', 'features', 'shell')


def area_of(rel):
    """The area of a file from the root: Quorvel/<floor>/<area>/..., Quorvel/shell/... (one
    area), '(top)' for a file beside the floors; <module>/<area>/... for the modules below."""
    parts = rel.split('/')
    if parts[0] != 'Quorvel':
        return parts[1] if len(parts) > 2 else '(top)'
    if len(parts) > 2 and parts[1] == 'shell':
        return 'shell'
    if len(parts) > 3 and parts[1] in FLOORS:
        return parts[2]
    return '(top)'


def floor_folders(quorvel, floor):
    folder = os.path.join(quorvel, floor)
    if not os.path.isdir(folder):
        return []
    return sorted(d for d in os.listdir(folder) if os.path.isdir(os.path.join(folder, d)))


def read_tiers(readme):
    """The floor of every area (foundation areas in the order of the block's foundation line,
    lowest first), read from the folders beside the README, and the bases of the features."""
    quorvel = os.path.dirname(readme)
    text = open(readme, encoding='utf-8').read()
    block = re.search(r"^\s*```tiers\n(.*?)^\s*```", text, re.M | re.S)
    if not block:
        sys.exit(f'{readme}: no ```tiers block')
    tiers, bases = {}, {}
    for line in block.group(1).splitlines():
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        name, _, rest = line.partition(':')
        name = name.strip()
        if name == 'bases':
            # "bases: listen watch -> medialibrary"
            users, _, base = rest.partition('->')
            for user in users.split():
                bases.setdefault(user.strip('/'), set()).update(b.strip('/') for b in base.split())
        elif name == 'foundation':
            for area in rest.split():
                if area.strip('/') in floor_folders(quorvel, 'foundation'):
                    tiers[area.strip('/')] = 'foundation'
    for area in floor_folders(quorvel, 'features'):
        tiers.setdefault(area, 'features')
    tiers['shell'] = tiers['(top)'] = 'shell'
    return tiers, bases


def unplaced_folders(quorvel, tiers):
    """What stands on no floor: a folder of Quorvel/ that is no floor, a foundation folder the
    block's foundation line does not place."""
    found = [f'Quorvel/{d}/: a folder on no floor; an area goes in Quorvel/foundation/, Quorvel/features/ '
             f'or Quorvel/shell/' for d in sorted(os.listdir(quorvel))
             if os.path.isdir(os.path.join(quorvel, d)) and d not in FLOORS]
    found += [f'Quorvel/foundation/{d}/: a foundation area the foundation line of the tiers block of '
              f'Quorvel/README.md does not place' for d in floor_folders(quorvel, 'foundation') if d not in tiers]
    return found


class Headers:
    """Where an include lands, found as the compiler finds it: in quotes the including file's own
    folder first, then the include folders of the file's library in order; in angle brackets the
    include folders alone. The folders are those the build gives each library
    (Quorvel/CMakeLists.txt, cmake/IncludeTrees.cmake): a tree of links to the headers of the
    folders its floor may include, the tree's folders of its own sources (the registrations Qt
    generates name headers by file name), the trees of what it links; the shell and main.cpp see
    the whole repository. A ".." from a source folder climbs the source tree, and every file found
    is followed to the real file, which is judged. An include the build would not find is judged
    by the file of the modules it names, if one: a crossing that also fails to compile is reported.
    Returns the real file's path from the root, or None for a header that is no file of the
    modules (Qt's, the standard library's, moc's output)."""

    def __init__(self, root, tiers=None, bases=None):
        self.root = os.path.realpath(root)
        self.by_name = collections.defaultdict(list)
        self.source_folders = collections.defaultdict(set)
        for module in MODULES:
            for dirpath, _, names in os.walk(os.path.join(self.root, module)):
                for name in names:
                    rel = os.path.relpath(os.path.join(dirpath, name), self.root)
                    if name.endswith('.h'):
                        self.by_name[name].append(rel)
                    if name.endswith(SOURCES):
                        self.source_folders[library_of(rel)].add(os.path.dirname(rel))
        if tiers is None:
            readme = os.path.join(self.root, 'Quorvel', 'README.md')
            tiers, bases = read_tiers(readme) if os.path.exists(readme) else ({}, {})
        self.tiers, self.bases = tiers, bases or {}
        self.folders = {}

    def own_tree(self, library):
        """The folders (from the root) whose headers the library's own tree holds."""
        if library == 'below':
            return ['platform', 'eczarn', 'ffcore', 'CoreZarnKit']
        if library == 'QuorvelWebEngine':
            return ['Quorvel/foundation/webengine', 'Quorvel/foundation/webwindow']
        if library == 'QuorvelFoundation':
            return [f'Quorvel/foundation/{a}' for a, t in self.tiers.items() if t == 'foundation' and a != 'webengine']
        return [f'Quorvel/features/{library[len("QuorvelFeature_"):]}']

    def tree_links(self, library):
        """The folders (from the root) whose headers the library's tree holds, with those of the
        trees of the libraries it links (the trees' roots alike, one folder for the search)."""
        if library in ('below', 'QuorvelWebEngine'):
            return self.own_tree(library)
        links = self.own_tree('below') + self.own_tree('QuorvelFoundation')
        if library.startswith('QuorvelFeature_'):
            seen, stack = set(), [library[len('QuorvelFeature_'):]]
            while stack:
                area = stack.pop()
                if area not in seen:
                    seen.add(area)
                    stack.extend(self.bases.get(area, ()))
            links += [f'Quorvel/features/{a}' for a in sorted(seen)]
        return links

    def include_folders(self, library):
        """The library's include folders in the compiler's order: ('tree', folders) for the trees'
        roots, ('tree folder', path) for a folder of the library's own tree, ('folder', path from
        the root) for a folder of the repository."""
        if library not in self.folders:
            if library == 'QuorvelApp':
                folders = [('folder', '')] + [('folder', d) for d in sorted(self.source_folders[library])]
            elif library in ('QuorvelWebEngine', 'below'):
                folders = [('tree', self.tree_links(library))]
            else:
                # The tree's folders of the library's own sources: a path from one of them is a
                # path from the tree's root with the folder before it.
                folders = [('tree', self.tree_links(library))]
                folders += [('tree folder', d) for d in sorted(self.source_folders[library])]
            self.folders[library] = folders
        return self.folders[library]

    def real(self, path):
        """The file a path of the repository's folders leads to, following links and "..", as a
        path from the root; None where it is no file or leaves the repository."""
        real = os.path.realpath(os.path.join(self.root, path))
        if not os.path.isfile(real):
            return None
        rel = os.path.relpath(real, self.root)
        return None if rel.startswith('..') else rel

    def in_tree(self, folders, written):
        """Where a path written from a library's tree lands. The tree's folders are its own and
        only its headers link to the sources, so ".." climbs the tree. A path that climbs out of
        the tree reaches the build folder (other libraries' trees, and above it whatever holds
        the build): it is judged by the file of the modules that its rest names."""
        parts = [p for p in written.split('/') if p not in ('', '.')]
        here = []
        for i, part in enumerate(parts):
            if part != '..':
                here.append(part)
            elif here:
                here.pop()
            else:
                rest = next((parts[j:] for j in range(i + 1, len(parts)) if parts[j] in MODULES), None)
                return self.real('/'.join(rest)) if rest else None
        path = '/'.join(here)
        if path.endswith('.h') and any(path.startswith(folder + '/') for folder in folders):
            return self.real(path)
        return None

    def find(self, including, bracket, written):
        """Where the compiler finds the include, or None where it finds no file of the modules."""
        if bracket == '"':
            found = self.real(os.path.join(os.path.dirname(including), written))
            if found:
                return found
        library = library_of(including)
        for kind, folder in self.include_folders(library):
            if kind == 'tree':
                found = self.in_tree(folder, written)
            elif kind == 'tree folder':
                found = self.in_tree(self.own_tree(library), f'{folder}/{written}')
            else:
                found = self.real(os.path.join(folder, written))
            if found:
                return found
        return None

    def resolve(self, including, bracket, written):
        found = self.find(including, bracket, written) or self.named(including, written)
        return found if found and found.split('/')[0] in MODULES else None

    def named(self, including, written):
        """The file of the modules an include names that the build does not find: the path from the
        root followed through its "..", the path from one of the library's source folders, or the
        one header of that name."""
        candidates = [written] if written.split('/')[0] in MODULES else []
        candidates += [os.path.join(d, written) for d in sorted(self.source_folders[library_of(including)])]
        for candidate in candidates:
            found = self.real(candidate)
            if found:
                return found
        matching = [rel for rel in self.by_name.get(os.path.basename(written), [])
                    if rel.endswith('/' + written) or rel == written]
        return matching[0] if len(matching) == 1 else None


def library_of(rel):
    """The library a file of the modules is compiled in (Quorvel/CMakeLists.txt): the foundation's
    (its web engine area a module of its own), a feature's, the shell's (main.cpp beside the floors
    too), or 'below' for the modules below the program, which share one tree."""
    parts = rel.split('/')
    if parts[0] != 'Quorvel':
        return 'below'
    if len(parts) > 3 and parts[1] == 'foundation':
        return 'QuorvelWebEngine' if parts[2] == 'webengine' else 'QuorvelFoundation'
    if len(parts) > 3 and parts[1] == 'features':
        return f'QuorvelFeature_{parts[2]}'
    return 'QuorvelApp'


def includes(root, module, headers=None):
    """Every include of the module's sources that lands on a file of the modules: (file, line,
    header from the root, the include as written)."""
    headers = headers or Headers(root)
    for dirpath, _, names in os.walk(os.path.join(root, module)):
        for name in sorted(names):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root)
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = headers.resolve(rel, m.group(1), m.group(2))
                    if target:
                        written = f'{m.group(1)}{m.group(2)}{">" if m.group(1) == "<" else chr(34)}'
                        yield rel, number, target, written


def form_of(target, written):
    """The include's form where it is not the one the layout asks for ("Quorvel/<area>/X.h" in
    quotes), which the build's include folders refuse across tiers; the relative forms, and a
    ".." through a link of the trees, only this check sees."""
    if written == f'"{target}"':
        return None
    path = written[1:-1]
    forms = ['in angle brackets'] if written.startswith('<') else []
    if '/' not in path:
        forms.append('by its file name alone')
    elif path.split('/')[0] in MODULES:
        if path != target:
            forms.append('from the root through ".."')
    else:
        forms.append('by a relative path')
    return ', '.join(forms)


def program_crossings(root, tiers, bases, headers=None):
    found = []
    for rel, line, target, written in includes(root, 'Quorvel', headers):
        here = area_of(rel)
        module = target.split('/')[0]
        if module == 'Quorvel':
            there = area_of(target)
        else:
            continue  # the modules below the program are open to every tier
        if here == there or here not in tiers or there not in tiers:
            continue
        mine, theirs = tiers[here], tiers[there]
        if mine == 'shell':
            continue
        if mine == 'foundation' and theirs == 'foundation':
            continue
        if mine == 'features' and (theirs == 'foundation' or there in bases.get(here, ())):
            continue
        form = form_of(target, written)
        rule = f'{mine} area {here}/ includes {theirs} area {there}/'
        found.append((rel, line, target, rule + (f' (written {written}, {form})' if form else '')))
    return found


def foundation_order_crossings(root, tiers, headers=None):
    # The foundation's areas in the order the block lists them, lowest first (read_tiers fills
    # its dict line by line, and a dict keeps that order).
    order = [area for area, tier in tiers.items() if tier == 'foundation']
    rank = {area: i for i, area in enumerate(order)}
    found = []
    for rel, line, target, _ in includes(root, 'Quorvel', headers):
        if not target.startswith('Quorvel/'):
            continue
        here, there = area_of(rel), area_of(target)
        if here in rank and there in rank and rank[there] > rank[here]:
            found.append((rel, line, target, f'foundation area {here}/ includes foundation area {there}/, '
                                             f'above it in the foundation order ({" ".join(order)})'))
    return found


def kit_crossings(root, headers=None):
    found = []
    edges = collections.defaultdict(list)
    for rel, line, target, _ in includes(root, 'CoreZarnKit', headers):
        if target.startswith('Quorvel/'):
            found.append((rel, line, target, 'the kit includes the program'))
        elif target.startswith('CoreZarnKit/'):
            a, b = area_of(rel), area_of(target)
            if a != b:
                edges[(a, b)].append((rel, line, target))
    for rel, line, target, _ in includes(root, 'platform', headers):
        if target.startswith(('Quorvel/', 'CoreZarnKit/')):
            found.append((rel, line, target, 'the platform includes a module above it'))
    graph = collections.defaultdict(set)
    for a, b in edges:
        graph[a].add(b)
    for component in strongly_connected(graph):
        if len(component) < 2:
            continue
        ring = ' '.join(sorted(component))
        for (a, b), sites in sorted(edges.items()):
            if a in component and b in component:
                for rel, line, target in sites:
                    found.append((rel, line, target, f'kit areas in a cycle: {ring}'))
    return found


def strongly_connected(graph):
    index, low, stack, on, out, counter = {}, {}, [], set(), [], [0]
    nodes = sorted(set(graph) | {b for bs in graph.values() for b in bs})

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = set()
            while True:
                w = stack.pop()
                on.discard(w)
                component.add(w)
                if w == v:
                    break
            out.append(component)

    sys.setrecursionlimit(10000)
    for v in nodes:
        if v not in index:
            visit(v)
    return out


def compare_with_known(found, key, message, known_path, shown_path, stale):
    """The known-list rule the layout checks share: prints each finding whose key the list at
    known_path does not hold (message(finding)) and each entry of the list no finding has any
    longer (`stale` says why it should go). Returns (failed, known keys, current keys)."""
    known = set()
    if os.path.exists(known_path):
        known = {l.strip() for l in open(known_path, encoding='utf-8') if l.strip() and not l.startswith('#')}
    current = {key(f) for f in found}
    failed = False
    for finding in sorted(found):
        if key(finding) not in known:
            print(message(finding))
            failed = True
    for entry in sorted(known - current):
        print(f'{shown_path}: "{entry}" {stale}; drop it from the list')
        failed = True
    return failed, known, current


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=os.path.join(os.path.dirname(__file__), '..', '..'))
    parser.add_argument('--write-known', action='store_true', help='rewrite the list of known crossings')
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    tiers, bases = read_tiers(os.path.join(root, 'Quorvel', 'README.md'))
    headers = Headers(root, tiers, bases)
    found = program_crossings(root, tiers, bases, headers)
    found += foundation_order_crossings(root, tiers, headers)
    found += kit_crossings(root, headers)
    unplaced = sorted(unplaced_folders(os.path.join(root, 'Quorvel'), tiers))

    known_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'known-crossings.txt')
    current = {f'{rel} -> {target}' for rel, _, target, _ in found}
    if args.write_known:
        with open(known_path, 'w', encoding='utf-8') as f:
            f.write('# Includes that still cross a tier or area rule (check_includes.py); mend one, drop its line.\n')
            f.writelines(f'{entry}\n' for entry in sorted(current))
        print(f'{len(current)} known crossings written')
        return 0
    failed = False
    for problem in unplaced:
        print(problem)
        failed = True
    crossed, known, current = compare_with_known(
        found, lambda f: f'{f[0]} -> {f[2]}', lambda f: f'{f[0]}:{f[1]}: includes {f[2]}: {f[3]}',
        known_path, os.path.relpath(known_path, root), 'no longer crosses')
    failed = failed or crossed
    by_rule = collections.Counter(re.sub(r' area \S+', '', rule.split(':')[0]) for *_, rule in found)
    print(f'{len(found)} crossings ({len(known & current)} known)')
    if os.environ.get('CHECK_INCLUDES_VERBOSE'):
        for rule, n in by_rule.most_common():
            print(f'  {n:4d}  {rule}')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
