#!/usr/bin/env python3
"""Writes error.gif, warning.gif and hint.gif (the pictures of the message-detail panel) from the
16x16 24-bit pictures err.bmp, warn.bmp and hint.bmp of the record-error grid. Run it from this
folder after changing a picture; the files it writes are kept in the repository."""
import struct


def read_bmp(path):
    data = open(path, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    bits, = struct.unpack_from("<H", data, 28)
    assert bits == 24, path
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        src = height - 1 - y if height > 0 else y  # bottom-up unless the height is negative
        row = data[offset + src * stride: offset + src * stride + width * 3]
        rows.append([(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]) for x in range(width)])
    return width, abs(height), rows


def lzw_uncompressed(indices, min_code_size=8):
    # Every pixel as its own code, a clear code before the table would grow past 9 bits.
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    codes, since_clear = [clear], 0
    for i in indices:
        if since_clear == (1 << min_code_size) - 2:
            codes.append(clear)
            since_clear = 0
        codes.append(i)
        since_clear += 1
    codes.append(end)
    bits = acc = 0
    out = bytearray()
    for c in codes:
        acc |= c << bits
        bits += 9
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    return bytes(out)


def write_gif(path, width, height, rows):
    palette = []
    indices = []
    for row in rows:
        for colour in row:
            if colour not in palette:
                palette.append(colour)
            indices.append(palette.index(colour))
    assert len(palette) <= 256, path
    palette += [(0, 0, 0)] * (256 - len(palette))
    data = lzw_uncompressed(indices)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    gif = b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF7, 0, 0)
    gif += b"".join(bytes(c) for c in palette)
    gif += b"," + struct.pack("<HHHHB", 0, 0, width, height, 0) + bytes([8]) + blocks + b"\x00;"
    open(path, "wb").write(gif)


if __name__ == "__main__":
    for bmp, gif in (("err.bmp", "error.gif"), ("warn.bmp", "warning.gif"), ("hint.bmp", "hint.gif")):
        write_gif(gif, *read_bmp(bmp))
