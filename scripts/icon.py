#!/usr/bin/env python3
"""Makes the program's icons, every byte of them by this file's own rules,
so that the same picture gives the same files whatever image tools the
machine has.

Usage: icon.py png OPAQUE.png ICON.png
       icon.py ico ICON.png ICON.ico

png: the frame renderer's picture with its black made transparent, written
     as an indexed PNG: the palette in the order the colours first appear,
     left to right and top to bottom, at the fewest bits a pixel that holds
     it; no filter, and zlib's deflate at level 9; no chunk but IHDR, PLTE,
     tRNS, IDAT and IEND.
ico: the Windows icon of that picture: the 256-pixel image is ICON.png's
     own bytes; the 48, 32 and 16-pixel ones are it shrunk by averaging
     over the area each new pixel covers (colours weighted by their
     opacity, so that transparent black darkens no edge), each stored as a
     32-bit bitmap with its transparency mask.
"""

import struct
import sys
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
LARGE_SIDE = 256  # pixels: the picture itself
SMALL_SIDES = (48, 32, 16)  # pixels
ZLIB_LEVEL = 9
TRANSPARENT = (0, 0, 0, 0)


def chunks(data):
    """(type, body) of each chunk of a PNG file's bytes."""
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError("not a PNG file")
    offset = len(PNG_SIGNATURE)
    while offset < len(data):
        length, kind = struct.unpack_from(">I4s", data, offset)
        yield kind, data[offset + 8:offset + 8 + length]
        offset += 12 + length


def unfilter(rows_data, height, stride, pixel_bytes):
    """The rows of a PNG's image data with each row's filter undone."""
    rows, previous, offset = [], bytearray(stride), 0
    for _ in range(height):
        kind, row = rows_data[offset], bytearray(rows_data[offset + 1:offset + 1 + stride])
        offset += 1 + stride
        for index in range(stride):
            left = row[index - pixel_bytes] if index >= pixel_bytes else 0
            up = previous[index]
            up_left = previous[index - pixel_bytes] if index >= pixel_bytes else 0
            if kind == 1:
                predicted = left
            elif kind == 2:
                predicted = up
            elif kind == 3:
                predicted = (left + up) // 2
            elif kind == 4:
                estimate = left + up - up_left
                predicted = min((abs(estimate - left), 0, left), (abs(estimate - up), 1, up),
                                (abs(estimate - up_left), 2, up_left))[2]
            elif kind == 0:
                predicted = 0
            else:
                raise ValueError("unknown PNG filter %d" % kind)
            row[index] = (row[index] + predicted) & 0xFF
        rows.append(row)
        previous = row
    return rows


def read_png(data):
    """(width, height, rows of RGBA tuples) of a PNG of 8-bit channels or of
    a palette, without interlacing."""
    header = palette = None
    alphas, image = b"", b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            alphas = body
        elif kind == b"IDAT":
            image += body
    width, height, depth, colour_type, _, _, interlace = header
    if interlace:
        raise ValueError("interlaced PNGs are not read")
    if colour_type == 3:
        channels = 1
    elif depth == 8 and colour_type in (0, 2, 4, 6):
        channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour_type]
    else:
        raise ValueError("PNG colour type %d at %d bits is not read" % (colour_type, depth))
    stride = (width * channels * depth + 7) // 8
    rows = unfilter(zlib.decompress(image), height, stride, max(1, channels * depth // 8))
    if colour_type == 3:
        per_byte, mask = 8 // depth, (1 << depth) - 1
        colours = [colour + (alphas[i] if i < len(alphas) else 255,) for i, colour in enumerate(palette)]
        return width, height, [[colours[row[x // per_byte] >> (8 - depth * (x % per_byte + 1)) & mask]
                                for x in range(width)] for row in rows]
    expand = {0: lambda v: v * 3 + (255,), 2: lambda v: v + (255,), 4: lambda v: v[:1] * 3 + v[1:],
              6: lambda v: v}[colour_type]
    return width, height, [[expand(tuple(row[x * channels:(x + 1) * channels])) for x in range(width)]
                           for row in rows]


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(width, height, depth, colour_type, data, ancillary=b""):
    """A PNG's bytes: its header, the ANCILLARY chunks given, its filtered
    rows DATA deflated at level 9, and its end."""
    return (PNG_SIGNATURE + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)) +
            ancillary + chunk(b"IDAT", zlib.compress(bytes(data), ZLIB_LEVEL)) + chunk(b"IEND", b""))


def indexed_png(width, height, pixels):
    """An indexed PNG's bytes of rows of RGBA tuples."""
    palette = list(dict.fromkeys(pixel for row in pixels for pixel in row))
    if len(palette) > 256:
        raise ValueError("%d colours do not fit a palette" % len(palette))
    depth = next(bits for bits in (1, 2, 4, 8) if len(palette) <= 1 << bits)
    index = {colour: number for number, colour in enumerate(palette)}
    per_byte = 8 // depth
    data = bytearray()
    for row in pixels:
        packed = bytearray((width + per_byte - 1) // per_byte)
        for x, pixel in enumerate(row):
            packed[x // per_byte] |= index[pixel] << (8 - depth * (x % per_byte + 1))
        data += b"\0" + packed
    alphas = bytes(colour[3] for colour in palette).rstrip(b"\xff")
    return png(width, height, depth, 3, data, chunk(b"PLTE", b"".join(bytes(colour[:3]) for colour in palette)) +
               (chunk(b"tRNS", alphas) if alphas else b""))


def rgb_png(width, height, pixels):
    """An 8-bit RGB PNG's bytes of rows of RGBA tuples, their alpha left
    out: each row filtered by the pixel on its left (PNG's Sub), then zlib's
    deflate at level 9; no chunk but IHDR, IDAT and IEND."""
    data = bytearray()
    for row in pixels:
        channels = bytes(value for pixel in row for value in pixel[:3])
        data += b"\1" + bytes((value - (channels[index - 3] if index >= 3 else 0)) & 0xFF
                               for index, value in enumerate(channels))
    return png(width, height, 8, 2, data)


def overlaps(source, target):
    """For each target pixel along one side, [(source pixel, length)] of the
    source pixels it covers, in units of 1/(source*target) of the side: each
    target pixel's lengths add up to source."""
    spans = []
    for t in range(target):
        start, end = t * source, (t + 1) * source
        spans.append([(s, min(end, (s + 1) * target) - max(start, s * target))
                      for s in range(start // target, (end - 1) // target + 1)])
    return spans


def shrink(side, pixels, target):
    """The square picture of side pixels averaged down to target pixels a
    side, in whole numbers, colours weighted by their opacity."""
    spans = overlaps(side, target)
    area = side * side
    shrunk = []
    for row_span in spans:
        row = []
        for column_span in spans:
            alpha, colour = 0, [0, 0, 0]
            for y, height in row_span:
                for x, width in column_span:
                    red, green, blue, opacity = pixels[y][x]
                    weight = height * width * opacity
                    alpha += weight
                    colour = [colour[0] + weight * red, colour[1] + weight * green, colour[2] + weight * blue]
            if alpha == 0:
                row.append(TRANSPARENT)
            else:
                row.append(tuple((c + alpha // 2) // alpha for c in colour) + ((alpha + area // 2) // area,))
        shrunk.append(row)
    return shrunk


def bitmap(pixels):
    """An icon's 32-bit bitmap of rows of RGBA tuples: its header, the
    colours bottom row first, and the mask that marks the transparent
    pixels for the Windows versions that read no alpha."""
    side = len(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, side, 2 * side, 1, 32, 0, 0, 0, 0, 0, 0)
    colours = b"".join(bytes((b, g, r, a)) for row in reversed(pixels) for r, g, b, a in row)
    mask_stride = (side + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(pixels):
        line = bytearray(mask_stride)
        for x, pixel in enumerate(row):
            if pixel[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        mask += line
    return header + colours + bytes(mask)


def icon(png):
    """The bytes of a Windows icon of a square PNG of LARGE_SIDE pixels a side."""
    side, height, pixels = read_png(png)
    if (side, height) != (LARGE_SIDE, LARGE_SIDE):
        raise ValueError("the icon's picture is %d x %d, not %d x %d" % (side, height, LARGE_SIDE, LARGE_SIDE))
    images = [(side, png)] + [(target, bitmap(shrink(side, pixels, target))) for target in SMALL_SIDES]
    offset = 6 + 16 * len(images)
    directory, bodies = b"", b""
    for target, body in images:
        # A side of 256 is written 0.
        directory += struct.pack("<BBBBHHII", target % 256, target % 256, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
        bodies += body
    return struct.pack("<HHH", 0, 1, len(images)) + directory + bodies


def transparent_black(png):
    """The bytes of an indexed PNG of a picture with its black transparent."""
    width, height, pixels = read_png(png)
    return indexed_png(width, height, [[TRANSPARENT if pixel[:3] == (0, 0, 0) else pixel for pixel in row]
                                       for row in pixels])


def main(arguments):
    if arguments[:1] in (["-h"], ["--help"]):
        print(__doc__.strip())
        return 0
    makers = {"png": transparent_black, "ico": icon}
    if len(arguments) != 3 or arguments[0] not in makers:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(arguments[1], "rb") as source:
        made = makers[arguments[0]](source.read())
    with open(arguments[2], "wb") as target:
        target.write(made)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
