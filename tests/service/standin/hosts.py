"""The service's host names, as the client's production table names them."""

SERVICE_DOMAIN = "zarn.example"
WEBAPI = "webapi.zarn.example"
PASSPORT = "passportapi.zarn.example"
MESSAGE = "msg.zarn.example"
LIFE = "life.zarn.example"
CAPTCHA = "captcha.zarn.example"
CLOUD_DOWNLOAD = "clouddownload.zarn.example"
