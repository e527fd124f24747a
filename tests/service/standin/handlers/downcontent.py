"""The bytes of the drive's files, for the download calls: a file's content is derived from
its id alone, so every request for a range gives the same bytes, and the SHA-1 that the
download listing and the address call report is the SHA-1 of exactly those bytes.

Content of file F with size S: the first 64 KiB of SHAKE-128 of the decimal text of F,
repeated and cut to S bytes. The SHA-1 of a file is computed on first use and kept (a
gigabyte takes about a second).
"""
import functools
import hashlib

BLOCK_SIZE = 65536


@functools.lru_cache(maxsize=64)
def block(file_id: int) -> bytes:
    return hashlib.shake_128(str(file_id).encode()).digest(BLOCK_SIZE)


def content(file_id: int, start: int, end: int) -> bytes:
    """Bytes start..end (end exclusive) of the file."""
    data = block(file_id)
    pieces = []
    offset = start
    while offset < end:
        inner = offset % BLOCK_SIZE
        take = min(BLOCK_SIZE - inner, end - offset)
        pieces.append(data[inner:inner + take])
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
    digest = hashlib.sha1()
    data = block(file_id)
    whole, rest = divmod(size, BLOCK_SIZE)
    for _ in range(whole):
        digest.update(data)
    digest.update(data[:rest])
    return digest.hexdigest().upper()
