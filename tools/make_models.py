#!/usr/bin/python3
"""Makes the game's models and entity files: a crate, a swinging door, a hanging lamp with a
halo, and a cloth banner that is skinned to three bones and sways (the skinned, animated model);
the hand-held lights the player's hands show, with their hud model files (".hud"), and the
flare the player throws ("items_flare_thrown.ent").

The models are COLLADA 1.4 documents written inside the subset the engine's importer reads:
Y up, only translate/rotate/scale transforms, one "triangles" element per geometry with
VERTEX, NORMAL and TEXCOORD inputs sharing one index, materials whose effect's diffuse texture
names the surface image (the engine's material is that image's bare name with extension
"mat", see tools/make_textures.py). Node names carry the meaning (colliders, joints, lights,
billboards). Each entity file ("<name>.ent") names its model and the game's settings for it;
the light (".lnt") and billboard (".bnt") files that the lamp's node names ask for are made
here too. The map generator (tools/make_maps.py) uses the document writer of this file.

Deterministic, no dependencies; run with /usr/bin/python3 tools/make_models.py [data folder].
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from quantize import fixed  # noqa: E402


def fmt(v):
    """Numbers as short, stable texts."""
    if isinstance(v, int):
        return str(v)
    s = fixed(v, 6)
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def fmts(values):
    return " ".join(fmt(v) for v in values)


class Mesh:
    """Triangles with per-vertex position, normal and texture coordinate (one shared index)."""

    def __init__(self):
        self.pos, self.nrm, self.uv, self.tris = [], [], [], []

    def add_quad(self, p0, p1, p2, p3, normal, uv_size=(1.0, 1.0), uv_origin=(0.0, 0.0)):
        """Corners counter-clockwise seen from the front (the normal's side); p0 is the
        lower-left of the texture."""
        base = len(self.pos)
        us, vs = uv_size
        u0, v0 = uv_origin
        for p, (u, v) in zip((p0, p1, p2, p3), ((0, 0), (1, 0), (1, 1), (0, 1))):
            self.pos.append(tuple(p))
            self.nrm.append(tuple(normal))
            self.uv.append((u0 + u * us, v0 + v * vs))
        self.tris += [(base, base + 1, base + 2), (base, base + 2, base + 3)]

    def add_box(self, lo, hi, tile=1.0, inward=False):
        """An axis-aligned box; texture coordinates in world units divided by tile."""
        x0, y0, z0 = lo
        x1, y1, z1 = hi
        faces = [  # corners counter-clockwise from outside, normal, (u extent, v extent)
            (((x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)), (0, 0, 1), (x1 - x0, y1 - y0)),
            (((x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)), (0, 0, -1), (x1 - x0, y1 - y0)),
            (((x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1)), (1, 0, 0), (z1 - z0, y1 - y0)),
            (((x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)), (-1, 0, 0), (z1 - z0, y1 - y0)),
            (((x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0)), (0, 1, 0), (x1 - x0, z1 - z0)),
            (((x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)), (0, -1, 0), (x1 - x0, z1 - z0)),
        ]
        for corners, normal, (eu, ev) in faces:
            if inward:
                corners = corners[::-1]
                normal = tuple(-c for c in normal)
            self.add_quad(*corners, normal, (eu / tile, ev / tile))
        return self


def box(lo, hi, tile=1.0):
    return Mesh().add_box(lo, hi, tile)


class Node:
    def __init__(self, name, translate=(0, 0, 0), rotate=(), scale=None, instance=None, node_type=None,
                 node_id=None, rotate_sids=None):
        """rotate: list of (axis x, y, z, degrees), applied in order after the translation.
        instance: ("geometry" | "light" | "controller", id) or None."""
        self.name, self.id = name, node_id or name
        self.translate, self.rotate, self.scale = translate, list(rotate), scale
        self.instance, self.type, self.children = instance, node_type, []
        self.rotate_sids = rotate_sids

    def add(self, child):
        self.children.append(child)
        return child


class Document:
    """One COLLADA document being assembled."""

    def __init__(self):
        self.surfaces = []       # surface names (image bare names)
        self.geometries = []     # (id, name, mesh, surface)
        self.lights = []         # (id, kind, colour, falloff angle)
        self.controllers = []    # text blocks
        self.animations = []     # text blocks
        self.nodes = []
        self.time_range = None

    def surface(self, name):
        if name not in self.surfaces:
            self.surfaces.append(name)
        return name + "-material"

    def geometry(self, name, mesh, surface):
        """The geometry's id is its name + "-mesh", so that it never equals a node's id; the
        name is what sub meshes and joint bodies are called by."""
        gid = name + "-mesh"
        self.geometries.append((gid, name, mesh, self.surface(surface)))
        return ("geometry", gid)

    def light(self, lid, kind, colour, angle=45.0):
        self.lights.append((lid, kind, colour, angle))
        return ("light", lid)

    def node(self, node):
        self.nodes.append(node)
        return node

    # --- writing -------------------------------------------------------------------------

    def _images(self, out):
        out.append("  <library_images>")
        for s in self.surfaces:
            out.append('    <image id="%s-image" name="%s-image"><init_from>%s.jpg</init_from></image>' % (s, s, s))
        out.append("  </library_images>")

    def _effects(self, out):
        out.append("  <library_effects>")
        for s in self.surfaces:
            out += [
                '    <effect id="%s-effect">' % s,
                "      <profile_COMMON>",
                '        <newparam sid="%s-surface"><surface type="2D"><init_from>%s-image</init_from>'
                "</surface></newparam>" % (s, s),
                '        <newparam sid="%s-sampler"><sampler2D><source>%s-surface</source></sampler2D>'
                "</newparam>" % (s, s),
                '        <technique sid="common"><phong><diffuse><texture texture="%s-sampler" '
                'texcoord="UVMap"/></diffuse></phong></technique>' % s,
                "      </profile_COMMON>",
                "    </effect>",
            ]
        out.append("  </library_effects>")

    def _materials(self, out):
        out.append("  <library_materials>")
        for s in self.surfaces:
            out.append('    <material id="%s-material" name="%s"><instance_effect url="#%s-effect"/></material>'
                       % (s, s, s))
        out.append("  </library_materials>")

    def _geometries(self, out):
        out.append("  <library_geometries>")
        for gid, name, mesh, material in self.geometries:
            n = len(mesh.pos)
            out += [
                '    <geometry id="%s" name="%s">' % (gid, name),
                "      <mesh>",
                '        <source id="%s-positions">' % gid,
                '          <float_array id="%s-positions-array" count="%d">%s</float_array>'
                % (gid, n * 3, fmts(c for p in mesh.pos for c in p)),
                '          <technique_common><accessor source="#%s-positions-array" count="%d" stride="3">'
                '<param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>'
                "</accessor></technique_common>" % (gid, n),
                "        </source>",
                '        <source id="%s-normals">' % gid,
                '          <float_array id="%s-normals-array" count="%d">%s</float_array>'
                % (gid, n * 3, fmts(c for p in mesh.nrm for c in p)),
                '          <technique_common><accessor source="#%s-normals-array" count="%d" stride="3">'
                '<param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>'
                "</accessor></technique_common>" % (gid, n),
                "        </source>",
                '        <source id="%s-map">' % gid,
                '          <float_array id="%s-map-array" count="%d">%s</float_array>'
                % (gid, n * 2, fmts(c for p in mesh.uv for c in p)),
                '          <technique_common><accessor source="#%s-map-array" count="%d" stride="2">'
                '<param name="S" type="float"/><param name="T" type="float"/></accessor></technique_common>'
                % (gid, n),
                "        </source>",
                '        <vertices id="%s-vertices"><input semantic="POSITION" source="#%s-positions"/></vertices>'
                % (gid, gid),
                '        <triangles material="%s" count="%d">' % (material, len(mesh.tris)),
                '          <input semantic="VERTEX" source="#%s-vertices" offset="0"/>' % gid,
                '          <input semantic="NORMAL" source="#%s-normals" offset="1"/>' % gid,
                '          <input semantic="TEXCOORD" source="#%s-map" offset="2" set="0"/>' % gid,
                "          <p>%s</p>" % " ".join("%d %d %d" % (i, i, i) for t in mesh.tris for i in t),
                "        </triangles>",
                "      </mesh>",
                "    </geometry>",
            ]
        out.append("  </library_geometries>")

    def _lights(self, out):
        if not self.lights:
            return
        out.append("  <library_lights>")
        for lid, kind, colour, angle in self.lights:
            extra = "<falloff_angle>%s</falloff_angle>" % fmt(angle) if kind == "spot" else ""
            out.append('    <light id="%s" name="%s"><technique_common><%s><color>%s</color>%s</%s>'
                       "</technique_common></light>" % (lid, lid, kind, fmts(colour), extra, kind))
        out.append("  </library_lights>")

    def _node(self, node, out, depth):
        pad = "  " * depth
        attrs = 'id="%s" name="%s"' % (node.id, node.name)
        if node.type:
            attrs += ' type="%s"' % node.type
        out.append("%s<node %s>" % (pad, attrs))
        out.append('%s  <translate sid="translate">%s</translate>' % (pad, fmts(node.translate)))
        for i, r in enumerate(node.rotate):
            sid = node.rotate_sids[i] if node.rotate_sids else "rotate%d" % i
            out.append('%s  <rotate sid="%s">%s</rotate>' % (pad, sid, fmts(r)))
        if node.scale is not None:
            out.append('%s  <scale sid="scale">%s</scale>' % (pad, fmts(node.scale)))
        if node.instance:
            kind, ref = node.instance
            out.append('%s  <instance_%s url="#%s"/>' % (pad, kind, ref))
        for child in node.children:
            self._node(child, out, depth + 1)
        out.append("%s</node>" % pad)

    def text(self):
        out = [
            '<?xml version="1.0" encoding="utf-8"?>',
            '<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">',
            "  <asset><contributor><authoring_tool>tools/make_models.py</authoring_tool></contributor>"
            "<unit name=\"meter\" meter=\"1\"/><up_axis>Y_UP</up_axis></asset>",
        ]
        self._images(out)
        self._effects(out)
        self._materials(out)
        self._geometries(out)
        self._lights(out)
        if self.controllers:
            out.append("  <library_controllers>")
            out += self.controllers
            out.append("  </library_controllers>")
        if self.animations:
            out.append("  <library_animations>")
            out += self.animations
            out.append("  </library_animations>")
        out.append("  <library_visual_scenes>")
        out.append('    <visual_scene id="Scene" name="Scene">')
        for node in self.nodes:
            self._node(node, out, 3)
        # A still model has a time range of nothing, written as an exporter writes it: the
        # importer warns about a scene without one.
        start, end = self.time_range or (0, 0)
        out.append('      <extra><technique profile="MAYA"><start_time>%s</start_time><end_time>%s</end_time>'
                   "</technique></extra>" % (fmt(start), fmt(end)))
        out.append("    </visual_scene>")
        out.append("  </library_visual_scenes>")
        out.append('  <scene><instance_visual_scene url="#Scene"/></scene>')
        out.append("</COLLADA>")
        return "\n".join(out) + "\n"


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


# --- models ------------------------------------------------------------------------------

CRATE = 0.7


def crate_model():
    doc = Document()
    h = CRATE / 2
    doc.node(Node("crate", instance=doc.geometry("crate", box((-h, -h, -h), (h, h, h), CRATE), "crate_wood")))
    doc.node(Node("_collider_box_crate", instance=doc.geometry("crate_collider", box((-h, -h, -h), (h, h, h)),
                                                               "crate_wood")))
    return doc


# A little narrower and lower than its 1.2 by 2.2 opening: a panel that touched the frame's
# walls or lintel would drag along them as it swings.
DOOR_W, DOOR_H, DOOR_T = 1.1, 2.14, 0.06


def door_model():
    """The panel's origin is its hinge edge at the floor; it reaches along +Z. The hinge joint
    has no parent body, so it holds the door to the world."""
    doc = Document()
    t = DOOR_T / 2
    panel = box((-t, 0.0, 0.0), (t, DOOR_H, DOOR_W), 1.2)
    panel.add_box((t, 1.0, DOOR_W - 0.15), (t + 0.06, 1.06, DOOR_W - 0.08), 0.5)  # handle, both sides
    panel.add_box((-t - 0.06, 1.0, DOOR_W - 0.15), (-t, 1.06, DOOR_W - 0.08), 0.5)
    # The panel and its collider are siblings under one group node: a body is made for each
    # sub mesh from the colliders that share its parent. Collider and joint geometries are named
    # like their nodes, with the leading "_" that keeps them out of the sub meshes.
    group = doc.node(Node("door_group"))
    group.add(Node("door", instance=doc.geometry("door", panel, "door_wood")))
    group.add(Node("_collider_box_door", instance=doc.geometry(
        "_collider_box_door", box((-t, 0.0, 0.0), (t, DOOR_H, DOOR_W)), "door_wood")))
    joint = "_joint_hinge_door_frame_0_100_Hinge"
    doc.node(Node(joint, translate=(0, DOOR_H / 2, 0),
                  instance=doc.geometry(joint, box((-0.02, -0.05, -0.02), (0.02, 0.05, 0.02)), "metal_dark")))
    return doc


def lamp_model():
    """A ceiling lamp: a rod and a metal shade; its point light and the halo billboard hang at
    the bulb, 0.7 below the origin (the ceiling mount)."""
    doc = Document()
    mesh = box((-0.02, -0.5, -0.02), (0.02, 0.0, 0.02), 0.5)
    mesh.add_box((-0.2, -0.65, -0.2), (0.2, -0.5, 0.2), 0.4)
    bulb = box((-0.06, -0.76, -0.06), (0.06, -0.65, 0.06), 0.12)
    doc.node(Node("lamp", instance=doc.geometry("lamp", mesh, "metal_dark")))
    doc.node(Node("bulb", instance=doc.geometry("bulb", bulb, "lamp_halo")))
    doc.node(Node("_collider_box_lamp", instance=doc.geometry(
        "lamp_collider", box((-0.2, -0.76, -0.2), (0.2, 0.0, 0.2)), "metal_dark")))
    doc.node(Node("_bb_lamp_halo_Halo", translate=(0, -0.72, 0), scale=(0.9, 0.9, 0.0),
                  instance=doc.geometry("halo_marker", box((-0.01, -0.01, -0.01), (0.01, 0.01, 0.01)),
                                        "lamp_halo")))
    # Scale: radius 5, specular 0.6, casts shadows.
    doc.node(Node("lamp_light_Light", translate=(0, -0.8, 0), scale=(5.0, 0.6, 1.0),
                  instance=doc.light("lamp-light", "point", (1.0, 0.82, 0.6))))
    return doc


BANNER_W, BANNER_H = 0.9, 2.0
BONES = [("Bone1", 0.0), ("Bone2", -0.7), ("Bone3", -1.4)]  # joint heights below the mount


def banner_model():
    """A cloth banner hanging from its top edge, skinned to a chain of three bones that sway
    about X over a four-second loop."""
    doc = Document()
    cols, rows = 3, 8
    mesh = Mesh()
    xs = [-BANNER_W / 2 + BANNER_W * i / (cols - 1) for i in range(cols)]
    ys = [-BANNER_H * j / (rows - 1) for j in range(rows)]
    index = {}
    for j, y in enumerate(ys):
        for i, x in enumerate(xs):
            index[(i, j)] = len(mesh.pos)
            mesh.pos.append((x, y, 0.0))
            mesh.nrm.append((0.0, 0.0, 1.0))
            mesh.uv.append((i / (cols - 1), 1.0 - j / (rows - 1)))
    for j in range(rows - 1):
        for i in range(cols - 1):
            a, b = index[(i, j + 1)], index[(i + 1, j + 1)]
            c, d = index[(i + 1, j)], index[(i, j)]
            mesh.tris += [(a, b, c), (a, c, d)]
    doc.geometry("banner", mesh, "banner_cloth")

    # Weights: each vertex follows the two bones around its height.
    weights, pairs = [], []
    for (x, y, z) in mesh.pos:
        vertex = []
        for k, (_, by) in enumerate(BONES):
            nxt = BONES[k + 1][1] if k + 1 < len(BONES) else None
            prv = BONES[k - 1][1] if k > 0 else None
            if nxt is not None and nxt <= y <= by:
                w = (y - nxt) / (by - nxt)
            elif prv is not None and by <= y <= prv:
                w = (prv - y) / (prv - by)
            elif nxt is None and y <= by:
                w = 1.0
            else:
                w = 0.0
            if w > 1e-6:
                vertex.append((k, w))
        pairs.append(vertex)
    vcount, v = [], []
    for vertex in pairs:
        vcount.append(len(vertex))
        for k, w in vertex:
            v += [k, len(weights)]
            weights.append(w)
    inv_bind = []
    for _, by in BONES:
        inv_bind += [1, 0, 0, 0, 0, 1, 0, -by, 0, 0, 1, 0, 0, 0, 0, 1]
    names = " ".join(b for b, _ in BONES)
    doc.controllers += [
        '    <controller id="banner-skin" name="banner-skin">',
        '      <skin source="#banner-mesh">',
        "        <bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>",
        '        <source id="banner-skin-joints"><Name_array id="banner-skin-joints-array" count="%d">%s'
        '</Name_array><technique_common><accessor source="#banner-skin-joints-array" count="%d" stride="1">'
        '<param name="JOINT" type="name"/></accessor></technique_common></source>' % (len(BONES), names, len(BONES)),
        '        <source id="banner-skin-bind"><float_array id="banner-skin-bind-array" count="%d">%s'
        '</float_array><technique_common><accessor source="#banner-skin-bind-array" count="%d" stride="16">'
        '<param name="TRANSFORM" type="float4x4"/></accessor></technique_common></source>'
        % (len(inv_bind), fmts(inv_bind), len(BONES)),
        '        <source id="banner-skin-weights"><float_array id="banner-skin-weights-array" count="%d">%s'
        '</float_array><technique_common><accessor source="#banner-skin-weights-array" count="%d" stride="1">'
        '<param name="WEIGHT" type="float"/></accessor></technique_common></source>'
        % (len(weights), fmts(weights), len(weights)),
        '        <joints><input semantic="JOINT" source="#banner-skin-joints"/>'
        '<input semantic="INV_BIND_MATRIX" source="#banner-skin-bind"/></joints>',
        '        <vertex_weights count="%d">' % len(pairs),
        '          <input semantic="JOINT" source="#banner-skin-joints" offset="0"/>',
        '          <input semantic="WEIGHT" source="#banner-skin-weights" offset="1"/>',
        "          <vcount>%s</vcount>" % " ".join(str(c) for c in vcount),
        "          <v>%s</v>" % " ".join(str(c) for c in v),
        "        </vertex_weights>",
        "      </skin>",
        "    </controller>",
    ]

    # The bone chain: each bone sits below its parent and swings about X.
    parent = None
    for name, by in BONES:
        local_y = by - (BONES[BONES.index((name, by)) - 1][1] if parent else 0.0)
        bone = Node(name, translate=(0, local_y, 0), rotate=[(1, 0, 0, 0)], node_type="JOINT",
                    rotate_sids=["rotateX"])
        if parent:
            parent.add(bone)
        else:
            doc.node(bone)
        parent = bone
    doc.node(Node("banner", instance=("controller", "banner-skin")))

    times = [0, 1, 2, 3, 4]
    swings = {"Bone1": [0, 6, 0, -6, 0], "Bone2": [0, 9, 0, -9, 0], "Bone3": [0, 12, 0, -12, 0]}
    for name, _ in BONES:
        aid = "%s-sway" % name
        doc.animations += [
            '    <animation id="%s">' % aid,
            '      <source id="%s-input"><float_array id="%s-input-array" count="%d">%s</float_array>'
            '<technique_common><accessor source="#%s-input-array" count="%d" stride="1">'
            '<param name="TIME" type="float"/></accessor></technique_common></source>'
            % (aid, aid, len(times), fmts(times), aid, len(times)),
            '      <source id="%s-output"><float_array id="%s-output-array" count="%d">%s</float_array>'
            '<technique_common><accessor source="#%s-output-array" count="%d" stride="1">'
            '<param name="ANGLE" type="float"/></accessor></technique_common></source>'
            % (aid, aid, len(times), fmts(swings[name]), aid, len(times)),
            '      <sampler id="%s-sampler"><input semantic="INPUT" source="#%s-input"/>'
            '<input semantic="OUTPUT" source="#%s-output"/></sampler>' % (aid, aid, aid),
            '      <channel source="#%s-sampler" target="%s/rotateX.ANGLE"/>' % (aid, name),
            "    </animation>",
        ]
    doc.time_range = (0, 4)
    return doc


def flare_model():
    """The lit flare the player throws: a short stick with its collider and a red point light."""
    doc = Document()
    stick = box((-0.02, -0.02, -0.12), (0.02, 0.02, 0.12), 0.24)
    doc.node(Node("flare", instance=doc.geometry("flare", stick, "metal_dark")))
    doc.node(Node("_collider_box_flare", instance=doc.geometry("flare_collider", stick, "metal_dark")))
    doc.node(Node("Flame", translate=(0, 0, 0.14), scale=(6.0, 0.3, 0.0),
                  instance=doc.light("flare-light", "point", (1.0, 0.35, 0.25))))
    return doc


def hud_light_model(body_size, body_surface, light, head=None):
    """A hand-held light: a body reaching along -Y from the hand and its light at the front end,
    shining along -Y too (the hands turn -Y to the view with the equip pose's 90 degrees about
    X). light: (node name, kind, colour, radius, angle); head: (width, length, surface) of a
    wider head that makes the front end of the body's length, or None."""
    doc = Document()
    w, h, length = body_size
    grip = length - head[1] if head else length
    doc.node(Node("body", instance=doc.geometry("body", box((-w / 2, -grip, -h / 2), (w / 2, 0.0, h / 2), 0.2),
                                               body_surface)))
    if head:
        hw, _, surface = head
        doc.node(Node("head", instance=doc.geometry(
            "head", box((-hw / 2, -length, -hw / 2), (hw / 2, -grip, hw / 2), 0.1), surface)))
    name, kind, colour, radius, angle = light
    doc.node(Node(name, translate=(0, -length - 0.02, 0), rotate=[(1, 0, 0, -90)], scale=(radius, 0.5, 0.0),
                  instance=doc.light("hud-light", kind, colour, angle)))
    return doc


HUD_MODELS = [
    # model file, hud file, name, body, its surface, light, head. The surfaces are lit ones and
    # light enough to show in the hand: a pale tube that its own glow colours, a red paper flare.
    ("hud_flashlight", "hud_object_flashlight", "Flashlight", (0.045, 0.045, 0.22), "metal_plate",
     ("hud_flashlight_Beam", "spot", (0.95, 0.92, 0.8), 12.0, 50.0), (0.06, 0.06, "metal_dark")),
    ("hud_glowstick", "hud_object_glowstick", "Glowstick", (0.025, 0.025, 0.18), "wall_plaster",
     ("Glow", "point", (0.35, 0.9, 0.4), 4.0, 0.0), None),
    ("hud_flare", "hud_object_flare", "Flare", (0.03, 0.03, 0.25), "banner_cloth",
     ("Flame", "point", (1.0, 0.35, 0.25), 6.0, 0.0), None),
]

# Poses in camera space (x right, y up, z forward; degrees): held low on the right, pointing
# ahead, and put away below the view tilted down.
HUD_FILE = """<HudModel>
  <MAIN Type="normal" Name="{name}" ModelFile="{model}.dae" EquipTime="0.3" UnequipTime="0.3"
        EquipPose_Pos="0.2 -0.2 0.25" EquipPose_Rot="90 0 0" UnequipPose_Pos="0.2 -0.6 0.25"
        UnequipPose_Rot="50 0 0" EquipSound="lamp_switch" UnequipSound="lamp_switch" />
</HudModel>
"""

# The flashlight's beam: a spot light lights only through its projected image.
HUD_BEAM_LNT = """<Light>
  <MAIN CastsShadows="false" Specular="1" ProjectionImage="spot_projection.png" Aspect="1"
        NearClipPlane="0.05" />
</Light>
"""


# --- entity, light and billboard files -----------------------------------------------------

CRATE_ENT = """<Entity>
  <MAIN Type="Object" Subtype="Crate" Name="crate" />
  <GRAPHICS ModelFile="crate.dae" CastShadows="true" />
  <PHYSICS Collides="true" HasPhysics="true" Material="Wood" Mass="6" AngularDamping="0.2"
           LinearDamping="0.1" />
  <GAME InteractMode="Grab" Health="100" Toughness="3" MaxInteractDist="2"
        UseNormalMass="false" GrabMassMul="0.6" CanBeThrown="true" CanBePulled="true"
        PickAtPoint="true" RotateWithPlayer="true" />
</Entity>
"""

DOOR_ENT = """<Entity>
  <MAIN Type="SwingDoor" Subtype="Door" Name="door" />
  <GRAPHICS ModelFile="door.dae" CastShadows="true" />
  <PHYSICS SubName="door" Material="Wood" Mass="12" AngularDamping="0.6" LinearDamping="0.3"
           BlocksSound="true" />
  <JOINT Name="Hinge" MinValue="0" MaxValue="100" MoveSound="door_creak" MinMoveSpeed="0.6"
         MoveType="Angular" LimitAutoSleep="true" MinLimit_Sound="door_shut" MinLimit_MinSpeed="0.5"
         MinLimit_MaxSpeed="3">
    <Controller Name="Open" Active="false" Type="Pid" A="6" B="0" C="0.4" Input="JointAngle"
                DestValue="90" MaxOutput="40" Output="Torque" OutputAxis="Y" EndType="OnDest" />
    <Controller Name="Close" Active="false" Type="Pid" A="6" B="0" C="0.4" Input="JointAngle"
                DestValue="0" MaxOutput="40" Output="Torque" OutputAxis="Y" EndType="OnDest" />
  </JOINT>
  <GAME Health="200" Toughness="6" BreakSound="impact_wood_heavy" />
</Entity>
"""

# The door of a way out that a code keeps shut: as the wooden door, but too tough for any blow to
# break, so that nothing but its code lets the player through.
DOOR_BOLTED_ENT = DOOR_ENT.replace('Subtype="Door" Name="door"', 'Subtype="Door" Name="door_bolted"').replace('Toughness="6"', 'Toughness="12"')

LAMP_ENT = """<Entity>
  <MAIN Type="Lamp" Subtype="CeilingLamp" Name="lamp" />
  <GRAPHICS ModelFile="lamp.dae" CastShadows="false" />
  <PHYSICS Collides="true" HasPhysics="false" Material="Metal" />
  <LIGHT Name="Light" Attenuation="5" Color="1 0.82 0.6 0.6" CastShadows="true" />
  <ATTACH_BILLBOARDS>
    <Attach Light="Light" Billboard="Halo" />
  </ATTACH_BILLBOARDS>
  <GAME TurnOnTime="0.3" TurnOffTime="0.4" InteractDist="1.8" InteractOn="true" InteractOff="true"
        TurnOnSound="lamp_switch" TurnOffSound="lamp_switch" OffColor="0 0 0 0" OffSubMesh="bulb"
        Flickering="false" FlickerOnMinLength="0.1" FlickerOnMaxLength="0.8"
        FlickerOffMinLength="0.05" FlickerOffMaxLength="0.2" FlickerOffColor="0.2 0.15 0.1 0.2"
        FlickerOffRadius="2" FlickerFade="true" FlickerOnFadeLength="0.05" FlickerOffFadeLength="0.1" />
</Entity>
"""

BANNER_ENT = """<Entity>
  <MAIN Type="Object" Subtype="Banner" Name="banner" />
  <GRAPHICS ModelFile="banner.dae" CastShadows="true" AnimationLoop="true" AnimationRandStart="false" />
  <GAME InteractMode="Static" />
</Entity>
"""

FLARE_ENT = """<Entity>
  <MAIN Type="Object" Subtype="Flare" Name="flare" />
  <GRAPHICS ModelFile="flare.dae" CastShadows="false" />
  <PHYSICS Collides="true" HasPhysics="true" Material="Metal" Mass="0.3" />
  <GAME InteractMode="Grab" CanBeThrown="true" PickAtPoint="false" />
</Entity>
"""

LAMP_LIGHT_LNT = """<Light>
  <MAIN CastsShadows="true" Specular="0.6" />
</Light>
"""

LAMP_HALO_BNT = """<Billboard>
  <MAIN Type="Point" Material="lamp_halo.mat" UseOffset="false" IsHalo="true" HaloSourceIsParent="false"
        HaloSourceSize="0.2 0.2 0.2" />
</Billboard>
"""


VASE_W, VASE_H = 0.24, 0.4

VASE_ENT = """<Entity>
  <MAIN Type="Object" Subtype="Vase" Name="vase" />
  <GRAPHICS ModelFile="vase.dae" CastShadows="true" />
  <PHYSICS Collides="true" HasPhysics="true" Material="Metal" Mass="1" AngularDamping="0.2"
           LinearDamping="0.1" />
  <GAME InteractMode="Grab" Health="5" Toughness="0" MaxInteractDist="2" GrabMassMul="1"
        CanBeThrown="true" Breakable="true" BreakEntity="vase_broken" BreakSound="impact_metal"
        BreakImpulse="3.5" BreakNormalSpeed="3" BreakCenterForce="20" />
</Entity>
"""

VASE_BROKEN_ENT = """<Entity>
  <MAIN Type="Object" Subtype="Shards" Name="vase_broken" />
  <GRAPHICS ModelFile="vase_broken.dae" CastShadows="true" />
  <PHYSICS SubName="shard0" Collides="true" HasPhysics="true" Material="Metal" Mass="0.3" AngularDamping="0.3"
           LinearDamping="0.2" />
  <PHYSICS SubName="shard1" Collides="true" HasPhysics="true" Material="Metal" Mass="0.3" AngularDamping="0.3"
           LinearDamping="0.2" />
  <PHYSICS SubName="shard2" Collides="true" HasPhysics="true" Material="Metal" Mass="0.3" AngularDamping="0.3"
           LinearDamping="0.2" />
  <GAME InteractMode="Grab" MaxInteractDist="2" />
</Entity>
"""


def vase_models(models, entities):
    """A breakable vase and the three shards it breaks into, each shard a body of its own."""
    h, w = VASE_H / 2, VASE_W / 2
    doc = Document()
    doc.node(Node("vase", instance=doc.geometry("vase", box((-w, -h, -w), (w, h, w), 0.4), "lamp_halo")))
    doc.node(Node("_collider_box_vase", instance=doc.geometry("vase_collider", box((-w, -h, -w), (w, h, w)),
                                                              "lamp_halo")))
    write_text(os.path.join(models, "vase.dae"), doc.text())
    broken = Document()
    for i, (lo, hi) in enumerate((((-w, -h, -w), (w, -h / 3, w)), ((-w, -h / 3, -w), (0.0, h, w)),
                                  ((0.0, -h / 3, -w), (w, h, w)))):
        group = broken.node(Node("shard_group%d" % i))
        group.add(Node("shard%d" % i, instance=broken.geometry("shard%d" % i, box(lo, hi, 0.4), "lamp_halo")))
        group.add(Node("_collider_box_shard%d" % i, instance=broken.geometry(
            "_collider_box_shard%d" % i, box(lo, hi), "lamp_halo")))
    write_text(os.path.join(models, "vase_broken.dae"), broken.text())
    write_text(os.path.join(entities, "vase.ent"), VASE_ENT)
    write_text(os.path.join(entities, "vase_broken.ent"), VASE_BROKEN_ENT)


def main(data_dir):
    models = os.path.join(data_dir, "models")
    entities = os.path.join(data_dir, "entities")
    for name, maker in (("crate", crate_model), ("door", door_model), ("lamp", lamp_model),
                        ("banner", banner_model), ("flare", flare_model)):
        write_text(os.path.join(models, name + ".dae"), maker().text())
    for model, hud, name, body, surface, light, head in HUD_MODELS:
        write_text(os.path.join(models, model + ".dae"), hud_light_model(body, surface, light, head).text())
        write_text(os.path.join(entities, hud + ".hud"), HUD_FILE.format(name=name, model=model))
        if light[1] == "spot":
            write_text(os.path.join(entities, model + ".lnt"), HUD_BEAM_LNT)
    for name, text in (("crate.ent", CRATE_ENT), ("door.ent", DOOR_ENT), ("door_bolted.ent", DOOR_BOLTED_ENT),
                       ("lamp.ent", LAMP_ENT),
                       ("banner.ent", BANNER_ENT), ("items_flare_thrown.ent", FLARE_ENT),
                       ("lamp_light.lnt", LAMP_LIGHT_LNT), ("lamp_halo.bnt", LAMP_HALO_BNT)):
        write_text(os.path.join(entities, name), text)
    vase_models(models, entities)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
