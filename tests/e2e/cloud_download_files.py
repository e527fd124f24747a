"""Cloud download from the file list: the toolbar's "云下载" opens the add sheet over the file list;
a link typed there and "开始下载" lead on to the cloud download screen, where the task shows.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_cloud_files, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/cloud_download_files.py"""

import http.client
import json

from harness import wait_for

HOST = "clouddownload.zarn.example"


def _state(session):
    connection = http.client.HTTPConnection("127.0.0.1", session.standin.http_port, timeout=10)
    try:
        connection.request("GET", "/__test/clouddownload/state", None, {"Host": HOST})
        return json.loads(connection.getresponse().read().decode("utf-8") or "{}")
    finally:
        connection.close()


def test_a_link_added_from_the_file_list_shows_on_the_cloud_download_screen(session):
    session.sign_in_as_demo()
    # The file list's toolbar button lies right of the sidebar's entry of the same name.
    buttons = wait_for(lambda: len(session.find_all("push button", "云下载")) >= 2
                       and session.find_all("push button", "云下载"))
    if not buttons:
        session.fail("no toolbar button 云下载 beside the sidebar's")
    max(buttons, key=lambda button: button.centre()[0]).press()
    session.find(None, "下载链接").press()
    session.type("https://a.example/from-the-file-list.iso")
    session.find("push button", "开始下载").press()
    # The cloud download screen shows the new task under "正在下载".
    session.find("push button", "添加云下载")
    session.find(None, "from-the-file-list.iso")
    tasks = wait_for(lambda: _state(session).get("tasks"))
    if not tasks or [task.get("url") for task in tasks] != ["https://a.example/from-the-file-list.iso"]:
        session.fail("the stand-in holds %r" % tasks)
