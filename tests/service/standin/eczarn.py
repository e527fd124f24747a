"""The service's side of the client's cipher library (eczarn/eczarn.h describes the formats):
the reversible body encoding, the token of an encoding, the upload token and the request
signature of the library's second build."""
import struct
from typing import Optional, Tuple

MAGIC = b"EZ1"
HEADER_SIZE = 7
_MASK64 = (1 << 64) - 1
_MASK128 = (1 << 128) - 1
_FNV_OFFSET = 0x6C62272E07BB014262B821756295C58D
_FNV_PRIME = (1 << 88) | 0x13B


def fnv1a128_hex(data: bytes) -> str:
    h = _FNV_OFFSET
    for byte in data:
        h ^= byte
        h = (h * _FNV_PRIME) & _MASK128
    return f"{h:032x}"


def _keystream(key: int):
    state = ((key & 0xFFFFFFFF) * 0x9E3779B97F4A7C15 + 0x5A6E) & _MASK64
    if state == 0:
        state = 0x5A6E
    while True:
        state ^= state >> 12
        state ^= (state << 25) & _MASK64
        state ^= state >> 27
        yield ((state * 0x2545F4914F6CDD1D) & _MASK64) >> 56


def _xor(data: bytes, key: int) -> bytes:
    stream = _keystream(key)
    return bytes(b ^ next(stream) for b in data)


def encode(key: int, plain: bytes) -> Tuple[bytes, str]:
    """The encoding of the body under the 32-bit key and its token."""
    out = MAGIC + struct.pack("<I", key & 0xFFFFFFFF) + _xor(plain, key)
    return out, fnv1a128_hex(out)


def decode(data: bytes) -> Optional[Tuple[int, bytes]]:
    """(key, plain body) of an encoding, or None for input that is no encoding."""
    if len(data) < HEADER_SIZE or data[:3] != MAGIC:
        return None
    key = struct.unpack("<I", data[3:7])[0]
    return key, _xor(data[HEADER_SIZE:], key)


def upload_token(a: int, b: int, c: int, t1: str, t2: str, t3: str) -> str:
    blob = bytearray(b"EZT1")
    for n in (a, b, c):
        blob += struct.pack("<Q", n & _MASK64)
    for t in (t1, t2, t3):
        raw = t.encode("utf-8")
        blob += struct.pack("<I", len(raw)) + raw
    return fnv1a128_hex(bytes(blob))


def dca_sign(text: str) -> str:
    raw = text.encode("utf-8").split(b"\0", 1)[0]
    return "EZS1-" + fnv1a128_hex(b"EZS1" + raw)
