"""The service's own certificate authority and server certificate, made at each start with
the openssl command-line tool. EC P-256 keys keep this to a few tens of milliseconds."""
import os
import re
import secrets
import ssl
import subprocess
from dataclasses import dataclass
from typing import Iterable, List

# The service's domains: the server certificate covers each of them and its sub-domains.
# The object storage's endpoints are among them, so that "*.<endpoint>" covers its buckets.
DEFAULT_DOMAINS = (
    "zarn.example",
    "zarnapi.example",
    "zarncdn.example",
    "zarnimg.example",
    "zarn-intranet.example",
    "oss-cn-shenzhen.objectstore.example",
    "oss-accelerate.objectstore.example",
)

CA_DAYS = 3650
SERVER_DAYS = 825

_LABEL = r"[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?"
_DOMAIN = re.compile(rf"^{_LABEL}(?:\.{_LABEL})*$")


@dataclass(frozen=True)
class Certificates:
    ca_file: str
    cert_file: str
    key_file: str


def check_domain(domain: str) -> str:
    """The domain in lower case; raises ValueError for anything that is not a plain DNS name
    (it ends up in an openssl configuration file)."""
    d = domain.strip().lower()
    if len(d) > 253 or not _DOMAIN.match(d):
        raise ValueError(f"not a domain name: {domain!r}")
    return d


def _config(domains: Iterable[str]) -> str:
    alt: List[str] = ["DNS.1 = localhost", "IP.1 = 127.0.0.1"]
    n = 2
    for d in domains:
        alt.append(f"DNS.{n} = {d}")
        alt.append(f"DNS.{n + 1} = *.{d}")
        n += 2
    return "\n".join([
        "[req]",
        "distinguished_name = dn",
        "prompt = no",
        "[dn]",
        "CN = Quorvel stand-in service CA",
        "[ca_ext]",
        "basicConstraints = critical, CA:TRUE",
        "keyUsage = critical, keyCertSign, cRLSign",
        "subjectKeyIdentifier = hash",
        "[server_ext]",
        "basicConstraints = critical, CA:FALSE",
        "keyUsage = critical, digitalSignature",
        "extendedKeyUsage = serverAuth",
        "subjectKeyIdentifier = hash",
        "authorityKeyIdentifier = keyid",
        "subjectAltName = @alt",
        "[alt]",
        *alt,
        "",
    ])


def _openssl(*args: str) -> None:
    result = subprocess.run(["openssl", *args], stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if result.returncode != 0:
        raise RuntimeError("openssl " + args[0] + " failed: "
                           + result.stderr.decode("utf-8", "replace").strip())


def make_certificates(folder: str, domains: Iterable[str]) -> Certificates:
    names = [check_domain(d) for d in domains]
    p = lambda name: os.path.join(folder, name)  # noqa: E731
    with open(p("openssl.cnf"), "w", encoding="ascii") as f:
        f.write(_config(names))
    ec = ["-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"]
    _openssl("genpkey", *ec, "-out", p("ca.key"))
    _openssl("req", "-new", "-x509", "-config", p("openssl.cnf"), "-extensions", "ca_ext",
             "-key", p("ca.key"), "-sha256", "-days", str(CA_DAYS), "-out", p("ca.pem"))
    _openssl("genpkey", *ec, "-out", p("server.key"))
    _openssl("req", "-new", "-config", p("openssl.cnf"), "-key", p("server.key"),
             "-subj", "/CN=localhost", "-out", p("server.csr"))
    _openssl("x509", "-req", "-in", p("server.csr"), "-CA", p("ca.pem"), "-CAkey", p("ca.key"),
             "-set_serial", "0x" + secrets.token_hex(16), "-days", str(SERVER_DAYS),
             "-sha256", "-extfile", p("openssl.cnf"), "-extensions", "server_ext",
             "-out", p("server.pem"))
    return Certificates(ca_file=p("ca.pem"), cert_file=p("server.pem"), key_file=p("server.key"))


def server_context(certs: Certificates) -> ssl.SSLContext:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(certs.cert_file, certs.key_file)
    # HTTP/1.1 only: clients that offer h2 through ALPN fall back to it.
    context.set_alpn_protocols(["http/1.1"])
    return context
