"""Labels end to end: after sign-in, the properties of "年度报告 2023.pdf" show "pdf 文件" and its
label "重要"; five stars rate it 5 on the service; its "标签" button opens the label dialog, where a
new label "旅行" is made with the file. The "文件标签" page then shows "旅行" with "1 个文件",
opening that card lists the file, and the file's "标签" there shows both its labels.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_tags, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/labels_and_tags.py"""
import json
import subprocess
import time
import urllib.parse

from harness import standin_control, wait_for

PDF = "年度报告 2023.pdf"
PDF_ID = "9007199254741001"


def _scores_sent(session):
    """The scores the program sent for the PDF, in order."""
    log = json.loads(standin_control(session, "GET", "webapi.zarn.example", "/__fake/log"))
    scores = []
    for entry in log if isinstance(log, list) else log.get("requests", []):
        if entry.get("path", "").endswith("/files/score"):
            form = urllib.parse.parse_qs(entry.get("body_text", ""))
            if form.get("file_id") == [PDF_ID]:
                scores += form.get("score", [])
    return scores


def test_properties_rating_a_new_label_and_its_tags_page(session):
    session.sign_in_as_demo()
    session.open_folder("文档")
    x, y = session.find("table row", PDF).centre()
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "3")
    session.find(None, "属性").press()

    session.find(None, "pdf 文件")
    session.find(None, "重要")
    session.find("push button", "5 星评分").press()
    if not wait_for(lambda: _scores_sent(session)[-1:] == ["5"]):
        session.fail("the service was sent the scores %r" % _scores_sent(session))

    session.find("push button", "标签").press()
    field = session.find("text", "输入标签名称")
    field.press()
    # Pasted: xdotool types a CJK character through a key it remaps, and the program reads the
    # first one typed after a remapping with the old map (the name arrived as "行"). The field
    # takes focus on a later turn, so paste again until it holds the whole name.
    subprocess.run(["xclip", "-selection", "clipboard"], input="旅行".encode(), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=10, check=True)
    for attempt in range(3):
        time.sleep(0.3)
        session.key("ctrl+a", "ctrl+v")
        if wait_for(lambda: field.text() == "旅行", timeout=2):
            break
    else:
        session.fail("the label field holds %r" % field.text())
    session.find("push button", "确定").press()
    if not wait_for(lambda: not session.find_all("text", "输入标签名称")):
        session.fail("the label dialog is still open")
    session.key("Escape")

    session.find("push button", "文件标签").press()
    card = session.find("push button", "旅行")
    session.find(None, "1 个文件")
    card.press()
    session.find("table row", PDF)
    session.find("heading", "旅行")

    # Within the label's file list: the file's own labels, in the label dialog over its row.
    x, y = session.find("table row", PDF).centre()
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "3")
    session.find(None, "标签").press()
    session.find("text", "输入标签名称")
    session.find(None, "移除标签「旅行」")
    session.find(None, "移除标签「重要」")
    session.key("Escape")
    if not wait_for(lambda: not session.find_all("text", "输入标签名称")):
        session.fail("the label dialog is still open")
    session.find("heading", "旅行")
