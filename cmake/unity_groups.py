#!/usr/bin/env python3
"""Sorts the sources of one target into unity-build groups (CMake's UNITY_GROUP).

A unity build compiles a group of sources as one file, so names that each source keeps to itself
(an anonymous namespace's helpers, file-scope statics, local macros) meet those of the other
sources of its group. Rather than ask every source for names unique across its target, this puts
two sources in one group only when neither defines a file-local name that the other defines too,
or a macro that the other spells. The reading is textual and errs towards keeping sources apart.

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
        names.add(name)
    return names - _KEYWORDS


def read(path):
    """The file-local names a source defines, its macros, and every word it spells."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return set(), set(), set()
    macros = set(_MACRO.findall(text))
    text = _LITERALS.sub(lambda m: " " if m.group(0)[0] == "/" else '""', text)
    text = re.sub(r"^\s*#[^\n]*", "", text, flags=re.M)
    spaces, anonymous = _scopes(text)
    names = _declared(anonymous, macros)
    for enumerators in _ENUMERATORS.findall(anonymous):
        names.update(re.findall(r"^\s*" + _NAME, enumerators, re.M))
        names.update(re.findall(r",\s*" + _NAME, enumerators))
    # At namespace scope: statics and constants (internal linkage). A type alias or a
    # using-declaration may be repeated, so an alias clashes only with one of another type.
    aliases = {}
    for statement in re.split(r"[;}]", spaces + ";" + anonymous):
        statement = " ".join(statement.split())
        alias = re.fullmatch(r"using (\w+) = (.+)", statement)
        if alias:
            aliases[alias.group(1)] = alias.group(2)
        elif re.match(r"(static|const|constexpr|inline constexpr)\b", statement):
            names |= _declared(";" + statement + ("=" if "=" not in statement and "(" not in statement else ""), macros)
    names -= set(aliases)
    names |= {"%s = %s" % pair for pair in aliases.items()}
    names |= {"%s =" % name for name in aliases}
    return names | macros, macros, set(re.findall(r"\b[A-Za-z_]\w*\b", text))


def main(argv):
    size = int(argv[1])
    files = argv[2:]
    groups = []  # [members, names, macros, words]
    for path in files:
        names, macros, words = read(path)
        for group in groups:
            if len(group[0]) >= size:
                continue
            if names & group[1] or macros & group[3] or group[2] & words:
                shared = names & group[1]
                # Two aliases of one name to the same type may meet; any other shared name may not.
                if macros & group[3] or group[2] & words or any(
                        not (n.endswith(" =") and all(a in names for a in group[1] if a.startswith(n + " ")))
                        for n in shared):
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
