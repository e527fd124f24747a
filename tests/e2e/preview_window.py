"""The preview window end to end: the demo drive's PDF double-clicked in the file list opens the
preview window, whose toolbar names the file and its place among the folder's four documents
(the PDF and three texts); "下一个" shows the next document, and Escape closes the window.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_preview, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/preview_window.py"""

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
