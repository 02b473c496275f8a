#!/usr/bin/env python3
"""Draws the tool's own icon (32 x 32, 32 bits, 4,286-byte .ico) and banner (439 x 151 JPEG).

Run once by hand; the outputs under resources/ are committed. The banner needs ImageMagick's convert.
"""
import math
import os
import struct
import subprocess
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
YELLOW, RED, BLUE = (255, 243, 49), (255, 48, 86), (52, 120, 255)


def card_colour(x, y, cx, cy, w, h, angle, colour):
    """Colour of a rounded card rotated by angle at (x, y), or None outside it."""
    c, s = math.cos(angle), math.sin(angle)
    dx, dy = x - cx, y - cy
    u, v = dx * c + dy * s, -dx * s + dy * c
    r = min(w, h) * 0.18
    qx, qy = abs(u) - (w / 2 - r), abs(v) - (h / 2 - r)
    outside = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    if outside > 0.5:
        return None
    edge = outside > -1.5 * (w / 16)
    shade = 0.55 if edge else 1.0 - 0.25 * (v / h + 0.5)
    return tuple(min(255, int(ch * shade)) for ch in colour)


def draw_cards(x, y, scale, cx, cy):
    pixel = None
    for angle, colour, offset in ((-0.45, BLUE, -0.55), (0.0, RED, 0.0), (0.45, YELLOW, 0.55)):
        p = card_colour(x, y, cx + offset * 9 * scale, cy + abs(offset) * 3 * scale, 12 * scale, 18 * scale, angle, colour)
        if p:
            pixel = p
    return pixel


def write_icon(path):
    size = 32
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up DIB
        row = b""
        for x in range(size):
            p = draw_cards(x + 0.5, y + 0.5, 1.55, 16, 15)
            row += bytes((p[2], p[1], p[0], 255)) if p else b"\0\0\0\0"
        rows.append(row)
    xor = b"".join(rows)
    mask = b"\0" * (4 * size)  # 1 bit a pixel, rows padded to 32 bits; alpha does the work
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    ico = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22) + image
    assert len(ico) == 4286, len(ico)
    with open(path, "wb") as f:
        f.write(ico)


def write_banner(path):
    width, height = 439, 151
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            t = x / width
            base = (int(18 + 30 * t), int(10 + 8 * t), int(48 + 50 * (1 - t)))
            glow = max(0.0, 1 - math.hypot(x - 330, y - 70) / 120)
            p = draw_cards(x, y, 5.0, 330, 62)
            if p is None:
                p = tuple(min(255, int(c + 90 * glow)) for c in base)
            pixels += bytes(p)
    with tempfile.TemporaryDirectory() as tmp:
        ppm = os.path.join(tmp, "banner.ppm")
        with open(ppm, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (width, height) + bytes(pixels))
        font = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
        subprocess.run(["convert", ppm, "-font", font, "-fill", "#FFE680", "-pointsize", "66",
                        "-annotate", "+22+98", "Quorvel", "-quality", "92",
                        "-sampling-factor", "2x2", "-strip", path], check=True)


if __name__ == "__main__":
    write_icon(os.path.join(ROOT, "resources", "quorvel.ico"))
    write_banner(os.path.join(ROOT, "resources", "banner.jpg"))
