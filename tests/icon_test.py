"""The icon maker's own PNG and ICO writing, read back byte by byte: the
transparent black, the palette at each bit depth, an RGB picture (the
lab's pictures are written so), each PNG filter read, the
icon's directory, its 256-pixel image as the picture's own bytes, and its
small bitmaps with their masks, shrunk without darkening the edges.

Usage: icon_test.py SOURCE-DIR [unittest options]
"""

import os
import struct
import sys
import unittest
import zlib

from case_runner import run_cases

RED, GREEN, BLACK = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 0, 255)
CLEAR = (0, 0, 0, 0)


def grey_png(rows, filters):
    """A greyscale PNG of rows of byte values, row n written with filter
    filters[n]: the encoder's side of PNG filtering, written apart from
    the reader it checks."""
    def paeth(a, b, c):
        p = a + b - c
        pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
        return a if pa <= pb and pa <= pc else b if pb <= pc else c

    data, previous = b"", [0] * len(rows[0])
    for row, kind in zip(rows, filters):
        encoded = []
        for x, value in enumerate(row):
            left = row[x - 1] if x else 0
            up_left = previous[x - 1] if x else 0
            predicted = [0, left, previous[x], (left + previous[x]) // 2, paeth(left, previous[x], up_left)][kind]
            encoded.append((value - predicted) & 0xFF)
        data += bytes([kind] + encoded)
        previous = row
    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 0, 0, 0, 0)
    return (icon.PNG_SIGNATURE + icon.chunk(b"IHDR", header) + icon.chunk(b"IDAT", zlib.compress(data)) +
            icon.chunk(b"IEND", b""))


def square(side, colour_at):
    return [[colour_at(x, y) for x in range(side)] for y in range(side)]


def directory(ico):
    _, kind, count = struct.unpack_from("<HHH", ico)
    entries = [struct.unpack_from("<BBBBHHII", ico, 6 + 16 * n) for n in range(count)]
    return kind, [(width or 256, ico[offset:offset + size]) for width, _, _, _, _, _, size, offset in entries]


def bitmap_pixels(body, side):
    """The RGBA rows, top first, and the mask's bits of an icon's bitmap."""
    header = struct.unpack_from("<IiiHHI", body)
    assert header == (40, side, 2 * side, 1, 32, 0), header
    colours = body[40:40 + 4 * side * side]
    rows = [[(colours[i + 2], colours[i + 1], colours[i], colours[i + 3])
             for i in range(4 * side * y, 4 * side * (y + 1), 4)] for y in range(side)][::-1]
    stride = (side + 31) // 32 * 4
    mask = body[40 + 4 * side * side:]
    assert len(mask) == stride * side
    bits = [[bool(mask[stride * y + x // 8] & 0x80 >> (x % 8)) for x in range(side)] for y in range(side)][::-1]
    return rows, bits


class Png(unittest.TestCase):
    def test_each_filter_is_undone(self):
        # Paeth's predictor meets a tie of up and up-left at (1, 1), of left
        # and up-left at (4, 3), and sums pass 255.
        rows = [[10, 30, 250, 10, 200], [0, 77, 255, 30, 1], [9, 0, 0, 10, 0], [255, 254, 3, 30, 90]]
        for kind in range(5):
            with self.subTest(filter=kind):
                _, _, pixels = icon.read_png(grey_png(rows, [kind] * len(rows)))
                self.assertEqual([[p[0] for p in row] for row in pixels], rows)
        _, _, pixels = icon.read_png(grey_png(rows, [4, 3, 1, 2]))
        self.assertEqual([[p[0] for p in row] for row in pixels], rows, "filters mixed row by row")

    def test_palette_round_trip_at_each_depth(self):
        # Odd widths leave a row's last byte part-filled at 1, 2 and 4 bits.
        for colours, depth in ((2, 1), (3, 2), (4, 2), (5, 4), (16, 4), (17, 8), (256, 8)):
            with self.subTest(colours=colours):
                palette = [(n, 255 - n, n // 2, 255 if n % 3 else 128) for n in range(colours)]
                pixels = square(7 if colours < 49 else 17, lambda x, y, p=palette: p[(x * 5 + y * 3) % len(p)])
                written = icon.indexed_png(len(pixels), len(pixels), pixels)
                self.assertEqual(written[24], depth)
                self.assertEqual(icon.read_png(written)[2], pixels)
        with self.assertRaisesRegex(ValueError, "257 colours"):
            icon.indexed_png(257, 1, [[(n % 256, n // 256, 0, 255) for n in range(257)]])

    def test_an_rgb_picture_round_trips_without_its_alpha(self):
        # More colours than a palette holds, and bytes that wrap below zero
        # when the left pixel is taken off.
        pixels = [[(x % 256, 255 - x % 256, (x * 7 + y) % 256, 255 if x % 2 else 0) for x in range(300)] for y in range(3)]
        written = icon.rgb_png(300, 3, pixels)
        self.assertEqual([kind for kind, _ in icon.chunks(written)], [b"IHDR", b"IDAT", b"IEND"])
        self.assertEqual(icon.read_png(written)[2], [[pixel[:3] + (255,) for pixel in row] for row in pixels])

    def test_black_becomes_transparent_and_nothing_else_changes(self):
        pixels = square(5, lambda x, y: [BLACK, RED, (1, 0, 0, 255), GREEN][(x + y) % 4])
        made = icon.transparent_black(icon.indexed_png(5, 5, pixels))
        kept = [[CLEAR if p == BLACK else p for p in row] for row in pixels]
        self.assertEqual(icon.read_png(made)[2], kept)
        kinds = [kind for kind, _ in icon.chunks(made)]
        self.assertEqual(kinds, [b"IHDR", b"PLTE", b"tRNS", b"IDAT", b"IEND"])


class Ico(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Red on the left, transparent from a column that falls inside a
        # small image's pixel, and a green square at the top left.
        cls.pixels = square(256, lambda x, y: GREEN if x < 64 and y < 64 else RED if x < 100 else CLEAR)
        cls.png = icon.indexed_png(256, 256, cls.pixels)
        cls.ico = icon.icon(cls.png)

    def test_directory_holds_the_picture_and_three_bitmaps(self):
        kind, images = directory(self.ico)
        self.assertEqual(kind, 1)
        self.assertEqual([side for side, _ in images], [256, 48, 32, 16])
        self.assertEqual(images[0][1], self.png, "256 px is the picture's own PNG")
        self.assertEqual(icon.icon(self.png), self.ico, "the same picture, the same bytes")

    def test_small_images_are_shrunk_without_dark_edges_and_masked(self):
        for side, body in directory(self.ico)[1][1:]:
            with self.subTest(side=side):
                rows, mask = bitmap_pixels(body, side)
                for y, row in enumerate(rows):
                    for x, (red, green, blue, alpha) in enumerate(row):
                        self.assertEqual(mask[y][x], alpha == 0, (x, y))
                        if alpha:
                            # Transparent black averaged in would darken these.
                            self.assertIn((red, green, blue), (RED[:3], GREEN[:3]), (x, y))
                self.assertEqual(rows[side - 1][0], RED)
                self.assertEqual(rows[0][0], GREEN)
                self.assertEqual(rows[0][side - 1], CLEAR)
        rows, _ = bitmap_pixels(directory(self.ico)[1][1][1], 48)
        # At 48 px, column 18 covers source columns 96 to 101 1/3, three
        # quarters of it red.
        self.assertEqual(rows[40][18], (255, 0, 0, 191))

    def test_the_programs_icon_is_made_from_its_picture(self):
        with open(os.path.join(SOURCE, "packaging", "scene-viewer.png"), "rb") as picture:
            png = picture.read()
        self.assertEqual(directory(icon.icon(png))[1][0][1], png)
        with self.assertRaisesRegex(ValueError, "48 x 48, not 256 x 256"):
            icon.icon(icon.indexed_png(48, 48, square(48, lambda x, y: RED)))


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        sys.exit(0 if len(sys.argv) >= 2 else 2)
    SOURCE = os.path.abspath(sys.argv.pop(1))
    sys.path.insert(0, os.path.join(SOURCE, "scripts"))
    import icon  # noqa: E402
    sys.exit(run_cases("icon"))
