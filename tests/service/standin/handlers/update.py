"""The version host: the version check "/1/<platform>/<version>/api/getVer" (its token checked:
SHA-1 of app_os, the shared salt and the time), the version page "/1/<platform>/<version>/api/
getVersionAbout", and the update package it offers: a real Debian package of this program made
with dpkg-deb, served at "/__update/<name>" with its detached signature at "<name>.sig" (ECDSA
P-256 over SHA-256, as "openssl dgst -sha256 -sign" makes it, by a key made on first use).

By default the check finds the client current. Test control (version host, JSON):
  POST /__test/update/describe  any of "version_code", "version_url" (null: the package's address),
      "version_type", "version_desc", "app_os_min_version", "state", "err_code", "error", "raw" (an
      answer body sent as it is), "about" (the getVersionAbout answer as it is) and "package" (how
      the package is served: "ok", "nolength", "drop" (half the body, then the connection closes),
      "404", "badsig" (a signature of other bytes), "slow" (half the body, then ten seconds'
      pause before the rest) or "block" (exactly 65,536 bytes: the package's first ones)).
  GET  /__test/update/key        the public key, PEM.
"""
import asyncio
import hashlib
import os
import subprocess
import tempfile

from aiohttp import web

from standin import hosts
from standin.registry import on_reset, route

PACKAGE_NAME = "quorvel_99.0.0_amd64.deb"
_state = {}
_made = {}


@on_reset
def _reset(settings) -> None:
    _state.clear()
    _state.update({"answer": None, "about": None, "package": "ok"})


def _openssl(*args, data=None):
    result = subprocess.run(["openssl", *args], input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise RuntimeError("openssl failed: " + result.stderr.decode("utf-8", "replace"))
    return result.stdout


def _materials():
    """The key, the package and its signatures, made once per process."""
    if _made:
        return _made
    folder = tempfile.mkdtemp(prefix="standin-update-")
    key = os.path.join(folder, "update.key")
    _openssl("genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", key)
    public = _openssl("pkey", "-in", key, "-pubout")
    root = os.path.join(folder, "pkg")
    os.makedirs(os.path.join(root, "DEBIAN"))
    os.makedirs(os.path.join(root, "usr", "share", "doc", "quorvel"))
    with open(os.path.join(root, "DEBIAN", "control"), "w", encoding="ascii") as f:
        f.write("Package: quorvel\nVersion: 99.0.0\nArchitecture: amd64\nMaintainer: Quorvel <dev@quorvel.example>\n"
                "Description: Quorvel desktop client (stand-in update package)\n")
    with open(os.path.join(root, "usr", "share", "doc", "quorvel", "README"), "wb") as f:
        # Enough bytes for several 64 KiB blocks, not all alike.
        f.write(os.urandom(200_000))
    package = os.path.join(folder, PACKAGE_NAME)
    subprocess.run(["dpkg-deb", "--root-owner-group", "-Znone", "--build", root, package], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(package, "rb") as f:
        data = f.read()
    _made.update({
        "public": public,
        "package": data,
        "signature": _openssl("dgst", "-sha256", "-sign", key, data=data),
        "bad_signature": _openssl("dgst", "-sha256", "-sign", key, data=data + b"tampered"),
    })
    return _made


def _package_url(request) -> str:
    return f"https://{hosts.VERSION}/__update/{PACKAGE_NAME}"


@route(hosts.VERSION, "GET", "/1/{platform}/{version}/api/getVer")
async def get_ver(request: web.Request) -> web.StreamResponse:
    q = request.query
    answer = _state.get("answer") or {}
    if "raw" in answer:
        return web.Response(text=answer["raw"], content_type="application/json")
    expected = hashlib.sha1((q.get("app_os", "") + hosts.VERSION_TOKEN_SALT + q.get("time", "")).encode()).hexdigest()
    if q.get("ac") != "get" or q.get("token") != expected:
        return web.json_response({"state": False, "error": "token error", "err_code": 10001})
    body = {"state": answer.get("state", True)}
    for key in ("error", "err_code"):
        if key in answer:
            body[key] = answer[key]
    if body["state"] is True and "no_data" not in answer:
        data = {"version_code": answer.get("version_code", "0.1")}
        for key in ("version_type", "version_desc", "app_os_min_version", "version_size"):
            if key in answer:
                data[key] = answer[key]
        url = answer.get("version_url", None)
        data["version_url"] = _package_url(request) if url is None else url
        body["data"] = data
    return web.json_response(body)


@route(hosts.VERSION, "GET", "/1/{platform}/{version}/api/getVersionAbout")
async def get_version_about(request: web.Request) -> web.StreamResponse:
    about = _state.get("about")
    if about is not None:
        return web.json_response(about)
    version = request["params"]["version"]
    if request.query.get("type") != hosts.VERSION_ABOUT_TYPE:
        return web.json_response({"state": 0, "code": 10002})
    return web.json_response({"state": 1, "data": {"go_url": f"https://{hosts.MAIN_SITE}/version/{version}"}})


@route(hosts.VERSION, "GET", "/__update/{name}")
async def package(request: web.Request) -> web.StreamResponse:
    made = _materials()
    name = request["params"]["name"]
    mode = _state.get("package", "ok")
    if mode == "404" or name not in (PACKAGE_NAME, PACKAGE_NAME + ".sig"):
        return web.json_response({"error": "no such package"}, status=404)
    if name.endswith(".sig"):
        return web.Response(body=made["bad_signature" if mode == "badsig" else "signature"],
                            content_type="application/octet-stream")
    data = made["package"]
    if mode == "block":
        return web.Response(body=data[:65536], content_type="application/vnd.debian.binary-package")
    if mode == "ok" or mode == "badsig":
        return web.Response(body=data, content_type="application/vnd.debian.binary-package")
    response = web.StreamResponse(status=200, headers={"Content-Type": "application/vnd.debian.binary-package"})
    if mode in ("drop", "slow"):
        response.content_length = len(data)
    else:
        response.enable_chunked_encoding()
    await response.prepare(request)
    end = len(data) // 2 if mode == "drop" else len(data)
    if mode == "slow":
        await response.write(data[:end // 2])
        await asyncio.sleep(10)
        await response.write(data[end // 2:])
        await response.write_eof()
        return response
    for at in range(0, end, 16384):
        await response.write(data[at:min(at + 16384, end)])
    if mode == "drop":
        request.transport.close()
        return response
    await response.write_eof()
    return response


@route(hosts.VERSION, "POST", "/__test/update/describe")
async def describe(request: web.Request) -> web.StreamResponse:
    body = await request.json()
    if not isinstance(body, dict):
        return web.json_response({"error": "a JSON object"}, status=400)
    if "about" in body:
        _state["about"] = body.pop("about")
    if "package" in body:
        _state["package"] = str(body.pop("package"))
    if body:
        _state["answer"] = body
    return web.json_response({"ok": True})


@route(hosts.VERSION, "GET", "/__test/update/key")
async def key(request: web.Request) -> web.StreamResponse:
    return web.Response(body=_materials()["public"], content_type="application/x-pem-file")
