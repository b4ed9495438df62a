#!/usr/bin/python3
"""Makes the images the game's interface loads by name: screen effects, the player's overlays
and crosshairs, film-grain noise, the inventory, notebook and number-panel pictures, and the
menu's pictures (the title pictures lettered with the game's name in the serif face of its menu
font, and the first start's grey bars for setting the gamma). All are drawn from simple shapes,
seeded noise and that lettering in the game's own muted palette; the names (and formats, where
the game gives an extension) are the ones the game asks for. Crosshairs and other images named without an extension are PNG with alpha.

Deterministic. Needs Debian's python3-pil and python3-numpy; run with
/usr/bin/python3 tools/make_interface.py [data folder] (default: the repository's data/).
"""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quantize import levels, pixels  # noqa: E402

INK = (225, 210, 180)
# The game's name as its window caption and welcome text give it, and the name of its first
# part as the start-up log and the credits give it.
GAME_NAME = "Gloamfen"
EPISODE_NAME = "Cindervale"
# The TrueType faces tools/make_fonts.py turns into the game's bitmap fonts.
DEJAVU = "/usr/share/fonts/truetype/dejavu"
PANEL = (28, 24, 22)
EDGE = (120, 100, 70)
# The side of the larger pictures, which are drawn stretched to their place on screen. The game
# packs every interface picture into 512-pixel atlas frames with a one-pixel border on each side:
# at 254 pixels four of them share a frame, where at 256 each would take a frame of its own
# (a megabyte of memory, and another on the graphics card once drawn).
ATLAS_QUARTER = 254


def radial(w, h):
    yy, xx = np.mgrid[0:h, 0:w]
    return np.sqrt(((xx - (w - 1) / 2) / (w / 2)) ** 2 + ((yy - (h - 1) / 2) / (h / 2)) ** 2)


def rgb_image(arr):
    return Image.fromarray(pixels(arr), "RGB")


def vignette(w, h, colour, strength):
    """Overlays drawn additively or multiplied over the view: colour towards the edges."""
    r = np.power(np.clip(radial(w, h) - 0.3, 0, 1), 1.5) * strength
    base = np.array(colour, dtype=float)[None, None, :] / 255.0
    return rgb_image(base * r[..., None] + (1 - r[..., None]) * (1.0 if sum(colour) > 300 else 0.0))


def splash(rng, w, h, colour):
    """Blotches around the edges of the view (blood, frost, poison)."""
    img = Image.new("RGB", (w, h), (0, 0, 0))
    draw = ImageDraw.Draw(img)
    for _ in range(40):
        x, y = rng.integers(0, w), rng.integers(0, h)
        if abs(x - w / 2) < w / 4 and abs(y - h / 2) < h / 4:
            continue
        r = int(rng.integers(4, w // 10))
        shade = tuple(int(c * rng.uniform(0.5, 1.0)) for c in colour)
        draw.ellipse((x - r, y - r, x + r, y + r), fill=shade)
    return img


def panel(w, h, fill=PANEL, edge=EDGE, border=3):
    img = Image.new("RGB", (w, h), fill)
    draw = ImageDraw.Draw(img)
    for i in range(border):
        draw.rectangle((i, i, w - 1 - i, h - 1 - i), outline=edge)
    return img


def frame(w, h, edge=EDGE, border=3, window=None):
    """A border with a clear inside (or a clear window (x0, y0, x1, y1) in a filled panel): the
    inventory draws these over the icons, bars and meters that show through them."""
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0) if window is None else PANEL + (235,))
    draw = ImageDraw.Draw(img)
    for i in range(border):
        draw.rectangle((i, i, w - 1 - i, h - 1 - i), outline=edge + (255,))
    if window is not None:
        draw.rectangle(window, fill=(0, 0, 0, 0), outline=edge + (255,))
    return img


def crosshair(kind, size=32):
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    c, ink = size // 2, INK + (230,)
    if kind == "inactive":
        draw.ellipse((c - 2, c - 2, c + 2, c + 2), fill=INK + (120,))
    elif kind == "active":
        draw.ellipse((c - 4, c - 4, c + 4, c + 4), outline=ink, width=2)
    elif kind == "invalid":
        draw.line((c - 6, c - 6, c + 6, c + 6), fill=(200, 60, 50, 230), width=2)
        draw.line((c - 6, c + 6, c + 6, c - 6), fill=(200, 60, 50, 230), width=2)
    elif kind == "grab":
        for dx in (-6, -2, 2, 6):
            draw.line((c + dx, c - 8, c + dx, c + 2), fill=ink, width=2)
        draw.rectangle((c - 7, c + 2, c + 7, c + 8), fill=ink)
    elif kind == "examine":
        draw.ellipse((c - 8, c - 8, c + 4, c + 4), outline=ink, width=2)
        draw.line((c + 3, c + 3, c + 9, c + 9), fill=ink, width=3)
    elif kind == "pointer":
        # Every pointer is drawn centred on the mouse position, so the arrow's tip is the
        # picture's centre: the tip is where a click lands. The tip pixel itself is ink, not
        # outline, so that it shows on the menus' dark backdrops.
        arrow = [(0, 0), (0, 13), (4, 9), (7, 15), (9, 14), (6, 8), (11, 8)]
        draw.polygon([(c + x, c + y) for x, y in arrow], fill=ink, outline=(20, 20, 20, 255))
        draw.point((c, c), fill=ink)
    elif kind == "doorlink":
        draw.rectangle((c - 6, c - 10, c + 6, c + 10), outline=ink, width=2)
        draw.ellipse((c + 2, c - 1, c + 4, c + 1), fill=ink)
    elif kind == "pickup":
        draw.polygon([(c, c + 9), (c - 8, c - 1), (c - 3, c - 1), (c - 3, c - 9), (c + 3, c - 9), (c + 3, c - 1),
                      (c + 8, c - 1)], fill=ink)
    elif kind == "ladder":
        draw.line((c - 5, c - 10, c - 5, c + 10), fill=ink, width=2)
        draw.line((c + 5, c - 10, c + 5, c + 10), fill=ink, width=2)
        for y in (-6, 0, 6):
            draw.line((c - 5, c + y, c + 5, c + y), fill=ink, width=2)
    else:  # cross
        draw.line((c - 8, c, c + 8, c), fill=ink, width=2)
        draw.line((c, c - 8, c, c + 8), fill=ink, width=2)
    return img


def noise(rng, size=128):
    grain = rng.random((size, size))
    return Image.fromarray(levels(grain, 255, 0, 255, np.uint8, "toward_zero"), "L").convert("RGB")


def bar(w, h, colour):
    img = Image.new("RGB", (w, h), (0, 0, 0))
    draw = ImageDraw.Draw(img)
    for x in range(w):
        t = x / max(1, w - 1)
        draw.line((x, 0, x, h - 1), fill=tuple(int(c * (0.6 + 0.4 * t)) for c in colour))
    return img


def lettering(img, text, height, centre_y, fill=INK, face="DejaVuSerif.ttf", spacing=0.0):
    """Writes a line of text centred across the picture, its capitals about `height` pixels
    tall (less where the line would not fit in nine tenths of the width), with a dark shadow so
    that it reads on any background; `spacing` widens the gaps between letters by that share of
    the height."""
    while True:
        font = ImageFont.truetype(os.path.join(DEJAVU, face), int(round(height * 1.4)))
        gap = int(round(height * spacing))
        widths = [font.getlength(ch) for ch in text]
        total = sum(widths) + gap * (len(text) - 1)
        if total <= img.width * 0.9 or height < 8:
            break
        height *= 0.95
    top = font.getbbox("H")[1]
    x = (img.width - total) / 2
    y = centre_y - height / 2 - top
    draw = ImageDraw.Draw(img)
    shadow = max(1, int(round(height / 16)))
    for ch, w in zip(text, widths):
        draw.text((x + shadow, y + shadow), ch, font=font, fill=(0, 0, 0))
        draw.text((x, y), ch, font=font, fill=fill)
        x += w + gap
    return img


def pow2_picture(img):
    """The picture stretched to the next power of two on each side: the game draws a whole
    picture over the rectangle it gives it, and a texture of any other size is reported as one
    that older graphics cards can't take."""
    w, h = (1 << (side - 1).bit_length() for side in img.size)
    return img if (w, h) == img.size else img.resize((w, h), Image.LANCZOS)


def menu_picture(rng, w, h, tint, title=None):
    """A dark, grainy backdrop, and with a title the title's text across its middle."""
    yy = np.arange(h)[:, None] / h
    base = rng.random((h // 8 + 1, w // 8 + 1))
    base = np.kron(base, np.ones((8, 8)))[:h, :w]
    shade = np.clip(0.15 + base * 0.1 + (1 - yy) * 0.25, 0, 1)
    img = rgb_image(np.array(tint, dtype=float)[None, None, :] / 255.0 * shade[..., None] * 2)
    if title:
        lettering(img, title, h * 0.4, h / 2, spacing=0.15)
    return img


def gamma_bars(w, h, levels=(2, 4, 7, 11, 16, 23, 32, 44)):
    """The first start's brightness check: grey bars on black, from barely above black upwards.
    With the gamma right, the darkest bar is only just seen."""
    img = Image.new("RGB", (w, h), (0, 0, 0))
    draw = ImageDraw.Draw(img)
    step = w // len(levels)
    for i, level in enumerate(levels):
        x = i * step + step // 8
        draw.rectangle((x, h // 8, x + step * 3 // 4 - 1, h - 1 - h // 8), fill=(level, level, level))
    return img


def gasmask(side):
    """Black, see-through in the middle and darkening towards the edges."""
    alpha = levels(np.clip(radial(side, side) - 0.7, 0, 0.3) / 0.3, 255, 0, 255, np.uint8, "toward_zero")
    return Image.fromarray(np.dstack([np.zeros((side, side, 3), np.uint8), alpha]), "RGBA")


def make(out):
    rng = np.random.default_rng(501)
    images = {
        "effect_black.bmp": Image.new("RGB", (16, 16), (0, 0, 0)),
        "effect_white.jpg": Image.new("RGB", (16, 16), (255, 255, 255)),
        "player_hurt.bmp": vignette(ATLAS_QUARTER, ATLAS_QUARTER, (200, 20, 10), 1.0),
        "player_lowoxygen.bmp": vignette(ATLAS_QUARTER, ATLAS_QUARTER, (40, 60, 160), 1.0),
        "player_hit_blood_splash.bmp": splash(rng, ATLAS_QUARTER, ATLAS_QUARTER, (170, 10, 10)),
        "player_hit_ice.bmp": splash(rng, ATLAS_QUARTER, ATLAS_QUARTER, (150, 200, 255)),
        "player_hit_poison.bmp": splash(rng, ATLAS_QUARTER, ATLAS_QUARTER, (60, 170, 40)),
        "player_death_fade.bmp": vignette(ATLAS_QUARTER, ATLAS_QUARTER, (120, 0, 0), 1.0),
        "player_death_black.bmp": Image.new("RGB", (16, 16), (0, 0, 0)),
        "player_in_shadow.jpg": vignette(ATLAS_QUARTER, ATLAS_QUARTER, (20, 30, 60), 0.8),
        "player_crosshair_pointer.bmp": crosshair("pointer"),
        "inventory_background.bmp": panel(ATLAS_QUARTER, ATLAS_QUARTER),
        # The slot and the double slot are drawn at their own size over what they hold.
        "inventory_slot.bmp": frame(77, 66),
        "inventory_slot_double.bmp": frame(77, 135),
        # Stretched over the battery widget; the charge bar shows through its window.
        "inventory_battery_meter.bmp": frame(77, 135, (90, 90, 90), 2, (25, 15, 47, 118)),
        "inventory_battery_meter_bar.bmp": bar(32, 16, (120, 200, 90)),
        "inventory_health_fine.bmp": bar(64, 16, (90, 170, 80)),
        "inventory_health_caution.bmp": bar(64, 16, (200, 170, 60)),
        "inventory_health_danger.bmp": bar(64, 16, (190, 50, 40)),
        "notebook_background.bmp": panel(ATLAS_QUARTER, ATLAS_QUARTER, (190, 175, 140), (110, 90, 60)),
        # The front page's light grey choices are written on the cover: it is dark enough for them
        # to read.
        "notebook_front.bmp": panel(ATLAS_QUARTER, ATLAS_QUARTER, (36, 24, 16), (70, 48, 30), 6),
        "notebook_open.bmp": panel(ATLAS_QUARTER, ATLAS_QUARTER, (200, 185, 150), (110, 90, 60)),
        "notebook_tab.bmp": panel(64, 32, (150, 120, 80), (90, 70, 45)),
        # Drawn half see-through under a chosen or hovered line, which then turns light grey: a
        # dark band, so that the light text reads on the cover and on the page.
        "notebook_textback.bmp": panel(128, 128, (16, 11, 8), (40, 30, 22), 1),
        "notebook_listtextback.bmp": panel(128, 32, (24, 18, 13), (60, 46, 34), 1),
        "notebook_nextpage.bmp": panel(32, 32, (150, 120, 80), (90, 70, 45)),
        "notebook_prevpage.bmp": panel(32, 32, (150, 120, 80), (90, 70, 45)),
        "numpanel_panel.bmp": panel(ATLAS_QUARTER, ATLAS_QUARTER, (50, 52, 55), (110, 115, 120), 4),
        "menu_background_ingame.jpg": pow2_picture(menu_picture(rng, 800, 600, (60, 50, 45))),
        "menu_logo.jpg": menu_picture(rng, 512, 128, (90, 70, 40), title=GAME_NAME.upper()),
        # The title that the start-up's title picture crosses into, with the same lettering.
        "title_logo_clean.jpg": pow2_picture(lettering(menu_picture(rng, 800, 600, (70, 50, 25)),
                                                       GAME_NAME.upper(), 40, 270)),
        "title_ep1.jpg": menu_picture(rng, 512, 128, (70, 50, 25), title=EPISODE_NAME),
        "menu_gamma.bmp": gamma_bars(ATLAS_QUARTER, 128),
        "menu_list_border_bottom.bmp": panel(16, 4, EDGE, EDGE, 1),
        "menu_list_border_top.bmp": panel(16, 4, EDGE, EDGE, 1),
        "menu_list_border_left.bmp": panel(4, 16, EDGE, EDGE, 1),
        "menu_list_down.bmp": panel(16, 16, (60, 50, 40)),
        "menu_list_up.bmp": panel(16, 16, (60, 50, 40)),
        "menu_list_slide.bmp": panel(16, 16, (30, 26, 22), (30, 26, 22), 1),
        "menu_list_slider_button.bmp": panel(16, 16, (110, 90, 60)),
        "menu_rain_drop.jpg": Image.new("RGB", (4, 16), (120, 130, 140)),
        "menu_rain_splash.jpg": Image.new("RGB", (16, 8), (100, 110, 120)),
        "menu_snow_flake.jpg": Image.new("RGB", (8, 8), (220, 220, 230)),
        "gui_scanline.tga": Image.fromarray(np.tile(np.array([[255], [180]], dtype=np.uint8), (8, 64)), "L")
        .convert("RGBA"),
        "player_gasmask.tga": gasmask(ATLAS_QUARTER),
    }
    for kind in ("inactive", "active", "invalid", "grab", "examine", "pointer", "doorlink", "pickup", "ladder",
                 "cross"):
        images["player_crosshair_%s.png" % kind] = crosshair(kind)
    for i in range(6):
        images["effect_noise%02d.png" % i] = noise(rng)
    for name, img in images.items():
        path = os.path.join(out, name)
        if name.endswith(".jpg"):
            img.save(path, quality=85)
        else:
            img.save(path)


def main(data_dir):
    out = os.path.join(data_dir, "interface")
    os.makedirs(out, exist_ok=True)
    make(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
