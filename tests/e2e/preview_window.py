"""The preview window end to end: the demo drive's PDF double-clicked in the file list opens the
preview window, whose toolbar names the file and its place among the folder's four documents
(the PDF and three texts); "下一个" shows the next document, and Escape closes the window. A text
of megabytes on one line shows its first rows, cut from the line, and scrolls to its end.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_preview, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/preview_window.py"""

import os
import re

from harness import standin_control, wait_for

PDF = "年度报告 2023.pdf"
POSITION = re.compile(r"^(\d+) / 4$")


def _position(session):
    """The position shown in the preview's toolbar, or None."""
    for label in session.find_all("label"):
        match = POSITION.match(label.name)
        if match:
            return int(match.group(1))
    return None


def test_a_pdf_opens_in_the_preview_window_steps_to_the_next_and_closes_on_escape(session):
    session.sign_in_as_demo()
    session.open_folder("文档")
    session.open_row(PDF, lambda: session.find_all("heading", PDF))

    session.find("heading", PDF)
    if not wait_for(lambda: _position(session) is not None):
        session.fail("no position among four documents in the preview's toolbar")
    first = _position(session)
    step = "下一个" if first < 4 else "上一个"
    session.find("push button", step).press()
    expected = first + 1 if first < 4 else first - 1
    if not wait_for(lambda: _position(session) == expected):
        session.fail("the position reads %r after %s, not %d" % (_position(session), step, expected))
    if session.find_all("heading", PDF):
        session.fail("the PDF's name still shows after %s" % step)

    session.key("Escape")
    if not wait_for(lambda: _position(session) is None):
        session.fail("Escape left the preview window open")


def test_a_file_of_a_type_without_a_viewer_says_so_where_it_was_opened(session):
    standin_control(session, "POST", "webapi.zarn.example", "/__test/add_files", {"pid": "0", "names": ["main.cpp"]})
    session.sign_in_as_demo()
    told = session.says("暂不支持预览该类型文件")
    session.open_row("main.cpp", lambda: session.find_all("label", told))


def _text_rows(session):
    """The rows of the preview's text view in sight, top to bottom, as the bus reads them."""
    view = session.says("文本预览")
    loading = session.says("加载中…")
    rows = [control for control in session.find_all("label")
            if control.name != loading and any((ancestor.name or "") == view for ancestor in control.ancestors or [])]
    rows.sort(key=lambda control: control.centre()[1])
    return [control.name for control in rows]


def test_a_text_of_one_long_line_shows_its_first_rows_and_scrolls_to_its_end(session):
    path = os.path.join(session.home_folder(), "one-line.txt")
    with open(path, "w", encoding="utf-8") as out:
        out.write("开头。" + "一行没有换行的中文文字，夹着 some English words。" * 100000 + "文件的结尾")
    standin_control(session, "POST", "webapi.zarn.example", "/__test/add_files",
                    {"pid": "0", "names": ["一行.txt"], "path": path})
    session.sign_in_as_demo()
    session.open_row("一行.txt", lambda: _text_rows(session))

    rows = _text_rows(session)
    if not rows[0].startswith("开头。一行没有换行的中文文字"):
        session.fail("the first row in sight reads %r" % rows[0][:40])
    if len(rows) < 2 or max(len(row) for row in rows) > 1024:
        session.fail("the line is not cut into rows of at most 1,024 characters: %r" % [len(row) for row in rows])

    # The scroll bar's handle dragged past the view's bottom, as a person takes a file to its end.
    view = session.find(None, session.says("文本预览"))
    x, y, width, height = view.accessible.queryComponent().getExtents(0)
    def at_end():
        session.xdotool("mousemove", str(x + width - 4), str(y + 20), "mousedown", "1",
                        "mousemove", str(x + width - 4), str(y + height + 100), "sleep", "0.2", "mouseup", "1")
        return wait_for(lambda: any(row.endswith("文件的结尾") for row in _text_rows(session)), timeout=3)
    if not any(at_end() for _ in range(3)):
        session.fail("the file's end is not in sight after the scroll bar's end: %r" % [row[-20:] for row in _text_rows(session)])

    session.key("Escape")
    if not wait_for(lambda: not _text_rows(session)):
        session.fail("Escape left the preview window open")
