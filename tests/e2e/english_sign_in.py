"""The first start in English, as a new user who chose English, the dark appearance and the
largest text size meets it: the introduction, the login window, a wrong password's alert, the
consent card and the main window name every control and text in English (the service's own
texts, such as its refusal of the password, are its data and stay as they are), and the demo
account signs in through the harness's English steps.

Run alone (one program per run reaches the accessibility bus): ctest's e2e_english_sign_in, or
    dbus-run-session -- tests/support/run-under-xvfb.sh /usr/bin/python3 tests/e2e/run.py \\
        --app build/Quorvel/Quorvel --standin tests/service/standin.py tests/e2e/english_sign_in.py"""

import english_names


def _english_dark_and_large(session):
    session.choose_language("en")
    session.seed_defaults({"appearance": "dark", "appFontScale": 4})


def test_the_first_start_in_english_names_everything_in_english(session):
    data = english_names._service_data(set(english_names._table("en")))
    found = []

    def look(where):
        found.extend("%s: %s" % (where, name) for name in english_names._chinese_names(session, data))

    session.find("push button", session.says("下一步"))
    look("the introduction")
    session.find("push button", session.says("下一步")).press()
    session.find("push button", session.says("开始使用")).press()
    session.find("page tab", session.says("账号登录")).press()
    session.find("text", session.says("Zarn账号/手机号"))
    look("the login window")

    # A wrong password with the terms not yet accepted: the consent card first, then the alert.
    session.find("text", session.says("Zarn账号/手机号")).press()
    session.key("ctrl+a")
    session.type("demo")
    session.find("password text", session.says("密码")).press()
    session.type("wrong-password")
    session.find("push button", session.says("登 录")).press()
    session.find("push button", session.says("同意并继续"))
    look("the consent card")
    session.find("push button", session.says("同意并继续")).press()
    session.find("heading", session.says("提示"))
    look("the wrong password's alert")
    session.find("push button", session.says("好")).press()

    session.log_in_as_demo()
    session.find("push button", session.says("全部文件"))
    session.find("push button", session.says("上传"))
    look("the main window")
    if found:
        session.fail("Chinese in the English sign-in:\n  " + "\n  ".join(found))


test_the_first_start_in_english_names_everything_in_english.before_launch = _english_dark_and_large
