"""The bytes of the drive's files, for the download calls: a file's content is derived from
its id alone, so every request for a range gives the same bytes, and the SHA-1 that the
download listing and the address call report is the SHA-1 of exactly those bytes.

Content of file F with size S: 64 KiB blocks, block N being the first 64 KiB of SHAKE-128 of
the text "F:N" (decimal), cut to S bytes. No two blocks are alike, so a block written at
another offset than its own changes the file's SHA-1. The SHA-1 of a file is computed on first
use and kept (a gigabyte takes a few seconds). A file seeded with a fixture (serve_fixture) has
that fixture's bytes instead.
"""
import functools
import hashlib
import os

EBOOK_FIXTURES = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "fixtures", "ebooks"))

# file id -> the bytes of a fixture the file stands for
_fixtures = {}


def serve_fixture(file_id: int, name: str) -> int:
    """Makes the file's content the named file of tests/fixtures/ebooks; answers its size."""
    path = os.path.normpath(os.path.join(EBOOK_FIXTURES, name))
    if not path.startswith(EBOOK_FIXTURES + os.sep):
        raise ValueError(f"fixture outside tests/fixtures/ebooks: {name}")
    with open(path, "rb") as fixture:
        _fixtures[file_id] = fixture.read()
    sha1.cache_clear()
    return len(_fixtures[file_id])


def serve_bytes(file_id: int, data: bytes) -> int:
    """Makes the file's content these bytes (until forget); answers their size."""
    _fixtures[file_id] = data
    sha1.cache_clear()
    return len(data)


def forget(file_id: int) -> None:
    _fixtures.pop(file_id, None)
    sha1.cache_clear()


BLOCK_SIZE = 65536


@functools.lru_cache(maxsize=256)
def block(file_id: int, number: int) -> bytes:
    """Block `number` (64 KiB from offset number * 64 KiB) of the file."""
    return hashlib.shake_128(f"{file_id}:{number}".encode()).digest(BLOCK_SIZE)


def content(file_id: int, start: int, end: int) -> bytes:
    """Bytes start..end (end exclusive) of the file."""
    if file_id in _fixtures:
        return _fixtures[file_id][start:end]
    pieces = []
    offset = start
    while offset < end:
        number, inner = divmod(offset, BLOCK_SIZE)
        take = min(BLOCK_SIZE - inner, end - offset)
        pieces.append(block(file_id, number)[inner:inner + take])
        offset += take
    return b"".join(pieces)


def chunks(file_id: int, start: int, end: int, chunk_size: int = 1 << 20):
    """The bytes start..end (end exclusive) in pieces of at most chunk_size bytes."""
    offset = start
    while offset < end:
        stop = min(end, offset + chunk_size)
        yield content(file_id, offset, stop)
        offset = stop


@functools.lru_cache(maxsize=4096)
def sha1(file_id: int, size: int) -> str:
    """Upper-case hexadecimal SHA-1 of the whole file."""
    if file_id in _fixtures:
        return hashlib.sha1(_fixtures[file_id][:size]).hexdigest().upper()
    digest = hashlib.sha1()
    whole, rest = divmod(size, BLOCK_SIZE)
    for number in range(whole):
        digest.update(hashlib.shake_128(f"{file_id}:{number}".encode()).digest(BLOCK_SIZE))
    if rest:
        digest.update(block(file_id, whole)[:rest])
    return digest.hexdigest().upper()
