#!/usr/bin/python3
"""Makes the game's surface textures, their material files and the loading screens.

Every surface has a diffuse image "<name>.jpg", a normal map "<name>_nrm.jpg" and a specular
map "<name>_spec.jpg", all drawn procedurally from seeded noise (planks, tiles, metal, plaster,
stone and cloth), and a material file "<name>.mat" of the lit bump-and-specular kind. The map
and model documents name their surfaces by the diffuse image, so the engine finds the material
under the same bare name. Particle and halo sprites are PNG with alpha and get additive
materials. The spot lights' projected image is made here as well (the lights' falloff profile is
one of the engine's own textures, from make_core_textures.py). The loading screens are "loadscreen_default.jpg" and "other_mapchange.jpg"; the menu's
"menu_background.jpg" and "title_logo.jpg" are drawn the same way.

Deterministic: fixed seeds, no clock. Needs Debian's python3-pil and python3-numpy; run with
/usr/bin/python3 tools/make_textures.py [data folder] (default: the repository's data/).
"""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quantize import pixels  # noqa: E402

JPEG_QUALITY = 85
DEJAVU = "/usr/share/fonts/truetype/dejavu"


def value_noise(rng, size, cells):
    """Smooth noise in [0, 1): a random grid of cells x cells, bilinearly interpolated and
    wrapped, so the texture tiles."""
    grid = rng.random((cells, cells))
    coords = np.arange(size) * cells / size
    i0 = np.floor(coords).astype(int)
    f = coords - i0
    f = f * f * (3 - 2 * f)
    i1 = (i0 + 1) % cells
    rows0 = grid[i0][:, i0] * (1 - f)[None, :] + grid[i0][:, i1] * f[None, :]
    rows1 = grid[i1][:, i0] * (1 - f)[None, :] + grid[i1][:, i1] * f[None, :]
    return rows0 * (1 - f)[:, None] + rows1 * f[:, None]


def fractal(rng, size, base_cells=4, octaves=5):
    out = np.zeros((size, size))
    amp, total, cells = 1.0, 0.0, base_cells
    for _ in range(octaves):
        if cells > size:
            break
        out += value_noise(rng, size, cells) * amp
        total += amp
        amp *= 0.5
        cells *= 2
    return out / total


def normal_map(height, strength):
    """Tangent-space normal map from a height field (wrapping, y pointing up the image)."""
    dx = (np.roll(height, -1, axis=1) - np.roll(height, 1, axis=1)) * strength
    dy = (np.roll(height, 1, axis=0) - np.roll(height, -1, axis=0)) * strength
    n = np.stack([-dx, -dy, np.ones_like(height)], axis=-1)
    n /= np.linalg.norm(n, axis=-1, keepdims=True)
    return n * 0.5 + 0.5


def to_image(arr):
    arr = pixels(arr)
    return Image.fromarray(arr, "RGB" if arr.ndim == 3 else "L")


def colorize(shade, dark, light):
    dark = np.array(dark, dtype=float) / 255.0
    light = np.array(light, dtype=float) / 255.0
    return dark[None, None, :] * (1 - shade[..., None]) + light[None, None, :] * shade[..., None]


# Each surface maker returns (diffuse rgb, height, specular) arrays in [0, 1].

def planks(rng, size, dark=(70, 45, 25), light=(150, 105, 65), boards=8):
    y = np.arange(size)[:, None] / size
    x = np.arange(size)[None, :] / size
    board = np.floor(x * boards).astype(int)
    offsets = rng.random(boards)
    grain = value_noise(rng, size, 64)
    grain = (grain + np.sin((y + offsets[board]) * 40 * np.pi + grain * 6) * 0.5 + 0.5) / 2
    tone = rng.random(boards)[board] * 0.3
    shade = np.clip(0.25 + grain * 0.5 + tone + fractal(rng, size, 8, 4) * 0.2 - 0.15, 0, 1)
    # gaps between boards and a butt joint somewhere along each board
    gap = (x * boards - board) < 0.02
    joint = np.abs(((y + offsets[board] * 0.7) % 1.0) - 0.5) < 0.004
    seams = gap | joint
    shade = np.where(seams, shade * 0.25, shade)
    height = np.where(seams, 0.0, 0.6 + grain * 0.2)
    specular = np.where(seams, 0.0, 0.15 + grain * 0.2)
    return colorize(shade, dark, light), height, specular


def tiles(rng, size, count=8, dark=(95, 95, 90), light=(185, 180, 170), grout=(60, 58, 55)):
    y = np.arange(size)[:, None] * count / size
    x = np.arange(size)[None, :] * count / size
    fx, fy = x - np.floor(x), y - np.floor(y)
    tile_id = (np.floor(y) * count + np.floor(x)).astype(int) % (count * count)
    tone = rng.random(count * count)[tile_id] * 0.35
    speck = fractal(rng, size, 16, 4)
    shade = np.clip(0.4 + tone + (speck - 0.5) * 0.4, 0, 1)
    edge = np.minimum(np.minimum(fx, 1 - fx), np.minimum(fy, 1 - fy))
    is_grout = edge < 0.04
    rgb = colorize(shade, dark, light)
    rgb = np.where(is_grout[..., None], np.array(grout)[None, None, :] / 255.0, rgb)
    bevel = np.clip(edge / 0.08, 0, 1)
    height = np.where(is_grout, 0.0, 0.5 + bevel * 0.4 + speck * 0.05)
    specular = np.where(is_grout, 0.05, 0.55 + speck * 0.2)
    return rgb, height, specular


def metal(rng, size, dark=(60, 64, 70), light=(150, 155, 160), rivets=True):
    brushed = value_noise(rng, size, 4)
    streak = np.repeat(rng.random((size, 1)), size, axis=1)
    streak = (streak + np.roll(streak, 1, axis=0) + np.roll(streak, -1, axis=0)) / 3
    rust = np.clip((fractal(rng, size, 4, 5) - 0.58) * 4, 0, 1)
    shade = np.clip(0.45 + (brushed - 0.5) * 0.3 + (streak - 0.5) * 0.25, 0, 1)
    rgb = colorize(shade, dark, light)
    rust_col = np.array([110, 55, 25]) / 255.0
    rgb = rgb * (1 - rust[..., None]) + rust_col[None, None, :] * rust[..., None]
    height = 0.5 + (streak - 0.5) * 0.1 - rust * 0.1
    if rivets:
        step = size // 8
        yy, xx = np.mgrid[0:size, 0:size]
        dx = (xx % step) - step // 2
        dy = (yy % step) - step // 2
        on_edge = ((xx // step) % 7 == 0) | ((yy // step) % 7 == 0)
        dome = np.clip(1 - (dx * dx + dy * dy) / float((size // 64) ** 2), 0, 1) * on_edge
        height = height + dome * 0.4
        rgb = rgb * (1 + dome[..., None] * 0.3)
    specular = np.clip(0.7 - rust * 0.6 + (streak - 0.5) * 0.2, 0, 1)
    return np.clip(rgb, 0, 1), height, specular


def plaster(rng, size, dark=(120, 110, 95), light=(200, 190, 170)):
    base = fractal(rng, size, 4, 6)
    stains = np.clip((fractal(rng, size, 2, 4) - 0.55) * 3, 0, 1)
    shade = np.clip(0.35 + base * 0.6 - stains * 0.3, 0, 1)
    cracks = np.abs(value_noise(rng, size, 16) - 0.5) < 0.006
    shade = np.where(cracks, shade * 0.5, shade)
    height = base * 0.6 - cracks * 0.3
    specular = 0.08 + base * 0.08
    return colorize(shade, dark, light), height, specular


def stone(rng, size, rows=6, dark=(70, 70, 72), light=(150, 146, 140)):
    y = np.arange(size)[:, None] * rows / size
    row = np.floor(y).astype(int)
    x = np.arange(size)[None, :] * (rows / 2) / size + (row % 2) * 0.5
    fx, fy = x - np.floor(x), y - np.floor(y)
    block = (row * 64 + np.floor(x).astype(int)) % 4096
    tone = rng.random(4096)[block] * 0.3
    rough = fractal(rng, size, 8, 5)
    edge = np.minimum(np.minimum(fx * 2, (1 - fx) * 2), np.minimum(fy, 1 - fy))
    mortar = edge < 0.05
    shade = np.clip(0.3 + tone + rough * 0.4, 0, 1)
    shade = np.where(mortar, 0.15, shade)
    height = np.where(mortar, 0.0, 0.5 + np.clip(edge * 4, 0, 0.3) + rough * 0.2)
    specular = np.where(mortar, 0.02, 0.1 + rough * 0.15)
    return colorize(shade, dark, light), height, specular


def cloth(rng, size, dark=(90, 20, 20), light=(170, 50, 40)):
    yy, xx = np.mgrid[0:size, 0:size]
    weave = (np.sin(xx * np.pi / 2) * np.sin(yy * np.pi / 2)) * 0.5 + 0.5
    fade = fractal(rng, size, 4, 4)
    shade = np.clip(0.3 + weave * 0.2 + fade * 0.5, 0, 1)
    # a pale emblem band across the middle
    band = np.abs(yy / size - 0.5) < 0.08
    rgb = colorize(shade, dark, light)
    rgb = np.where(band[..., None], rgb * 0.4 + 0.55, rgb)
    return rgb, weave * 0.3 + fade * 0.2, 0.05 + weave * 0.05


def hide(rng, size, dark, light, stripes=0):
    """A creature's skin, fur or shell: fine hairs or pores over soft patches, in colours of its own
    that stand apart from the grey and brown rooms; stripes bands across it."""
    y = np.arange(size)[:, None] / size
    fine = value_noise(rng, size, size // 4)
    patches = fractal(rng, size, 4, 4)
    shade = 0.35 + patches * 0.45 + (fine - 0.5) * 0.3
    if stripes:
        band = 0.5 + 0.5 * np.sin((y + patches * 0.15) * stripes * 2 * np.pi)
        shade = shade * (0.65 + 0.35 * band)
    rgb = colorize(np.clip(shade, 0, 1), dark, light)
    height = 0.5 + (fine - 0.5) * 0.4 + patches * 0.2
    specular = 0.1 + fine * 0.15
    return np.clip(rgb, 0, 1), height, specular


def crate_wood(rng, size):
    rgb, height, specular = planks(rng, size, (90, 65, 35), (175, 135, 85), boards=4)
    yy, xx = np.mgrid[0:size, 0:size] / size
    frame = (np.minimum(np.minimum(xx, 1 - xx), np.minimum(yy, 1 - yy)) < 0.1)
    diag = np.abs(xx - yy) < 0.06
    brace = frame | diag
    rgb = np.where(brace[..., None], rgb * 0.8, rgb)
    height = np.where(brace, height + 0.3, height)
    return rgb, height, specular


SURFACES = [
    # name, maker, size, seed, normal strength, physics surface
    ("floor_planks", planks, 1024, 11, 6.0, "Wood"),
    ("floor_tiles", tiles, 512, 12, 8.0, "Tile"),
    ("wall_plaster", plaster, 512, 13, 4.0, "Stone"),
    ("wall_stone", stone, 512, 14, 8.0, "Stone"),
    ("ceiling_concrete", lambda r, s: plaster(r, s, (80, 80, 80), (150, 150, 145)), 512, 15, 3.0, "Stone"),
    ("metal_plate", metal, 512, 16, 10.0, "Metal"),
    ("metal_dark", lambda r, s: metal(r, s, (30, 32, 35), (90, 92, 95), rivets=False), 256, 17, 6.0, "Metal"),
    ("crate_wood", crate_wood, 512, 18, 6.0, "Wood"),
    ("door_wood", lambda r, s: planks(r, s, (55, 35, 20), (120, 80, 45), boards=5), 512, 19, 6.0, "Wood"),
    ("banner_cloth", cloth, 256, 20, 2.0, "Default"),
    # The creatures: each in its own colours, none of them a colour of the walls or floors, and light
    # enough never to show as a dark shape against a lit wall (a red shell, however saturated, does).
    ("dog_fur", lambda r, s: hide(r, s, (170, 105, 45), (250, 200, 120)), 256, 21, 3.0, "Default"),
    ("spider_shell", lambda r, s: hide(r, s, (225, 90, 25), (255, 185, 70), stripes=6), 256, 22, 4.0, "Default"),
    ("worm_skin", lambda r, s: hide(r, s, (240, 110, 165), (255, 200, 240), stripes=12), 256, 23, 5.0, "Default"),
    ("infected_skin", lambda r, s: hide(r, s, (50, 140, 135), (140, 235, 220)), 256, 24, 3.0, "Default"),
]

BUMP_SPEC_MAT = """<Material>
  <Main Type="BumpSpecular" PhysicsMaterial="{phys}" />
  <TextureUnits>
    <Diffuse File="{name}.jpg" Mipmaps="true" Wrap="Repeat" />
    <NMap File="{name}_nrm.jpg" Mipmaps="true" Wrap="Repeat" />
    <Specular File="{name}_spec.jpg" Mipmaps="true" Wrap="Repeat" />
  </TextureUnits>
</Material>
"""

ADDITIVE_MAT = """<Material>
  <Main Type="Additive" DepthTest="true" />
  <TextureUnits>
    <Diffuse File="{name}.png" Mipmaps="true" Wrap="ClampToEdge" />
  </TextureUnits>
</Material>
"""


def write_text(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def make_surfaces(out):
    for name, maker, size, seed, strength, phys in SURFACES:
        rng = np.random.default_rng(seed)
        rgb, height, specular = maker(rng, size)
        to_image(np.clip(rgb, 0, 1)).save(os.path.join(out, name + ".jpg"), quality=JPEG_QUALITY)
        to_image(normal_map(height, strength)).save(os.path.join(out, name + "_nrm.jpg"), quality=JPEG_QUALITY)
        to_image(np.clip(specular, 0, 1)).save(os.path.join(out, name + "_spec.jpg"), quality=JPEG_QUALITY)
        write_text(os.path.join(out, name + ".mat"), BUMP_SPEC_MAT.format(name=name, phys=phys))


def radial(size, power):
    yy, xx = np.mgrid[0:size, 0:size]
    c = (size - 1) / 2.0
    r = np.sqrt((xx - c) ** 2 + (yy - c) ** 2) / c
    falloff = np.clip(1 - r, 0, 1)
    # A square is a product, the same on every machine; other powers are numpy's power.
    return falloff * falloff if power == 2 else np.power(falloff, power)


def save_rgba(path, rgb, alpha):
    rgba = np.concatenate([rgb * alpha[..., None], alpha[..., None]], axis=-1)
    Image.fromarray(pixels(rgba), "RGBA").save(path, optimize=False)


def make_sprites(out):
    size = 256
    rng = np.random.default_rng(31)
    # Lamp halo: a soft warm glow. Additive materials add the colour, so it is pre-multiplied.
    glow = radial(size, 2.0)
    save_rgba(os.path.join(out, "lamp_halo.png"), colorize(glow, (255, 170, 80), (255, 235, 190)), glow)
    # Fire particle: a flame-coloured blob broken up by noise.
    blob = radial(size, 1.5) * (0.6 + 0.4 * fractal(rng, size, 8, 3))
    save_rgba(os.path.join(out, "fire_particle.png"), colorize(blob, (200, 50, 10), (255, 220, 120)), blob)
    # Dust mote: faint grey puff.
    puff = radial(size, 1.2) * fractal(rng, size, 4, 4) * 0.6
    save_rgba(os.path.join(out, "dust_particle.png"), colorize(puff, (120, 115, 105), (200, 195, 185)), puff)
    for name in ("lamp_halo", "fire_particle", "dust_particle"):
        write_text(os.path.join(out, name + ".mat"), ADDITIVE_MAT.format(name=name))


def make_light_images(out):
    """The image that spot lights project: a soft disc with a faint ring. (The lights' falloff
    profile is one of the engine's built-in textures, made by make_core_textures.py.)"""
    size = 256
    disc = radial(size, 0.6)
    yy, xx = np.mgrid[0:size, 0:size]
    c = (size - 1) / 2.0
    r = np.sqrt((xx - c) ** 2 + (yy - c) ** 2) / c
    ring = np.exp(-((r - 0.7) / 0.05) ** 2) * 0.3
    shade = np.clip(disc + ring * (r < 1), 0, 1)
    to_image(np.stack([shade] * 3, axis=-1)).save(os.path.join(out, "spot_projection.png"), optimize=False)


def make_loading_screens(out):
    width, height = 800, 600
    font = ImageFont.truetype(os.path.join(DEJAVU, "DejaVuSerif.ttf"), 56)
    # The title's line begins at title_y; its letters fill about 9 to 53 below that. Over a load
    # picture the game writes the map's text in rows across the whole width, centred on y 250 (a
    # text of ten rows begins at 165), and its labels near the bottom; the plain loading screen
    # writes "Loading..." at y 300. So a load picture carries its title at the top, clear of them
    # all. The menu's pictures keep theirs in the middle.
    top, middle = 40, height // 2 - 60
    for name, seed, tint, line, title_y in (("loadscreen_default.jpg", 41, (60, 45, 30), "Gloamfen", top),
                                            ("other_mapchange.jpg", 42, (30, 40, 55), "Onward", top),
                                            ("menu_background.jpg", 43, (40, 35, 45), "", middle),
                                            ("title_logo.jpg", 44, (70, 50, 25), "GLOAMFEN", middle)):
        rng = np.random.default_rng(seed)
        base = fractal(rng, 1024, 4, 6)[:height, :width]
        yy = np.arange(height)[:, None] / height
        shade = np.clip(base * 0.6 + (1 - np.abs(yy - 0.5) * 2) * 0.3, 0, 1)
        img = to_image(colorize(shade, (5, 5, 5), tint))
        draw = ImageDraw.Draw(img)
        box = draw.textbbox((0, 0), line, font=font)
        draw.text(((width - box[2]) // 2, title_y), line, font=font, fill=(220, 200, 170))
        # Drawn over the whole screen as one texture, so of a power of two on each side.
        img = img.resize((1024, 1024), Image.LANCZOS)
        img.save(os.path.join(out, name), quality=JPEG_QUALITY)


def main(data_dir):
    out = os.path.join(data_dir, "textures")
    os.makedirs(out, exist_ok=True)
    make_surfaces(out)
    make_sprites(out)
    make_light_images(out)
    make_loading_screens(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
