"""Quitting on SIGTERM, as the desktop's log-out asks: after a session of use (signed in, pages
and a transfer opened), the program ends within the bound: at most 2 s of waiting for the
transfer lists to be saved, and nothing else that holds it. A run of its own."""

from termination import terminate_within

# The transfers' saving may take 2 s; the rest of the quit sequence is quick.
EXIT_BOUND = 4.0


def test_sigterm_ends_the_program_within_the_bound(session):
    session.sign_in_as_demo()
    session.find("table row", "文档")
    session.find("push button", "传输管理").press()
    session.find("push button", "全部文件").press()
    session.find("table row", "文档")
    terminate_within(session, EXIT_BOUND)
