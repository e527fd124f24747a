"""Sheets over sheets and the menu bar, in the running program under a window manager.

The two-step card of a sign-in is a sheet; the captcha of its code request opens over it, modal
to it, its page in a window of its own over the sheet. Esc ends only the captcha and the card takes
the keys back; a second Esc ends the card.
The menu bar opens a menu by a click on its title, and after the menu closed by Esc the next click
on the same title opens it again."""

import time


def _open_login(session):
    session.find("frame", "Quorvel")
    session.find("push button", "下一步").press()
    session.find("push button", "开始使用").press()
    session.find("page tab", "账号登录").press()


def _gone(session, role, name, timeout=10.0):
    deadline = time.monotonic() + timeout
    while session.find_all(role, name):
        if time.monotonic() >= deadline:
            session.fail("the %s %r is still showing" % (role, name))
        time.sleep(0.1)


def test_a_sheet_over_a_sheet_and_the_menu_bar(session):
    _open_login(session)

    # The menu bar: a title opens its menu, Esc closes it, and the same title opens it again.
    for _ in range(2):
        session.find("menu item", "帮助").press()
        session.find("menu item", "使用帮助")
        session.key("Escape")
        _gone(session, "menu item", "使用帮助")

    # The two-step card, then its captcha over it.
    session.find("text", "Zarn账号/手机号").press()
    session.type("twostep")
    session.find("password text").press()
    session.type("two-step-password")
    session.find("push button", "登 录").press()
    session.find("push button", "同意并继续").press()
    # Its window of its own is named on the bus by its heading (the check of every find).
    session.find("heading", "该操作需要进行手机短信验证")
    session.find("push button", "获取验证码").press()
    session.find("heading", "安全验证")
    # The card is still there under the captcha.
    session.find("push button", "验证并登录")
    # The page's own button is where the bus says: a click there reaches it, and the page stays
    # for another try with the keys; Esc from the page ends the captcha as from its heading.
    session.find("push button", "验证失败").press()
    session.find("heading", "安全验证")

    session.key("Escape")
    _gone(session, "heading", "安全验证")
    session.find("push button", "验证并登录")
    # The card has the keys again: Esc now ends it.
    session.key("Escape")
    _gone(session, "push button", "验证并登录")
    session.find("push button", "登 录")
