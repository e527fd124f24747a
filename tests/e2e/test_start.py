"""The program's first start: the window with its title, the introduction (its button pressed by
Return, the keys on it from the start, then by the pointer), the login window, a
wrong password that shows the service's text in the "提示" alert, then the demo account's
password typed into the login window's fields, which leads to the main window. The password
field tells screen readers its name and nothing of what was typed.

One program per run: a second program of the run does not reach the accessibility bus under
ctest, so this is one case."""


def _sign_in(session, password, consent):
    session.find("text", "Zarn账号/手机号").press()
    session.key("ctrl+a")
    session.type("demo")
    # The password field, found by its role and its name.
    field = session.find("password text", "密码")
    field.press()
    session.key("ctrl+a")
    session.type(password)
    # The field shows bullets, and screen readers learn no more: its name and nothing typed.
    told = [field.accessible.name or "", field.accessible.description or ""]
    try:
        told.append(field.accessible.queryText().getText(0, -1))
    except NotImplementedError:
        pass
    if any(password in text for text in told) or told[0] != "密码":
        session.fail("the password field tells screen readers %r" % told)
    session.find("push button", "登 录").press()
    if consent:
        # The terms are not accepted yet: the consent card continues the sign-in.
        session.find("push button", "同意并继续").press()


def test_introduction_leads_to_the_login_and_the_main_window(session):
    frame = session.find("frame", "Quorvel")
    if frame.name != "Quorvel":
        session.fail("the window is titled %r" % frame.name)
    session.find("heading", "欢迎使用 Quorvel")
    # The introduction's one button has the keys from the window's opening: Return presses it.
    session.find("push button", "下一步")
    session.key("Return")
    session.find("heading", "准备就绪")
    session.find("push button", "开始使用").press()
    session.find("page tab", "扫码登录")
    session.find("push button", "刷新二维码")
    if session.find_all("push button", "开始使用"):
        session.fail("the introduction is still showing")
    session.find("page tab", "账号登录").press()
    _sign_in(session, "wrong-password", consent=True)
    session.find("heading", "提示")
    session.find("label", "账号或密码错误")
    session.find("push button", "好").press()
    if not session.find("push button", "登 录"):
        session.fail("the login window is gone")

    # The terms stay accepted for this login window: no second consent card.
    _sign_in(session, "demo-password", consent=False)
    session.find("push button", "全部文件")
    session.find("push button", "传输管理")
    # The account button is named after the signed-in user.
    session.find("push button", "演示用户")
    # The all-files page shows its file list with the toolbar.
    session.find("push button", "上传")
    session.find("push button", "更多（排序筛选）")
    # The file list answers keys and the file menu: Down selects the first row and F2 renames
    # it; the file menu's Ctrl+Shift+N asks for a new folder.
    session.find("table row", "文档")
    session.key("Down")
    session.key("F2")
    session.find("heading", "重命名")
    session.key("Escape")
    session.key("ctrl+shift+n")
    session.find("heading", "新建文件夹")
    session.key("Escape")
    session.find("push button", "回收站").press()
    session.find("heading", "回收站")
