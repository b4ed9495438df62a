#!/usr/bin/python3
"""Makes the game's bitmap fonts under data/fonts from the DejaVu TrueType fonts.

Each font is an XML font file (".fnt") with one greyscale page image ("<name>_0.png"): every
glyph is white on black, so its coverage is in the red channel, which the engine's font reader
turns into the glyph's alpha. The characters are 32 to 126 and 160 to 255 (Latin-1 without the
control codes), the range every caller of the font manager asks for.

Needs Debian's python3-pil (with its FreeType support) and fonts-dejavu-core; run it with the
system Python: /usr/bin/python3 tools/make_fonts.py
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "fonts")
DEJAVU = "/usr/share/fonts/truetype/dejavu"

# (file name without extension, TrueType file, pixel size). The pixel size is the size the
# glyphs are rendered at; the game scales them to whatever size it draws with, so fonts drawn
# large get more pixels.
FONTS = [
    ("verdana", "DejaVuSans.ttf", 16),              # the default font: interface, messages, notes
    ("cour", "DejaVuSansMono.ttf", 14),             # the notebook's typewritten tasks and notes
    ("font_menu_small", "DejaVuSerif.ttf", 30),     # menus, drawn at 16 to 30 units
    ("font_computer", "DejaVuSansMono.ttf", 16),    # intro, credits and load texts
    ("schmup", "DejaVuSans-Bold.ttf", 16),          # the shooter's score and texts
]

CHARS = list(range(32, 127)) + list(range(160, 256))
SPACING = 1  # empty pixels between glyphs on a page


def render_glyphs(font):
    """Per character: (code, image or None, xoffset, yoffset, xadvance), offsets relative to the
    pen at the line's top."""
    glyphs = []
    for code in CHARS:
        ch = chr(code)
        left, top, right, bottom = font.getbbox(ch)
        advance = int(round(font.getlength(ch)))
        width, height = right - left, bottom - top
        image = None
        if width > 0 and height > 0:
            image = Image.new("L", (width, height), 0)
            ImageDraw.Draw(image).text((-left, -top), ch, font=font, fill=255)
            # The box can hold blank bearings: keep only the inked pixels.
            ink = image.getbbox()
            if ink is None:
                image = None
            else:
                image = image.crop(ink)
                left, top = left + ink[0], top + ink[1]
        if image is None:
            left = top = 0
        glyphs.append((code, image, left, top, advance))
    return glyphs


def pack(glyphs, page_size):
    """Shelf packing, tallest first; positions per code, or None when the page is too small."""
    order = sorted((g for g in glyphs if g[1] is not None), key=lambda g: (-g[1].height, g[0]))
    positions = {}
    x = y = shelf = 0
    for code, image, _, _, _ in order:
        if x + image.width > page_size:
            x, y, shelf = 0, y + shelf + SPACING, 0
        if y + image.height > page_size:
            return None
        positions[code] = (x, y)
        x += image.width + SPACING
        shelf = max(shelf, image.height)
    return positions


def make_font(name, ttf, size):
    font = ImageFont.truetype(os.path.join(DEJAVU, ttf), size)
    ascent, descent = font.getmetrics()
    glyphs = render_glyphs(font)

    page_size = 64
    positions = pack(glyphs, page_size)
    while positions is None:
        page_size *= 2
        positions = pack(glyphs, page_size)

    page = Image.new("L", (page_size, page_size), 0)
    for code, image, _, _, _ in glyphs:
        if image is not None:
            page.paste(image, positions[code])
    page_file = "%s_0.png" % name
    page.save(os.path.join(OUT, page_file), optimize=True)

    family, style = font.getname()
    lines = [
        '<?xml version="1.0"?>',
        "<font>",
        '  <info face="%s" size="%d" bold="%d" italic="0" charset="" unicode="1" stretchH="100" smooth="1" '
        'aa="1" padding="0,0,0,0" spacing="%d,%d"/>' % (family, size, int("Bold" in style), SPACING, SPACING),
        '  <common lineHeight="%d" base="%d" scaleW="%d" scaleH="%d" pages="1" packed="0"/>'
        % (ascent + descent, ascent, page_size, page_size),
        "  <pages>",
        '    <page id="0" file="%s"/>' % page_file,
        "  </pages>",
        '  <chars count="%d">' % len(glyphs),
    ]
    for code, image, xoffset, yoffset, advance in glyphs:
        x, y = positions.get(code, (0, 0))
        width, height = (image.width, image.height) if image is not None else (0, 0)
        lines.append(
            '    <char id="%d" x="%d" y="%d" width="%d" height="%d" xoffset="%d" yoffset="%d" xadvance="%d" '
            'page="0" chnl="15"/>' % (code, x, y, width, height, xoffset, yoffset, advance))
    lines += ["  </chars>", "</font>", ""]
    with open(os.path.join(OUT, name + ".fnt"), "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines))
    print("%s.fnt: %s %s %dpx, line %d, base %d, page %dx%d" %
          (name, family, style, size, ascent + descent, ascent, page_size, page_size))


def main():
    if not os.path.isdir(DEJAVU):
        sys.exit("No DejaVu fonts in %s: install fonts-dejavu-core" % DEJAVU)
    os.makedirs(OUT, exist_ok=True)
    for name, ttf, size in FONTS:
        make_font(name, ttf, size)


if __name__ == "__main__":
    main()
