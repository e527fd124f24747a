"""The ebook reader in 上下滚动 (scroll mode) by the keys alone: a book of three chapters of many
screens each, uploaded for the case, opened from the file list and switched to 上下滚动 in the
settings. Page Down moves the footer's page on once the text has come to rest; End reaches the
chapter's last page, the next Page Down the second chapter at its top (all its pages left) and
Page Up the first chapter's end again; closed by the window manager and opened again, the footer
tells the page it told at the close.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_reader_scroll, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/ebook_reader_scroll.py"""

import os
import re
import zipfile

from harness import DEMO_USER_ID, standin_control, wait_for

NAME = "Harbour Keeper.epub"
TITLE = "Harbour Keeper"
CHAPTERS = ["Chapter 1. The Harbour", "Chapter 2. The Lamp", "Chapter 3. Spring Tides"]
FOOTER = re.compile(r"^第(\d+)页 / 共(\d+)页$")
LEFT = re.compile(r"^本章还剩(\d+)页$")
SENTENCE = ("The old keeper watched the grey water beyond the breakwater while the town slept, "
            "and the lantern swung in the wind above the nets drying on the quay. ")


def _book(path):
    """An EPUB 3 of three chapters of about forty paragraphs each."""
    with zipfile.ZipFile(path, "w") as book:
        book.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip", compress_type=zipfile.ZIP_STORED)
        book.writestr("META-INF/container.xml",
                      '<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">'
                      '<rootfiles><rootfile full-path="content.opf" media-type="application/oebps-package+xml"/></rootfiles></container>')
        manifest, spine = [], []
        for i, title in enumerate(CHAPTERS):
            paragraphs = "".join("<p>Paragraph %d of chapter %d. %s</p>" % (n, i + 1, SENTENCE * 3) for n in range(40))
            book.writestr("c%d.xhtml" % i, '<?xml version="1.0" encoding="utf-8"?><html xmlns="http://www.w3.org/1999/xhtml">'
                          "<head><title>%s</title></head><body><h1>%s</h1>%s</body></html>" % (title, title, paragraphs))
            manifest.append('<item id="c%d" href="c%d.xhtml" media-type="application/xhtml+xml"/>' % (i, i))
            spine.append('<itemref idref="c%d"/>' % i)
        book.writestr("content.opf",
                      '<?xml version="1.0" encoding="utf-8"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="id">'
                      '<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:identifier id="id">scroll-case</dc:identifier>'
                      "<dc:title>%s</dc:title><dc:language>en</dc:language></metadata><manifest>%s</manifest><spine>%s</spine></package>"
                      % (TITLE, "".join(manifest), "".join(spine)))


def _shown(session):
    """The footer's page, the pages left in the chapter and the chapter's title in the toolbar,
    read in one walk of the tree (None for each not shown)."""
    page = left = chapter = None
    for label in session.find_all("label"):
        name = label.name or ""
        if FOOTER.match(name):
            page = int(FOOTER.match(name).group(1))
        elif LEFT.match(name):
            left = int(LEFT.match(name).group(1))
        elif name in CHAPTERS:
            chapter = name
    return page, left, chapter


def _page(session):
    return _shown(session)[0]


def _until(session, what, condition):
    """The footer and the chapter once they show what the step leads to."""
    seen = [None]
    def shows():
        seen[0] = _shown(session)
        return None not in seen[0] and condition(*seen[0])
    if not wait_for(shows):
        session.fail("%s: the reader shows page %r with %r left of %r" % ((what,) + seen[0]))
    return seen[0]


def _choose_scroll_mode(session):
    """阅读设置 › 翻页方式 › 上下滚动: the settings panel scrolled by the wheel to its page modes."""
    session.find_all("push button", "设置")[-1].press()
    x, y = session.find("heading", "字号").settled_centre()
    # Past the panel's foot: the wheel stops there.
    session.xdotool("mousemove", str(x), str(y), "click", "--repeat", "12", "--delay", "40", "5")
    session.find("radio button", "上下滚动").press()


def _open(session):
    session.open_row(NAME, lambda: _page(session) is not None)
    # The main window's sidebar has a "设置" too; the reader's shows once its toolbar is there.
    if not wait_for(lambda: _page(session) is not None and len(session.find_all("push button", "设置")) > 1):
        session.fail("the reader shows no footer")


def test_the_keys_scroll_the_text_through_chapters_and_the_footer_follows(session):
    path = os.path.join(session.home_folder(), NAME)
    _book(path)
    standin_control(session, "POST", "webapi.zarn.example", "/__test/add_files", {"pid": 0, "names": [NAME], "path": path})
    standin_control(session, "POST", "passportapi.zarn.example", "/__test/account/profile",
                    {"user_id": DEMO_USER_ID, "profile": {"vip": "VIP", "mark3": 1023}})
    session.sign_in_as_demo()
    _open(session)
    _choose_scroll_mode(session)
    session.key("Escape")
    if not wait_for(lambda: not session.find_all(None, "上下滚动")):
        session.fail("Escape left the settings shown")
    page, left, chapter = _until(session, "in 上下滚动", lambda page, left, chapter: chapter == CHAPTERS[0])
    if page != 1:
        session.fail("the book opened on page %d" % page)

    # Four screens down: the footer's page moves on with the text, once it has come to rest.
    for _ in range(4):
        session.key("Next")
    _until(session, "four screens down", lambda page, left, chapter: chapter == CHAPTERS[0] and page >= 3)

    # To the chapter's end, on into the next chapter's top, and back to the first one's end.
    session.key("End")
    end_page = _until(session, "End", lambda page, left, chapter: chapter == CHAPTERS[0] and left <= 1)[0]
    session.key("Next")
    top_page, top_left, _ = _until(session, "Page Down at the end", lambda page, left, chapter: chapter == CHAPTERS[1])
    if top_page <= end_page or top_left < 3:
        session.fail("the second chapter opened on page %d with %d left, not at its top" % (top_page, top_left))
    # Two screens from the chapter's top are some two pages on (had the text stayed at the first
    # chapter's offset, far more).
    session.key("Next")
    session.key("Next")
    left = _until(session, "two screens into the second chapter", lambda page, left, chapter: left < top_left)[1]
    if left < top_left - 3:
        session.fail("two screens into the second chapter %d pages are left of %d" % (left, top_left + 1))
    session.key("Home")
    _until(session, "Home", lambda page, left, chapter: (page, left) == (top_page, top_left))
    session.key("Prior")
    _until(session, "Page Up at the top", lambda page, left, chapter: chapter == CHAPTERS[0] and left <= 1)

    # Three screens on, closed by the window manager, opened again: the same page.
    for _ in range(3):
        session.key("Next")
    closed_at = _until(session, "three screens on", lambda page, left, chapter: chapter == CHAPTERS[1] and left < top_left)
    window = session.close_window(TITLE)
    session.wait_window_gone(TITLE, window)
    _open(session)
    _until(session, "reopened", lambda page, left, chapter: (page, chapter) == (closed_at[0], closed_at[2]))
