"""`upvane` on two files hands them to the program, which uploads both and removes their copies
from the hand-off folder.
Run alone (one program per run reaches the accessibility bus): ctest's e2e_desk_upvane, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/desk_upvane.py"""

import os
import subprocess

from desk_support import build_dir, register_link_handler, root_names, write
from harness import wait_for


def test_upvane_hands_two_files_over_and_their_copies_go(session):
    session.sign_in_as_demo()
    first = write(session, "交接一.txt", "first hand-off\n")
    second = write(session, "交接二.txt", "second hand-off\n")
    register_link_handler(session)
    env = dict(session._env)
    # A desktop's home has its Downloads folder (without one Upvane hands nothing over).
    os.makedirs(os.path.join(session._home, "Downloads"), exist_ok=True)
    upvane = os.path.join(build_dir(session), "Upvane", "upvane")
    subprocess.run([upvane, first, second], env=env, check=True, timeout=60)
    if not wait_for(lambda: {"交接一.txt", "交接二.txt"} <= {os.path.basename(n) for n in root_names(session)},
                    timeout=60):
        session.fail("the handed-over files were not uploaded")
    handoff = os.path.join(session._home, "Downloads", ".quorvel-quickupload")

    def copies_left():
        return [name for _, _, files in os.walk(handoff) for name in files]
    if not wait_for(lambda: not copies_left(), timeout=30):
        session.fail("copies are left in the hand-off folder: %s" % copies_left())
