#!/usr/bin/python3
"""Skinned models for the data set's creatures: box parts, each following one bone of a tree of
bones that turn about X, and animations of those bones. Used by the enemies' generators."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_models import Document, Mesh, Node, fmts  # noqa: E402


def skin_controller(doc, name, bones, owner):
    """The skin controller "<name>-skin": every vertex follows the one bone that owns its part."""
    names = [b for b, _, _ in bones]
    inv_bind = []
    for _, _, (x, y, z) in bones:
        inv_bind += [1, 0, 0, -x, 0, 1, 0, -y, 0, 0, 1, -z, 0, 0, 0, 1]
    pairs = []
    for bone in owner:
        pairs += [names.index(bone), 0]
    sid = name + "-skin"
    doc.controllers += [
        '    <controller id="%s" name="%s">' % (sid, sid),
        '      <skin source="#%s-mesh">' % name,
        "        <bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>",
        '        <source id="%s-joints"><Name_array id="%s-joints-array" count="%d">%s</Name_array>'
        '<technique_common><accessor source="#%s-joints-array" count="%d" stride="1">'
        '<param name="JOINT" type="name"/></accessor></technique_common></source>'
        % (sid, sid, len(names), " ".join(names), sid, len(names)),
        '        <source id="%s-bind"><float_array id="%s-bind-array" count="%d">%s</float_array>'
        '<technique_common><accessor source="#%s-bind-array" count="%d" stride="16">'
        '<param name="TRANSFORM" type="float4x4"/></accessor></technique_common></source>'
        % (sid, sid, len(inv_bind), fmts(inv_bind), sid, len(names)),
        '        <source id="%s-weights"><float_array id="%s-weights-array" count="1">1</float_array>'
        '<technique_common><accessor source="#%s-weights-array" count="1" stride="1">'
        '<param name="WEIGHT" type="float"/></accessor></technique_common></source>' % (sid, sid, sid),
        '        <joints><input semantic="JOINT" source="#%s-joints"/>'
        '<input semantic="INV_BIND_MATRIX" source="#%s-bind"/></joints>' % (sid, sid),
        '        <vertex_weights count="%d">' % len(owner),
        '          <input semantic="JOINT" source="#%s-joints" offset="0"/>' % sid,
        '          <input semantic="WEIGHT" source="#%s-weights" offset="1"/>' % sid,
        "          <vcount>%s</vcount>" % " ".join("1" for _ in owner),
        "          <v>%s</v>" % " ".join(str(c) for c in pairs),
        "        </vertex_weights>",
        "      </skin>",
        "    </controller>",
    ]


def bone_animation(doc, name, length, keys):
    """One animation of the bones: key frames of the X angle, evenly spaced over its length."""
    for bone, angles in keys.items():
        times = [length * i / (len(angles) - 1) for i in range(len(angles))]
        aid = "%s-%s" % (bone, name.lower())
        accessor = ('<technique_common><accessor source="#%s-%s-array" count="%d" stride="1">'
                    '<param name="%s" type="float"/></accessor></technique_common>')
        doc.animations += [
            '    <animation id="%s">' % aid,
            '      <source id="%s-input"><float_array id="%s-input-array" count="%d">%s</float_array>%s</source>'
            % (aid, aid, len(times), fmts(times), accessor % (aid, "input", len(times), "TIME")),
            '      <source id="%s-output"><float_array id="%s-output-array" count="%d">%s</float_array>%s</source>'
            % (aid, aid, len(angles), fmts(angles), accessor % (aid, "output", len(angles), "ANGLE")),
            '      <sampler id="%s-sampler"><input semantic="INPUT" source="#%s-input"/>'
            '<input semantic="OUTPUT" source="#%s-output"/></sampler>' % (aid, aid, aid),
            '      <channel source="#%s-sampler" target="%s/rotateX.ANGLE"/>' % (aid, bone),
            "    </animation>",
        ]
    doc.time_range = (0, length)


def skinned_document(name, bones, parts, animations, animation=None, surface="metal_dark"):
    """A model of box parts skinned to a tree of bones that turn about X.
    bones: [(bone, parent or None, world joint position)]; parts: [(low corner, high corner, bone)];
    animations: {name: (seconds, {bone: X angles in degrees at evenly spaced keys})}; with an
    animation name, that animation of the bones as well."""
    doc = Document()
    mesh = Mesh()
    owner = []
    for lo, hi, bone in parts:
        before = len(mesh.pos)
        mesh.add_box(lo, hi, 0.5)
        owner += [bone] * (len(mesh.pos) - before)
    doc.geometry(name, mesh, surface)
    skin_controller(doc, name, bones, owner)

    joints = {}
    for bone, parent, (x, y, z) in bones:
        if parent:
            px, py, pz = [p for n, _, p in bones if n == parent][0]
            local = (x - px, y - py, z - pz)
        else:
            local = (x, y, z)
        joint = Node(bone, translate=local, rotate=[(1, 0, 0, 0)], node_type="JOINT", rotate_sids=["rotateX"])
        joints[bone] = joint
        if parent:
            joints[parent].add(joint)
        else:
            doc.node(joint)
    doc.node(Node(name, instance=("controller", name + "-skin")))
    if animation:
        length, keys = animations[animation]
        bone_animation(doc, animation, length, keys)
    return doc
