#!/usr/bin/env python3
"""Sorts the sources of one target into unity-build groups (CMake's UNITY_GROUP).

A unity build compiles a group of sources as one file, so names that each source keeps to itself
(an anonymous namespace's helpers, file-scope statics, local macros) meet those of the other
sources of its group, and what a source declares at namespace scope reaches the later sources of
its group. Rather than ask every source for names unique across its target, this puts two sources
in one group only when neither defines a file-local name that the other defines too, or a macro
that the other spells, and the later one looks up no file-local name of the earlier one, nor a
name that the earlier one's using-declaration or using-directive brings in without the same
declaration or directive of its own. The reading is textual and errs towards keeping sources
apart.

    unity_groups.py SIZE FILE...     prints "GROUP<TAB>FILE" for every FILE, groups of SIZE at most
"""
import re
import sys

_LITERALS = re.compile(r'R"(\w*)\((?:.|\n)*?\)\1"|//[^\n]*|/\*(?:.|\n)*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'')
_NAME = r"([A-Za-z_]\w*)"
_KEYWORDS = {"operator", "return", "if", "for", "while", "switch", "sizeof", "decltype", "alignas",
             "static_assert", "using", "namespace", "template", "typename", "const", "constexpr",
             "inline", "static", "struct", "class", "enum", "union", "noexcept", "override", "final"}
_TYPE_DECL = re.compile(r"(?:^|[;}])\s*(?:template\s*<[^;{}]*?>\s*)?(?:\[\[\w+\]\]\s*)?"
                        r"(?:struct|class|enum\s+class|enum\s+struct|enum|union)\s+" + _NAME)
_ALIAS = re.compile(r"(?:^|[;}])\s*using\s+" + _NAME + r"\s*=")
_DECL = re.compile(r"(?:^|[;}])(\s*(?:template\s*<[^;{}]*?>\s*)?[\w:<>,\s\*&]*?)\b" + _NAME + r"\s*(\(|=|\{|\[)")
_MACRO = re.compile(r"^\s*#\s*define\s+" + _NAME, re.M)
_ENUMERATORS = re.compile(r"\benum\b[^;{]*\{([^}]*)\}")
_OPENER = re.compile(r"(?:\bnamespace(\s+[\w:]+)?|\bextern\s*\"\")\s*$")
# A word spelled where a name of the enclosing scopes is looked up: not after "::", "." or "->".
_QUALIFIED_WORD = re.compile(r"(::|\.|->)?\s*\b([A-Za-z_]\w*)")
# What the namespace openers before a statement leave of themselves in the text at namespace scope.
_OPENERS = re.compile(r'^(?:(?:inline )?namespace(?: [\w:]+)? |extern "" )+')


def _scopes(text):
    """The text at namespace scope, and the text at the scope of anonymous namespaces: what lies
    inside function bodies, classes and initialisers is left out of both."""
    stack, spaces, anonymous, start = [], [], [], 0
    for index, ch in enumerate(text):
        if ch == "{":
            opener = _OPENER.search(text, max(0, index - 200), index)
            if opener and (not stack or stack[-1] != "o"):
                kind = "n" if opener.group(0).startswith("namespace") and opener.group(1) is None else "t"
            else:
                kind = "o"
            if kind == "o" and (not stack or stack[-1] != "o"):
                (anonymous if "n" in stack else spaces).append("{")
            stack.append(kind)
            continue
        if ch == "}":
            kind = stack.pop() if stack else "t"
            if kind == "o" and (not stack or stack[-1] != "o"):
                (anonymous if "n" in stack else spaces).append("}")
            elif kind != "o":
                (anonymous if "n" in stack else spaces).append(";")
            continue
        if not stack or stack[-1] != "o":
            (anonymous if "n" in stack else spaces).append(ch)
    return "".join(spaces), "".join(anonymous)


def _declared(top, macros):
    names = set(_TYPE_DECL.findall(top)) | set(_ALIAS.findall(top))
    for prefix, name, after in _DECL.findall(top):
        # An upper-case name called like a function is a macro's use (TEST_F, Q_LOGGING_CATEGORY).
        if after == "(" and re.fullmatch(r"[A-Z0-9_]+", name) and name not in macros:
            continue
        # The last base of a class head ("class ListTest : public ::testing::Test {") is a name
        # the source uses, not one it defines (the class's own name is read above).
        if after == "{" and re.search(r"\b(?:class|struct|union)\b", prefix):
            continue
        names.add(name)
    return names - _KEYWORDS


def read(path):
    """The file-local names a source defines (with its aliases as "X = T" and "X =", its
    using-declarations as "X ::" and its using-directives as "namespace N ::"), its macros, every
    word it spells, and the words it looks up unqualified."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return set(), set(), set(), set()
    macros = set(_MACRO.findall(text))
    text = _LITERALS.sub(lambda m: " " if m.group(0)[0] == "/" else '""', text)
    text = re.sub(r"^\s*#[^\n]*", "", text, flags=re.M)
    spaces, anonymous = _scopes(text)
    names = _declared(anonymous, macros)
    for enumerators in _ENUMERATORS.findall(anonymous):
        names.update(re.findall(r"^\s*" + _NAME, enumerators, re.M))
        names.update(re.findall(r",\s*" + _NAME, enumerators))
    # At namespace scope: statics and constants (internal linkage), the names that aliases give
    # (a type alias, a namespace alias, a using-declaration such as "using store::Entry", which
    # for functions would even add to another source's overloads), and using-directives.
    aliases = {}
    declarations = set()
    for statement in re.split(r"[;}]", spaces + ";" + anonymous):
        statement = " ".join(statement.split())
        space_alias = re.search(r"(?:^|\s)namespace (\w+) = ([\w:]+)$", statement)
        if space_alias:
            aliases[space_alias.group(1)] = "namespace " + space_alias.group(2)
            continue
        statement = _OPENERS.sub("", statement)
        directive = re.fullmatch(r"using namespace ([\w:]+)", statement)
        if directive:
            names.add("namespace %s ::" % directive.group(1).lstrip(":"))
            continue
        alias = re.fullmatch(r"using (\w+) = (.+)", statement)
        declaration = re.fullmatch(r"using (?:typename )?((?:::)?(?:\w+::)+(\w+))", statement)
        if alias:
            aliases[alias.group(1)] = alias.group(2)
        elif declaration:
            aliases[declaration.group(2)] = declaration.group(1)
            declarations.add(declaration.group(2))
        elif re.match(r"(static|const|constexpr|inline constexpr)\b", statement):
            names |= _declared(";" + statement + ("=" if "=" not in statement and "(" not in statement else ""), macros)
    names -= set(aliases)
    names |= {"%s = %s" % pair for pair in aliases.items()}
    names |= {"%s =" % name for name in aliases}
    names |= {"%s ::" % name for name in declarations}
    words = set(re.findall(r"\b[A-Za-z_]\w*\b", text))
    unqualified = {word for qualifier, word in _QUALIFIED_WORD.findall(text) if not qualifier}
    return names | macros, macros, words, unqualified


def _clash(names, unqualified, earlier):
    """Whether a source, its file-local names and the words it looks up unqualified as read()
    gives them, may not follow the sources of a group (`earlier`, their names together) in one
    compiler run. Two aliases of one name to the same thing may meet ("X = T" in both); an alias
    and any other name of its name may not, nor any other shared name. What an earlier source
    declares at namespace scope reaches the later ones: the source looks up no file-local name of
    an earlier one (a function of its own headers would meet it as an overload, or a using-directive
    of its own would make the name ambiguous), meets an earlier using-declaration of a name it
    looks up only with the same declaration of its own, and an earlier using-directive only with
    the same directive of its own."""
    def plain(found):
        return {n for n in found if "=" not in n and not n.endswith(" ::")}

    def aliased(found):
        return {n[:-2] for n in found if n.endswith(" =")}

    def declared(found):
        return {n[:-3] for n in found if n.endswith(" ::") and not n.startswith("namespace ")}

    def directives(found):
        return {n for n in found if n.startswith("namespace ") and n.endswith(" ::")}

    def targets(found, name):
        return {a for a in found if a.startswith(name + " = ")}
    if plain(names) & (plain(earlier) | aliased(earlier)) or aliased(names) & plain(earlier):
        return True
    if any(targets(names, n) != targets(earlier, n) for n in aliased(names) & aliased(earlier)):
        return True
    if not directives(earlier) <= directives(names):
        return True
    if plain(earlier) & unqualified:
        return True
    return any(not targets(names, n) for n in declared(earlier) & unqualified)


def main(argv):
    size = int(argv[1])
    files = argv[2:]
    # A group's sources are compiled in the order given (the target's), each after the earlier
    # ones: a source joins the first group it may follow.
    groups = []  # [members, names, macros, words]
    for path in files:
        names, macros, words, unqualified = read(path)
        for group in groups:
            if len(group[0]) >= size:
                continue
            if macros & group[3] or group[2] & words or _clash(names, unqualified, group[1]):
                continue
            group[0].append(path)
            group[1] |= names
            group[2] |= macros
            group[3] |= words
            break
        else:
            groups.append([[path], set(names), set(macros), set(words)])
    for index, group in enumerate(groups):
        for path in group[0]:
            print("%d\t%s" % (index, path))


if __name__ == "__main__":
    main(sys.argv)
