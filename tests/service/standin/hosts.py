"""The service's host names, as the client's production table names them."""

SERVICE_DOMAIN = "zarn.example"
WEBAPI = "webapi.zarn.example"
PASSPORT = "passportapi.zarn.example"
MESSAGE = "msg.zarn.example"
LIFE = "life.zarn.example"
CAPTCHA = "captcha.zarn.example"
CLOUD_DOWNLOAD = "clouddownload.zarn.example"
AUXILIARY = "aps.zarn.example"
MAIN_SITE = "www.zarn.example"
QRCODE = "qrcodeapi.zarn.example"
# The push socket host that the message host hands out (not in the client's table).
PUSH = "push.zarn.example"
PRO_API = "proapi.zarn.example"
UPLOAD = "uplb.zarn.example"
# The object storage: buckets at <bucket>.<endpoint>, an endpoint being a region label (the
# client's fixed one, or another that credentials name) below the provider's domain.
STORAGE_DOMAIN = "objectstore.example"
STORAGE_REGION = "oss-cn-shenzhen"
STORAGE_ENDPOINTS = (f"{STORAGE_REGION}.{STORAGE_DOMAIN}", f"oss-accelerate.{STORAGE_DOMAIN}")
# The account-security site (password reset, help with signing in).
ACCOUNT_SECURITY = "safe.zarn.example"
# The shop, the payments and the account host (secret-token check, user profiles).
VIP = "vip.zarn.example"
PAY = "pay.zarn.example"
ACCOUNT = "my.zarn.example"
# Shared with the client's settings "cashKeyMarker" and "cashKeyIVHex" (ServiceHosts).
CASH_KEY_MARKER = "&qv8Zt3m"
CASH_KEY_IV_HEX = "3f9a1c7e52b04d86e17a2c5b90d4f638"
# The version host (version check and page); shared with the client's settings
# "versionTokenSalt" and "versionAboutType" (ServiceHosts).
VERSION = "version.zarn.example"
# The static resources of the service's web pages (the share agreement page).
STATIC = "static.zarn.example"
VERSION_TOKEN_SALT = "q7Rv2!mZ8x#Lp4Wc9sT"
VERSION_ABOUT_TYPE = "306"
