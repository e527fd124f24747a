"""Counts the pictures a player shows, the same way for every player: the benchmark's films carry a
flat box at the centre of each picture whose grey level steps on every frame (eight levels, so
that no run of fewer than eight dropped frames leaves it unchanged), and this process looks at a
few pixels in the middle of that box on the screen, 4 times a frame, and counts each change. A
picture drawn again unchanged is not counted; one dropped before it reached the screen is not
either.

    python3 picture_counter.py X Y [polls a second, default 120]

X, Y: the box's centre on the root window. Every line read on standard input is answered with the
count so far. Its requests cost the display server a little; the benchmark measures that alone.
"""
import ctypes
import select
import sys
import time

# Grey levels 28 apart in luma are 30 or more apart in each of R, G and B; the compression and the
# scaling move a flat box's middle by a few.
THRESHOLD = 12
SIDE = 4  # pixels a side of the looked-at square


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def main():
    x, y = int(sys.argv[1]) - SIDE // 2, int(sys.argv[2]) - SIDE // 2
    rate = float(sys.argv[3]) if len(sys.argv) > 3 else 120.0
    xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetImage.restype = ctypes.POINTER(XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                               ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("no display")
    root = xlib.XDefaultRootWindow(display)
    z_pixmap, all_planes = 2, 0xFFFFFFFF

    def sample():
        image = xlib.XGetImage(display, root, x, y, SIDE, SIDE, all_planes, z_pixmap)
        if not image:
            return None
        im = image.contents
        pixel_bytes = im.bits_per_pixel // 8
        rows = [bytes(im.data[r * im.bytes_per_line:r * im.bytes_per_line + SIDE * pixel_bytes]) for r in range(SIDE)]
        xlib.XDestroyImage(image)
        return b"".join(rows)

    count, last = 0, sample()
    period = 1.0 / rate
    due = time.monotonic()
    while True:
        due += period
        wait = due - time.monotonic()
        if wait < 0:
            due = time.monotonic()
            wait = 0
        ready, _, _ = select.select([sys.stdin], [], [], wait)
        if ready:
            if not sys.stdin.readline():
                return
            sys.stdout.write("%d\n" % count)
            sys.stdout.flush()
            continue
        now = sample()
        if now is not None and last is not None and max(abs(a - b) for a, b in zip(now, last)) > THRESHOLD:
            count += 1
        if now is not None:
            last = now


if __name__ == "__main__":
    main()
