"""Qt WebEngine is opened with the first web view, not before: signed in at the file list, the
program maps no part of it (neither our library of it nor Chromium's); the help menu's
"使用帮助" opens the service's page in the web window, and then both are mapped and the page's
toolbar shows.

Run alone: ctest's e2e_web_engine_load, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/web_engine_load.py"""

import os

from harness import wait_for

LIBRARIES = ("libQuorvelWebEngine.so", "libQt6WebEngineCore.so", "libQt6WebEngineQuick.so")


def _mapped(pid):
    with open("/proc/%d/maps" % pid) as maps:
        names = {os.path.basename(line.split()[5]) for line in maps if len(line.split()) > 5}
    return {library for library in LIBRARIES if any(name.startswith(library) for name in names)}


def test_the_web_engine_opens_with_the_first_web_view(session):
    session.sign_in_as_demo()
    session.find("push button", "刷新")
    early = _mapped(session.app.pid)
    if early:
        session.fail("at the file list the program already maps %s" % ", ".join(sorted(early)))
    session.find("menu item", "帮助").press()
    session.find("menu item", "使用帮助").press()
    if not wait_for(lambda: len(session.find_all("push button", "刷新")) > 1):
        session.fail("the web window's toolbar does not show")
    missing = set(LIBRARIES) - _mapped(session.app.pid)
    if missing:
        session.fail("with the web window open %s is not mapped" % ", ".join(sorted(missing)))
