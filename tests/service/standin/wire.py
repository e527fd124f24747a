"""Connection-level behaviour: waiting while watching the client, hanging, dropping.

The aiohttp of Debian 12 (3.8) does not cancel a handler when its client disconnects, so
whatever waits (a delay, a stall) watches the connection itself and gives up by raising
ClientGone. aiohttp takes that as a premature disconnection and writes nothing more.
"""
import asyncio
import socket
import struct

from aiohttp import web

# How often a waiting answer looks whether its client is still there.
POLL_INTERVAL = 0.02


class ClientGone(asyncio.CancelledError):
    """The connection of the request is closed; nothing more can be answered."""


def client_gone(request: web.BaseRequest) -> bool:
    transport = request.transport
    return transport is None or transport.is_closing()


async def wait(request: web.BaseRequest, seconds: float) -> None:
    """Sleeps for `seconds`; raises ClientGone as soon as the client disconnects."""
    loop = asyncio.get_running_loop()
    deadline = loop.time() + max(0.0, seconds)
    while True:
        if client_gone(request):
            raise ClientGone()
        remaining = deadline - loop.time()
        if remaining <= 0:
            return
        await asyncio.sleep(min(POLL_INTERVAL, remaining))


async def hang(request: web.BaseRequest) -> None:
    """Keeps the connection open without sending anything until the client gives up."""
    while not client_gone(request):
        await asyncio.sleep(POLL_INTERVAL)
    raise ClientGone()


def reset(request: web.BaseRequest) -> None:
    """Resets the connection (RST, no HTTP answer); the caller goes on."""
    transport = request.transport
    if transport is None:
        return
    sock = transport.get_extra_info("socket")
    if sock is not None:
        try:
            sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        except OSError:
            pass
    transport.abort()


def drop(request: web.BaseRequest) -> None:
    """Resets the connection (RST, no HTTP answer) and ends the handler with ClientGone."""
    reset(request)
    raise ClientGone()
