"""The handler modules, imported at start-up in this order. Each registers its answers with
standin.registry.route; adding a module is one line here."""

MODULES = [
    "standin.accounts",
    "standin.handlers.testing",
    "standin.handlers.verification",
    "standin.handlers.files",
    "standin.handlers.folderfill",
    "standin.handlers.passport",
    "standin.handlers.captcha",
    "standin.handlers.thirdparty",
    "standin.handlers.qrcode",
    "standin.handlers.userinfo",
    "standin.handlers.sessioncheck",
    "standin.handlers.push",
    "standin.handlers.extract",
    "standin.handlers.downlisting",
    "standin.handlers.downloadurl",
    "standin.handlers.upload",
    "standin.handlers.objectstore",
    "standin.handlers.media",
    "standin.handlers.recyclebin",
    "standin.handlers.recentops",
    "standin.handlers.webpages",
    "standin.handlers.cdnfaults",
    "standin.handlers.pane",
    "standin.handlers.avatars",
]
