#!/usr/bin/python3
"""Makes the game's two maps, their scripts, and the particle and light files they name.

"map01_warehouse.dae" is the start map: three rooms (Hall, Office, Store) joined by portals,
a swinging door between the Hall and the Office, static floors, walls and ceilings (each a
static mesh with its triangle-mesh body), an invisible shelf collider, point and spot lights
(some casting shadows), a ceiling lamp with its halo, a brazier with fire, drifting dust,
sound entities, crates, a swaying banner, start positions, trigger areas and a level link.
"map02_vault.dae" is the smaller second map (Vault and Niche), reached through a map change
and left the same way. Each map has its script "<map>.ksc": timers make lights flicker and
fade, a trigger area plays a sound, a global variable counts the visits to the vault across
map changes, and every load sets the map's fill light (fill_light_script).

The documents follow the importer's naming rules (see tools/make_models.py for the writer):
room nodes "_room<Sector>" hold their static meshes and portals "_portal<id>_room<Target>",
whose geometry's normals face into the room that holds them; everything else sits outside
the rooms at the top level. Coordinates are metres, Y up.

Deterministic, no dependencies; run with /usr/bin/python3 tools/make_maps.py [data folder].
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_models import Document, Mesh, Node, box, write_text  # noqa: E402
import make_interaction  # noqa: E402
import make_save_lamp  # noqa: E402
from map_parts import (BEZEL, CASING, COVER, KEYPAD, PLATE, PROPS, STEEL, WAY_LAMP, area, door_frame,  # noqa: E402
                       fill_light_script, prop_box, room, unit_cube, way_link)


def warehouse():
    doc = Document()
    # Hall x 0..8, z 0..8; Office x 8..14, z 1..7; Store x 0..8, z -6..0.
    door = (3.4, 4.6, 2.2)
    arch = (3.0, 5.0, 2.6)
    # Hung 2 cm above the floor and 5 cm from the opening's edge, clear of both; it swings into the office.
    office_door = (8, 0.02, 3.45)
    room(doc, "Hall", 0, 8, 0, 8, 3.5, ("floor_tiles", "wall_plaster", "ceiling_concrete"),
         {"east": [door], "north": [arch]},
         [(1, "Office", "east") + door, (3, "Store", "north") + arch], [door_frame(office_door)])
    room(doc, "Office", 8, 14, 1, 7, 3.0, ("floor_planks", "wall_stone", "ceiling_concrete"),
         {"west": [door]}, [(2, "Hall", "west") + door])
    room(doc, "Store", 0, 8, -6, 0, 3.5, ("floor_planks", "wall_stone", "ceiling_concrete"),
         {"south": [arch]}, [(4, "Hall", "south") + arch])

    # Furniture outside the rooms: a shelf drawn without a body, held by an invisible collider.
    shelf = box((0.2, 0.0, -5.9), (2.8, 2.0, -5.3), 1.0)
    doc.node(Node("store_shelf_nocollide", instance=doc.geometry("store_shelf", shelf, "metal_plate")))
    doc.node(Node("_collider_box_StoreShelf", translate=(1.5, 1.0, -5.6), scale=(2.6, 2.0, 0.6),
                  instance=unit_cube(doc, "shelf_collider", "metal_plate")))
    doc.node(Node("brazier", instance=doc.geometry("brazier", box((6.2, 0.0, -4.8), (6.8, 0.5, -4.2), 0.6),
                                                   "metal_dark")))

    # Lights. Point light scale: radius, specular, shadows (0.1 or more casts).
    doc.node(Node("dynamic_HallLight", translate=(4, 3.1, 4), scale=(9.0, 0.4, 1.0),
                  instance=doc.light("hall-light", "point", (1.0, 0.9, 0.75))))
    # Spot light scale.x is its range. The light belongs to the room holding the middle of its cone's bounds (and,
    # restricted to its room, lights only that room), so the range must not carry that middle below the floor:
    # 2.9 high, at most 5.8. From 5 the middle is 0.4 above the Office floor.
    doc.node(Node("spot_shadow_OfficeSpot", translate=(11, 2.9, 4), rotate=[(1, 0, 0, -90)], scale=(5.0, 1.0, 1.0),
                  instance=doc.light("office-spot", "spot", (0.75, 0.85, 1.0), 70.0)))
    doc.node(Node("OfficeFill", translate=(13, 2.5, 2), scale=(6.0, 0.2, 0.0),
                  instance=doc.light("office-fill", "point", (0.3, 0.3, 0.38))))
    doc.node(Node("dynamic_StoreLight", translate=(4, 3.0, -3), scale=(8.0, 0.3, 0.0),
                  instance=doc.light("store-light", "point", (0.8, 0.8, 0.7))))
    doc.node(Node("dynamic_FireLight", translate=(6.5, 1.2, -4.5), scale=(4.5, 0.2, 0.5),
                  instance=doc.light("fire-light", "point", (1.0, 0.55, 0.2))))

    # Placed objects.
    doc.node(Node("_ps_fire_BrazierFire", translate=(6.5, 0.5, -4.5), scale=(1, 1, 1)))
    doc.node(Node("_ps_dust_HallDust", translate=(4, 1.5, 4), scale=(1, 1, 1)))
    doc.node(Node("_sound_ambience_hum_HallHum", translate=(4, 2, 4)))
    doc.node(Node("_sound_fire_loop_FireSound", translate=(6.5, 0.6, -4.5)))
    doc.node(Node("_ref_lamp_Lamp1", translate=(1.5, 3.5, 6.5)))
    doc.node(Node("_ref_crate_Crate1", translate=(1.5, 0.36, 1.5), rotate=[(0, 1, 0, 20)]))
    doc.node(Node("_ref_crate_Crate2", translate=(1.0, 0.36, -4.6)))
    doc.node(Node("_ref_crate_Crate3", translate=(1.1, 1.07, -4.6), rotate=[(0, 1, 0, 35)]))
    doc.node(Node("_ref_door_OfficeDoor", translate=office_door))
    doc.node(Node("_ref_banner_Banner1", translate=(4, 3.3, 7.95), rotate=[(0, 1, 0, 180)]))
    doc.node(Node("_start_PlayerStart", translate=(4, 0.9, 6.5)))
    doc.node(Node("_start_FromVault", translate=(5.5, 0.9, -3), rotate=[(0, 1, 0, 90)]))
    area(doc, "script", "HallTrigger", (6.8, 1.0, 4.0), (1.6, 2.0, 2.0))
    # Every game, with the tutorial or without, begins at PlayerStart: the flashlight that the cellars'
    # dark rooms need lies on the floor before it, beside the way to the store, 0.1 up so that it settles.
    doc.node(Node("_ref_item_flashlight_HallFlashlight", translate=(5.0, 0.1, 5.8), rotate=[(0, 1, 0, 60)]))
    # A coin for a careful player: on the office floor, under its lamp but away from the save point.
    doc.node(Node("_ref_item_coin_WarehouseCoin", translate=(12.0, 0.1, 2.7), rotate=[(0, 1, 0, 25)]))
    way_link(doc, "ToVault", "east", 8, -2.0, 1.1)
    player_course(doc)
    interaction_room(doc)
    warehouse_entities(doc)
    items_room(doc)
    interactive_room(doc)
    areas_room(doc)
    weapons_room(doc)
    arcade_room(doc)
    hall_links(doc)
    return doc


def player_course(doc):
    """A closed course of two rooms apart from the others, reached only through its start
    positions: a low beam across the way (crouch under it), a crate to jump onto, a ledge to fall
    from (high enough to hurt) and an unlit room beyond. Course x 20..30, z 0..6, 5 high, so that
    a player stands on the ledge under the ceiling; CourseDark x 30..34, z 1..5."""
    gap = (2.0, 4.0, 2.2)
    room(doc, "Course", 20, 30, 0, 6, 5.0, ("floor_tiles", "wall_plaster", "ceiling_concrete"),
         {"east": [gap]}, [(11, "CourseDark", "east") + gap])
    room(doc, "CourseDark", 30, 34, 1, 5, 3.0, ("floor_planks", "wall_stone", "ceiling_concrete"),
         {"west": [gap]}, [(12, "Course", "west") + gap])
    # 1.3 above the floor: too low to walk under standing (1.8), high enough crouching (1.0).
    doc.node(Node("course_beam", instance=doc.geometry("course_beam", box((22.5, 1.3, 0.0), (23.0, 1.6, 6.0), 1.0),
                                                       "metal_dark")))
    # Higher than a step (0.35): only a jump gets onto it.
    doc.node(Node("course_crate", instance=doc.geometry("course_crate", box((25.0, 0.0, 2.5), (26.0, 0.5, 3.5), 1.0),
                                                        "metal_plate")))
    doc.node(Node("course_ledge", instance=doc.geometry("course_ledge", box((27.5, 0.0, 0.0), (30.0, 2.5, 2.0), 1.0),
                                                        "metal_plate")))
    doc.node(Node("CourseLight", translate=(21.5, 4.0, 3.0), scale=(8.0, 0.2, 0.0),
                  instance=doc.light("course-light", "point", (0.9, 0.9, 0.85))))
    doc.node(Node("_start_CourseStart", translate=(21.0, 0.0, 3.0), rotate=[(0, 1, 0, -90)]))
    doc.node(Node("_start_CourseLedge", translate=(28.75, 2.5, 1.0), rotate=[(0, 1, 0, 90)]))


def weapons_room(doc):
    """A room apart for the melee weapon and the throwable, reached only through its start
    position: a crowbar and rocks to pick up, a vase on the floor to smash and crates to throw
    at. Armory x 56..68, z 0..10."""
    room(doc, "Armory", 56, 68, 0, 10, 3.5, ("floor_tiles", "wall_plaster", "ceiling_concrete"), {}, [])
    doc.node(Node("ArmoryLight", translate=(62, 3.1, 5), scale=(11.0, 0.3, 0.0),
                  instance=doc.light("armory-light", "point", (0.95, 0.9, 0.8))))
    doc.node(Node("_start_WeaponsStart", translate=(58.0, 0.0, 5.0), rotate=[(0, 1, 0, -90)]))
    doc.node(Node("_ref_item_crowbar_WeaponsCrowbar", translate=(58.8, 0.05, 5.0)))
    doc.node(Node("_ref_item_rock_WeaponsRock", translate=(58.8, 0.05, 5.6)))
    doc.node(Node("_ref_vase_WeaponsVase", translate=(59.6, 0.21, 5.0)))
    doc.node(Node("_ref_crate_WeaponsTarget1", translate=(61.0, 0.36, 5.0)))
    doc.node(Node("_ref_crate_WeaponsTarget2", translate=(61.0, 1.07, 5.0), rotate=[(0, 1, 0, 30)]))
# The rooms apart from the hall that a player reaches through the row of links on the hall's west
# wall: (room, start position in it, the way back: a link area's place on a wall of the room, well
# away from the start so that no view from the start picks it).
HALL_LINKS = [("Course", "CourseStart", (20.15, 1.1, 5.2)), ("Workshop", "WorkshopStart", (40.15, 1.1, 9.0)),
              ("Armory", "WeaponsStart", (56.15, 1.1, 9.0)), ("Works", "WorksStart", (70.15, 1.1, 10.8)),
              ("Areas", "AreasPool", (90.15, 1.1, 12.8)), ("Items", "ItemsStart", (114.15, 1.1, 13.0))]


def hall_links(doc):
    """A row of links along the hall's west wall, one to each room apart, and in each of those rooms
    a link back to a start position of the hall before the row, each drawn as a narrow door; those
    in the rooms apart, far from their rooms' lamps, have a lamp of their own."""
    for i, (room_name, _, back) in enumerate(HALL_LINKS):
        way_link(doc, "To" + room_name, "west", 0, 1.5 + i, 0.7)
        way_link(doc, room_name + "ToHall", "west", back[0] - 0.15, back[2], 0.7, lamp=WAY_LAMP)
    # A lamp over the middle of the row: the hall's own lamp stands in the room's middle, where a
    # player before the row throws his shadow over half of it.
    doc.node(Node("WayLampHallRow", translate=(1.5, 2.8, 4.0), scale=(5.5, 0.1, 0.0),
                  instance=doc.light("way-lamp-hall-row", "point", WAY_LAMP[1])))
    doc.node(Node("_start_HallLinks", translate=(1.6, 0.9, 4.0), rotate=[(0, 1, 0, 90)]))


def hall_links_script():
    """The warehouse script's set-up of the hall's links, each with its room's name as loading text."""
    lines = []
    for room_name, start, _ in HALL_LINKS:
        lines.append('\tSetupLinkLoadText("To%s", "map01_warehouse.dae", "%s", "door_open", "", 0.5f, 0.5f, "Links", '
                     '"%s", "");' % (room_name, start, room_name))
        lines.append('\tSetupLinkLoadText("%sToHall", "map01_warehouse.dae", "HallLinks", "door_open", "", 0.5f, '
                     '0.5f, "Links", "Hall", "");' % room_name)
    return "\n// The row of links in the hall and the links back from each room.\nvoid HallLinksSetup()\n{\n" + \
        "\n".join(lines) + "\n}\n"


HALL_LINKS_KSC = hall_links_script()




# The renderer's ambient colour of the warehouse and each room's factor of it (see fill_light_script).
WAREHOUSE_FILL = (0.1, 0.1, 0.1)
WAREHOUSE_ROOMS = [("Hall", (1.1, 1.0, 0.85)), ("Office", (0.9, 1.0, 1.2)), ("Store", (1.05, 1.0, 0.9)),
                   ("Course", (1.0, 1.0, 0.95)), ("CourseDark", (0.45, 0.45, 0.5)), ("Workshop", (1.05, 1.0, 0.9)),
                   ("Armory", (1.0, 0.95, 0.85)), ("Works", (1.6, 1.6, 1.5)), ("Areas", (1.0, 1.0, 0.95)),
                   ("Items", (1.0, 1.0, 0.9)), ("ItemsCloset", (0.8, 0.8, 0.95)), ("ItemsSafe", (0.9, 0.8, 0.7)),
                   ("Arcade", (1.0, 0.85, 1.15))]
VAULT_FILL = (0.1, 0.1, 0.1)
VAULT_ROOMS = [("Vault", (0.8, 0.9, 1.1)), ("Niche", (1.0, 0.7, 0.5))]


def vault_cellars_link(doc):
    """The door down from the vault to the cellars, in the vault's north-east corner beside the
    niche, and the place where a player coming back up arrives."""
    way_link(doc, "ToCellars", "east", 6, 1.0, 1.1)
    doc.node(Node("_start_FromCellars", translate=(4.8, 0.9, 1.0), rotate=[(0, 1, 0, 90)]))


VAULT_CELLARS_KSC = """
// The door down to the cellars.
void VaultCellarsSetup()
{
	SetupLinkLoadText("ToCellars", "map03_cellars.dae", "FromVault", "door_open", "", 1.0f, 1.0f, "LoadTexts",
		"Cellars", "");
}
"""


def interaction_room(doc):
    """A workshop apart from the others, reached only through its start position, with things to
    work by hand: a crate to carry, a free-standing door to swing, a drawer on a bench to pull, a
    heavy crate to push, and a ladder up to a loft along the east wall. Workshop x 40..54, z 0..10,
    5 high; the loft x 52..54, z 3..7, its floor 2.5 up."""
    room(doc, "Workshop", 40, 54, 0, 10, 5.0, ("floor_planks", "wall_plaster", "ceiling_concrete"), {}, [])
    doc.node(Node("WorkshopLight", translate=(47, 4.2, 5), scale=(12.0, 0.2, 0.0),
                  instance=doc.light("workshop-light", "point", (0.95, 0.9, 0.8))))
    doc.node(Node("_start_WorkshopStart", translate=(42.0, 0.0, 5.0), rotate=[(0, 1, 0, -90)]))
    doc.node(Node("_ref_crate_WorkCrate", translate=(43.4, 0.36, 5.0)))
    doc.node(Node("_ref_door_WorkDoor", translate=(45.0, 0.02, 7.6), rotate=[(0, 1, 0, 90)]))
    # The drawer's case stands on a bench, the drawer's handle towards +z; the drawer's centre is
    # its case's underside (make_interaction.CASE_BELOW) above the bench's top.
    bench = box((43.2, 0.0, 1.0), (44.4, 0.7, 1.8), 1.0)
    drawer_at = (43.8, 0.875, 1.45)
    # The case, turned half round with the drawer: x and z change sign.
    for lo, hi in make_interaction.drawer_case_boxes():
        bench.add_box((drawer_at[0] - hi[0], drawer_at[1] + lo[1], drawer_at[2] - hi[2]),
                      (drawer_at[0] - lo[0], drawer_at[1] + hi[1], drawer_at[2] - lo[2]), 1.0)
    doc.node(Node("work_bench", instance=doc.geometry("work_bench", bench, "metal_plate")))
    doc.node(Node("_ref_drawer_WorkDrawer", translate=drawer_at, rotate=[(0, 1, 0, 180)]))
    doc.node(Node("_ref_heavycrate_WorkHeavy", translate=(48.0, 0.5, 5.0)))
    doc.node(Node("work_loft", instance=doc.geometry("work_loft", box((52.0, 0.0, 3.0), (54.0, 2.5, 7.0), 1.0),
                                                     "metal_plate")))
    # The ladder leans on the loft's west face and is climbed from -x; its area reaches 0.4 above
    # the loft floor, so that the player's feet clear the floor before stepping off.
    rails = box((51.85, 0.0, 4.6), (51.95, 2.9, 4.66), 1.0)
    rails.add_box((51.85, 0.0, 5.34), (51.95, 2.9, 5.4), 1.0)
    for i in range(1, 10):
        y = 0.3 * i
        rails.add_box((51.87, y - 0.02, 4.66), (51.93, y + 0.02, 5.34), 0.5)
    doc.node(Node("work_ladder_nocollide", instance=doc.geometry("work_ladder", rails, "metal_dark")))
    doc.node(Node("_area_ladder_WorkLadder", translate=(51.9, 1.5, 5.0), rotate=[(0, 1, 0, -90)],
                  scale=(0.8, 2.8, 0.2), instance=unit_cube(doc, "area_WorkLadder")))


def arcade_room(doc):
    """A closed room apart from the others, reached only through its start position, with an
    arcade cabinet against the north wall: its screen is an area the player uses, which opens the
    cabinet's code screen (tools/make_arcade.py). Arcade x 138..150, z 0..12."""
    room(doc, "Arcade", 138, 150, 0, 12, 3.5, ("floor_tiles", "wall_plaster", "ceiling_concrete"), {}, [])
    doc.node(Node("ArcadeLight", translate=(144, 3.1, 5), scale=(10.0, 0.2, 0.0),
                  instance=doc.light("arcade-light", "point", (0.85, 0.7, 1.0))))
    cabinet = box((143.4, 0.0, 0.0), (144.6, 1.0, 0.7), 1.0)
    doc.node(Node("arcade_cabinet", instance=doc.geometry("arcade_cabinet", cabinet, "metal_dark")))
    # The head, where the screen is, is what the player uses: its area covers the head's whole
    # front, from just inside it to a few centimetres before it.
    head = box((143.4, 1.0, 0.0), (144.6, 2.0, 0.4), 1.0)
    doc.node(Node("arcade_cabinet_head", instance=doc.geometry("arcade_cabinet_head", head, "metal_dark")))
    area(doc, "script", "ArcadeTerminal", (144, 1.505, 0.415), (1.26, 1.05, 0.05))
    doc.node(Node("_start_ArcadeStart", translate=(144, 0.0, 4.0), rotate=[(0, 1, 0, 180)]))


def warehouse_entities(doc):
    """The objects and areas of the game's own kinds: a breakable vase on the store's shelf, a
    save point in the office about its lantern on the wall, and stains on the hall floor to
    examine."""
    doc.node(Node("_ref_vase_Vase1", translate=(2.3, 2.21, -5.6)))
    area(doc, "save", "SavePoint", *make_save_lamp.area_box((12.5, 2.05, 7.0), 180))
    doc.node(Node("_ref_save_lamp_SavePointLamp", translate=(12.5, 2.05, 7.0), rotate=[(0, 1, 0, 180)]))
    area(doc, "mess", "Mess_Stains", (2.5, 0.1, 2.5), (1.0, 0.2, 1.0))


def items_room(doc):
    """Rooms of things to carry, apart from the others and reached only through their start
    position: the store room (x 114..126, z 0..14) with one item of each kind the player picks up
    on its floor, a closet behind a locked door that the key opens (x 126..134, z 0..6) and a safe
    behind a door that a keypad opens (x 126..134, z 8..14)."""
    locked = (2.4, 3.6, 2.2)
    coded = (10.4, 11.6, 2.2)
    locked_door, coded_door = (126, 0.02, 2.45), (126, 0.02, 10.45)
    room(doc, "Items", 114, 126, 0, 14, 3.0, ("floor_tiles", "wall_plaster", "ceiling_concrete"),
         {"east": [locked, coded]}, [(114, "ItemsCloset", "east") + locked, (115, "ItemsSafe", "east") + coded],
         [door_frame(locked_door), door_frame(coded_door)])
    room(doc, "ItemsCloset", 126, 134, 0, 6, 3.0, ("floor_planks", "wall_stone", "ceiling_concrete"),
         {"west": [locked]}, [(116, "Items", "west") + locked])
    room(doc, "ItemsSafe", 126, 134, 8, 14, 3.0, ("floor_planks", "wall_stone", "ceiling_concrete"),
         {"west": [coded]}, [(117, "Items", "west") + coded])
    doc.node(Node("ItemsLight", translate=(120, 2.7, 7), scale=(11.0, 0.2, 0.0),
                  instance=doc.light("items-light", "point", (0.9, 0.88, 0.8))))
    doc.node(Node("ItemsClosetLight", translate=(130, 2.5, 3), scale=(6.0, 0.2, 0.0),
                  instance=doc.light("items-closet-light", "point", (0.6, 0.6, 0.7))))
    doc.node(Node("ItemsSafeLight", translate=(130, 2.5, 11), scale=(6.0, 0.2, 0.0),
                  instance=doc.light("items-safe-light", "point", (0.7, 0.6, 0.5))))
    # A row on the floor before the start, 0.1 up so that each settles on it.
    row = ["key", "battery", "painkillers", "glowstick", "flare", "rock", "note_cellar", "flashlight"]
    for i, item in enumerate(row):
        name = "Items" + "".join(w.capitalize() for w in item.split("_"))
        doc.node(Node("_ref_item_%s_%s" % (item, name), translate=(118.5 + 0.5 * i, 0.1, 5.5)))
    doc.node(Node("_ref_door_ItemsLockedDoor", translate=locked_door))
    doc.node(Node("_ref_door_ItemsCodeDoor", translate=coded_door))
    items_room_script_areas(doc)
    # Facing the row (along -z), far enough back that the whole row lies within the view.
    doc.node(Node("_start_ItemsStart", translate=(120, 0.0, 9.0)))


def items_room_script_areas(doc):
    """Where the items room's script acts: the floor before the safe's door, whose sight gives the
    task of finding its code, the safe's keypad on the wall beside its door, a terminal on the west
    wall and a radio set beside it. The three things used are drawn as the cellars' are, without a
    body, and each area encloses its thing, from just behind its face to a few centimetres before
    it, so that the crosshair shows the use sign wherever the thing is aimed at."""
    props = PROPS
    area(doc, "script", "ItemsSafeSight", (124.6, 1.0, 11.0), (1.6, 2.0, 2.0))
    # The keypad as the cellars' exit door has it: a yellow plate and its keys beside the door.
    keypad = prop_box(Mesh(), (125.975, 0.96, 9.6), (126.0, 1.44, 10.0), PLATE)
    prop_box(keypad, (125.93, 1.04, 9.69), (125.975, 1.34, 9.91), STEEL, 3, KEYPAD)
    area(doc, "script", "ItemsKeypad", (125.9475, 1.2, 9.8), (0.095, 0.52, 0.44))
    # A terminal on the wall, its dark screen toward the room, and a radio set in a brown case.
    terminal = prop_box(Mesh(), (114.0, 0.94, 9.6), (114.16, 1.48, 10.4), CASING)
    prop_box(terminal, (114.16, 1.0, 9.66), (114.17, 1.42, 10.34), BEZEL)
    area(doc, "script", "ItemsTerminal", (114.1025, 1.21, 10.0), (0.195, 0.58, 0.84))
    radio = prop_box(Mesh(), (114.0, 1.05, 11.8), (114.2, 1.35, 12.2), COVER)
    area(doc, "script", "ItemsRadioSet", (114.1175, 1.2, 12.0), (0.225, 0.34, 0.44))
    for name, mesh in (("keypad", keypad), ("terminal", terminal), ("radio", radio)):
        doc.node(Node("items_%s_noshadow_nocollide" % name, instance=doc.geometry("items_" + name, mesh, props)))


def interactive_room(doc):
    """A works room apart from the others, reached only through its start position: a wall button
    that switches the lamp above it, a lever that opens a gate, a wheel that raises a grate, and a
    security camera sweeping the room from its south-east corner. Works x 70..86, z 0..12."""
    room(doc, "Works", 70, 86, 0, 12, 3.5, ("floor_tiles", "wall_plaster", "ceiling_concrete"), {}, [])
    doc.node(Node("WorksLight", translate=(78, 3.2, 7), scale=(12.0, 0.2, 0.0),
                  instance=doc.light("works-light", "point", (0.55, 0.55, 0.5))))
    # The gate is dark metal far below the room's lamp: a lamp of its own before it shows it.
    doc.node(Node("WorksGateLight", translate=(78.0, 2.6, 4.2), scale=(4.5, 0.1, 0.0),
                  instance=doc.light("works-gate-light", "point", (0.8, 0.78, 0.7))))
    doc.node(Node("_ref_button_WorksButton", translate=(72, 1.3, 0.0)))
    doc.node(Node("_ref_lamp_WorksLamp", translate=(72, 3.5, 2.5)))
    doc.node(Node("_ref_lever_WorksLever", translate=(76, 1.1, 0.0)))
    doc.node(Node("_ref_gate_WorksGate", translate=(77.3, 0.03, 2.5)))
    doc.node(Node("_ref_wheel_WorksWheel", translate=(81, 1.3, 0.0)))
    doc.node(Node("_ref_grate_WorksGrate", translate=(84, 0.03, 2.5)))
    doc.node(Node("_ref_security_camera_WorksCamera", translate=(85.5, 3.0, 11.5), rotate=[(0, 1, 0, 45)]))
    doc.node(Node("_start_WorksStart", translate=(78.0, 0.9, 9.0)))
def areas_room(doc):
    """One area of each of the kinds that act on what is inside them, in a closed room apart from
    the others (x 90..110, z 0..14), each reached by its own start position facing it: a pool 3
    deep to swim in (its surface above the camera), a fire that hurts, a draught along +x, a
    socket on a pedestal with a fuse on the floor beside it, and a vent under a low duct that a
    jump slides the player into."""
    room(doc, "Areas", 90, 110, 0, 14, 4.0, ("floor_tiles", "wall_plaster", "ceiling_concrete"), {}, [])
    doc.node(Node("AreasLight", translate=(100, 3.6, 7), scale=(16.0, 0.3, 0.0),
                  instance=doc.light("areas-light", "point", (0.9, 0.9, 0.85))))
    # A low rim around the pool shows where it is; a step over it, not a wall.
    for name, lo, hi in (("n", (91.0, 0, 0.8), (97.2, 0.2, 1.0)), ("s", (91.0, 0, 7.0), (97.2, 0.2, 7.2)),
                         ("w", (90.8, 0, 0.8), (91.0, 0.2, 7.2)), ("e", (97.0, 0, 0.8), (97.2, 0.2, 7.2))):
        doc.node(Node("areas_pool_rim_" + name, instance=doc.geometry("areas_pool_rim_" + name, box(lo, hi, 1.0),
                                                                      "metal_plate")))
    area(doc, "liquid", "Pool", (94, 1.5, 4), (6.0, 3.0, 6.0))
    doc.node(Node("_start_AreasPool", translate=(94, 0.0, 9.0), rotate=[(0, 1, 0, 180)]))
    doc.node(Node("_ps_fire_AreasFire", translate=(100, 0.05, 3), scale=(1, 1, 1)))
    area(doc, "damage", "Fire", (100, 1.0, 3), (1.4, 2.0, 1.4))
    doc.node(Node("_start_AreasFire", translate=(100, 0.0, 6.0), rotate=[(0, 1, 0, 180)]))
    doc.node(Node("_area_force_Draught", translate=(106, 1.5, 3), rotate=[(0, 0, 1, -90)], scale=(3.0, 3.0, 3.0),
                  instance=unit_cube(doc, "area_Draught")))
    doc.node(Node("_start_AreasDraught", translate=(105, 0.0, 3.0), rotate=[(0, 1, 0, -90)]))
    doc.node(Node("areas_pedestal", instance=doc.geometry("areas_pedestal", box((94.7, 0, 11.2), (95.3, 0.8, 11.8), 0.6),
                                                          "metal_dark")))
    areas_socket(doc, (95, 0.8, 11.5))
    doc.node(Node("_ref_fuse_Fuse1", translate=(96.4, 0.1, 11.5)))
    doc.node(Node("_start_AreasSocket", translate=(96.4, 0.0, 9.8), rotate=[(0, 1, 0, 180)]))
    # The duct's mouth is 1.2 high: a crouching body fits under it, a standing one does not.
    doc.node(Node("areas_duct", instance=doc.geometry("areas_duct", box((103.5, 1.2, 11.0), (106.5, 1.5, 14.0), 1.0),
                                                      "metal_dark")))
    area(doc, "vent", "Vent", (105, 0.6, 11.75), (1.6, 1.2, 2.5))
    doc.node(Node("_start_AreasVent", translate=(105, 0.0, 10.1), rotate=[(0, 1, 0, 180)]))


# The socket on the pedestal: a yellow collar (the colour of the things a player uses) round a dark
# hole that the fuse (tools/make_areas.py, 0.1 by 0.18 by 0.1) stands in: its sides, how far the
# collar stands up, and how deep the hole's floor lies under the collar's top.
SOCKET_COLLAR, SOCKET_HOLE, SOCKET_RISE, SOCKET_FLOOR = 0.24, 0.13, 0.1, 0.085
# How far above the pedestal the socket takes a fuse held or let go over it.
SOCKET_CATCH = 0.65


def areas_socket(doc, top):
    """The socket on the pedestal whose top's middle is `top`, and the stick area that seats the
    fuse in it: drawn without a body, so that the fuse goes in and out of the hole freely, and lit
    from above by a lamp of its own that the map's script lights while the fuse is in. The area
    spans the pedestal's top (a little inside its edges, so that nothing pushed against its sides
    is taken) from inside the pedestal up to SOCKET_CATCH above it, and its middle is where the
    fuse's middle stands in the hole, since the area moves what it takes to its own middle: a fuse
    carried over the top, or let go above it and falling, is seated."""
    x, y, z = top
    c, h = SOCKET_COLLAR / 2, SOCKET_HOLE / 2
    collar = Mesh()
    for lo, hi in (((x - c, y, z - c), (x + c, y + SOCKET_RISE, z - h)), ((x - c, y, z + h), (x + c, y + SOCKET_RISE, z + c)),
                   ((x - c, y, z - h), (x - h, y + SOCKET_RISE, z + h)), ((x + h, y, z - h), (x + c, y + SOCKET_RISE, z + h))):
        prop_box(collar, lo, hi, PLATE)
    floor = y + SOCKET_RISE - SOCKET_FLOOR
    prop_box(collar, (x - h, y, z - h), (x + h, floor, z + h), BEZEL)
    # The hole's sides dark as its floor, a little in from the collar's inner faces and short of
    # its top, so that the hole reads as one from above; still wide enough for the fuse.
    lining, top_in = 0.003, y + SOCKET_RISE - 0.004
    for lo, hi in (((x - h + 0.001, floor, z - h + 0.001), (x + h - 0.001, top_in, z - h + lining)),
                   ((x - h + 0.001, floor, z + h - lining), (x + h - 0.001, top_in, z + h - 0.001)),
                   ((x - h + 0.001, floor, z - h + lining), (x - h + lining, top_in, z + h - lining)),
                   ((x + h - lining, floor, z - h + lining), (x + h - 0.001, top_in, z + h - lining))):
        prop_box(collar, lo, hi, BEZEL)
    doc.node(Node("areas_socket_noshadow_nocollide", instance=doc.geometry("areas_socket", collar, PROPS)))
    # The area moves and turns what it takes to its own middle and orientation: the fuse stands
    # upright on the hole's floor.
    seat = floor + 0.09
    catch_top = y + SOCKET_CATCH
    area(doc, "stick", "Socket", (x, seat, z), (0.56, 2 * (catch_top - seat), 0.56))
    doc.node(Node("_ref_socket_lamp_SocketLamp", translate=(x, 4.0, z)))


def vault():
    doc = Document()
    # Vault x 0..6, z 0..6; Niche x 6..9, z 2..4.
    arch = (2.4, 3.6, 2.2)
    room(doc, "Vault", 0, 6, 0, 6, 4.0, ("floor_tiles", "wall_stone", "ceiling_concrete"),
         {"east": [arch]}, [(1, "Niche", "east") + arch])
    room(doc, "Niche", 6, 9, 2, 4, 2.5, ("floor_planks", "wall_stone", "ceiling_concrete"),
         {"west": [arch]}, [(2, "Vault", "west") + arch])
    doc.node(Node("dynamic_VaultLight", translate=(3, 3.6, 3), scale=(9.0, 0.5, 1.0),
                  instance=doc.light("vault-light", "point", (0.65, 0.75, 0.9))))
    doc.node(Node("NicheGlow", translate=(8.2, 2.0, 3), scale=(3.5, 0.2, 0.0),
                  instance=doc.light("niche-glow", "point", (0.9, 0.5, 0.3))))
    doc.node(Node("_ps_dust_VaultDust", translate=(3, 2.0, 3), scale=(1, 1, 1)))
    doc.node(Node("_sound_ambience_hum_VaultHum", translate=(3, 2, 3)))
    doc.node(Node("_ref_crate_VaultCrate", translate=(1.0, 0.36, 4.8)))
    # A coin for a careful player, at the back of the glowing niche, off the way down to the cellars.
    doc.node(Node("_ref_item_coin_VaultCoin", translate=(8.5, 0.1, 3.4), rotate=[(0, 1, 0, -15)]))
    doc.node(Node("_start_FromWarehouse", translate=(3, 0.9, 1.5), rotate=[(0, 1, 0, 180)]))
    way_link(doc, "ToWarehouse", "west", 0, 3.0, 1.1)
    vault_cellars_link(doc)
    return doc


WAREHOUSE_KSC = """// The warehouse, where the game starts.
// Timers keep the hall light flickering on and off and the store light fading; walking into
// the hall trigger bangs; the link in the store leads to the vault.

void OnStart()
{
	SetMapGameNameTrans("Levels", "Warehouse");
	CreateGlobalVar("VaultVisits", 0);
	CreateLocalVar("HallFlickerOn", 0);
	CreateLocalVar("StoreBright", 1);
	CreateLocalVar("HallTriggered", 0);
	// Made once: the map's own timers are kept with the map when the player leaves and come back
	// with it, so making them again on every load would run each one twice.
	CreateTimer("HallFlicker", 3.0f, "HallLightTimer", false);
	CreateTimer("StoreFade", 2.0f, "StoreLightTimer", false);
	AddEntityCollideCallback("Enter", "Player", "HallTrigger", "HallTriggerEnter");
	SetupLinkLoadText("ToVault", "map02_vault.dae", "FromWarehouse", "door_open", "", 1.0f, 1.0f, "LoadTexts",
		"Vault", "other_mapchange.jpg");
	// A player who took the tutorial's flashlight along needs no second one.
	if(HasItem("flashlight")) SetGameEntityActive("HallFlashlight", false);
	AddEntityCollideCallback("Enter", "HallTrigger", "Crate1", "CrateInHall");
	ItemsSetup();
	WorksSetup();
	AreasSetup();
	ArcadeSetup();
	HallLinksSetup();
}

void OnLoad()
{
	FillLightSetup();
	SetLight3DFlicker("FireLight", 0.6f, 0.3f, 0.1f, 0.2f, 3.0f, 0.05f, 0.3f, "", "", 0.02f, 0.1f, "", "",
		true, 0.05f, 0.05f);
	SetLight3DFlickerActive("FireLight", true);
	PlayGameMusic("music_gloam.ogg", 0.5f, 0.3f, true, 1);
	// Coming back from the vault: the lamp over the entrance is lit as a welcome.
	if(GetGlobalVar("VaultVisits") > 0)
	{
		SetLampLit("Lamp1", true, true);
		Print("Back from the vault, visit " + IntToString(GetGlobalVar("VaultVisits")) + "\\n");
	}
}

void OnUpdate()
{
}

void OnExit()
{
}

// Every four seconds the hall light starts or stops flickering.
void HallLightTimer(string &in asTimer)
{
	AddLocalVar("HallFlickerOn", 1);
	if(GetLocalVar("HallFlickerOn") % 2 == 1)
	{
		SetLight3DFlicker("HallLight", 0.15f, 0.12f, 0.1f, 0.1f, 3.0f, 0.1f, 0.6f, "", "", 0.05f, 0.2f, "", "",
			true, 0.05f, 0.1f);
		SetLight3DFlickerActive("HallLight", true);
	}
	else
	{
		SetLight3DFlickerActive("HallLight", false);
	}
	CreateTimer("HallFlicker", 4.0f, "HallLightTimer", false);
}

// The store light slowly fades down and back up again.
void StoreLightTimer(string &in asTimer)
{
	if(GetLocalVar("StoreBright") == 1)
	{
		FadeLight3D("StoreLight", 0.25f, 0.25f, 0.3f, 0.1f, 5.0f, 2.5f);
		SetLocalVar("StoreBright", 0);
	}
	else
	{
		FadeLight3D("StoreLight", 0.8f, 0.8f, 0.7f, 0.3f, 8.0f, 2.5f);
		SetLocalVar("StoreBright", 1);
	}
	CreateTimer("StoreFade", 3.0f, "StoreLightTimer", false);
}

void HallTriggerEnter(string &in asParent, string &in asChild)
{
	AddLocalVar("HallTriggered", 1);
	CreateSoundEntity("HallBang", "impact_metal", "HallTrigger");
}

// A crate pushed into the hall trigger is noted in the log.
void CrateInHall(string &in asParent, string &in asChild)
{
	Print("Crate '" + asChild + "' entered '" + asParent + "'\\n");
}

// Called by hand (the console or a test): swing the office door open or shut.
void OpenOfficeDoor()
{
	ChangeJointController("OfficeDoor_Hinge", "Open");
}

void CloseOfficeDoor()
{
	ChangeJointController("OfficeDoor_Hinge", "Close");
}

void LampOn()
{
	SetLampLit("Lamp1", true, true);
}

void LampOff()
{
	SetLampLit("Lamp1", false, true);
}
"""

VAULT_KSC = """// The vault: a cold room and a niche. Every visit is counted in a global variable that the
// warehouse reads when the player returns.

void OnStart()
{
	SetMapGameNameTrans("Levels", "Vault");
	SetupLinkLoadText("ToWarehouse", "map01_warehouse.dae", "FromVault", "door_open", "", 1.0f, 1.0f, "LoadTexts",
		"Warehouse", "");
	VaultCellarsSetup();
}

void OnLoad()
{
	FillLightSetup();
	AddGlobalVar("VaultVisits", 1);
	CreateTimer("VaultPulse", 2.0f, "VaultPulseTimer", false);
}

void OnUpdate()
{
}

void OnExit()
{
}

void VaultPulseTimer(string &in asTimer)
{
	FadeLight3D("VaultLight", 0.4f, 0.5f, 0.7f, 0.3f, 7.0f, 1.5f);
	CreateTimer("VaultPulseBack", 1.5f, "VaultPulseBackTimer", false);
}

void VaultPulseBackTimer(string &in asTimer)
{
	FadeLight3D("VaultLight", 0.65f, 0.75f, 0.9f, 0.5f, 9.0f, 1.5f);
	CreateTimer("VaultPulse", 2.0f, "VaultPulseTimer", false);
}
"""

ITEMS_KSC = """
// The rooms of things to carry: what the player does with them is noted in the log.

void ItemsSetup()
{
	SetDoorLocked("ItemsLockedDoor", true);
	SetDoorLockedProperties("ItemsLockedDoor", "ItemsRoom", "ClosetLocked", "door_locked", false);
	AddUseCallback("ItemsKey", "ItemsLockedDoor", "ItemsUseKey");
	AddCombineCallback("ItemsBattery", "ItemsFlashlight", "ItemsCombined");
	AddEntityCallback("PlayerInteract", "ItemsKeypad", "ItemsKeypadUsed");
	AddEntityCollideCallback("Enter", "Player", "ItemsSafeSight", "ItemsSafeSeen");
	AddEntityCallback("PlayerInteract", "ItemsTerminal", "ItemsTerminalUsed");
	AddEntityCallback("PlayerInteract", "ItemsRadioSet", "ItemsRadioUsed");
}

// The first sight of the keypad's door gives the task of finding its code.
void ItemsSafeSeen(string &in asParent, string &in asChild)
{
	RemoveEntityCollideCallback("Enter", "Player", "ItemsSafeSight");
	AddNotebookTask("FindCode", "Tasks", "FindCode");
}

void ItemsKeypadUsed(string &in asArea)
{
	StartNumericalPanel(asArea, 4, 7, 1, 1, 0.0f, "ItemsKeypadCode");
}

// The office terminal and the radio set beside it.
void ItemsTerminalUsed(string &in asArea)
{
	OpenScreenGui("terminal.gui");
}

void ItemsRadioUsed(string &in asArea)
{
	AddRadioMessage("Radio", "Warehouse01", "radio_voice01.ogg");
	SetRadioOnEndCallback("ItemsRadioDone");
}

void ItemsUseKey(string &in asItem, string &in asEntity)
{
	Print("Used '" + asItem + "' on '" + asEntity + "'\\n");
	SetDoorLocked(asEntity, false);
	ChangeJointController(asEntity + "_Hinge", "Open");
}

void ItemsCombined(string &in asItemA, string &in asItemB, int alSlot)
{
	Print("Combined '" + asItemA + "' with '" + asItemB + "'\\n");
}

void ItemsKeypadCode(string &in asPanel, bool abCorrect)
{
	if(abCorrect)
	{
		Print("Keypad '" + asPanel + "': right code\\n");
		ChangeJointController("ItemsCodeDoor_Hinge", "Open");
	}
	else Print("Keypad '" + asPanel + "': wrong code\\n");
}

void ItemsRadioDone()
{
	Print("Radio message ended\\n");
}
"""

SPOT_SHADOW_LNT = """<Light>
  <MAIN CastsShadows="true" Specular="1" ProjectionImage="spot_projection.png" Aspect="1"
        NearClipPlane="0.1" />
</Light>
"""

FIRE_PS = """<ParticleSystem>
  <ParticleEmitter Name="flames" MaxParticleNum="40" Respawn="true" ParticlesPerSecond="30"
    WarmUpTime="1" Material="fire_particle" StartPosType="box" MinStartPos="-0.15 0 -0.15"
    MaxStartPos="0.15 0.05 0.15" StartVelType="box" MinStartVel="-0.05 0.6 -0.05" MaxStartVel="0.05 1.1 0.05"
    MinSpeedMultiply="0.9" MaxSpeedMultiply="0.95" GravityType="none" CoordSystem="world"
    UsePartSpin="true" PartSpinType="constant" MinSpinRange="-1" MaxSpinRange="1"
    MinLifeSpan="0.5" MaxLifeSpan="0.9" DrawType="point" MinStartSize="0.25 0.25" MaxStartSize="0.4 0.4"
    StartRelSize="0.6" MiddleRelSize="1" MiddleRelSizeTime="0.3" MiddleRelSizeLength="0.2" EndRelSize="0.2"
    MultiplyRGBWithAlpha="true" MinStartColor="1 0.8 0.5 1" MaxStartColor="1 0.6 0.3 1"
    StartRelColor="0.2 0.2 0.2 0.2" MiddleRelColor="1 1 1 1" MiddleRelColorTime="0.2"
    MiddleRelColorLength="0.3" EndRelColor="0 0 0 0" />
  <ParticleEmitter Name="sparks" MaxParticleNum="12" Respawn="true" ParticlesPerSecond="6"
    Material="fire_particle" StartPosType="sphere" MinStartRadius="0" MaxStartRadius="0.1"
    StartVelType="sphere" MinStartVelAngles="-30 0" MaxStartVelAngles="30 360" MinStartVelSpeed="1"
    MaxStartVelSpeed="2" GravityType="vector" GravityAcc="0 -1.5 0" MinLifeSpan="0.8" MaxLifeSpan="1.4"
    DrawType="line" MinStartSize="0.02 0.02" MaxStartSize="0.03 0.03" StartRelSize="1" MiddleRelSize="1"
    EndRelSize="0.5" MultiplyRGBWithAlpha="true" MinStartColor="1 0.7 0.3 1" MaxStartColor="1 0.9 0.5 1"
    StartRelColor="1 1 1 1" MiddleRelColor="1 1 1 1" EndRelColor="0 0 0 0" />
</ParticleSystem>
"""

DUST_PS = """<ParticleSystem>
  <ParticleEmitter Name="motes" MaxParticleNum="60" Respawn="true" ParticlesPerSecond="8"
    WarmUpTime="4" WarmUpStepsPerSec="20" Material="dust_particle" StartPosType="box"
    MinStartPos="-3 -1.2 -3" MaxStartPos="3 1.2 3" StartVelType="box" MinStartVel="-0.05 -0.03 -0.05"
    MaxStartVel="0.05 0.02 0.05" MinSpeedMultiply="1" MaxSpeedMultiply="1" GravityType="none"
    CoordSystem="world" UsePartSpin="true" PartSpinType="constant" MinSpinRange="-0.2" MaxSpinRange="0.2"
    MinLifeSpan="6" MaxLifeSpan="10" DrawType="point" MinStartSize="0.05 0.05" MaxStartSize="0.12 0.12"
    StartRelSize="1" MiddleRelSize="1" EndRelSize="1" MultiplyRGBWithAlpha="true"
    MinStartColor="0.5 0.48 0.45 0.5" MaxStartColor="0.7 0.68 0.62 0.7" StartRelColor="0 0 0 0"
    MiddleRelColor="1 1 1 1" MiddleRelColorTime="0.2" MiddleRelColorLength="0.6" EndRelColor="0 0 0 0" />
</ParticleSystem>
"""


WORKS_KSC = """
// The works room: the button switches the lamp above it, the lever opens the gate at its far
// end; the camera tells when it sees the player and when it calms down again.
void WorksSetup()
{
	SetupButton("WorksButton", "WorksButtonSwitched", "WorksLamp");
	SetLeverCallback("WorksLever", "enter", "WorksLeverMoved");
	SetupSecurityCamera("WorksCamera", -15.0f, 15.0f, 1.0f, 1.0f, 0.3f, "WorksCameraAlert", "WorksCameraCalm");
}

void WorksButtonSwitched(string &in asButton, bool abOn)
{
	if(abOn) Print("Button " + asButton + " on\\n");
	else Print("Button " + asButton + " off\\n");
}

void WorksLeverMoved(string &in asLever, int alAction, int alState)
{
	if(alAction == 0 && alState == 1) ChangeJointController("WorksGate_Hinge", "Open");
}

void WorksCameraAlert(string &in asCamera)
{
	Print("Camera " + asCamera + " saw the player\\n");
}

void WorksCameraCalm(string &in asCamera)
{
	Print("Camera " + asCamera + " calmed down\\n");
}
"""


AREAS_KSC = """
// The areas' room: the pool's water, the draught along +x and the socket that takes a fuse.
void AreasSetup()
{
	SetupLiquidArea("Pool", 100.0f, 1.0f, 1.0f, "Water", 0.1f, 0.3f, 0.35f, true);
	SetupForceArea("Draught", 0.0f, 100.0f, 4.0f, 0.0f, false, false, true, true);
	SetupStickArea("Socket", true, true, true, true, 0.2f, "socket_in", "socket_out", "", "", "FuseIn", "FuseOut");
	// The socket's lamp is lit while the fuse is in; the lamp keeps its state in a save.
	SetLampLit("SocketLamp", false, false);
}

// Only the fuse fits the socket; seated, it lights the lamp above.
void FuseIn(string &in asArea, string &in asBody)
{
	if(asBody != "Fuse1") return;
	Print("Body '" + asBody + "' in '" + asArea + "'\\n");
	AllowAttachment();
	SetLampLit("SocketLamp", true, true);
}

void FuseOut(string &in asArea, string &in asBody)
{
	Print("Body '" + asBody + "' out of '" + asArea + "'\\n");
	SetLampLit("SocketLamp", false, true);
}
"""


ARCADE_KSC = """
// The arcade room: using the cabinet's screen opens its code screen.
void ArcadeSetup()
{
	AddEntityCallback("PlayerInteract", "ArcadeTerminal", "ArcadeTerminalUsed");
}

void ArcadeTerminalUsed(string &in asArea)
{
	OpenScreenGui("arcade_terminal.gui");
}
"""


def main(data_dir):
    maps = os.path.join(data_dir, "maps")
    doc = warehouse()
    write_text(os.path.join(maps, "map01_warehouse.dae"), doc.text())
    write_text(os.path.join(maps, "map01_warehouse.ksc"),
               WAREHOUSE_KSC + ITEMS_KSC + WORKS_KSC + AREAS_KSC + ARCADE_KSC + HALL_LINKS_KSC +
               fill_light_script(doc, WAREHOUSE_FILL, WAREHOUSE_ROOMS))
    doc = vault()
    write_text(os.path.join(maps, "map02_vault.dae"), doc.text())
    write_text(os.path.join(maps, "map02_vault.ksc"),
               VAULT_KSC + VAULT_CELLARS_KSC + fill_light_script(doc, VAULT_FILL, VAULT_ROOMS))
    write_text(os.path.join(maps, "spot_shadow.lnt"), SPOT_SHADOW_LNT)
    particles = os.path.join(data_dir, "particles")
    write_text(os.path.join(particles, "fire.ps"), FIRE_PS)
    write_text(os.path.join(particles, "dust.ps"), DUST_PS)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
