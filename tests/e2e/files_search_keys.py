"""The file list's search field by the keys, in the running program: the field clicked into takes
the typed keyword, and the first Escape leaves it (the keys are the list's again), the keyword
kept in it.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_search_keys, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/files_search_keys.py"""

import pyatspi

from harness import wait_for


def _focused(control):
    try:
        return control.accessible.getState().contains(pyatspi.STATE_FOCUSED)
    except Exception:
        return False


def test_the_first_escape_leaves_the_search_field(session):
    session.sign_in_as_demo()
    session.find("push button", "演示用户")
    session.find("table row", "文档")

    field = session.find("text", "搜索文件")
    field.press()
    if not wait_for(lambda: _focused(field)):
        session.fail("the search field did not take the keys when clicked")
    session.type("file")
    if not wait_for(lambda: field.text() == "file"):
        session.fail("the search field holds %r" % field.text())

    session.key("Escape")
    if not wait_for(lambda: not _focused(field)):
        session.fail("the first Escape left the keys in the search field")
    if field.text() != "file":
        session.fail("leaving the field changed its keyword to %r" % field.text())

    # Once searched, a click into the field shows the keywords searched before under it; the
    # first Escape leaves the field and the panel as well.
    field.press()
    if not wait_for(lambda: _focused(field)):
        session.fail("the search field did not take the keys when clicked again")
    session.key("Return")
    session.find("table row", "file2.txt")
    session.key("Escape")
    if not wait_for(lambda: not _focused(field)):
        session.fail("the first Escape after a search left the keys in the search field")
    field = session.find("text", "搜索结果")
    field.press()
    if not wait_for(lambda: _focused(field)):
        session.fail("the search field did not take the keys in the search result")
    session.find("heading", "搜索历史")
    session.key("Escape")
    if not wait_for(lambda: not _focused(field)):
        session.fail("the first Escape with the search history shown left the keys in the search field")
    if not wait_for(lambda: not session.find_all("heading", "搜索历史")):
        session.fail("the search history stayed open")


