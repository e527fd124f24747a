#!/usr/bin/python3
"""Draws the membership-level badges (images/vip_*_small.png): a capsule in the level's colour with a
white "V" mark. Our own simple artwork; run it again after changing a colour."""
import os
import struct
import zlib

W, H, S = 60, 20, 4  # size and supersampling

LEVELS = {
    "vip_longterm_vip_small": (0x8A, 0x5C, 0xF6),
    "vip_annual_vip_super_small": (0xE0, 0x4F, 0x5F),
    "vip_super_vip_small": (0xF0, 0x7A, 0x2A),
    "vip_annual_vip_small": (0xE0, 0xA1, 0x00),
    "vip_monthly_vip_small": (0xF2, 0xB8, 0x2E),
    "vip_experience_vip_small": (0x3B, 0x82, 0xF6),
    "vip_trial_vip_small": (0x22, 0xA7, 0xA0),
    "vip_senior_vip_small": (0x4B, 0x55, 0x63),
    "vip_exclusive_vip_small": (0xC0, 0x5A, 0xB8),
    "vip_gemstone_member_small": (0x2F, 0xB3, 0x6E),
}


def inside_capsule(x, y):
    r = H / 2
    if r <= x <= W - r:
        return 0 <= y <= H
    cx = r if x < r else W - r
    return (x - cx) ** 2 + (y - r) ** 2 <= r * r


def on_mark(x, y):
    # A "V" of two strokes between (12,5)-(17,15) and (17,15)-(22,5), 2.2 wide.
    def seg(px, py, ax, ay, bx, by):
        dx, dy = bx - ax, by - ay
        t = max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
        qx, qy = ax + t * dx, ay + t * dy
        return (px - qx) ** 2 + (py - qy) ** 2 <= 1.1 ** 2
    if seg(x, y, 12, 5, 17, 15) or seg(x, y, 17, 15, 22, 5):
        return True
    # Three bars to the right, like a short label.
    return 27 <= x <= 50 and (6 <= y <= 8 or 11.5 <= y <= 13.5) and not (x > 42 and y > 11)


def png(path, colour):
    rows = bytearray()
    for j in range(H):
        rows.append(0)
        for i in range(W):
            cover = mark = 0
            for sj in range(S):
                for si in range(S):
                    x, y = i + (si + 0.5) / S, j + (sj + 0.5) / S
                    if inside_capsule(x, y):
                        cover += 1
                        mark += on_mark(x, y)
            n = S * S
            shade = 1.12 - 0.24 * j / H  # lighter at the top
            base = [min(255, int(c * shade)) for c in colour]
            m = mark / max(cover, 1)
            px = [int(b * (1 - m) + 255 * m) for b in base]
            rows += bytes(px + [int(255 * cover / n)])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(bytes(rows), 9)))
        out.write(chunk(b"IEND", b""))


for name, colour in LEVELS.items():
    png(os.path.join(os.path.dirname(os.path.abspath(__file__)), "images", name + ".png"), colour)
