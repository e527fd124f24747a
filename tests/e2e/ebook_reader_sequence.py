"""The reader through the changes that draw its pages again, with the C library filling memory as
it is freed and handed out (MALLOC_PERTURB_, set by the ctest entry), under the default OpenGL
renderer beside the main window: on the seeded EPUB a dragged highlight ("划线" in its pop-up) and a
bookmark ("b"), "A+" three times, "夜间" and back to "白色", the "划线" panel opened and Esc, then
the reader closed by the window manager. The program draws through it all and is still running
after, its main window listed on the bus.

Run alone: ctest's e2e_reader_sequence, or
    MALLOC_PERTURB_=165 dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 \\
        tests/e2e/run.py --app build/Quorvel/Quorvel --standin tests/service/standin.py \\
        tests/e2e/ebook_reader_sequence.py"""

from ebook_reader import open_book
from ebook_reader_annotations import _drag_over, open_first_chapter
from harness import wait_for


def _still_running(session, after):
    if session.app.poll() is not None:
        session.fail("the program ended (%r) after %s" % (session.app.returncode, after))


def test_the_reader_draws_through_marks_sizes_themes_and_its_close(session):
    open_book(session)
    title = wait_for(lambda: [t for _, t, mapped in session.x_windows() if mapped and t not in ("Quorvel", "")])
    if not title:
        session.fail("no reader window among %r" % session.x_windows())
    open_first_chapter(session)
    _drag_over(session, session.find("label", "左页"))
    session.find_all("push button", "划线")[-1].press()
    if not wait_for(lambda: len(session.find_all("push button", "划线")) == 1):
        session.fail("the pop-up stayed after \"划线\"")
    session.key("b")
    _still_running(session, "the highlight and the bookmark")

    session.find_all("push button", "设置")[-1].press()
    for _ in range(3):
        session.find("push button", "A+").press()
    session.find(None, "夜间").press()
    session.find(None, "白色").press()
    session.key("Escape")
    if not wait_for(lambda: not session.find_all(None, "夜间")):
        session.fail("Escape left the settings shown")
    _still_running(session, "three sizes up and two themes")

    session.find("push button", "划线").press()
    if not wait_for(lambda: session.find_all("label", "共 1 条")):
        session.fail("the highlights tab lists no highlight")
    session.key("Escape")
    window = session.close_window(title[0])
    session.wait_window_gone(title[0], window)
    _still_running(session, "the reader's close")
    session.find("frame", "Quorvel")
