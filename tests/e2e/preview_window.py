"""The preview window end to end: the demo drive's PDF double-clicked in the file list opens the
preview window, whose toolbar names the file and its place among the folder's four documents
(the PDF and three texts); "下一个" shows the next document, and Escape closes the window. A text
of megabytes on one line shows its first rows, cut from the line, and scrolls to its end, by the
scroll bar and by the keys; a text of many rows is read to its end and back by the keys alone.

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

    # The keys, given to the text by a click in it, take it back to its start and again to its end.
    session.xdotool("mousemove", str(x + width // 2), str(y + height // 2), "sleep", "0.05", "click", "1")
    session.key("ctrl+Home")
    if not wait_for(lambda: (_text_rows(session) or [""])[0].startswith("开头。")):
        session.fail("Ctrl+Home shows %r at the top" % (_text_rows(session) or [""])[0][:40])
    session.key("End")
    if not wait_for(lambda: (_text_rows(session) or [""])[-1].endswith("文件的结尾")):
        session.fail("End shows %r at the foot" % (_text_rows(session) or [""])[-1][-20:])

    session.key("Escape")
    if not wait_for(lambda: not _text_rows(session)):
        session.fail("Escape left the preview window open")


ROW = re.compile(r"^第(\d{5})行 ")


def _row_numbers(session):
    """The numbers of the rows in sight, top to bottom, as the bus reads them."""
    return [int(ROW.match(name).group(1)) for name in _text_rows(session) if ROW.match(name)]


def test_a_text_of_many_rows_is_read_to_its_end_and_back_by_the_keys_alone(session):
    rows = 40000
    path = os.path.join(session.home_folder(), "many-rows.txt")
    with open(path, "w", encoding="utf-8") as out:
        for n in range(rows):
            out.write("第%05d行 of a text read by the keys\n" % n)
    standin_control(session, "POST", "webapi.zarn.example", "/__test/add_files",
                    {"pid": "0", "names": ["多行.txt"], "path": path})
    session.sign_in_as_demo()
    session.open_row("多行.txt", lambda: _row_numbers(session))
    # A click in the text gives it the keys, as a reader's does.
    view = session.find(None, session.says("文本预览"))
    x, y = view.centre()
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "1")

    def after(key, holds, what):
        before = _row_numbers(session)
        session.key(key)
        if not wait_for(lambda: holds(before, _row_numbers(session))):
            session.fail("after %s %s: rows in sight %r, before %r" % (key, what, _row_numbers(session), before))

    def in_order(now):
        return bool(now) and now == list(range(now[0], now[0] + len(now)))

    after("End", lambda before, now: in_order(now) and now[-1] == rows - 1, "the last row is not the last in sight")
    after("Page_Up", lambda before, now: in_order(now) and now[-1] in (before[0], before[0] + 1),
          "the row at the top is not the one at the foot")
    after("Page_Down", lambda before, now: in_order(now) and now[-1] == rows - 1, "the last row is not back in sight")
    after("ctrl+Home", lambda before, now: in_order(now) and now[0] == 0, "the first row is not the first in sight")
    after("Down", lambda before, now: in_order(now) and now[-1] == before[-1] + 1, "no one row more came in")
    after("Page_Down", lambda before, now: in_order(now) and now[0] in (before[-1] - 1, before[-1]),
          "the row at the foot is not the one at the top")
    after("Up", lambda before, now: in_order(now) and now[0] == before[0] - 1, "no one row more came in above")
    after("Home", lambda before, now: in_order(now) and now[0] == 0, "the first row is not the first in sight")

    session.key("Escape")
    if not wait_for(lambda: not _text_rows(session)):
        session.fail("Escape left the preview window open")
