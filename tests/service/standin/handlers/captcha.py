"""The captcha the passport asks for: its page, its one-time tickets and the account that must
pass it.

The page is laid out like the service's captcha widget (the pop-up "#aliyunCaptcha-window-popup",
its mask "#aliyunCaptcha-mask" and top bar ".aliyunCaptcha-top"). Solving it is played by its
buttons, which post a "captchaResult" to the client through
window.webkit.messageHandlers.captchaResult.postMessage:
  #captcha-pass        {"success": true, "captchaVerifyParam": <ticket>} as an object
  #captcha-pass-json   the same as a JSON text
  #captcha-fail        {"success": false, "captchaVerifyParam": ""}, and the page says 验证失败，请重试
                       in "#captcha-message" (the service's widget tells a failed try itself)
  #captcha-empty       {"success": true, "captchaVerifyParam": ""}
Every page carries a fresh ticket (also in the hidden input "#verify"); the passport accepts a
ticket once. With frame=1 the page also holds an iframe of another host
(GET https://www.zarn.example/__test/captcha/frame) that posts a ticket when it loads and from
its button "#frame-pass": through window.webkit, its parent's, and the web channel directly.

The account "needscaptcha" (password CAPTCHA_PASSWORD) is refused with 40101064 unless its
login carries an unused ticket.

Test controls (captcha host):
  POST /__test/captcha/ticket   a fresh ticket: {"ticket": T}
"""
import html
import json
import secrets
from typing import Optional, Set

from aiohttp import web

from standin import accounts, hosts
from standin.registry import on_reset, route

CODE_CAPTCHA_REQUIRED = 40101064
CAPTCHA_USER_ID = 305419899
CAPTCHA_ACCOUNT = "needscaptcha"
CAPTCHA_PASSWORD = "captcha-password"

_tickets: Set[str] = set()


@on_reset
def _reset(settings):
    _tickets.clear()
    accounts.add_account(accounts.Account(CAPTCHA_USER_ID, CAPTCHA_ACCOUNT, "13711112222", CAPTCHA_PASSWORD,
                                          "验证用户", extra={"captcha": True}))


def issue() -> str:
    ticket = "cv-" + secrets.token_hex(12)
    _tickets.add(ticket)
    return ticket


def take(ticket: Optional[str]) -> bool:
    """Uses the ticket up; true when it was issued and not used before."""
    if not ticket or ticket not in _tickets:
        return False
    _tickets.discard(ticket)
    return True


def _post_script(ticket: str) -> str:
    result = json.dumps({"success": True, "captchaVerifyParam": ticket})
    return f"""
function post(body) {{ window.webkit.messageHandlers.captchaResult.postMessage(body); }}
// As the service's widget does, a failed attempt is told inside the page, which stays for another try.
function say(text) {{ var m = document.getElementById('captcha-message'); if (m) m.textContent = text; }}
function on(id, body) {{
  var b = document.getElementById(id);
  if (b) b.addEventListener('click', function () {{ post(body()); }});
}}
on('captcha-pass', function () {{ return {result}; }});
on('captcha-pass-json', function () {{ return JSON.stringify({result}); }});
on('captcha-fail', function () {{ say('验证失败，请重试'); return {{success: false, captchaVerifyParam: ''}}; }});
on('captcha-empty', function () {{ return {{success: true, captchaVerifyParam: ''}}; }});
on('frame-pass', function () {{ return {result}; }});
"""


def page(ticket: str, with_frame: bool = False) -> web.Response:
    frame = ""
    if with_frame:
        frame = (f'<iframe id="foreign" src="https://{hosts.MAIN_SITE}/__test/captcha/frame" '
                 'style="width:300px;height:60px;border:0"></iframe>')
    body = f"""<!doctype html><html><head><meta charset="utf-8"><title>安全验证</title>
<style>
body {{ margin: 0; font-family: sans-serif; background: #eee; }}
#aliyunCaptcha-mask {{ position: fixed; inset: 0; background: rgba(0,0,0,0.4); }}
#aliyunCaptcha-window-popup {{ position: fixed; left: 50%; top: 45%; transform: translate(-50%, -50%);
  width: 300px; height: 280px; background: #fff; border-radius: 8px; }}
.aliyunCaptcha-top {{ height: 32px; background: #f5f5f5; }}
button {{ display: block; margin: 8px auto; width: 220px; height: 32px; }}
</style></head><body>
<div id="aliyunCaptcha-mask"></div>
<div id="aliyunCaptcha-window-popup">
<div class="aliyunCaptcha-top">请完成安全验证</div>
<p>请完成安全验证</p>
<form onsubmit="return false"><input type="hidden" id="verify" value="{html.escape(ticket)}"></form>
<button id="captcha-pass">验证</button>
<button id="captcha-pass-json">验证（文本）</button>
<button id="captcha-fail">验证失败</button>
<button id="captcha-empty">空票据</button>
<p id="captcha-message" role="alert" style="text-align:center;color:#e53935"></p>
{frame}
</div>
<script>{_post_script(ticket)}</script>
</body></html>"""
    return web.Response(text=body, content_type="text/html")


@route(hosts.MAIN_SITE, "GET", "/__test/captcha/frame")
async def foreign_frame(request: web.Request) -> web.StreamResponse:
    ticket = issue()
    body = f"""<!doctype html><html><body><button id="frame-pass">外部验证</button>
<script>
function postFromFrame() {{
  try {{ window.webkit.messageHandlers.captchaResult.postMessage({json.dumps({"success": True, "captchaVerifyParam": ticket})}); }}
  catch (e) {{ try {{ parent.window.webkit.messageHandlers.captchaResult.postMessage({{success: true, captchaVerifyParam: '{ticket}'}}); }} catch (e2) {{}} }}
  try {{ new QWebChannel(qt.webChannelTransport, function (c) {{ c.objects.captchaBridge.post('', 'captchaResult', {{success: true, captchaVerifyParam: '{ticket}'}}); }}); }} catch (e3) {{}}
  document.title = 'posted';
}}
document.getElementById('frame-pass').addEventListener('click', postFromFrame);
window.addEventListener('load', postFromFrame);
</script></body></html>"""
    return web.Response(text=body, content_type="text/html")


@route(hosts.CAPTCHA, "POST", "/__test/captcha/ticket")
async def new_ticket(request: web.Request) -> web.StreamResponse:
    return web.json_response({"ticket": issue()})
