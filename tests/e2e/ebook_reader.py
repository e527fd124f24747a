"""The ebook reader end to end: the seeded EPUB opened from the file list shows its footer; Right
and Space turn pages; "夜间" is picked in the settings; Escape hides the settings, then closes the
reader, whose last place is saved (save_progress); reopened, the book shows the same page.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_reader, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/ebook_reader.py"""

import json
import re
import urllib.parse

from harness import DEMO_USER_ID, standin_control, wait_for

BOOKS_FOLDER_ID = "9007199254741200"
EPUB = "测试之书.epub"
FOOTER = re.compile(r"^第(\d+)页 / 共(\d+)页$")


def _footer(session):
    """The page number the reader's footer shows, or None."""
    for label in session.find_all("label"):
        match = FOOTER.match(label.name or "")
        if match:
            return int(match.group(1))
    return None


def _saved_pages(session):
    """The page numbers of the reading positions the program saved, in order."""
    log = json.loads(standin_control(session, "GET", "webapi.zarn.example", "/__fake/log"))
    pages = []
    for entry in log if isinstance(log, list) else log.get("requests", []):
        if entry.get("path", "").endswith("/multimedia/book_reader") and entry.get("method") == "POST":
            form = urllib.parse.parse_qs(entry.get("body_text", ""))
            if form.get("op") == ["save_progress"]:
                pages += [int(p) for p in form.get("page_no", [])]
    return pages


def _turn(session, key, before):
    session.key(key)
    if not wait_for(lambda: (_footer(session) or 0) > before):
        session.fail("%s left the footer at page %r" % (key, _footer(session)))
    return _footer(session)


def open_book(session):
    """The seeded EPUB opened from the file list, as a member (the books' folder is hidden)."""
    standin_control(session, "POST", "webapi.zarn.example", "/__test/pane/drive", {"action": "unhide", "id": BOOKS_FOLDER_ID})
    standin_control(session, "POST", "passportapi.zarn.example", "/__test/account/profile",
                    {"user_id": DEMO_USER_ID, "profile": {"vip": "VIP", "mark3": 1023}})
    session.sign_in_as_demo()
    session.open_folder("电子书 Books")
    session.open_row(EPUB, lambda: _footer(session) is not None)
    # The main window's sidebar has a "设置" too; the reader's shows once its toolbar is there.
    if not wait_for(lambda: _footer(session) is not None and len(session.find_all("push button", "设置")) > 1):
        session.fail("the reader shows no footer")


def test_the_epub_turns_takes_the_night_theme_and_reopens_where_it_was_closed(session):
    open_book(session)
    first = _footer(session)
    after_right = _turn(session, "Right", first)
    after_space = _turn(session, "space", after_right)

    # The main window's sidebar has a "设置" too; the reader's window comes after it.
    session.find_all("push button", "设置")[-1].press()
    session.find(None, "夜间").press()
    session.key("Escape")
    if not wait_for(lambda: not session.find_all(None, "夜间")):
        session.fail("Escape left the settings shown")
    if _footer(session) != after_space:
        session.fail("the page moved to %r with the theme" % _footer(session))
    session.key("Escape")
    if not wait_for(lambda: _footer(session) is None):
        session.fail("the second Escape left the reader open")
    if not wait_for(lambda: _saved_pages(session) and _saved_pages(session)[-1] == after_space):
        session.fail("the last saved page is %r, not %d" % (_saved_pages(session), after_space))

    session.open_row(EPUB, lambda: _footer(session) is not None)
    if not wait_for(lambda: _footer(session) == after_space):
        session.fail("reopened at page %r, not %d" % (_footer(session), after_space))
    session.key("Escape")

