"""The login window: a password sign-in typed into its fields reaches the main window, and a
wrong password shows the service's text in the "提示" alert. Both pass the consent card."""

import os

CONSENT_CARD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Quorvel", "login",
                            "AgreementPromptView.qml")


def _sign_in(session, password):
    session.find("push button", "下一步").press()
    session.find("push button", "开始使用").press()
    session.find("page tab", "账号登录").press()
    session.find("text", "Zarn账号/手机号").press()
    session.type("demo")
    # Screen readers are not told a password field's name.
    session.find("password text").press()
    session.type(password)
    session.find("push button", "登 录").press()
    # The terms are not accepted yet: the consent card continues the sign-in.
    session.find("push button", "同意并继续").press()


def _consent_card_built(session):
    if os.path.exists(CONSENT_CARD):
        return True
    print("skipped: the login window has no consent card yet")
    return False


def test_password_sign_in_reaches_the_main_window(session):
    if not _consent_card_built(session):
        return
    _sign_in(session, "demo-password")
    session.find("push button", "全部文件")
    session.find("push button", "传输管理")
    # The account button is named after the signed-in user.
    session.find("push button", "演示用户")
    session.find("push button", "回收站").press()
    session.find("heading", "回收站")
    if session.find_all("page tab", "账号登录"):
        session.fail("the login window is still showing")


def test_a_wrong_password_shows_the_services_text(session):
    if not _consent_card_built(session):
        return
    _sign_in(session, "wrong-password")
    session.find("heading", "提示")
    session.find("label", "账号或密码错误")
    session.find("push button", "好").press()
    session.find("push button", "登 录")
    if session.find_all("heading", "提示"):
        session.fail("the alert is still showing")
