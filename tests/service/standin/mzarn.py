"""The m-encoding of the request cipher library (eczarn/mzarn.h), mirrored: the download
address call's body and the payload of its answer travel in it.

For a key K (1 to 128 bytes), data D and a variant v (0 plain, 1 the "x" variants):
    header = b"M" | v | len(K) | K XOR 0x5A (byte by byte)
    body   = (FNV-1a 32 of K, little-endian | D) XOR keystream(K, v)
    text   = standard Base64 (padded) of header | body
keystream(K, v): splitmix64 seeded with FNV-1a 64 of K XOR v, 8 bytes per step, little-endian.
The text carries its key, so an answer can be encoded under the key of its request.
"""
import base64
import binascii
from typing import Optional, Tuple

MASK64 = (1 << 64) - 1
MAX_KEY = 128


class MzarnError(ValueError):
    """Text that is no m-encoding (of this variant, under this key)."""


def _fnv1a64(data: bytes) -> int:
    h = 0xCBF29CE484222325
    for b in data:
        h = ((h ^ b) * 0x100000001B3) & MASK64
    return h


def _fnv1a32(data: bytes) -> int:
    h = 0x811C9DC5
    for b in data:
        h = ((h ^ b) * 0x01000193) & 0xFFFFFFFF
    return h


def _keystream(key: bytes, variant: int, n: int) -> bytes:
    state = _fnv1a64(key) ^ variant
    out = bytearray()
    while len(out) < n:
        state = (state + 0x9E3779B97F4A7C15) & MASK64
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK64
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK64
        z ^= z >> 31
        out += z.to_bytes(8, "little")
    return bytes(out[:n])


def _xor(data: bytes, stream: bytes) -> bytes:
    return bytes(a ^ b for a, b in zip(data, stream))


def encode(data: bytes, key: bytes, variant: int = 1) -> str:
    if not 1 <= len(key) <= MAX_KEY:
        raise ValueError("key of 1 to 128 bytes")
    header = b"M" + bytes([variant, len(key)]) + bytes(b ^ 0x5A for b in key)
    plain = _fnv1a32(key).to_bytes(4, "little") + data
    return base64.b64encode(header + _xor(plain, _keystream(key, variant, len(plain)))).decode("ascii")


def read(text: str) -> Tuple[bytes, int, bytes]:
    """The key, variant and data of an m-encoded text, without knowing the key beforehand."""
    try:
        raw = base64.b64decode(text.encode("ascii"), validate=True)
    except (binascii.Error, UnicodeEncodeError) as error:
        raise MzarnError(str(error))
    if len(raw) < 3 or raw[0:1] != b"M" or raw[1] not in (0, 1):
        raise MzarnError("no m-encoding")
    variant, size = raw[1], raw[2]
    if size == 0 or len(raw) < 3 + size + 4:
        raise MzarnError("too short")
    key = bytes(b ^ 0x5A for b in raw[3:3 + size])
    plain = _xor(raw[3 + size:], _keystream(key, variant, len(raw) - 3 - size))
    if int.from_bytes(plain[:4], "little") != _fnv1a32(key):
        raise MzarnError("check word")
    return key, variant, plain[4:]


def decode(text: str, key: Optional[bytes] = None, variant: Optional[int] = None) -> bytes:
    found_key, found_variant, data = read(text)
    if (key is not None and found_key != key) or (variant is not None and found_variant != variant):
        raise MzarnError("another key or variant")
    return data
