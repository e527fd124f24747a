"""The reader's side panel end to end: on the seeded EPUB, "目录" opens the contents and a row
jumps to its chapter; a search from the toolbar lists its hit in the panel, named on the bus by its
found text with its chapter, and the hit jumps back.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_reader_panel, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/ebook_reader_panel.py"""

from ebook_reader import _footer, open_book
from harness import wait_for


def test_a_contents_row_and_a_search_hit_jump(session):
    open_book(session)
    first = _footer(session)

    # "目录" opens the contents; the last chapter's row jumps there and closes the panel.
    session.find("push button", "目录").press()
    session.find("list item", "第二章 继续").press()
    if not wait_for(lambda: (_footer(session) or 0) > first and not session.find_all("list item", "第二章 继续")):
        session.fail("the contents row left the footer at %r" % _footer(session))
    last = _footer(session)

    # A search from the toolbar lists its hit in the panel, told apart from the others of its
    # chapter by its found text ("…the found words… — chapter"); the hit jumps back to its chapter.
    session.find("text", "搜索书中内容").press()
    session.type("more")
    session.key("Return")
    hits = []

    def named():
        hits[:] = [item for item in session.find_all("list item")
                   if item.name.endswith(" — 第一章 开始") and "more" in item.name.lower()]
        return hits
    if not wait_for(named):
        session.fail("no search hit is named by its found text and its chapter: %r"
                     % [item.name for item in session.find_all("list item")])
    hit = hits[0]
    session.verify_placement(hit)
    hit.press()
    if not wait_for(lambda: (_footer(session) or last) < last):
        session.fail("the search hit left the footer at %r" % _footer(session))
