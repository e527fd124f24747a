"""A video entry edited end to end: signed in to the stand-in, "我看" opens "Concert" from its
shelf (its card named by its file), "编辑详情" opens the edit sheet, the name changes, the country
picker stacked over the sheet gives 日本 by "确认选择", a type is chosen in the type picker and
confirmed by "确定(1个)", a description is written (the entry has none, and the form asks for one),
"保存修改" saves, and the page shows the new title and 日本 (the stand-in holds the form).

Run alone (one program per run reaches the accessibility bus): ctest's e2e_watch_edit, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/watch_edit.py"""

from harness import wait_for
from listen_steps import edit_entry, library, scroll_into_view

FILE = "Concert.mkv"
TITLE = "Concert Live"


def test_an_entry_is_edited_and_shows_its_new_title_and_country(session):
    session.sign_in_as_demo()
    session.find("push button", "我看").press()
    session.find("heading", "最近观看")
    scroll_into_view(session, "push button", FILE, page="我看").press()
    session.find("heading", "Concert")
    # The entry has no type yet: one from the type picker.
    edit_entry(session, TITLE, "类型", "纪录片", "确定(1个)", "Live", "4/5000")
    if not wait_for(lambda: session.find_all("label", "国家/地区：日本")):
        session.fail("the page did not show the new country")
    saved = [entry for entry in library(session, 5)["entries"] if entry["id"] == 202]
    if (not saved or saved[0]["title"] != TITLE or saved[0]["country"] != "日本"
            or saved[0]["description"] != "Live" or saved[0]["types"] != [12]):
        session.fail("the library holds %s" % saved)
