#!/usr/bin/env python3
"""Renders the drawings in Resources/icons as Windows bitmaps and icons.

    render_art.py toolbars SHEET.svg STRIPS.ini FOLDER    toolbar_<strip>_<size>.bmp
    render_art.py skin SKIN.svg FOLDER                    <piece>.bmp
    render_art.py icon DRAWING.svg ICON.ico
"""

import configparser
import struct
import subprocess
import sys
import zlib
from pathlib import Path
from xml.etree import ElementTree

GRID = 16
TOOLBAR_SIZES = (16, 24)
ICON_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
PIXEL = 4  # An image is a list of rows, top first, of red, green, blue and alpha bytes.


def render_png(svg, *options):
    return subprocess.run(["rsvg-convert", *options], input=svg.encode(), stdout=subprocess.PIPE, check=True).stdout


def paeth(left, above, corner):
    estimate = left + above - corner
    return min((left, above, corner), key=lambda value: abs(estimate - value))


# What each PNG row filter subtracted from a byte.
PREDICTORS = (
    lambda left, above, corner: 0,
    lambda left, above, corner: left,
    lambda left, above, corner: above,
    lambda left, above, corner: (left + above) // 2,
    paeth,
)


def png_chunks(png):
    offset = len(b"\x89PNG\r\n\x1a\n")
    while offset < len(png):
        length, kind = struct.unpack_from(">I4s", png, offset)
        yield kind, png[offset + 8 : offset + 8 + length]
        offset += length + 12


def decode_png(png):
    chunks = list(png_chunks(png))
    width, _, *layout = struct.unpack(">IIBBBBB", chunks[0][1])
    if layout != [8, 6, 0, 0, 0]:
        sys.exit("expected a PNG with 8-bit colour and alpha, not interlaced")
    data = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride = 1 + width * PIXEL
    rows = []
    above = bytes(PIXEL + width * PIXEL)  # Rows begin with a blank pixel, the left neighbour of the first.
    for start in range(0, len(data), stride):
        predict = PREDICTORS[data[start]]
        row = bytearray(PIXEL) + data[start + 1 : start + stride]
        for i in range(PIXEL, len(row)):
            row[i] = (row[i] + predict(row[i - PIXEL], above[i], above[i - PIXEL])) & 0xFF
        rows.append(row[PIXEL:])
        above = row
    return rows


def crop(image, x, y, width, height):
    return [row[x * PIXEL : (x + width) * PIXEL] for row in image[y : y + height]]


def encode_bmp(image, with_alpha):
    """Alpha is not premultiplied: an image list does that itself."""
    channels = (2, 1, 0, 3) if with_alpha else (2, 1, 0)
    width = len(image[0]) // PIXEL
    pixels = bytearray()
    for row in reversed(image):
        pixels += bytes(row[x * PIXEL + channel] for x in range(width) for channel in channels)
        pixels += bytes(-len(pixels) % 4)
    info = struct.pack("<IiiHHII16x", 40, width, len(image), 1, 8 * len(channels), 0, len(pixels))
    offset = 14 + len(info)
    return struct.pack("<2sI4xI", b"BM", offset + len(pixels), offset) + info + pixels


def lay_out_strips(sheet, strips):
    """The sheet with its images placed, one strip to a row, each clipped to its square."""
    known = {element.get("id") for element in ElementTree.fromstring(sheet).iter()}
    cells = []
    for row, names in enumerate(strips):
        for column, name in enumerate(names):
            if name not in known:
                sys.exit(f"no toolbar image has the id {name}")
            cells.append(
                f'<svg class="icon" x="{column * GRID}" y="{row * GRID}" width="{GRID}" height="{GRID}">'
                f'<use href="#{name}"/></svg>'
            )
    width, height = GRID * max(map(len, strips)), GRID * len(strips)
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}">{sheet}{"".join(cells)}</svg>'


def write_toolbars(sheet_path, strips_path, folder):
    settings = configparser.ConfigParser()
    settings.read_string(strips_path.read_text("utf-8"))
    strips = {strip: names.split() for strip, names in settings["strips"].items()}
    svg = lay_out_strips(sheet_path.read_text("utf-8"), strips.values())
    folder.mkdir(parents=True, exist_ok=True)
    for size in TOOLBAR_SIZES:
        image = decode_png(render_png(svg, f"--zoom={size / GRID}"))
        for row, (strip, names) in enumerate(strips.items()):
            pixels = crop(image, 0, row * size, len(names) * size, size)
            (folder / f"toolbar_{strip}_{size}.bmp").write_bytes(encode_bmp(pixels, with_alpha=True))


def write_skin(skin_path, folder):
    svg = skin_path.read_text("utf-8")
    image = decode_png(render_png(svg))
    folder.mkdir(parents=True, exist_ok=True)
    for piece in ElementTree.fromstring(svg).findall("{*}svg"):
        pixels = crop(image, *(int(piece.get(name, 0)) for name in ("x", "y", "width", "height")))
        (folder / f"{piece.get('id')}.bmp").write_bytes(encode_bmp(pixels, with_alpha=False))


def write_icon(drawing_path, icon_path):
    svg = drawing_path.read_text("utf-8")
    images = [render_png(svg, f"--width={size}", f"--height={size}") for size in ICON_SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    entry = struct.Struct("<BB2xHHII")
    offset = len(directory) + entry.size * len(images)
    for size, png in zip(ICON_SIZES, images):
        directory += entry.pack(size % 256, size % 256, 1, 32, len(png), offset)
        offset += len(png)
    icon_path.parent.mkdir(parents=True, exist_ok=True)
    icon_path.write_bytes(directory + b"".join(images))


if __name__ == "__main__":
    commands = {"toolbars": write_toolbars, "skin": write_skin, "icon": write_icon}
    if len(sys.argv) < 2 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    commands[sys.argv[1]](*map(Path, sys.argv[2:]))
