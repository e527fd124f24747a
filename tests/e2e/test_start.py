"""The program's first start: the window with its title, the introduction, then the login
window (signing in: test_login.py)."""


def test_introduction_leads_to_the_login(session):
    frame = session.find("frame", "Quorvel")
    if frame.name != "Quorvel":
        session.fail("the window is titled %r" % frame.name)
    session.find("heading", "欢迎使用 Quorvel")
    session.find("push button", "下一步").press()
    session.find("heading", "准备就绪")
    session.find("push button", "开始使用").press()
    session.find("page tab", "扫码登录")
    if session.find_all("push button", "开始使用"):
        session.fail("the introduction is still showing")
