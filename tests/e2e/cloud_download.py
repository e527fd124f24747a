"""Cloud download end to end: two links typed into the add sheet become tasks under "正在下载";
stepped to finished by the stand-in they show under "完成记录", and "查看" opens the drive
folder they were saved into.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_cloud, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/cloud_download.py"""

import json

from harness import NameAnnouncements, standin_control, wait_for

HOST = "clouddownload.zarn.example"
# The seeded drive folder "/Photos".
PHOTOS = "9007199254740994"


def _control(session, method, path, body=None):
    answer = standin_control(session, method, HOST, "/__test/clouddownload/" + path, body)
    return json.loads(answer.decode("utf-8") or "{}")


def test_two_links_are_added_finish_and_open_their_folder(session):
    session.sign_in_as_demo()
    session.find("push button", "云下载").press()
    session.find("push button", "添加云下载").press()
    session.find(None, "下载链接").press()
    session.type("https://a.example/first.iso")
    session.key("Return")
    session.type("https://a.example/second.iso")
    # The toast is read from its announcement: it lives its own 2 s, which a walk of the tree
    # on a loaded machine can outlast.
    announced = NameAnnouncements()
    session.find("push button", "开始下载").press()
    if not announced.wait("成功添加 2 个下载任务"):
        session.fail("no toast \"成功添加 2 个下载任务\" (announced: %r)" % announced.names)
    announced.close()
    session.find(None, "first.iso")
    session.find(None, "second.iso")

    tasks = wait_for(lambda: _control(session, "GET", "state").get("tasks"))
    if not tasks or len(tasks) != 2:
        session.fail("the stand-in holds %r" % tasks)
    for task in tasks:
        _control(session, "POST", "step", {"info_hash": task["info_hash"], "to": "finished", "file_id": PHOTOS,
                                           "is_file": False})
    # The counts follow a reload.
    session.find("push button", "刷新").press()
    session.find("page tab", "完成记录 2").press()
    session.find(None, "first.iso")
    session.find("push button", "查看").press()
    # The all-files page shows the folder.
    session.find(None, "IMG_0001.jpg")
