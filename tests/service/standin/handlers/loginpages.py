"""The service's pages that the login screens show, and the variants of the providers'
authorisation page that the authorisation sheet is tested with.

- "GET /agreement.html" and "GET /privacy.html" on the main site: the user service agreement
  and the privacy policy; "GET /" on the account-security host: its home page.
- The providers' authorisation page (standin.handlers.thirdparty) answers by default with a
  redirect to the client's callback. The test control chooses how the next visits answer:
    POST /__test/thirdparty/page (passport host) {
      "mode": "redirect" | "script",   redirect (302), or a page whose script goes there
      "provider": P,                   the provider named in the callback (default: the one asked)
      "code": false,                   leave the code out of the callback
      "upper": true,                   scheme and host of the callback in upper case
      "cookie": true                   the page sets the cookie "tp_visit" on the service's domain
    }
  It stays until the next control or reset.
"""
import html
import json
from typing import Any, Dict

from aiohttp import web

from standin import hosts
from standin.registry import on_reset, route

_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><title>{title}</title>
<style>html, body {{ margin: 0; font-family: sans-serif; }} main {{ padding: 24px 48px; }}</style>
</head><body><main><h1>{title}</h1>{body}</main>{script}</body></html>"""

_variant: Dict[str, Any] = {}


@on_reset
def _reset(settings):
    _variant.clear()


def _page(title: str, body: str, script: str = "") -> web.Response:
    return web.Response(text=_PAGE.format(title=html.escape(title), body=body, script=script),
                        content_type="text/html", charset="utf-8")


@route(hosts.MAIN_SITE, "GET", "/agreement.html")
async def agreement(request: web.Request) -> web.Response:
    return _page("Quorvel用户服务协议", "<p>欢迎使用Quorvel。本协议是你与服务提供方之间关于使用Quorvel产品和服务的约定。</p>")


@route(hosts.MAIN_SITE, "GET", "/privacy.html")
async def privacy(request: web.Request) -> web.Response:
    return _page("Quorvel隐私政策", "<p>我们非常重视你的个人信息和隐私保护。</p>")


@route(hosts.ACCOUNT_SECURITY, "GET", "/")
async def account_security(request: web.Request) -> web.Response:
    return _page("账号安全中心", "<p>找回密码、修改绑定手机号。</p>")


@route(hosts.PASSPORT, "POST", "/__test/thirdparty/page")
async def choose_page(request: web.Request) -> web.Response:
    payload = await request.json()
    _variant.clear()
    _variant.update(payload)
    return web.json_response(_variant)


def callback_answer(provider: str, code_key: str, code: str) -> web.StreamResponse:
    """The authorisation page's answer for a visit whose one-time code is `code`."""
    named = _variant.get("provider", provider)
    target = f"quorvel://third-party-auth?provider={named}"
    if _variant.get("code", True):
        target += f"&{code_key}={code}"
    if _variant.get("upper"):
        target = "QUORVEL://THIRD-PARTY-AUTH" + target[len("quorvel://third-party-auth"):]
    headers = {}
    if _variant.get("cookie"):
        headers["Set-Cookie"] = f"tp_visit=1; Domain=.{hosts.SERVICE_DOMAIN}; Path=/"
    if _variant.get("mode") == "script":
        script = "<script>setTimeout(function () { location.href = %s; }, 50);</script>" % (
            json.dumps(target).replace("<", "\\u003c"))
        response = _page("授权登录", "<p>正在授权…</p>", script)
        response.headers.update(headers)
        return response
    headers["Location"] = target
    return web.Response(status=302, headers=headers)
