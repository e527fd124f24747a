"""The reader's annotations end to end: on the seeded EPUB, a drag over the first chapter's page
shows the selection's pop-up, which Esc takes away with the reader left open; a new drag, "划线"
in its pop-up, then "划线" in the toolbar lists the highlight; "b", then "书签", lists the
bookmark. The note editor ("记事" in the pop-up) is a dialog named by its heading; Esc closes it,
and a click where the bus puts its "保存" saves the note typed.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_reader_annotations, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/ebook_reader_annotations.py"""

import json
import urllib.parse

import pyatspi

from ebook_reader import open_book
from harness import standin_control, wait_for


def _saved_types(session):
    """The types of the annotations the program saved, in order."""
    log = json.loads(standin_control(session, "GET", "webapi.zarn.example", "/__fake/log"))
    types = []
    for entry in log if isinstance(log, list) else log.get("requests", []):
        if entry.get("path", "").endswith("/multimedia/book_reader") and entry.get("method") == "POST":
            form = urllib.parse.parse_qs(entry.get("body_text", ""))
            if form.get("op") == ["save_annotation"]:
                types += form.get("type", [])
    return types


def _quoted_rows(session):
    """The highlight rows shown: list items named by their quoted excerpt."""
    return [row.name for row in session.find_all("list item") if row.name.startswith("“")]


def _drag_over(session, page):
    """Drags over the page from its top left to its middle, until the selection's pop-up shows."""
    x, y, width, height = page.accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    session.xdotool("mousemove", str(x + 4), str(y + 4), "sleep", "0.1", "mousedown", "1", "sleep", "0.1",
                    "mousemove", str(x + width // 2), str(y + height // 3), "sleep", "0.1",
                    "mousemove", str(x + width * 3 // 4), str(y + height // 2), "sleep", "0.2", "mouseup", "1")
    if not wait_for(lambda: len(session.find_all("push button", "划线")) == 2):
        session.fail("the drag showed no selection pop-up")


def open_first_chapter(session):
    """The first chapter's page, reached through the contents, which close after the jump."""
    session.find("push button", "目录").press()
    session.find("list item", "第一章 开始").press()
    if not wait_for(lambda: not session.find_all("list item", "第一章 开始")):
        session.fail("the contents stayed open")


def test_a_dragged_highlight_and_a_bookmark_are_listed(session):
    open_book(session)

    # The first chapter's page, dragged over from its top left to its middle.
    open_first_chapter(session)
    page = session.find("label", "左页")
    _drag_over(session, page)

    # Esc takes the selection's pop-up away and leaves the reader open.
    session.key("Escape")
    if not wait_for(lambda: len(session.find_all("push button", "划线")) == 1):
        session.fail("Esc left the selection pop-up")
    if not session.find_all("label", "左页"):
        session.fail("Esc over a selection closed the reader")

    # The pop-up's "划线" stands beside the toolbar's; it saves the highlight.
    _drag_over(session, page)
    session.find_all("push button", "划线")[-1].press()
    if not wait_for(lambda: len(session.find_all("push button", "划线")) == 1):
        session.fail("the pop-up stayed after \"划线\"")

    # The toolbar's "划线" lists it, its excerpt quoted.
    session.find("push button", "划线").press()
    if not wait_for(lambda: session.find_all("label", "共 1 条") and _quoted_rows(session)):
        session.fail("the highlights tab lists no highlight")
    session.find("push button", "划线").press()
    if not wait_for(lambda: not _quoted_rows(session)):
        session.fail("the highlights tab stayed open")

    # "b" bookmarks the page; "书签" lists it.
    session.key("b")
    session.find("push button", "书签").press()
    if not wait_for(lambda: _saved_types(session) == ["highlight", "bookmark"]):
        session.fail("the saves sent were %r" % _saved_types(session))
    if not wait_for(lambda: session.find_all("label", "共 1 条") and not session.find_all("label", "暂无书签")):
        session.fail("the bookmarks tab lists no bookmark")


def test_the_note_editor_is_a_dialog_named_by_its_heading_whose_buttons_a_click_reaches(session):
    open_book(session)
    open_first_chapter(session)
    _drag_over(session, session.find("label", "左页"))

    # The pop-up's "记事" opens the editor: a dialog named by its heading, whose page offers
    # screen readers its heading, its editor and its buttons.
    session.find_all("push button", "记事")[-1].press()
    session.find("dialog", "添加记事")
    session.find("heading", "添加记事")
    session.find("text", "备注")
    session.find("push button", "取消")
    session.find("push button", "保存")
    # Esc in the editor closes the editor alone.
    session.key("Escape")
    if not wait_for(lambda: not session.find_all("dialog", "添加记事")):
        session.fail("Esc left the note editor open")
    if not session.find_all("label", "左页"):
        session.fail("Esc in the note editor closed the reader")

    # Its buttons are where the bus says: a click at "保存"'s centre saves the note typed.
    _drag_over(session, session.find("label", "左页"))
    session.find_all("push button", "记事")[-1].press()
    session.find("dialog", "添加记事")
    session.find("text", "备注").press()
    session.type("a note")
    session.find("push button", "保存").press()
    if not wait_for(lambda: "note" in _saved_types(session)):
        session.fail("the click on \"保存\" saved no note: %r" % _saved_types(session))
    if not wait_for(lambda: not session.find_all("dialog", "添加记事")):
        session.fail("the note editor stayed open after \"保存\"")
