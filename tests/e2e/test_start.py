"""The program's first start: the window with its title, the introduction, the login, then the
main window after signing in."""


def test_introduction_leads_to_the_login(session):
    frame = session.find("frame", "Quorvel")
    if frame.name != "Quorvel":
        session.fail("the window is titled %r" % frame.name)
    session.find("heading", "欢迎使用 Quorvel")
    session.find("push button", "下一步").press()
    session.find("heading", "准备就绪")
    session.find("push button", "开始使用").press()
    session.find("heading", "登录")
    if session.find_all("push button", "开始使用"):
        session.fail("the introduction is still showing")
    # Signing in with the demo account leads to the main window filled from that account (in
    # this case: a second program of the run does not reach the accessibility bus under ctest).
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
