#!/usr/bin/env python3
"""Writes a COLLADA map document for benchmarks: a row of rooms, each a floor of grid quads
with its own geometry, material and node, joined by portals.

    tools/make_collada_map.py OUT.dae [rooms, default 50] [triangles, default 100000]
"""
import sys


def grid_geometry(gid, cells, x0):
    """A floor of cells x cells quads at x offset x0, two triangles per quad."""
    n = cells + 1
    pos = []
    for j in range(n):
        for i in range(n):
            pos.append("%g 0 %g" % (x0 + i, j))
    uv = []
    for j in range(n):
        for i in range(n):
            uv.append("%g %g" % (i / cells, j / cells))
    tris = []
    for j in range(cells):
        for i in range(cells):
            a = j * n + i
            b, c, d = a + 1, a + n + 1, a + n
            for v in (a, b, c, a, c, d):
                tris.append("%d 0 %d" % (v, v))
    count = len(tris) // 3
    return count, """    <geometry id="%(g)s" name="%(g)s"><mesh>
      <source id="%(g)s-p"><float_array id="%(g)s-pa" count="%(pc)d">%(pos)s</float_array><technique_common><accessor source="#%(g)s-pa" count="%(vc)d" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
      <source id="%(g)s-n"><float_array id="%(g)s-na" count="3">0 1 0</float_array><technique_common><accessor source="#%(g)s-na" count="1" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
      <source id="%(g)s-t"><float_array id="%(g)s-ta" count="%(tc)d">%(uv)s</float_array><technique_common><accessor source="#%(g)s-ta" count="%(vc)d" stride="2"><param name="S" type="float"/><param name="T" type="float"/></accessor></technique_common></source>
      <vertices id="%(g)s-v"><input semantic="POSITION" source="#%(g)s-p"/></vertices>
      <triangles material="floor_mat" count="%(n)d"><input semantic="VERTEX" source="#%(g)s-v" offset="0"/><input semantic="NORMAL" source="#%(g)s-n" offset="1"/><input semantic="TEXCOORD" source="#%(g)s-t" offset="2"/>
        <p>%(p)s</p></triangles>
    </mesh></geometry>
""" % {"g": gid, "pc": n * n * 3, "vc": n * n, "tc": n * n * 2, "pos": " ".join(pos), "uv": " ".join(uv),
       "n": count, "p": " ".join(tris)}


def main():
    out = sys.argv[1]
    rooms = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    triangles = int(sys.argv[3]) if len(sys.argv) > 3 else 100000
    cells = max(1, int(round((triangles / rooms / 2) ** 0.5)))
    geoms, nodes = [], []
    for r in range(rooms):
        x0 = r * (cells + 1)
        _, text = grid_geometry("floor%d" % r, cells, x0)
        geoms.append(text)
        portal = ""
        if r + 1 < rooms:
            portal = ('<node name="_portal%d_roomRoom%d"><translate>%g 0 0</translate>'
                      '<instance_geometry url="#portalgeo"/></node>' % (r, r + 1, x0 + cells))
        nodes.append('      <node name="_roomRoom%d"><node name="Floor%d"><instance_geometry url="#floor%d"/></node>%s'
                     '</node>\n' % (r, r, r, portal))
    portal_geo = """    <geometry id="portalgeo" name="portalgeo"><mesh>
      <source id="pg-p"><float_array id="pg-pa" count="12">0 0 0 0 0 1 0 2 1 0 2 0</float_array><technique_common><accessor source="#pg-pa" count="4" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
      <source id="pg-n"><float_array id="pg-na" count="3">1 0 0</float_array><technique_common><accessor source="#pg-na" count="1" stride="3"><param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
      <source id="pg-t"><float_array id="pg-ta" count="8">0 0 1 0 1 1 0 1</float_array><technique_common><accessor source="#pg-ta" count="4" stride="2"><param name="S" type="float"/><param name="T" type="float"/></accessor></technique_common></source>
      <vertices id="pg-v"><input semantic="POSITION" source="#pg-p"/></vertices>
      <triangles material="floor_mat" count="2"><input semantic="VERTEX" source="#pg-v" offset="0"/><input semantic="NORMAL" source="#pg-n" offset="1"/><input semantic="TEXCOORD" source="#pg-t" offset="2"/>
        <p>0 0 0 1 0 1 2 0 2 0 0 0 2 0 2 3 0 3</p></triangles>
    </mesh></geometry>
"""
    with open(out, "w") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n'
                '<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">\n'
                '  <asset><up_axis>Y_UP</up_axis></asset>\n'
                '  <library_images><image id="floor_png"><init_from>floor.png</init_from></image></library_images>\n'
                '  <library_effects><effect id="floor_fx"><profile_COMMON><technique sid="c"><phong><diffuse>'
                '<texture texture="floor_png"/></diffuse></phong></technique></profile_COMMON></effect>'
                '</library_effects>\n'
                '  <library_materials><material id="floor_mat"><instance_effect url="#floor_fx"/></material>'
                '</library_materials>\n'
                '  <library_geometries>\n')
        f.write("".join(geoms))
        f.write(portal_geo)
        f.write('  </library_geometries>\n  <library_visual_scenes><visual_scene id="map">\n')
        f.write("".join(nodes))
        f.write('  </visual_scene></library_visual_scenes>\n'
                '  <scene><instance_visual_scene url="#map"/></scene>\n</COLLADA>\n')


if __name__ == "__main__":
    main()
