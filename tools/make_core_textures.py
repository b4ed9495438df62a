#!/usr/bin/env python3
"""Makes the engine's built-in textures under data/core/textures (24-bit BMP, no dependencies).

- Normalization_{pos,neg}_{x,y,z}.bmp: the normalisation cube map. Each texel holds the unit
  vector from the cube's centre through that texel, packed as 0.5 + 0.5 * v per channel, so the
  combiner paths can normalise interpolated light vectors with one lookup.
- core_falloff_linear.bmp: the lights' linear falloff profile, a 256 x 1 grey ramp from 255 at
  the light down to 0 at its range.
- core_spot_negative_reject.tga: a 1D ramp (64 x 1) that is 0 in its first texel and 1 from the
  next on, so a spot light rejects what lies behind its near plane (read clamped to edge). The
  value is in the alpha channel too: the two-unit fallback multiplies it through alpha.
- PointLight2D.bmp: the 2D point light's radial falloff, 64 x 64, white at the centre fading
  linearly to black at the inscribed circle's rim (read clamped to edge).
"""
import math
import os
import struct
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "core", "textures")
CUBE_SIZE = 64  # per face; the lookup is a direction, so a small face is accurate enough


def write_bmp(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b) bytes, y = 0 being the top row."""
    row_size = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):  # BMP rows are stored bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_tga_rgba(path, width, height, pixel):
    """Uncompressed 32-bit TGA, top-left origin; pixel(x, y) -> (r, g, b, a)."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    data = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            data += bytes((b, g, r, a))
    with open(path, "wb") as f:
        f.write(header + data)


def face_direction(face, s, t):
    """Direction through texel (s, t) in [-1, 1] of a cube face, in the usual cube-map layout."""
    return {
        "pos_x": (1.0, -t, -s),
        "neg_x": (-1.0, -t, s),
        "pos_y": (s, 1.0, t),
        "neg_y": (s, -1.0, -t),
        "pos_z": (s, -t, 1.0),
        "neg_z": (-s, -t, -1.0),
    }[face]


def pack(v):
    length = math.sqrt(sum(c * c for c in v))
    return tuple(max(0, min(255, int(round((0.5 + 0.5 * c / length) * 255)))) for c in v)


def main():
    os.makedirs(OUT, exist_ok=True)
    for face in ("pos_x", "neg_x", "pos_y", "neg_y", "pos_z", "neg_z"):
        def texel(x, y, face=face):
            s = (x + 0.5) / CUBE_SIZE * 2 - 1
            t = (y + 0.5) / CUBE_SIZE * 2 - 1
            return pack(face_direction(face, s, t))
        write_bmp(os.path.join(OUT, "Normalization_%s.bmp" % face), CUBE_SIZE, CUBE_SIZE, texel)
    write_bmp(os.path.join(OUT, "core_falloff_linear.bmp"), 256, 1, lambda x, y: (255 - x,) * 3)
    write_tga_rgba(os.path.join(OUT, "core_spot_negative_reject.tga"), 64, 1,
                   lambda x, y: (0, 0, 0, 0) if x == 0 else (255, 255, 255, 255))
    write_point_light_2d()
    return 0


def write_point_light_2d():
    size = 64

    def texel(x, y):
        d = math.hypot((x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1)
        return (int(round(max(0.0, 1.0 - d) * 255)),) * 3
    write_bmp(os.path.join(OUT, "PointLight2D.bmp"), size, size, texel)


if __name__ == "__main__":
    sys.exit(main())
