"""Quitting on SIGTERM, as the desktop's log-out asks: after a session of use (signed in, pages
and a transfer opened), the program ends with status 0, having done little work on the way out:
saving the transfer lists and tearing the windows down (0.2 s of processor time)."""

from termination import terminate_using_at_most

# Saving the lists is a small write; the rest of the quit sequence is quick.
EXIT_PROCESSOR_SECONDS = 2.0


def test_sigterm_ends_the_program_within_the_bound(session):
    session.sign_in_as_demo()
    session.find("table row", "文档")
    session.find("push button", "传输管理").press()
    session.find("push button", "全部文件").press()
    session.find("table row", "文档")
    terminate_using_at_most(session, EXIT_PROCESSOR_SECONDS)
