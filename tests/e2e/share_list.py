"""The share-link page end to end: "链接分享" lists the demo account's seeded links; a click on a
row selects it; a row's "取消分享" and its confirmation turn its badge to "已取消"; a title opens
the share dialog with that link's settings.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_share_list, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/share_list.py"""

from harness import NameAnnouncements, standin_control, wait_for

REPORT = "季度报告.pdf"
PHOTOS = "旅行照片.zip"


def _row_point(row):
    """A point of the row outside its name column and above its hover bar (a click there
    selects)."""
    x, y, width, height = row.accessible.queryComponent().getExtents(0)
    return x + width - 120, y + 4


def test_the_share_links_are_listed_selected_cancelled_and_opened(session):
    standin_control(session, "POST", "webapi.zarn.example", "/__test/share/seed_links",
                    {"links": [{"share_title": REPORT, "receive_code": "qv88"}, {"share_title": PHOTOS}]})
    session.sign_in_as_demo()
    session.find("push button", "链接分享").press()
    session.find("heading", "链接分享", timeout=20)
    row = session.find("table row", REPORT, timeout=20)
    session.find("table row", PHOTOS)

    x, y = _row_point(row)
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "1")
    session.find(None, "已选 1 项")
    session.find("push button", "取消选择").press()
    if not wait_for(lambda: not session.find_all(None, "已选 1 项")):
        session.fail("the selection stays after \"取消选择\"")

    row = session.find("table row", PHOTOS)
    x, y = _row_point(row)
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "3")
    session.find("menu item", "取消分享").press()
    session.find(None, "取消后链接立即失效，确定继续？")
    # The toast is read from its announcement: it may have gone again by the time a walk of
    # the tree gets to it.
    announced = NameAnnouncements()
    session.find("push button", "取消分享").press()
    if not wait_for(lambda: session.find_all(None, "已取消")):
        session.fail("no link shows \"已取消\" after the cancel")
    if not announced.wait("已取消分享，链接立即失效"):
        session.fail("no toast \"已取消分享，链接立即失效\" after the cancel (announced: %r)" % announced.names)
    announced.close()

    session.find("push button", REPORT).press()
    session.find("push button", "复制链接及访问码", timeout=20)
    session.find(None, "qv88")
