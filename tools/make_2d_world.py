#!/usr/bin/python3
"""Makes the small 2D test world under tests/data/2d (no dependencies, same bytes every run).

    /usr/bin/python3 tools/make_2d_world.py [OUT]     default OUT: tests/data/2d
    /usr/bin/python3 tools/make_2d_world.py --check   make it in a temporary folder and compare
                                                     with tests/data/2d; exit status 1 on any
                                                     difference

- world.kes: an 8 x 6 map of 32-unit tiles. Its first layer (the shadow layer) collides: a
  floor along the bottom row, a pillar of two blocks and a slope; its second layer fills the
  back with plain tiles that neither collide nor hide anything. A warm lamp that casts
  shadows, a small blue light that doesn't, a black light (which lights nothing), a walking
  sprite, a sound source and a script area.
- world.ksc: counts its start, its loads and its updates in host variables that a test
  registers (gStarts, gLoads, gUpdates).
- blocks.tsd: the tile kinds stone (solid, square collision), slope (a triangle that
  collides but is not solid) and back (no collision), lit by the 2D lights; their pictures
  and normal maps are in tiles/. faulty.tsd lists stone, a kind of an unknown material, then
  back: the broken kind keeps its number.
- guy.ked: a 24-pixel sprite of three frames (sprites/guy01.png to guy03.png, with alpha)
  and the animations "walk" (0 1 2, looping) and "stop" (0 1 2, then staying on 2).
Folder names inside the files are relative to the source tree, where the tests run them.
"""
import filecmp
import os
import struct
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "tests", "data", "2d"))
DIR = "tests/data/2d"  # the folder as the files name it, from the source tree
TILE = 32
# The atlas keeps a border of one pixel around every picture in a frame made for tile-sized
# cells, so a tile's picture is two pixels smaller than the tile.
TILE_IMAGE = TILE - 2
SPRITE = 24
FLAT_NORMAL = (128, 128, 255)


def write_bmp(path, width, height, pixel):
    """24-bit BMP; pixel(x, y) -> (r, g, b), y = 0 being the top row."""
    row_size = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        data += row + b"\0" * (row_size - len(row))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_png(path, width, height, pixel):
    """8-bit RGBA PNG; pixel(x, y) -> (r, g, b, a)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(pixel(x, y))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    head = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"IEND", b""))


def write_text(path, text):
    with open(path, "w", newline="\n") as f:
        f.write(text)


def stone(x, y):
    """Two rows of bricks with dark mortar."""
    row = y // 15
    edge = y % 15 in (0, 14) or (x + row * 8) % 15 in (0, 14)
    if edge:
        return (70, 66, 60)
    shade = 150 + ((x * 7 + y * 13) % 5) * 6
    return (shade, shade - 8, shade - 20)


def stone_bump(x, y):
    """Bricks face the viewer; the mortar lines slope towards their middle."""
    row = y // 15
    u, v = (x + row * 8) % 15, y % 15
    if u in (0, 14):
        return (64 if u == 0 else 192, 128, 230)
    if v in (0, 14):
        return (128, 64 if v == 0 else 192, 230)
    return FLAT_NORMAL


def back(x, y):
    """A plain blue-grey wall with a faint grid."""
    if x % 15 == 0 or y % 15 == 0:
        return (60, 64, 80)
    return (96, 100, 120)


def guy(frame):
    """A body, a head and legs that swing with the frame; transparent around them."""
    colours = [(230, 60, 40), (240, 180, 40), (60, 200, 90)]

    def pixel(x, y):
        if 3 <= y < 9 and 8 <= x < 16:
            return (250, 220, 190, 255)
        if 9 <= y < 17 and 6 <= x < 18:
            return colours[frame] + (255,)
        if 17 <= y < 23:
            swing = (frame - 1) * 2
            if 7 + swing <= x < 10 + swing or 14 - swing <= x < 17 - swing:
                return (40, 40, 60, 255)
        return (0, 0, 0, 0)

    return pixel


def tile_row(cells):
    """A layer row's Data text: one entry per cell, "set:number[:rotation]|", "|" for none."""
    return "".join(("%s|" % c) if c else "|" for c in cells)


def world_map():
    front = [[None] * 8 for _ in range(6)]
    front[5] = ["0:0"] * 8
    front[4][5] = front[3][5] = "0:0"
    front[4][1] = "0:1:1"
    back_rows = [tile_row(["0:2"] * 8) for _ in range(6)]
    # The entry syntax at its edges: a flag, a rotation, an empty entry and a negative set.
    back_rows[0] = "0:2|0:2:2|-1:0||0:2:0:1|0:2|0:2|0:2|0:2|"
    layer_front = "\n".join('      <Row Data="%s"/>' % tile_row(r) for r in front)
    layer_back = "\n".join('      <Row Data="%s"/>' % r for r in back_rows)
    return """<Map Name="Test World" Width="8" Height="6" TileSize="32" LightZ="10" AmbColR="40" AmbColG="40" AmbColB="52">
  <Lights>
    <Light Name="lamp" X="72" Y="72" Z="10" ColR="255" ColG="230" ColB="190" Radius="200"/>
    <Light Name="blue" X="232" Y="40" Z="30" ColR="60" ColG="80" ColB="255" Specular="0.5" Radius="48" CastShadows="false"/>
    <Light Name="dark" X="128" Y="40" Radius="60"/>
  </Lights>
  <Entities>
    <Entity Name="guy" DataName="guy" X="40" Y="148" Z="3" Width="24" Height="24" AnimNum="0"/>
  </Entities>
  <SoundSources>
    <Source Name="hum" SoundName="hum" X="100" Y="100"/>
  </SoundSources>
  <Areas>
    <Area Name="exit" AreaType="Script" X="232" Y="140" Width="32" Height="40"/>
  </Areas>
  <TileMap ShadowLayer="0">
    <TileSets>
      <TileSet Name="blocks"/>
    </TileSets>
    <Layers>
      <Layer Width="8" Height="6" Collide="true" Lit="true" Z="2">
%s
      </Layer>
      <Layer Width="8" Height="6" Collide="false" Lit="true" Z="1">
%s
      </Layer>
    </Layers>
  </TileMap>
</Map>
""" % (layer_front, layer_back)


def tile_set(kinds):
    lines = ['<TileSet dir="%s/tiles" size="%d">' % (DIR, TILE)]
    lines += ["  <Tile %s/>" % k for k in kinds]
    return "\n".join(lines + ["</TileSet>", ""])


STONE = 'name="stone" material="BumpSpec2D" mesh="square" collidemesh="square" solid="1"'
SLOPE = 'name="slope" material="BumpSpec2D" mesh="tri_1_to_1" collidemesh="tri_1_to_1" solid="0" collision_type="2"'
BACK = 'name="back" material="BumpSpec2D" mesh="square" solid="0"'

SCRIPT = """// Counts what the scene runs, in variables the host registers.
void OnStart() { gStarts++; }
void OnLoad() { gLoads++; }
void OnUpdate() { gUpdates++; }
"""

GUY = """<ImageEntity>
  <MAIN Name="guy" Type="Walker" Subtype="Small"/>
  <IMAGE Name="guy" Dir="%s/sprites" Material="DiffAlpha2D" Mesh="square" Width="%d" Height="%d"/>
  <PROPERTIES CastShadows="false" Collidable="true" Collides="true" Lit="false" CollideMesh="square"/>
  <ANIMATIONS Frames="3">
    <Animation Name="walk" Speed="1" Data="0 1 2 -1 0"/>
    <Animation Name="stop" Speed="1" Data="0 1 2 -1 2"/>
  </ANIMATIONS>
</ImageEntity>
""" % (DIR, SPRITE, SPRITE)


def main(out_dir=OUT):
    for sub in ("tiles", "sprites"):
        os.makedirs(os.path.join(out_dir, sub), exist_ok=True)
    tiles = os.path.join(out_dir, "tiles")
    write_bmp(os.path.join(tiles, "stone.bmp"), TILE_IMAGE, TILE_IMAGE, stone)
    write_bmp(os.path.join(tiles, "stone_bump.bmp"), TILE_IMAGE, TILE_IMAGE, stone_bump)
    write_bmp(os.path.join(tiles, "slope.bmp"), TILE_IMAGE, TILE_IMAGE, stone)
    write_bmp(os.path.join(tiles, "slope_bump.bmp"), TILE_IMAGE, TILE_IMAGE, lambda x, y: FLAT_NORMAL)
    write_bmp(os.path.join(tiles, "back.bmp"), TILE_IMAGE, TILE_IMAGE, back)
    write_bmp(os.path.join(tiles, "back_bump.bmp"), TILE_IMAGE, TILE_IMAGE, lambda x, y: FLAT_NORMAL)
    for frame in range(3):
        write_png(os.path.join(out_dir, "sprites", "guy%02d.png" % (frame + 1)), SPRITE, SPRITE, guy(frame))
    write_text(os.path.join(out_dir, "blocks.tsd"), tile_set([STONE, SLOPE, BACK]))
    write_text(os.path.join(out_dir, "faulty.tsd"),
               tile_set([STONE, 'name="stone" material="NoSuchMaterial" mesh="square"', BACK]))
    write_text(os.path.join(out_dir, "guy.ked"), GUY)
    write_text(os.path.join(out_dir, "world.kes"), world_map())
    write_text(os.path.join(out_dir, "world.ksc"), SCRIPT)


def files_below(root):
    return {os.path.relpath(os.path.join(folder, name), root) for folder, _, names in os.walk(root) for name in names}


def check():
    """The names of the files that differ between a fresh run and the committed folder."""
    with tempfile.TemporaryDirectory() as fresh:
        main(fresh)
        made, committed = files_below(fresh), files_below(OUT)
        differ = sorted(made ^ committed)
        differ += sorted(name for name in made & committed
                         if not filecmp.cmp(os.path.join(fresh, name), os.path.join(OUT, name), shallow=False))
    return differ


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        differ = check()
        for name in differ:
            print("differs from what the generator makes: tests/data/2d/%s" % name)
        sys.exit(1 if differ else 0)
    main(sys.argv[1] if len(sys.argv) > 1 else OUT)
