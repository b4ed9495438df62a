"""The pieces the map generators build their maps from: rooms with their walls and portals, areas,
door frames, the ways on drawn on walls, a map script's fill light, and the layout of the props'
texture ("cellars_props", drawn by tools/make_cellars.py) with the boxes that show its regions.
tools/make_maps.py, tools/make_cellars.py, tools/make_tutorial.py and the enemies' test rooms share
them; none of them imports another generator for these."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_models import DOOR_H, DOOR_T, DOOR_W, Mesh, Node, box  # noqa: E402


def wall_quad(mesh, side, x0, x1, z0, z1, ta, tb, ya, yb, tile):
    """One inward-facing piece of a room's wall, from ta to tb along the wall and ya to yb up."""
    size = ((tb - ta) / tile, (yb - ya) / tile)
    origin = (ta / tile, ya / tile)
    if side == "north":    # z = z0, faces +Z
        mesh.add_quad((ta, ya, z0), (tb, ya, z0), (tb, yb, z0), (ta, yb, z0), (0, 0, 1), size, origin)
    elif side == "south":  # z = z1, faces -Z
        mesh.add_quad((tb, ya, z1), (ta, ya, z1), (ta, yb, z1), (tb, yb, z1), (0, 0, -1), size, origin)
    elif side == "west":   # x = x0, faces +X
        mesh.add_quad((x0, ya, tb), (x0, ya, ta), (x0, yb, ta), (x0, yb, tb), (1, 0, 0), size, origin)
    else:                  # east, x = x1, faces -X
        mesh.add_quad((x1, ya, ta), (x1, ya, tb), (x1, yb, tb), (x1, yb, ta), (-1, 0, 0), size, origin)


def room(doc, sector, x0, x1, z0, z1, height, surfaces, openings, portals, fittings=()):
    """A room node with floor, walls (openings cut out) and ceiling as separate static meshes.
    openings: {side: [(from, to, top)]}; portals: [(id, target, side, from, to, top)]; fittings:
    meshes built into the walls (door frames), of the walls' surface and in the walls' body, so
    that they add no body to the world (a body more or less changes how every other one moves
    under the same random seed)."""
    floor_s, wall_s, ceil_s = surfaces
    low = sector.lower()
    node = doc.node(Node("_room" + sector))
    floor = Mesh()
    floor.add_quad((x0, 0, z1), (x1, 0, z1), (x1, 0, z0), (x0, 0, z0), (0, 1, 0),
                   ((x1 - x0) / 2, (z1 - z0) / 2), (x0 / 2, -z1 / 2))
    node.add(Node(low + "_floor", instance=doc.geometry(low + "_floor", floor, floor_s)))
    walls = Mesh()
    for side in ("north", "south", "west", "east"):
        t0, t1 = (x0, x1) if side in ("north", "south") else (z0, z1)
        cuts = sorted(openings.get(side, []))
        pos = t0
        for a, b, top in cuts:
            if a > pos:
                wall_quad(walls, side, x0, x1, z0, z1, pos, a, 0, height, 2.0)
            wall_quad(walls, side, x0, x1, z0, z1, a, b, top, height, 2.0)
            pos = b
        if pos < t1:
            wall_quad(walls, side, x0, x1, z0, z1, pos, t1, 0, height, 2.0)
    for fitting in fittings:
        base = len(walls.pos)
        walls.pos += fitting.pos
        walls.nrm += fitting.nrm
        walls.uv += fitting.uv
        walls.tris += [(a + base, b + base, c + base) for a, b, c in fitting.tris]
    node.add(Node(low + "_walls", instance=doc.geometry(low + "_walls", walls, wall_s)))
    ceiling = Mesh()
    ceiling.add_quad((x0, height, z0), (x1, height, z0), (x1, height, z1), (x0, height, z1), (0, -1, 0),
                     ((x1 - x0) / 2, (z1 - z0) / 2))
    node.add(Node(low + "_ceiling", instance=doc.geometry(low + "_ceiling", ceiling, ceil_s)))
    for pid, target, side, a, b, top in portals:
        quad = Mesh()
        wall_quad(quad, side, x0, x1, z0, z1, a, b, 0, top, 1.0)
        gid = "portal%d" % pid
        node.add(Node("_portal%d_room%s" % (pid, target), instance=doc.geometry(gid, quad, wall_s)))
    return node


def unit_cube(doc, gid, surface="metal_dark"):
    return doc.geometry(gid, box((-0.5, -0.5, -0.5), (0.5, 0.5, 0.5)), surface)


def area(doc, kind, name, pos, size):
    """Areas and colliders take their size from their geometry times their scale."""
    doc.node(Node("_area_%s_%s" % (kind, name), translate=pos, scale=size,
                  instance=unit_cube(doc, "area_" + name)))


# A door frame's boards: their width over the wall, how far they stand out from it, and how far the
# stops stand off the closed panel's face and reach over its edges (short of the door's handle).
FRAME_W, FRAME_D, STOP_CLEAR, STOP_OVER = 0.12, 0.04, 0.02, 0.06
# tools/make_models.py's door hangs 5 cm in from its opening's sides.
DOOR_INSET = 0.05


def door_frame(at, yaw=0, top=2.2):
    """The frame of a door (tools/make_models.py's) hung at `at`, turned by yaw degrees about Y, in
    an opening up to top in a wall through its hinge: jambs and a lintel over the wall on the side
    the door swings away from, and stops before the closed panel's face that reach over its edges,
    so that no slit beside the panel shows what lies behind it. The stops stand clear of the panel
    as it swings open. Made in the door's own space (hinge at the origin, panel along +z, swinging
    toward +x), then turned and moved with the door. A room takes it among its fittings."""
    z0, z1, top = -DOOR_INSET, DOOR_W + DOOR_INSET, top - at[1]
    floor, back = -at[1], -0.002  # off the wall's plane, which the room beyond shares
    face = -DOOR_T / 2 - STOP_CLEAR
    front = face - FRAME_D
    # Boards meet without overlapping: faces of two boards in one plane would flicker.
    frame = box((front, floor, z0 - FRAME_W), (back, top, z0), 2.0)  # jambs
    frame.add_box((front, floor, z1), (back, top, z1 + FRAME_W), 2.0)
    frame.add_box((front, top, z0 - FRAME_W), (back, top + FRAME_W, z1 + FRAME_W), 2.0)  # lintel
    hinge_stop, latch_stop = z0 + DOOR_INSET + STOP_OVER, z1 - DOOR_INSET - STOP_OVER
    frame.add_box((front, floor, z0), (face, top, hinge_stop), 2.0)  # stops
    frame.add_box((front, floor, latch_stop), (face, top, z1), 2.0)
    frame.add_box((front, DOOR_H - STOP_OVER, hinge_stop), (face, top, latch_stop), 2.0)
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    frame.pos = [(at[0] + x * c + z * s, at[1] + y, at[2] - x * s + z * c) for x, y, z in frame.pos]
    frame.nrm = [(x * c + z * s, y, -x * s + z * c) for x, y, z in frame.nrm]
    return frame


# A way on drawn on a wall: a panel of the doors' wood, 2.1 high, in a frame of dark boards, both a
# few centimetres off the wall and drawn without a body, so that the link's area before it is what
# the player walks into and uses, and no body moves what the others do under the same random seed;
# so near the wall they cast no shadow worth its cost.
WAY_H, WAY_FRAME, WAY_OFF = 2.1, 0.07, 0.05
# The wall a way is on: (axis of the wall's plane, the way into the room from it, axis along it).
WALLS = {"west": (0, 1, 2), "east": (0, -1, 2), "north": (2, 1, 0), "south": (2, -1, 0)}


def way_door(doc, name, wall, plane, along, width, floor=0.0, lamp=None):
    """The door of the way on `name`, on the room's `wall` (its plane at `plane` on the wall's axis),
    its middle at `along` on the wall, its panel `width` wide on a floor `floor` high. lamp: the
    (radius, colour) of a lamp over it, for a way the room's own lamp leaves too dark to read as a
    door from across the room."""
    axis, inward, side = WALLS[wall]

    def place(off_lo, off_hi, a_lo, a_hi, y_lo, y_hi):
        lo, hi = [0.0, y_lo, 0.0], [0.0, y_hi, 0.0]
        n0, n1 = sorted((plane + inward * off_lo, plane + inward * off_hi))
        lo[axis], hi[axis] = n0, n1
        lo[side], hi[side] = along + a_lo, along + a_hi
        return tuple(lo), tuple(hi)

    half, top = width / 2, floor + WAY_H
    panel = box(*place(0.005, WAY_OFF - 0.02, -half, half, floor, top), 1.0)
    # The handle on the side of `along` that grows, at a hand's height.
    panel.add_box(*place(WAY_OFF - 0.02, WAY_OFF + 0.02, half - 0.16, half - 0.08, floor + 0.98, floor + 1.04), 0.5)
    doc.node(Node("way_%s_door_noshadow_nocollide" % name,
                  instance=doc.geometry("way_%s_door" % name, panel, "door_wood")))
    frame = box(*place(0.005, WAY_OFF, -half - WAY_FRAME, -half, floor, top), 1.0)
    frame.add_box(*place(0.005, WAY_OFF, half, half + WAY_FRAME, floor, top), 1.0)
    frame.add_box(*place(0.005, WAY_OFF, -half - WAY_FRAME, half + WAY_FRAME, top, top + WAY_FRAME), 1.0)
    doc.node(Node("way_%s_frame_noshadow_nocollide" % name,
                  instance=doc.geometry("way_%s_frame" % name, frame, "metal_dark")))
    if lamp:
        radius, colour = lamp
        at = [0.0, floor + 2.4, 0.0]
        # Far enough out from the wall that its light falls on the door rather than along it.
        at[axis], at[side] = plane + inward * 1.2, along
        doc.node(Node("WayLamp" + name, translate=tuple(at), scale=(radius, 0.1, 0.0),
                      instance=doc.light("way-lamp-" + name.lower(), "point", colour)))


# A lamp over a way on: its reach and its light, a warm white.
WAY_LAMP = (4.0, (0.75, 0.7, 0.6))


def way_link(doc, name, wall, plane, along, width, lamp=None):
    """A link on a room's wall with its door drawn (way_door): the link's area stands before the
    door, a little wider than its panel and from the floor to over the door, so that the crosshair
    shows the way wherever the door is aimed at."""
    axis, inward, side = WALLS[wall]
    at = [0.0, 1.1, 0.0]
    at[axis], at[side] = plane + inward * 0.15, along
    size = [0.0, 2.2, 0.0]
    size[axis], size[side] = 0.3, width + 0.1
    area(doc, "link", name, tuple(at), tuple(size))
    way_door(doc, name, wall, plane, along, width, lamp=lamp)


def fill_light_script(doc, base, rooms):
    """A map script's FillLightSetup, which its OnLoad calls: a face turned away from every lamp
    of its room shows the ambient colour alone, black without it. base is the renderer's ambient
    colour, the fill of the whole map (and what the player's hiding counts as light everywhere);
    rooms gives each room (sector) of the map's document doc, every one of them, the factor its
    ambient colour multiplies base by, near one for a lit room in its lamp's tint, well under one
    for a dim one. Set on every load: each map change sets the ambient colour back to black."""
    sectors = [node.name[len("_room"):] for node in doc.nodes if node.name.startswith("_room")]
    if sorted(sectors) != sorted(sector for sector, _ in rooms):
        raise ValueError("fill light for rooms %s, but the map has %s" % ([r for r, _ in rooms], sectors))

    def floats(values):
        return ", ".join("%sf" % float(v) for v in values)
    lines = ["\tSetAmbientColor(%s);" % floats(base)]
    lines += ['\tSetSectorProperties("%s", %s);' % (sector, floats(factor)) for sector, factor in rooms]
    return ("\n// The fill light: dark where no lamp reaches, never black.\nvoid FillLightSetup()\n{\n" +
            "\n".join(lines) + "\n}\n")


# The texture of the things drawn to be read and used ("cellars_props"), one picture per region,
# in its pixels (left, top, right, bottom); a box's plain sides show the middle of a region's colour.
PROPS, ATLAS = "cellars_props", 512
PAGE_L, PAGE_R, SCREEN, KEYPAD = (0, 0, 128, 176), (128, 0, 256, 176), (0, 192, 256, 352), (320, 0, 512, 256)
COVER, PAPER, CASING, BEZEL, STEEL, PLATE = (256, 0, 288, 32), (288, 0, 320, 32), (256, 32, 288, 64), \
    (288, 32, 320, 64), (256, 64, 288, 96), (288, 64, 320, 96)


def prop_box(mesh, lo, hi, region, face=None, picture=None):
    """A box showing the middle of the region's colour on every side but `face` (0..5 in the order
    of Mesh.add_box: +z, -z, +x, -x, +y, -y), which shows the whole picture region upright."""
    base = len(mesh.pos)
    mesh.add_box(lo, hi)
    for side in range(6):
        x0, y0, x1, y1 = picture if side == face else region
        if side != face:  # a quarter inside, clear of the neighbouring regions at every mip level
            x0, x1, y0, y1 = x0 + (x1 - x0) / 4, x1 - (x1 - x0) / 4, y0 + (y1 - y0) / 4, y1 - (y1 - y0) / 4
        for k, (u, v) in enumerate(((0, 0), (1, 0), (1, 1), (0, 1))):
            mesh.uv[base + 4 * side + k] = ((x0 + u * (x1 - x0)) / ATLAS, 1 - (y1 - v * (y1 - y0)) / ATLAS)
    return mesh
