#!/usr/bin/python3
"""Makes the map a new game begins in, "map00_arrival.dae", and its script.

The arrival is one small room that the game passes through: its script at once changes to the
warehouse ("map01_warehouse.dae" at "PlayerStart") with the warehouse's load text, so a new game
shows that text over the loading warehouse and waits for the player before play begins. The
settings' start map (tools/make_config.py) names this map.

Deterministic, no dependencies; run with /usr/bin/python3 tools/make_arrival.py [data folder].
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_maps import room  # noqa: E402
from make_models import Document, Node, write_text  # noqa: E402

ARRIVAL_KSC = """// The arrival: nothing to do here but go on to the warehouse, with its load text.

void OnStart()
{
	ChangeMap("map01_warehouse.dae", "PlayerStart", "", "", 0.0f, 0.0f, "LoadTexts", "Warehouse", "");
}

void OnLoad()
{
}

void OnUpdate()
{
}

void OnExit()
{
}
"""


def arrival():
    doc = Document()
    room(doc, "Arrival", 0, 4, 0, 4, 3.0, ("floor_planks", "wall_stone", "ceiling_concrete"), {}, [])
    doc.node(Node("_start_PlayerStart", translate=(2, 0.9, 2)))
    return doc


def main(data_dir):
    maps = os.path.join(data_dir, "maps")
    write_text(os.path.join(maps, "map00_arrival.dae"), arrival().text())
    write_text(os.path.join(maps, "map00_arrival.ksc"), ARRIVAL_KSC)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
