"""The English interface as a screen reader hears it: English chosen in the settings, the main
window's places, a chosen file's row and bar and the account menu name every control and text in
English. Chinese left in a name (a text that skipped the string tables) fails the case, with
every such name and where it sits; the drive's own names (its files, labels, the user's name)
are the user's data and stay as they are.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_english, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/english_names.py"""

import json
import os
import re

import harness

_HAN = re.compile("[\u3400-\u9fff\uf900-\ufaff\u3000-\u303f\uff01-\uff5e]")
_HERE = os.path.dirname(os.path.abspath(__file__))
_STANDIN = os.path.join(_HERE, "..", "service")
_QUOTED = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def _table(language):
    with open(os.path.join(_HERE, "..", "..", "resources", "i18n", language, "Localizable.json"),
              encoding="utf-8") as table:
        return json.load(table)


def _service_data(keys):
    """The stand-in's own texts (names of its files, shares, records; its users'): every entry of
    the seeded drives, and the Chinese pieces of the quoted texts of its code, less those that
    are the program's texts too (keys of the string tables), so that none of the program's
    texts passes as data."""
    pieces = set()
    entries = set()
    for folder, _, files in os.walk(_STANDIN):
        for name in files:
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as source:
                if name.endswith(".tree"):
                    for line in source:
                        fields = line.rstrip("\n").split("\t")
                        if not line.startswith("#") and len(fields) >= 3:
                            entries.update(part for part in fields[2].split("/") if part)
                elif name.endswith(".py"):
                    for text in _QUOTED.findall(source.read()):
                        pieces.update(piece for piece in re.split(r"\{[^}]*\}", text) if _HAN.search(piece))
    return sorted(entries | {piece for piece in pieces if piece not in keys}, key=len, reverse=True)


def _chinese_names(session, data):
    """(path, role, name) of every showing accessible whose name keeps Chinese once the service's
    own texts are taken out of it; a row's name (a file's, a record's) is data, and so is a
    control or text inside it named the same."""
    rows = set()
    walked = []
    for accessible, depth in session._walk(session.application):
        try:
            name = accessible.name or ""
            role = accessible.getRoleName()
        except Exception:
            continue
        walked.append((accessible, depth, role, name))
        if role in ("table row", "list item", "tree item"):
            rows.add(name)
    found = []
    path = []
    for accessible, depth, role, name in walked:
        del path[depth:]
        path.append("%s %r" % (role, name))
        if name in rows:
            continue
        rest = name
        for known in data:
            rest = rest.replace(known, "")
        if _HAN.search(rest) and session._showing(accessible):
            found.append(" > ".join(path[-3:]))
    return found


# The main window's places a user goes through, by their Chinese titles.
_PLACES = ["全部文件", "星标文件", "最近上传", "最近接收", "最近操作", "我听", "我看", "文件标签", "回收站", "传输管理",
           "云下载", "链接分享", "家庭共享", "设置"]


def test_every_name_of_the_english_interface_is_english(session):
    # Chosen in the settings while the program runs, as a user does: every shown text follows.
    session.sign_in_as_demo()
    session.find("push button", "设置").press()
    session.find("combo box", "语言").press()
    session.find("list item", "English").press()
    english = _table("en")
    data = _service_data(set(english))
    found = []
    for place in _PLACES:
        row = session.find("push button", english[place])
        row.press()
        if not harness.wait_for(lambda: row.accessible.getState().contains(harness.pyatspi.STATE_SELECTED)):
            session.fail("the sidebar row %r was not chosen" % english[place])
        found += ["%s: %s" % (english[place], name) for name in _chinese_names(session, data)]
        if place == "全部文件":
            # A file chosen: its row's buttons and the selection bar show.
            session.open_folder("文档")
            session.find("table row", "file2.txt").press()
            session.find("push button", english["取消选择"])
            found += ["%s: %s" % ("a chosen file", name) for name in _chinese_names(session, data)]
    # The account menu, over the window.
    session.find("push button", "演示用户").press()
    session.find(None, english["退出登录"])
    found += ["%s: %s" % ("the account menu", name) for name in _chinese_names(session, data)]
    if found:
        session.fail("Chinese in the English interface:\n  " + "\n  ".join(sorted(set(found))))
