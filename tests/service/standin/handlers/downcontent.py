"""The bytes of the drive's files, for the download calls: a file's content is derived from
its id alone, so every request for a range gives the same bytes, and the SHA-1 that the
download listing and the address call report is the SHA-1 of exactly those bytes.

Content of file F with size S: 64 KiB blocks cut to S bytes, block N being the first 64 KiB of
SHAKE-128 of the decimal text of F with its first 32 bytes replaced by the SHA-256 of the text
"F:N". No two blocks are alike, so a block written at another offset than its own changes the
file's SHA-1, and a block costs a short hash rather than 64 KiB of SHAKE output: the SHA-1 of a
file, computed on first use and kept, takes about a second a gigabyte (several on a loaded
machine). Handlers have it computed on a worker thread first (sha1_ready), so that the service's
one event loop goes on answering meanwhile, the tests' control calls above all. A file seeded
with a fixture (serve_fixture) has that fixture's bytes instead, and an uploaded file
(serve_upload) the bytes that were uploaded, read from the service's storage folder on disk as
each range is asked.

A file past MAX_HASHED bytes (larger than any disk the tests run on: it stands for a download the
disk cannot take, and no test fetches it) is never hashed, which would take days: its SHA-1 is
that of the text "F:S".
"""
import asyncio
import functools
import hashlib
import os

EBOOK_FIXTURES = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "..", "fixtures", "ebooks"))

MAX_HASHED = 1 << 40

# file id -> the bytes of a fixture the file stands for
_fixtures = {}


def serve_fixture(file_id: int, name: str) -> int:
    """Makes the file's content the named file of tests/fixtures/ebooks; answers its size."""
    path = os.path.normpath(os.path.join(EBOOK_FIXTURES, name))
    if not path.startswith(EBOOK_FIXTURES + os.sep):
        raise ValueError(f"fixture outside tests/fixtures/ebooks: {name}")
    with open(path, "rb") as fixture:
        _fixtures[file_id] = fixture.read()
    _forget_sha1(file_id)
    return len(_fixtures[file_id])


def serve_bytes(file_id: int, data: bytes) -> int:
    """Makes the file's content these bytes (until forget); answers their size."""
    _fixtures[file_id] = data
    _forget_sha1(file_id)
    return len(data)


def forget(file_id: int) -> None:
    _fixtures.pop(file_id, None)
    _uploads.pop(file_id, None)
    _forget_sha1(file_id)


# file id -> (path of the uploaded content on disk, its size, its SHA-1)
_uploads = {}


def serve_upload(file_id: int, path: str, sha1_hex: str) -> None:
    """Makes the file's content the uploaded bytes stored at `path` (kept on disk, never read
    whole)."""
    _fixtures.pop(file_id, None)
    _forget_sha1(file_id)
    _uploads[file_id] = (path, os.path.getsize(path), sha1_hex.upper())


def uploaded_path(file_id: int):
    """The path of the file's uploaded content, None for a file that was not uploaded."""
    entry = _uploads.get(file_id)
    return entry[0] if entry and os.path.isfile(entry[0]) else None


def forget_uploads() -> None:
    """The storage folder is emptied (a reset): uploaded files serve derived bytes again."""
    for file_id in list(_uploads):
        forget(file_id)


BLOCK_SIZE = 65536


_BLOCK_KEY_SIZE = 32


@functools.lru_cache(maxsize=64)
def _base(file_id: int) -> bytes:
    return hashlib.shake_128(str(file_id).encode()).digest(BLOCK_SIZE)


@functools.lru_cache(maxsize=256)
def block(file_id: int, number: int) -> bytes:
    """Block `number` (64 KiB from offset number * 64 KiB) of the file."""
    return hashlib.sha256(f"{file_id}:{number}".encode()).digest() + _base(file_id)[_BLOCK_KEY_SIZE:]


def content(file_id: int, start: int, end: int) -> bytes:
    """Bytes start..end (end exclusive) of the file."""
    if file_id in _fixtures:
        return _fixtures[file_id][start:end]
    path = uploaded_path(file_id)
    if path is not None:
        with open(path, "rb") as stored:
            stored.seek(start)
            return stored.read(max(end - start, 0))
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


# (file id, size) -> SHA-1; a file's entries go when its content is set or forgotten.
_sha1s = {}


def _forget_sha1(file_id: int) -> None:
    for key in [key for key in _sha1s if key[0] == file_id]:
        del _sha1s[key]


def sha1(file_id: int, size: int) -> str:
    """Upper-case hexadecimal SHA-1 of the whole file."""
    known = _sha1s.get((file_id, size))
    if known is not None:
        return known
    if file_id in _uploads and _uploads[file_id][1] == size:
        return _uploads[file_id][2]
    if file_id in _fixtures:
        value = hashlib.sha1(_fixtures[file_id][:size]).hexdigest().upper()
    elif size > MAX_HASHED:
        value = hashlib.sha1(f"{file_id}:{size}".encode()).hexdigest().upper()
    else:
        digest = hashlib.sha1()
        base = _base(file_id)[_BLOCK_KEY_SIZE:]
        whole, rest = divmod(size, BLOCK_SIZE)
        for number in range(whole):
            digest.update(hashlib.sha256(f"{file_id}:{number}".encode()).digest())
            digest.update(base)
        if rest:
            digest.update(block(file_id, whole)[:rest])
        value = digest.hexdigest().upper()
    _sha1s[(file_id, size)] = value
    return value


async def sha1_ready(files) -> None:
    """Computes the SHA-1s not yet known of these (file id, size) pairs on a worker thread, so
    that sha1() then answers at once. Hashing releases the interpreter's lock, and the event
    loop turns while it runs."""
    missing = [(file_id, size) for file_id, size in files if (file_id, size) not in _sha1s]
    if missing:
        await asyncio.to_thread(lambda: [sha1(file_id, size) for file_id, size in missing])
