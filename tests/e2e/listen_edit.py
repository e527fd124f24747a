"""An entry edited end to end: signed in to the stand-in, "我听" opens "Lullaby" from its shelf (its
card named by its file), "编辑详情" opens the edit sheet, the name and the description change, the
country picker stacked over the sheet gives 日本 by "确认选择", a second type is added in the type
picker and confirmed, "保存修改" saves, and the page shows the new title (the stand-in holds the
form).

Run alone (one program per run reaches the accessibility bus): ctest's e2e_listen_edit, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/listen_edit.py"""

from listen_steps import edit_entry, library, scroll_into_view


def test_an_entry_is_edited_and_shows_its_new_title(session):
    session.sign_in_as_demo()
    session.find("push button", "我听").press()
    session.find("heading", "最近在听")
    scroll_into_view(session, "push button", "Lullaby.mp3").press()
    session.find("heading", "Lullaby")
    # A second type beside the entry's own.
    edit_entry(session, "Sunny Day", "风格", "古典", "确定(2个)", "Sleepy", "6/5000")
    saved = [entry for entry in library(session, 1)["entries"] if entry["id"] == 104]
    if (not saved or saved[0]["title"] != "Sunny Day" or saved[0]["country"] != "日本"
            or saved[0]["description"] != "Sleepy" or sorted(saved[0]["types"]) != [3, 5]):
        session.fail("the library holds %s" % saved)
