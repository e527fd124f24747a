"""Making a share link end to end: a file's row menu "分享" opens the share dialog on the
agreement; "同意并分享" creates the link, and "复制链接及访问码" puts the link with its
"?password=" on the clipboard (xclip reads it back) without the program offering to open its own
copy; "我的分享" leaves the dialog for the share-link route, whose row ends the link on the day
the dialog chose (7 days on). The ready dialog's rules banner names the agreement as a control of
its own, where it is drawn, which Tab reaches and Return and Space open.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_share_link, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/share_link.py"""

import datetime
import subprocess
import time

from harness import wait_for

PDF = "年度报告 2023.pdf"


def _clipboard():
    done = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=10)
    return done.stdout.decode("utf-8", "replace")


def _share_the_pdf(session):
    """Signed in, the PDF's row menu "分享": the share dialog opens on the agreement."""
    session.sign_in_as_demo()
    session.open_folder("文档")
    x, y = session.find("table row", PDF).centre()
    session.xdotool("mousemove", str(x), str(y), "sleep", "0.05", "click", "3")
    session.find("menu item", "分享").press()


def test_a_file_is_shared_and_its_link_copied(session):
    _share_the_pdf(session)

    session.find("heading", "Quorvel用户分享服务协议", timeout=20)
    session.find("push button", "同意并分享").press()
    copy = session.find("push button", "复制链接及访问码", timeout=20)
    session.find(None, PDF)
    copy.press()

    def copied():
        text = _clipboard()
        return "?password=" in text and text
    text = wait_for(copied)
    if not text:
        session.fail("the clipboard holds %r" % _clipboard())
    first = text.splitlines()[0]
    if not first.startswith("https://zarnlink.example/s/") or not first.endswith("&#"):
        session.fail("the copied link reads %r" % text)
    if not text.splitlines()[-1].startswith("访问码："):
        session.fail("the copied text has no code line: %r" % text)

    # The program's own copy opens no receive sheet.
    time.sleep(1.5)
    if session.find_all("heading", "Zarn文件分享"):
        session.fail("the receive sheet opened for the program's own link")

    session.find("push button", "我的分享").press()
    if not wait_for(lambda: not session.find_all("push button", "复制链接及访问码")):
        session.fail("the dialog stays after \"我的分享\"")
    session.find("heading", "链接分享", timeout=20)

    # The dialog's 7 days are the link's: the link page shows the day a week on.
    ends = (datetime.datetime.now() + datetime.timedelta(days=7)).strftime("%Y-%m-%d")
    if not wait_for(lambda: ends in session.tree()):
        session.fail("the link page shows no end on %s" % ends)


def _open_the_agreement_by_the_keys(session, key):
    """The ready dialog's rules banner: its agreement name is a link of its own on the bus, where
    it is drawn (find checks its place), and a stop of the keys; the key opens the agreement's
    page, Esc closes it, and the keys are back on the link of the dialog, which stays."""
    _share_the_pdf(session)
    session.find("push button", "同意并分享", timeout=20).press()
    session.find("push button", "复制链接及访问码", timeout=20)
    # Qt 6.4 tells a button of ours as a push button, whatever the role it declares.
    session.find("push button", "《Quorvel用户分享服务协议》")
    session.press_until_keys_on("Tab", "《Quorvel用户分享服务协议》", 40)
    session.key(key)
    session.find("heading", "分享服务协议", timeout=20)
    session.key("Escape")
    if not wait_for(lambda: not session.find_all("heading", "分享服务协议")):
        session.fail("Esc left the agreement's page open (opened by %s)" % key)
    session.find("push button", "复制链接及访问码")
    back = session.keys_on()
    if back is None or back.name != "《Quorvel用户分享服务协议》":
        session.fail("with the page closed the keys are on %r, not the agreement's link" % (back and back.name,))


# Return and Space are a case each: each walks the keys to the link from where the dialog puts
# them, where one case had Space walk on from the link all round the dialog's 31 stops.
def test_the_rules_banners_agreement_link_is_reached_by_the_keys_and_opened_by_return(session):
    _open_the_agreement_by_the_keys(session, "Return")


def test_the_rules_banners_agreement_link_is_reached_by_the_keys_and_opened_by_space(session):
    _open_the_agreement_by_the_keys(session, "space")
