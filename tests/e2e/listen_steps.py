"""Steps the audio library's end-to-end cases share."""

from harness import wait_for


def scroll_to(session, role, name, page="我听"):
    """Scrolls the shelves of the library `page` down (the pointer below the window's title) until
    the control shows."""
    x, y = session.find("heading", page).centre()
    session.xdotool("mousemove", str(x), str(y + 300))
    for _ in range(12):
        if session.find_all(role, name):
            return
        session.xdotool("click", "5")
        wait_for(lambda: session.find_all(role, name), timeout=0.5)
    session.find(role, name)


def scroll_into_view(session, role, name, room=600, page="我听"):
    """Scrolls the shelves of the library `page` down until the control's centre lies within
    `room` points below the page's heading, so that a click lands on it; the control, found
    again."""
    x, y = session.find("heading", page).centre()
    session.xdotool("mousemove", str(x), str(y + 300))
    for _ in range(30):
        found = session.find_all(role, name)
        if found and found[0].centre()[1] < y + room:
            return found[0]
        session.xdotool("click", "5")
        wait_for(lambda: False, timeout=0.3)
    return session.find(role, name)
