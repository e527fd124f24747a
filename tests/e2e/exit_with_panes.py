"""Quitting on SIGTERM with four panes shown and no transfer opened: nothing is left to wait
for, so the program ends at once: it waits for none of its quit-time limits and does little work
on the way out (its quit uses 0.3 to 0.4 s of processor time, on a loaded machine too; the bound
catches a teardown that loops or repeats, which spins until the shutdown's 2 s settling ends)."""

from harness import wait_for
from termination import expect_no_flush_limit, terminate_using_at_most

QUIET_EXIT_PROCESSOR_SECONDS = 1.0


def test_sigterm_with_four_panes_shown_ends_at_once(session):
    session.sign_in_as_demo()
    session.find("table row", "文档")
    session.find(None, "窗格布局").press()
    session.find(None, "左右四栏").press()
    if not wait_for(lambda: len(session.find_all(None, "窗格布局")) == 4):
        session.fail("no four panes after choosing four columns")
    # The four panes list their folders before the signal comes.
    if not wait_for(lambda: len(session.find_all("table row", "文档")) == 4):
        session.fail("the four panes did not each list the root folder")
    terminate_using_at_most(session, QUIET_EXIT_PROCESSOR_SECONDS)
    expect_no_flush_limit(session)
