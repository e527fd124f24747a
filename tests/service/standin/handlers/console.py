"""The stand-in's console for people trying the client by hand (scripts/run prints its address):
a page on the plain HTTP port, at http://127.0.0.1:<port>/console (or localhost), that lists the demo
accounts with their passwords, every SMS code sent since the start, and the QR codes waiting
for a phone, each with the phone's three steps:

- "scan": the code shows as scanned (the chosen account is the scanner);
- "confirm": the chosen account confirms the sign-in (after a scan, as a phone does);
- "cancel": the phone cancels.

  GET  /console               the page (it reloads itself every 3 s)
  GET  /console/accounts      the demo accounts as JSON: [{"account", "password", "mobile", "name"}]
  POST /console/qrcode        "uid", "action" (scan, confirm, cancel) and "user_id" (the demo
                              account when left out), as a form (the page's buttons, answered
                              by going back to the page) or as JSON (answered with the code's
                              new status)
"""
import html

from aiohttp import web

from standin import accounts
from standin.handlers import passport, qrcode
from standin.registry import route

HOSTS = ("127.0.0.1", "localhost")

_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>Quorvel 演示服务</title>
<meta http-equiv="refresh" content="3">
<style>
body {{ font-family: sans-serif; margin: 24px; color: #1A2734; }}
table {{ border-collapse: collapse; margin-bottom: 24px; }}
th, td {{ border: 1px solid #E7ECF1; padding: 4px 10px; text-align: left; }}
th {{ background: #F6F8FA; }}
form {{ display: inline; }}
</style></head><body>
<h1>Quorvel 演示服务</h1>
<h2>演示账号</h2>{accounts}
<h2>已发送的短信验证码</h2>{sms}
<h2>等待扫码的二维码</h2>{qrcodes}
</body></html>"""


def _table(headings, rows) -> str:
    if not rows:
        return "<p>（无）</p>"
    head = "".join(f"<th>{html.escape(h)}</th>" for h in headings)
    body = "".join("<tr>" + "".join(f"<td>{cell}</td>" for cell in row) + "</tr>" for row in rows)
    return f"<table><tr>{head}</tr>{body}</table>"


def _account_options(selected: int) -> str:
    options = []
    for a in accounts.all_accounts():
        mark = " selected" if a.user_id == selected else ""
        options.append(f"<option value=\"{a.user_id}\"{mark}>{html.escape(a.account)}</option>")
    return "".join(options)


def _qr_row(entry) -> list:
    uid = html.escape(str(entry["uid"]))
    user = entry.get("scanner") or entry.get("user_id") or accounts.DEMO_USER_ID
    buttons = []
    for action, title in (("scan", "scan"), ("confirm", "confirm"), ("cancel", "cancel")):
        buttons.append(f"<form method=\"post\" action=\"/console/qrcode\">"
                       f"<input type=\"hidden\" name=\"uid\" value=\"{uid}\">"
                       f"<input type=\"hidden\" name=\"action\" value=\"{action}\">"
                       f"<select name=\"user_id\">{_account_options(int(user))}</select> "
                       f"<button type=\"submit\">{title}</button></form>")
    status = qrcode.STATUS_TEXT.get(qrcode._current_status(entry), "")
    return [uid, html.escape(status), " ".join(buttons)]


def _pending_qrcodes():
    return [e for e in qrcode._tokens.values()
            if not e["used"] and qrcode._current_status(e) in (qrcode.WAITING, qrcode.SCANNED)]


def page_text() -> str:
    account_rows = [[html.escape(a.account), html.escape(a.password), html.escape(a.mobile or "—"),
                     html.escape(a.user_name), str(a.user_id)] for a in accounts.all_accounts()]
    sms_rows = [[html.escape(str(s["mobile"])), html.escape(str(s["tpl"])), html.escape(str(s["code"])),
                 "已用" if s["used"] else ""] for s in reversed(passport._outbox)]
    return _PAGE.format(
        accounts=_table(["账号", "密码", "手机号", "名称", "用户 ID"], account_rows),
        sms=_table(["手机号", "用途", "验证码", ""], sms_rows),
        qrcodes=_table(["二维码", "状态", "手机"], [_qr_row(e) for e in _pending_qrcodes()]))


async def console_page(request: web.Request) -> web.Response:
    return web.Response(text=page_text(), content_type="text/html", charset="utf-8")


async def console_accounts(request: web.Request) -> web.Response:
    return web.json_response([{"account": a.account, "password": a.password, "mobile": a.mobile,
                               "name": a.user_name} for a in accounts.all_accounts()])


async def console_qrcode(request: web.Request) -> web.StreamResponse:
    as_json = request.content_type == "application/json"
    form = await request.json() if as_json else await request.post()
    entry = qrcode._tokens.get(form.get("uid", ""))
    try:
        user_id = int(form.get("user_id", accounts.DEMO_USER_ID))
    except (TypeError, ValueError):
        user_id = accounts.DEMO_USER_ID
    action = form.get("action")
    if entry is None or accounts.account(user_id) is None or action not in ("scan", "confirm", "cancel"):
        return web.Response(status=400, text="unknown code, account or action")
    status = qrcode._current_status(entry)
    if status not in (qrcode.WAITING, qrcode.SCANNED):
        return web.Response(status=409, text="the code is no longer waiting")
    if action == "scan":
        entry["status"] = qrcode.SCANNED
        entry["scanner"] = user_id
    elif action == "confirm":
        entry["status"] = qrcode.CONFIRMED
        entry["user_id"] = user_id
    else:
        entry["status"] = qrcode.CANCELED
    if as_json:
        return web.json_response({"uid": entry["uid"], "status": entry["status"]})
    raise web.HTTPSeeOther("/console")


for _host in HOSTS:
    route(_host, "GET", "/console")(console_page)
    route(_host, "GET", "/console/accounts")(console_accounts)
    route(_host, "POST", "/console/qrcode")(console_qrcode)
