#!/usr/bin/env python3
"""Makes the engine's small default GUI skin under data/gui: the skin file and its images
(32-bit TGA with alpha, top-left origin; no dependencies).

The skin is plain on purpose: every widget part has its own flat colour, so that a picture of
the GUI shows at once which part lies where. Backgrounds, the selection bar and the list and
combo box insides are filled rectangles (no image); borders, corners, arrows, check boxes and
pointers are images, because widgets take their layout from those images' sizes. The text
marker is a two-image series that blinks twice a second. The fonts are the engine's
"verdana.fnt" (data/fonts).
"""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "gui")
SKIN_FILE = "default_skin.xml"


def write_tga(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y = 0 being the top row."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    data = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            data += bytes((b, g, r, a))
    with open(path, "wb") as f:
        f.write(header + data)


def solid(rgb, alpha=255):
    return lambda x, y: (rgb[0], rgb[1], rgb[2], alpha)


# Piece sizes in pixels (the virtual screen is 800 x 600, one unit a pixel at that size).
WINDOW_EDGE = 3
FRAME_EDGE = 2
BUTTON_EDGE = 2
COMBO_EDGE = 2
ARROW = 16
CHECK = 14

WINDOW_BORDER = (130, 140, 175)
WINDOW_CORNER = (160, 170, 205)
FRAME_BORDER = (105, 105, 120)
FRAME_CORNER = (125, 125, 140)
BUTTON_UP_BORDER = (190, 190, 210)
BUTTON_UP_CORNER = (215, 215, 230)
BUTTON_DOWN_BORDER = (55, 55, 75)
BUTTON_DOWN_CORNER = (40, 40, 60)
COMBO_BORDER = (150, 120, 90)
COMBO_CORNER = (170, 140, 110)


def edge_set(prefix, size, border, corner):
    """The eight pieces of a nine-piece frame: (skin name, file, width, height, pixel)."""
    pieces = []
    for side in ("Right", "Left", "Up", "Down"):
        pieces.append((prefix + "Border" + side, size, size, solid(border)))
    for corner_name in ("LU", "RU", "RD", "LD"):
        pieces.append((prefix + "Corner" + corner_name, size, size, solid(corner)))
    return pieces


def arrow(direction, rgb=(230, 230, 240)):
    """A filled triangle pointing up, down, left or right on a transparent square."""
    def pixel(x, y):
        c = ARROW / 2.0 - 0.5
        if direction in ("up", "down"):
            t = (y - 3) / (ARROW - 7.0) if direction == "down" else (ARROW - 4 - y) / (ARROW - 7.0)
            inside = 0 <= t <= 1 and abs(x - c) <= (1 - t) * (ARROW / 2.0 - 3)
        else:
            t = (x - 3) / (ARROW - 7.0) if direction == "right" else (ARROW - 4 - x) / (ARROW - 7.0)
            inside = 0 <= t <= 1 and abs(y - c) <= (1 - t) * (ARROW / 2.0 - 3)
        return (rgb[0], rgb[1], rgb[2], 255 if inside else 0)
    return pixel


def check_box(checked, enabled):
    edge = (220, 220, 230) if enabled else (120, 120, 125)
    inside = (30, 30, 38) if enabled else (60, 60, 64)
    mark = (90, 220, 110) if enabled else (110, 140, 115)

    def pixel(x, y):
        if x in (0, CHECK - 1) or y in (0, CHECK - 1):
            return edge + (255,)
        if checked and 3 <= x <= CHECK - 4 and 3 <= y <= CHECK - 4:
            return mark + (255,)
        return inside + (255,)
    return pixel


def pointer(x, y):
    """An arrow pointer 12 x 16 with its tip at the top left."""
    if y < 12 and x <= y:
        return (0, 0, 0, 255) if x == 0 or x == y or y == 11 else (255, 255, 255, 255)
    if 12 <= y < 16 and 4 <= x <= 6:
        return (255, 255, 255, 255)
    return (0, 0, 0, 0)


def text_pointer(x, y):
    """An I-beam 5 x 16."""
    if y in (0, 15):
        return (255, 255, 255, 255)
    return (255, 255, 255, 255) if x == 2 else (0, 0, 0, 0)


IMAGES = (
    [("PointerNormal", 12, 16, pointer), ("PointerText", 5, 16, text_pointer)]
    + edge_set("Window", WINDOW_EDGE, WINDOW_BORDER, WINDOW_CORNER)
    + edge_set("Frame", FRAME_EDGE, FRAME_BORDER, FRAME_CORNER)
    + edge_set("ButtonUp", BUTTON_EDGE, BUTTON_UP_BORDER, BUTTON_UP_CORNER)
    + edge_set("ButtonDown", BUTTON_EDGE, BUTTON_DOWN_BORDER, BUTTON_DOWN_CORNER)
    + edge_set("ComboBox", COMBO_EDGE, COMBO_BORDER, COMBO_CORNER)
    + [
        ("CheckBoxEnabledUnchecked", CHECK, CHECK, check_box(False, True)),
        ("CheckBoxEnabledChecked", CHECK, CHECK, check_box(True, True)),
        ("CheckBoxDisabledUnchecked", CHECK, CHECK, check_box(False, False)),
        ("CheckBoxDisabledChecked", CHECK, CHECK, check_box(True, False)),
        ("SliderVertArrowUp", ARROW, ARROW, arrow("up")),
        ("SliderVertArrowDown", ARROW, ARROW, arrow("down")),
        ("SliderHoriArrowUp", ARROW, ARROW, arrow("left")),
        ("SliderHoriArrowDown", ARROW, ARROW, arrow("right")),
        ("ComboBoxButtonIcon", 10, 10, lambda x, y: (240, 200, 120, 255 if 2 + x // 2 >= y >= x // 2 else 0)),
    ]
)

# Filled rectangles: (skin name, "r g b a" colour, material).
FILLED = [
    ("WindowBackground", "0.16 0.17 0.24 1", "diffuse"),
    ("WindowLabel", "0.27 0.31 0.47 1", "diffuse"),
    ("FrameBackground", "0.12 0.12 0.14 1", "diffuse"),
    ("ButtonUpBackground", "0.35 0.37 0.47 1", "diffuse"),
    ("ButtonDownBackground", "0.22 0.24 0.33 1", "diffuse"),
    ("TextBoxBackground", "0.06 0.06 0.08 1", "diffuse"),
    ("TextBoxSelectedTextBack", "0.25 0.45 0.85 0.5", "alpha"),
    ("ListBoxBackground", "0.09 0.10 0.12 1", "diffuse"),
    ("ComboBoxBackground", "0.14 0.11 0.08 1", "diffuse"),
    ("SliderVertBackground", "0.20 0.20 0.24 1", "diffuse"),
    ("SliderHoriBackground", "0.20 0.20 0.24 1", "diffuse"),
]

ATTRIBUTES = [
    ("WindowLabelTextOffset", "4 2"),
    ("ButtonPressedContentOffset", "1 1"),
    ("SliderButtonSize", "16"),
    ("ListBoxSliderWidth", "16"),
    ("ComboBoxButtonWidth", "16"),
    ("ComboBoxSliderWidth", "16"),
]

FONTS = [
    ("Default", "verdana.fnt", "12 12", "1 1 1 1"),
    ("Disabled", "verdana.fnt", "12 12", "0.5 0.5 0.5 1"),
    ("WindowLabel", "verdana.fnt", "14 14", "1 0.9 0.6 1"),
]


def file_name(skin_name):
    return "skin_" + skin_name.lower() + ".tga"


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, width, height, pixel in IMAGES:
        write_tga(os.path.join(OUT, file_name(name)), width, height, pixel)
    # The marker blinks: a white bar, then nothing.
    write_tga(os.path.join(OUT, "skin_textboxmarker00.tga"), 2, 16, solid((255, 255, 255)))
    write_tga(os.path.join(OUT, "skin_textboxmarker01.tga"), 2, 16, solid((255, 255, 255), 0))

    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<Skin>", "  <Attributes>"]
    for name, value in ATTRIBUTES:
        lines.append('    <Attribute type="%s" value="%s" />' % (name, value))
    lines += ["  </Attributes>", "  <Fonts>"]
    for name, font, size, color in FONTS:
        lines.append('    <Font type="%s" file="%s" size="%s" color="%s" />' % (name, font, size, color))
    lines += ["  </Fonts>", "  <GfxElements>"]
    for name, _, _, _ in IMAGES:
        lines.append('    <GfxElement type="%s" file="%s" material="alpha" />' % (name, file_name(name)))
    for name, color, material in FILLED:
        lines.append('    <GfxElement type="%s" file="" color="%s" material="%s" />' % (name, color, material))
    lines.append('    <GfxElement type="TextBoxMarker" file="skin_textboxmarker.tga" animated="true" '
                 'anim_frame_time="0.5" anim_mode="loop" />')
    lines += ["  </GfxElements>", "</Skin>", ""]
    with open(os.path.join(OUT, SKIN_FILE), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
