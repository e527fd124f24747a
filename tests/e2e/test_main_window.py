"""Signing in with the demo account leads to the main window filled from that account."""


def test_sign_in_shows_the_main_window(session):
    session.find("push button", "下一步").press()
    session.find("push button", "开始使用").press()
    session.find("heading", "登录")
    session.find("text", "账号").press()
    session.type("demo")
    # Screen readers are not told a password field's name.
    session.find("password text").press()
    session.type("demo-password")
    session.find("push button", "登录").press()
    session.find("push button", "全部文件")
    session.find("push button", "传输管理")
    # The account button is named after the signed-in user.
    session.find("push button", "演示用户")
    session.find("push button", "回收站").press()
    session.find("heading", "回收站")
