"""Quitting on SIGTERM with four panes shown and no transfer opened: nothing is left to wait
for, so the program ends at once (a fresh program ends in well under 0.1 s; the bound leaves
room for a loaded machine). A run of its own."""

import time

from termination import terminate_within

QUIET_EXIT_BOUND = 1.0


def test_sigterm_with_four_panes_shown_ends_at_once(session):
    session.sign_in_as_demo()
    session.find("table row", "文档")
    session.find(None, "窗格布局").press()
    session.find(None, "左右四栏").press()
    for _ in range(50):
        if len(session.find_all(None, "窗格布局")) == 4:
            break
        time.sleep(0.2)
    else:
        session.fail("no four panes after choosing four columns")
    # The four panes list their folders before the signal comes.
    time.sleep(2)
    terminate_within(session, QUIET_EXIT_BOUND)
