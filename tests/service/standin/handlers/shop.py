"""The shop on the VIP, pay and account hosts and its passport calls. Nothing is charged.

VIP host (signed in unless said otherwise; a call without session answers errno 990009):
    POST /?ac=product_list&ct=product   form service_ids: the catalog {"state", "data": [{"key",
        "products": [...]}], "price_space2": {id: detail}} with every tab, a Korrin product and
        a second currency product, a joint package, an off-sale product with its status text,
        one sold on the web (act_info.buy_url), a co-branded one and promotion products.
    GET / ct=order ac=get_yun_card types=korrin_count   {"data": {"00_balance": "350"}}.
    GET / ct=order ac=get_prods_cash_discount cash_money money   the balance's part: pay_money,
        cash_money, cash_money_pzv (floats).
    GET / ct=order ac=get_act250715_vip_give_space c   give-space data for 25071101/25071102,
        no data for other products.
    GET /index.php ct=api ac=check_user_space_max_limit to_user   space_max_limit, space_used.
    POST /?ct=order&ac=payspace&dpm=1   the pre-order: {"data": {"param": {...}, "url"}}; without
        dpm=1 an HTML page. The parameters carry the balance proof and safepay fields given; the
        amount is the price times the count less the coupon "act_coupon_yhq_id" names (one the
        list holds that is neither expired nor locked and applies to the product and amount;
        any other is refused with code 70002).
    POST /?ac=renewal (renewal_type get_info), GET / ct=order ac=renewal (get_renewal_info,
        get_renewal_qrcode: a PNG), POST /?ct=alipay&ac=page_sign (a PNG data URL), GET /
        ct=alipay ac=sign_result: renewal information and signing.
    POST /forever/checkspw/   form spw: the MD5 hex of the user's security key.
    GET / ct=act_coupon ac=get_coupon_yhq_list   coupons: plain, locked, expired, restricted to a
        product, with a minimum.
    GET / ct=tpl ac=tpl tpl   the shop's page of a template (the cart), webpages.shop_page.
Pay host:
    GET / ct=balance ac=getBalance   the wallet {"can_withdraw": "12.50", "money": "30"}.
    POST /buy/submit/?dpm=1   form korrin (a multiple of 100), payment, bank[, to, upgrade]: a
        currency order, app id 9.
    POST /order/submit/?dpm=1   the cashier: "weixin_ntv" answers a QR address whose "data" is 32
        characters and the hex of a "weixin://wxpay/bizpayurl" text; a direct deduction
        ("zarncash", "zarnkorrin" or cut=1) decrypts user_cash_encrypt_str with `openssl enc`
        (key: MD5 hex of "<user id>&<user_cash_req_time><marker>", the shared IV), checks it
        against the security key ("-1" passes while no key is wanted) and the safepay password
        digest, and marks the order paid; the web channels (posted by the client's cashier window)
        answer the cashier page: the posted fields in a table (#fields, in the order posted), a
        "支付" button (#pay) and a pop-up link (#popup).
    POST /cashier/pay   form order_id: the JSON landing {"state": true, "data": {"url"}} of
        /cashier/result?order_id, which marks the order paid and answers {"state": true,
        "message": "支付成功"}. GET /cashier/popup: a small page titled "银行帮助".
Bank host (cashier.bankgate.example, outside the service's domains: the stand-in runs with
    --domain bankgate.example): any method on / answers the same cashier page.
    GET / ct=api ac=order_status app_id in_order_id   {"data": {"order_status"}} by the order's
        state (waiting → 0); an unknown order is refused with code 1002.
    GET / ct=safepay ac=setting   an HTML page whose script sets var safepay_setting = {...};
    GET / ct=korrin ac=account n   the account of a name, mobile number or id.
Account host:
    GET /proapi/3.0/index.php method=check_secret_token   {"state": true, "en": 0|1};
        method=user_info uid   the profile, or code 10002 for an unknown user.
Passport:
    GET user/security_key_status   {"is_set", "is_new"}; POST check/mobile_uid   form mobile,
        country: {"data": {"uid"}}, refused for an unknown number.

Test control (pay host, JSON):
    POST /__test/shop/order      {"order_id", "status": "waiting" | 1 | 2 | -1}
    POST /__test/shop/describe   any of "security_key" (text), "key_status" ({"is_set",
        "is_new"}), "secret_token" (en), "safepay" (the variable's object), "safepay_password",
        "renewal" (data of get_info), "renewal_status", "sign_result" (bool), "wallet"
        ({"can_withdraw", "money"}), "korrin_balance", "coupons" (the coupon list in place of the
        seeded one), "prices" ({product id: price_cny} in the catalog and its orders), "details"
        ({product id: {field: value}} merged into the product's detail record).
    GET  /__test/shop/orders     every order: {id: {"status", "payment", "form"}}.
    POST /__test/shop/scan       {"order_id"}: the push "dpm_qrcode_success" with the order's product.
    POST /__test/shop/pay        {"order_id"}: the order paid and the push "dpm_qrcode_pay_success".
Whichever way a membership product's order is paid, its buyer (or the account it is bought for)
becomes a member: the profile's "vip" names the level (MEMBERSHIP_NAMES).
"""
import base64
import hashlib
import html
import json
import struct
import subprocess
import time
import zlib

from aiohttp import web

from standin import accounts, hosts
from standin.handlers import passport, push, webpages
from standin.registry import on_reset, route

QR_PREFIX = "0123456789abcdef0123456789abcdef"
BANK = "cashier.bankgate.example"

_orders = {}
_next_order = [880001]
_settings = {}


def _defaults():
    return {
        "security_key": "135790",
        "key_status": {"is_set": 1, "is_new": True},
        "secret_token": 1,
        "safepay": {"state": True, "data": {"pay_id": "sp305419896", "is_safepassword": 1, "safepassword_amount": "200",
                                            "is_mobile": 1, "mobile_amount": "500"}},
        "safepay_password": "246810",
        "renewal": {"renewal_status": 0, "status": 0, "third_status": 0, "cur_sign_pay_status": 0, "product_id": "11",
                    "expire_desc": "2027-01-01 到期", "next_renewal_time_desc": "", "payment_type_desc": "微信"},
        "renewal_status": 0,
        "sign_result": False,
        "wallet": {"can_withdraw": "12.50", "money": "30"},
        "korrin_balance": "350",
        "coupons": None,
        "prices": {},
        "details": {},
    }


@on_reset
def _reset(settings) -> None:
    _orders.clear()
    _next_order[0] = 880001
    _settings.clear()
    _settings.update(_defaults())


def _detail(name, price, **extra):
    return {"name": name, "price_cny": price, "desc": f"<p>{name}</p>", **extra}


CATALOG = {
    "state": True,
    "data": [
        {"key": "default", "products": [
            {"product_id": "25010101", "product_name": "月卡", "product_type": "vip", "price_cny": "30"},
            {"product_id": "25010102", "product_name": "季卡", "product_type": "vip", "price_cny": "98"},
            {"product_id": "25010103", "product_name": "季卡(赠)", "product_type": "vip", "price_cny": "98",
             "gift_tags": ["赠 1 月"]},
            {"product_id": "11", "product_name": "连续包月", "product_type": "auto_renew", "price_cny": "25"},
            {"product_id": "25071101", "product_name": "会员转空间", "product_type": "space", "price_cny": "0"},
            {"product_id": "25071102", "product_name": "会员转空间(年)", "product_type": "space", "price_cny": "0"},
        ]},
        {"key": "space", "products": [
            {"product_id": 25091501, "product_name": "叠加空间", "product_type": "space", "price_cny": "10"},
            {"product_id": "25090101", "product_name": "限时空间", "product_type": "space", "price_cny": "99",
             "price_tip": "原价¥198"},
            {"product_id": "25090102", "product_name": "旧空间", "product_type": "space", "price_cny": "50"},
            {"product_id": "25090103", "product_name": "网页专享", "product_type": "space", "price_cny": "66"},
            {"product_id": "25090104", "product_name": "联名空间", "product_type": "space", "price_cny": "88"},
            {"product_id": "25090105", "product_name": "联合套餐", "product_type": "space", "price_cny": "128"},
        ]},
        {"key": "odq", "products": [{"product_id": "25100101", "product_name": "离线配额", "product_type": "odq", "price_cny": "5"}]},
        {"key": "nld", "products": [{"product_id": "25110101", "product_name": "下载加速", "product_type": "nld", "price_cny": "6"}]},
        {"key": "krcz", "products": [
            {"product_id": "30000001", "product_name": "Korrin", "product_type": "korrin", "price_cny": "1"},
            {"product_id": "30000002", "product_name": "Coin", "product_type": "coin", "price_cny": "1"},
        ]},
        {"key": "Space", "products": [{"product_id": "99999999", "product_name": "skipped"}]},
    ],
    "price_space2": {
        "25010101": _detail("VIP 月卡", "30", count=1, to=1, mark1=1, use_user_cash=1, tab_left="热卖",
                            bottom_guide="到期自动失效<br/>&nbsp;不续费<BR>可叠加"),
        "25010102": _detail("VIP 季卡", "98", price_cny_orig="120", count="1", mark1="1", use_user_cash="1"),
        "25010103": _detail("VIP 季卡(赠)", "98", mark1=1, limited_time_sale="default"),
        "11": _detail("连续包月", "25", type="auto_renew"),
        "25071101": _detail("会员转空间", "0", mark2=1),
        "25071102": _detail("会员转空间(年)", "0", mark2=1),
        "25091501": _detail("叠加空间", "10", count=True, mark2=1, use_user_cash=1, price_fb="1000"),
        "25090101": _detail("限时空间", "99", mark2=1, limited_time_sale=" space, ,vip"),
        "25090102": _detail("旧空间", "50", online_status=0, online_status_text="已下架"),
        "25090103": _detail("网页专享", "66", act_info={"buy_url": "https://www.zarn.example/buy/25090103"}),
        "25090104": _detail("联名空间", "88", co_branded="xiaomi", to=1),
        "25090105": _detail("联合套餐", "128", is_joint_package=1),
        "25100101": _detail("离线配额", "5", count=1),
        "25110101": _detail("下载加速", "6"),
        "30000001": _detail("Korrin", "0.01", price_fb="1", detail_icon=[{"icon": "https://img.zarnimg.example/k.png",
                                                                       "icon_msg": "充值即到账", "highlight": "1"}]),
        "30000002": _detail("Coin", "0.01"),
    },
}

COUPONS = [
    {"id": 501, "name": "五元券", "cash_money": "5", "max_money": "0", "valid_end": 1893456000, "is_expired": 0},
    {"id": "502", "name": "十元券", "cash_money": "10", "max_money": "100", "is_expired": "0",
     "description": "满 100 可用"},
    {"id": "503", "name": "占用券", "cash_money": "5", "lock_order_id": "12345"},
    {"id": "504", "name": "过期券", "cash_money": "50", "is_expired": 1},
    {"id": "505", "name": "季卡券", "cash_money": "8", "prop_data": {"coupon_allow_vip_prods": ["25010102"]}},
    {"id": "506", "name": "通用券", "cash_money": "3", "prop_data": {"coupon_allow_vip_prods": "all_vip"}},
]


def _md5(text: str) -> str:
    return hashlib.md5(text.encode()).hexdigest()


def _png() -> bytes:
    """A 2×2 black-and-white PNG, the stand-in of a signing QR image."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"\x00\x00\xff" + b"\x00\xff\x00"
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 2, 8, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def _refuse(code, message):
    return web.json_response({"state": False, "errno": code, "code": code, "error": message, "message": message})


def _envelope(data):
    return web.json_response({"state": True, "code": 0, "message": "", "data": data})


def _signed_in(handler):
    async def wrapped(request):
        user = accounts.current_user(request)
        if user is None:
            return accounts.not_logged_in()
        return await handler(request, user)
    wrapped.__name__ = handler.__name__
    return wrapped


def _catalog():
    """The catalog with the prices a test described."""
    catalog = json.loads(json.dumps(CATALOG))
    for product_id, price in _settings["prices"].items():
        for category in catalog["data"]:
            for item in category["products"]:
                if str(item.get("product_id")) == product_id:
                    item["price_cny"] = price
        if product_id in catalog["price_space2"]:
            catalog["price_space2"][product_id]["price_cny"] = price
    for product_id, fields in _settings["details"].items():
        catalog["price_space2"].setdefault(product_id, {}).update(fields)
    return catalog


def _product(product_id):
    for category in CATALOG["data"]:
        for item in category["products"]:
            if str(item.get("product_id")) == product_id and category["key"] != "Space":
                return item
    return None


def _decrypt(user_id: int, form) -> str:
    """The security key a balance proof carries, decrypted with the openssl tool; "" when it does not."""
    encrypted = form.get("user_cash_encrypt_str", "")
    if encrypted == "-1":
        return "-1"
    key = _md5(f"{user_id}&{form.get('user_cash_req_time', '')}{hosts.CASH_KEY_MARKER}").encode()
    try:
        cipher = base64.b64decode(encrypted, validate=True)
    except Exception:
        return ""
    done = subprocess.run(["openssl", "enc", "-d", "-aes-256-cbc", "-K", key.hex(), "-iv", hosts.CASH_KEY_IV_HEX],
                          input=cipher, capture_output=True)
    return done.stdout.decode("utf-8", "replace") if done.returncode == 0 else ""


# ---- VIP host ----

@route(hosts.VIP, "*", "/")
async def vip_entry(request):
    # The shop's pages greet a visitor signed in or not; its calls want a session.
    q = request.query
    if q.get("ct") == "tpl" and q.get("ac") == "tpl" and request.method == "GET":
        return webpages.shop_page(request)
    return await vip_root(request)


@_signed_in
async def vip_root(request, user):
    q = request.query
    form = {k: v for k, v in (await request.post()).items()} if request.method == "POST" else {}
    ct, ac = q.get("ct", ""), q.get("ac", "")
    if ac == "product_list" and ct == "product" and request.method == "POST":
        if not form.get("service_ids"):
            return _refuse(990001, "参数错误")
        return web.json_response(_catalog())
    if ct == "order" and ac == "get_yun_card":
        return _envelope({"00_balance": _settings["korrin_balance"]})
    if ct == "order" and ac == "get_prods_cash_discount":
        try:
            cash, money = float(q.get("cash_money", "0")), float(q.get("money", "0"))
        except ValueError:
            return _refuse(990001, "参数错误")
        used = min(cash, money)
        return _envelope({"pay_money": round(money - used, 2), "cash_money": used, "cash_money_pzv": used})
    if ct == "order" and ac == "get_act250715_vip_give_space":
        if q.get("c") not in ("25071101", "25071102"):
            return web.json_response({"state": True})
        return _envelope({"unused_time": 2592000, "unused_month_num": 1, "unused_time_text": "1个月",
                          "unused_give_space": 1536, "used_month_num": 3, "used_give_space": "1000"})
    if ct == "order" and ac == "payspace":
        if q.get("dpm") != "1":
            return web.Response(text="<html><head><title>收银台</title></head><body>请在网页完成支付</body></html>",
                                content_type="text/html")
        return _pre_order(user, form)
    if ac == "renewal" and form.get("renewal_type") == "get_info":
        return _envelope(_settings["renewal"])
    if ct == "order" and ac == "renewal":
        kind = q.get("renewal_type")
        if kind == "get_renewal_info":
            return _envelope({"renewal_status": str(_settings["renewal_status"])})
        if kind == "get_renewal_qrcode":
            if not q.get("product_id_zarn") or q.get("dpm") != "zarnweb" or not q.get("randstr", "").isdigit():
                return _refuse(990001, "参数错误")
            return web.Response(body=_png(), content_type="image/png")
    if ct == "alipay" and ac == "page_sign":
        if form.get("payment") != "alipay_auto":
            return _refuse(990001, "参数错误")
        return web.json_response({"state": True, "data": "data:image/png;base64," + base64.b64encode(_png()).decode()})
    if ct == "alipay" and ac == "sign_result":
        return web.json_response({"state": True, "code": 0 if _settings["sign_result"] else 1})
    if ct == "act_coupon" and ac == "get_coupon_yhq_list":
        coupons = COUPONS if _settings["coupons"] is None else _settings["coupons"]
        return web.json_response({"state": True, "code": 0, "message": "", "data": {"list": coupons}})
    return _refuse(990001, "未知接口")


def _money(value) -> float:
    try:
        return float(str(value).strip())
    except ValueError:
        return 0.0


def _coupon_refusal(coupon, product, amount: float):
    """Why the service would not take this coupon off an order of this product and amount."""
    if coupon is None:
        return "优惠券不存在"
    if str(coupon.get("is_expired", "0")) == "1":
        return "优惠券已过期"
    if str(coupon.get("lock_order_id", "") or "") not in ("", "0"):
        return "优惠券已被其他订单使用"
    product_id = str(product.get("product_id"))
    if product_id == "11" or product.get("product_type") in ("korrin", "coin", "auto_renew"):
        return "该商品不可使用优惠券"
    if 0 < amount < _money(coupon.get("max_money", "0")):
        return "订单金额未达到优惠券使用门槛"
    allowed = (coupon.get("prop_data") or {}).get("coupon_allow_vip_prods") or []
    if isinstance(allowed, str):
        allowed = [allowed]
    if allowed and not any(str(a).startswith("all") or str(a) == product_id for a in allowed):
        return "该商品不可使用优惠券"
    return None


def _pre_order(user, form):
    product = _product(form.get("c", ""))
    if product is None:
        return _refuse(70001, "商品不存在")
    try:
        count = int(form.get("count", "1"))
    except ValueError:
        return _refuse(990001, "参数错误")
    product_id = str(product.get("product_id"))
    amount = float(_settings["prices"].get(product_id, product["price_cny"])) * count
    # A coupon comes off the order's amount, as the service takes it: only one the user holds
    # and that applies to this product and amount.
    coupon_id = form.get("act_coupon_yhq_id", "")
    if coupon_id:
        coupons = COUPONS if _settings["coupons"] is None else _settings["coupons"]
        coupon = next((c for c in coupons if str(c.get("id")) == coupon_id), None)
        refusal = _coupon_refusal(coupon, product, amount)
        if refusal:
            return _refuse(70002, refusal)
        amount = max(0.0, amount - _money(coupon.get("cash_money", "0")))
    order_id = _next_order[0]
    _next_order[0] += 1
    payment = form.get("payment", "")
    param = {"order_id": order_id, "app_id": 1, "amount": f"{amount:.2f}", "subject": product["product_name"],
             "time_out": 1800, "payment": payment, "cut": 1 if payment in ("zarncash", "zarnkorrin") else 0}
    for key in ("user_cash_encrypt_str", "user_cash_req_time", "pay_user_cash_money", "bank",
                "safepay[pay_id]", "safepay[is_safepassword]", "safepay[safepassword]"):
        if key in form:
            param[key] = form[key]
    _orders[order_id] = {"status": "waiting", "payment": payment, "form": dict(form), "user": user.user_id,
                         "product": str(product.get("product_id"))}
    return web.json_response({"state": True, "data": {"param": param}})


@route(hosts.VIP, "POST", "/forever/checkspw/")
@_signed_in
async def check_key(request, user):
    form = await request.post()
    if form.get("spw") == _md5(_settings["security_key"]):
        return web.json_response({"state": True})
    return _refuse(40101050, "安全密钥错误")


@route(hosts.VIP, "GET", "/index.php")
@_signed_in
async def space_limit(request, user):
    if request.query.get("ac") != "check_user_space_max_limit":
        return _refuse(990001, "未知接口")
    return _envelope({"space_max_limit": 10240, "space_used": "512.5"})


# ---- pay host ----

@route(hosts.PAY, "GET", "/")
@_signed_in
async def pay_root(request, user):
    q = request.query
    ct, ac = q.get("ct", ""), q.get("ac", "")
    if ct == "balance" and ac == "getBalance":
        return _envelope(_settings["wallet"])
    if ct == "api" and ac == "order_status":
        try:
            order = _orders.get(int(q.get("in_order_id", "")))
        except ValueError:
            order = None
        if order is None:
            return web.json_response({"state": False, "code": 1002, "message": "订单不存在"})
        status = order["status"]
        return _envelope({"order_status": 0 if status == "waiting" else status})
    if ct == "safepay" and ac == "setting":
        variable = json.dumps(_settings["safepay"], ensure_ascii=False)
        return web.Response(text=f"<html><script>\nvar safepay_setting = {variable};\n</script></html>", content_type="text/html")
    if ct == "korrin" and ac == "account":
        found = accounts.find_account(q.get("n", ""))
        if found is None:
            return _refuse(10002, "老乡不存在")
        return _envelope({"user_id": str(found.user_id), "user_name": found.user_name,
                          "user_face": f"https://img.zarnimg.example/face/{found.user_id}.png"})
    return _refuse(990001, "未知接口")


@route(hosts.PAY, "POST", "/buy/submit/")
@_signed_in
async def buy_submit(request, user):
    form = await request.post()
    if request.query.get("dpm") != "1":
        return web.Response(text="<html><title>Korrin</title></html>", content_type="text/html")
    try:
        count = int(form.get("korrin", ""))
    except ValueError:
        return _refuse(990001, "参数错误")
    if count < 100 or count % 100 or count > 1_000_000:
        return _refuse(990001, "Korrin 数量错误")
    order_id = _next_order[0]
    _next_order[0] += 1
    payment = form.get("payment", "")
    _orders[order_id] = {"status": "waiting", "payment": payment, "form": dict(form), "user": user.user_id,
                         "product": "30000001"}
    return web.json_response({"state": True, "data": {"param": {"order_id": str(order_id), "app_id": "9",
                                                                  "amount": f"{count / 100:.2f}", "subject": "Korrin充值",
                                                                  "payment": payment}}})


@route(hosts.PAY, "POST", "/order/submit/")
@_signed_in
async def order_submit(request, user):
    form = {k: v for k, v in (await request.post()).items()}
    if request.query.get("dpm") != "1":
        return web.Response(text="<html><title>收银台</title></html>", content_type="text/html")
    try:
        order_id = int(form.get("order_id", ""))
    except ValueError:
        order_id = -1
    order = _orders.get(order_id)
    if order is None:
        return _refuse(1002, "订单不存在")
    payment = form.get("payment", "")
    if payment in ("zarncash", "zarnkorrin") or form.get("cut") == "1":
        return _direct_deduct(user, order, form)
    if payment == "weixin_ntv":
        text = f"weixin://wxpay/bizpayurl?pr=qv{order_id}"
        qr = f"https://{hosts.PAY}/qrcode?data={QR_PREFIX}{text.encode().hex()}"
        return web.json_response({"state": True, "data": {"qrcode_url": qr,
                                                          "status_url": f"https://{hosts.PAY}/status/{order_id}",
                                                          "order_info": {"order_id": order_id}}})
    return _cashier_page(form)


def _cashier_page(form):
    """The web cashier: what was posted, a button that pays and a link that opens a pop-up."""
    rows = "".join(f'<tr><td class="name">{html.escape(k)}</td><td class="value">{html.escape(v)}</td></tr>'
                   for k, v in form.items())
    order_id = html.escape(str(form.get("order_id", "")))
    page = (f'<html><head><meta charset="utf-8"><title>收银台</title></head><body><h1>收银台</h1>'
            f'<table id="fields">{rows}</table>'
            f'<form id="payform" method="post" action="https://{hosts.PAY}/cashier/pay">'
            f'<input type="hidden" name="order_id" value="{order_id}"><button id="pay" type="submit">支付</button></form>'
            f'<a id="popup" href="#" onclick="window.open(\'https://{hosts.PAY}/cashier/popup\', \'bank\', '
            f'\'width=300,height=200\'); return false;">银行帮助</a></body></html>')
    return web.Response(text=page, content_type="text/html")


@route(hosts.PAY, "POST", "/cashier/pay")
async def cashier_pay(request):
    form = await request.post()
    return web.json_response({"state": True, "data": {
        "url": f"https://{hosts.PAY}/cashier/result?order_id={form.get('order_id', '')}"}})


@route(hosts.PAY, "GET", "/cashier/result")
async def cashier_result(request):
    try:
        order = _orders.get(int(request.query.get("order_id", "")))
    except ValueError:
        order = None
    if order is None:
        return web.json_response({"state": False, "msg": "订单不存在"})
    _mark_paid(order)
    return web.json_response({"state": True, "message": "支付成功"})


@route(hosts.PAY, "GET", "/cashier/popup")
async def cashier_popup(request):
    return web.Response(text='<html><head><meta charset="utf-8"><title>银行帮助</title></head><body>帮助</body></html>',
                        content_type="text/html")


@route(BANK, "*", "/")
async def bank_cashier(request):
    form = {k: v for k, v in (await request.post()).items()} if request.method == "POST" else dict(request.query)
    return _cashier_page(form)


# The membership a paid VIP product gives its buyer, as the account's profile then tells it.
MEMBERSHIP_NAMES = {"25010101": "月费VIP", "25010102": "季费VIP", "25010103": "季费VIP", "26063001": "年费VIP"}


def _mark_paid(order):
    """The order paid; a membership product makes its buyer (or the account it was bought for)
    a member of that level for a year."""
    order["status"] = 1
    name = MEMBERSHIP_NAMES.get(order.get("product", ""))
    target = order.get("form", {}).get("to") or order.get("user")
    user = accounts.account(int(target)) if str(target).isdigit() else None
    if name is None or user is None:
        return
    profile = dict(user.extra.get("profile", {}))
    profile.update({"vip": name, "mark3": 1, "expire": int(time.time()) + 365 * 86400})
    user.extra["profile"] = profile


def _direct_deduct(user, order, form):
    key = _decrypt(user.user_id, form)
    wanted = bool(_settings["secret_token"])
    if (key == "-1" and wanted) or (key != "-1" and key != _settings["security_key"]):
        return _refuse(40101051, "余额支付校验失败")
    safepay = _settings["safepay"].get("data", {})
    amount = float(form.get("pay_user_cash_money", "0") or 0)
    if str(safepay.get("is_safepassword")) == "1" and amount > float(safepay.get("safepassword_amount") or 0):
        if form.get("safepay[safepassword]") != _md5(_settings["safepay_password"]):
            return _refuse(40101052, "安全支付密码错误")
    _mark_paid(order)
    return web.json_response({"state": True})


# ---- account host and passport ----

@route(hosts.ACCOUNT, "GET", "/proapi/3.0/index.php")
@_signed_in
async def account_api(request, user):
    q = request.query
    method = q.get("method")
    if method == "check_secret_token":
        return web.json_response({"state": True, "en": _settings["secret_token"]})
    if method == "user_info":
        found = accounts.find_account(q.get("uid", ""))
        if found is None or str(found.user_id) != q.get("uid"):
            return web.json_response({"state": False, "code": 10002, "message": "用户不存在"})
        return _envelope({"user_id": found.user_id, "user_name": found.user_name, "mark3": str(found.vip_level),
                          "face": {"face_m": None, "face_s": f"https://img.zarnimg.example/face/{found.user_id}_s.png",
                                   "face_l": f"https://img.zarnimg.example/face/{found.user_id}_l.png"}})
    return _refuse(990001, "未知接口")


@passport.passport_route("GET", "user/security_key_status")
async def security_key_status(request):
    if accounts.current_user(request) is None:
        return accounts.not_logged_in()
    return passport.ok(_settings["key_status"])


@passport.passport_route("POST", "check/mobile_uid")
async def mobile_uid(request):
    if accounts.current_user(request) is None:
        return accounts.not_logged_in()
    form = await request.post()
    found = accounts.find_account(form.get("mobile", ""))
    if found is None:
        return passport.fail(40101004, "手机号未注册")
    return passport.ok({"uid": found.user_id})


# ---- test control ----

@route(hosts.PAY, "POST", "/__test/shop/order")
async def control_order(request):
    body = await request.json()
    order = _orders.get(body.get("order_id"))
    status = body.get("status")
    if order is None or status not in ("waiting", 1, 2, -1):
        return web.json_response({"error": "a known order_id and a status waiting, 1, 2 or -1"}, status=400)
    if status == 1:
        _mark_paid(order)
    else:
        order["status"] = status
    return web.json_response({"ok": True})


@route(hosts.PAY, "POST", "/__test/shop/describe")
async def control_describe(request):
    body = await request.json()
    unknown = set(body) - set(_defaults())
    if unknown:
        return web.json_response({"error": f"unknown keys {sorted(unknown)}"}, status=400)
    _settings.update(body)
    return web.json_response({"ok": True})


@route(hosts.PAY, "GET", "/__test/shop/orders")
async def control_orders(request):
    return web.json_response({str(k): {"status": v["status"], "payment": v["payment"], "form": v["form"]}
                              for k, v in _orders.items()})


async def _push_order(order_id, data_type):
    order = _orders.get(order_id)
    if order is None:
        return None
    event = {"t": 138, "data": {"data_type": data_type, "c": order.get("product", "")}}
    return await push.deliver(order["user"], [event])


@route(hosts.PAY, "POST", "/__test/shop/scan")
async def control_scan(request):
    body = await request.json()
    sent = await _push_order(body.get("order_id"), "dpm_qrcode_success")
    if sent is None:
        return web.json_response({"error": "a known order_id"}, status=400)
    return web.json_response({"notified": sent})


@route(hosts.PAY, "POST", "/__test/shop/pay")
async def control_pay(request):
    body = await request.json()
    order = _orders.get(body.get("order_id"))
    if order is None:
        return web.json_response({"error": "a known order_id"}, status=400)
    _mark_paid(order)
    return web.json_response({"notified": await _push_order(body.get("order_id"), "dpm_qrcode_pay_success")})
