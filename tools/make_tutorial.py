#!/usr/bin/python3
"""Makes the tutorial map "maps/level00_tutorial.dae" and its script "maps/level00_tutorial.ksc".

Four rooms in a row along +x (x -60..-20, z 0..6), joined by openings with portals, the player
starting at "link01" in the first and leaving through the link area "ToWarehouse" on a loft in
the last, which leads to the start map "map01_warehouse.dae" at "PlayerStart":

- Entry (x -60..-50): walking and looking (told at the start), running, and a low barrier to
  jump over.
- Pipes (x -50..-40): a pipe across the way to crouch under, leaning, a crate to pick up and
  throw, and a door in the east wall to drag open.
- Store (x -40..-30), dimly lit: a flashlight and a battery on a bench to pick up, the inventory, the
  flashlight, and a note the script puts in the notebook.
- Loft (x -30..-20, 5 high): a ladder up to a loft 2.5 up along the east wall, and the link.

Each lesson is a script area: walking into it the first time shows its subtitles. The texts are in
tools/lang/tutorial.py (category "Tutorial"); the keys in them are the ones bound to the actions
now, under the names the options page shows (AddToTempStringAction), so that remapped keys show
right.

Deterministic, no dependencies; run with /usr/bin/python3 tools/make_tutorial.py [data folder].
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from map_parts import area, door_frame, fill_light_script, room, unit_cube, way_door  # noqa: E402
from make_models import Document, Node, box, write_text  # noqa: E402

# The lessons: (area name, x of its middle, subtitle lines as (text entry, action or "")).
# Every area spans the room's width (z 0..6), 2 high and 1 deep.
LESSONS = [
    ("LessonRun", -56.5, [("Run", "Run")]),
    ("LessonJump", -54.5, [("Jump", "Jump")]),
    ("LessonCrouch", -48.6, [("Crouch", "Crouch")]),
    ("LessonLean", -45.8, [("LeanLeft", "LeanLeft"), ("LeanRight", "LeanRight")]),
    ("LessonGrab", -44.4, [("Grab", "Interact"), ("Throw", "Examine")]),
    ("LessonDoor", -41.6, [("Door", "Interact")]),
    ("LessonItem", -38.6, [("Item", "Interact"), ("Inventory", "Inventory")]),
    ("LessonFlashlight", -35.8, [("Flashlight", "Flashlight")]),
    ("LessonNote", -33.0, [("Note", "NoteBook")]),
    ("LessonLadder", -26.5, [("Ladder", "Interact"), ("Climb", "Forward")]),
]


# The renderer's ambient colour and each room's factor of it (see map_parts.fill_light_script): the
# pipes' room has more, for the dark pipe the player crouches under, and the store stays dim.
FILL = (0.1, 0.1, 0.1)
ROOMS = [("TutEntry", (1.05, 1.0, 0.9)), ("TutPipes", (1.6, 1.65, 1.75)), ("TutStore", (0.45, 0.45, 0.55)),
         ("TutLoft", (1.05, 1.0, 0.9))]

# The door between the pipes and the store, hung in its opening and swinging into the store; its
# frame stands on the pipes' side.
TUT_DOOR = (-40, 0.02, 2.45)


def tutorial():
    doc = Document()
    gap = (2.0, 4.0, 2.4)
    door = (2.4, 3.6, 2.2)
    room(doc, "TutEntry", -60, -50, 0, 6, 3.5, ("floor_tiles", "wall_plaster", "ceiling_concrete"),
         {"east": [gap]}, [(1, "TutPipes", "east") + gap])
    room(doc, "TutPipes", -50, -40, 0, 6, 3.0, ("floor_planks", "wall_stone", "ceiling_concrete"),
         {"west": [gap], "east": [door]}, [(2, "TutEntry", "west") + gap, (3, "TutStore", "east") + door],
         [door_frame(TUT_DOOR)])
    room(doc, "TutStore", -40, -30, 0, 6, 3.0, ("floor_planks", "wall_stone", "ceiling_concrete"),
         {"west": [door], "east": [gap]}, [(4, "TutPipes", "west") + door, (5, "TutLoft", "east") + gap])
    room(doc, "TutLoft", -30, -20, 0, 6, 5.0, ("floor_tiles", "wall_plaster", "ceiling_concrete"),
         {"west": [gap]}, [(6, "TutStore", "west") + gap])

    # Higher than a step (0.35), low enough to jump over.
    doc.node(Node("tut_barrier", instance=doc.geometry("tut_barrier", box((-53.2, 0.0, 0.0), (-52.8, 0.5, 6.0), 1.0),
                                                       "metal_plate")))
    # 1.2 above the floor: too low to walk under standing (1.8), high enough crouching (1.0).
    doc.node(Node("tut_pipe", instance=doc.geometry("tut_pipe", box((-47.2, 1.2, 0.0), (-46.8, 1.5, 6.0), 1.0),
                                                    "metal_dark")))
    doc.node(Node("tut_loft", instance=doc.geometry("tut_loft", box((-23.0, 0.0, 0.0), (-20.0, 2.5, 6.0), 1.0),
                                                    "metal_plate")))
    # The ladder leans on the loft's west face and is climbed from -x; its area reaches 0.4 above
    # the loft floor, so that the player's feet clear the floor before stepping off.
    rails = box((-23.15, 0.0, 2.6), (-23.05, 2.9, 2.66), 1.0)
    rails.add_box((-23.15, 0.0, 3.34), (-23.05, 2.9, 3.4), 1.0)
    for i in range(1, 10):
        y = 0.3 * i
        rails.add_box((-23.13, y - 0.02, 2.66), (-23.07, y + 0.02, 3.34), 0.5)
    doc.node(Node("tut_ladder_nocollide", instance=doc.geometry("tut_ladder", rails, "metal_dark")))
    doc.node(Node("_area_ladder_TutLadder", translate=(-23.1, 1.5, 3.0), rotate=[(0, 1, 0, -90)],
                  scale=(0.8, 2.8, 0.2), instance=unit_cube(doc, "area_TutLadder")))

    # Lights: the store is dim, so that the flashlight shows.
    doc.node(Node("TutEntryLight", translate=(-55, 3.1, 3), scale=(9.0, 0.3, 0.0),
                  instance=doc.light("tut-entry-light", "point", (0.95, 0.9, 0.8))))
    doc.node(Node("TutPipesLight", translate=(-45, 2.7, 3), scale=(8.0, 0.2, 0.0),
                  instance=doc.light("tut-pipes-light", "point", (0.8, 0.85, 0.9))))
    # The pipe's face towards the entry looks away from the pipes' lamp: a second lamp on that side
    # shows it to a player coming from the entry.
    doc.node(Node("TutPipeLight", translate=(-48.8, 2.6, 3), scale=(4.0, 0.1, 0.0),
                  instance=doc.light("tut-pipe-light", "point", (0.75, 0.75, 0.75))))
    doc.node(Node("TutStoreLight", translate=(-35, 2.7, 3), scale=(6.0, 0.1, 0.0),
                  instance=doc.light("tut-store-light", "point", (0.25, 0.25, 0.3))))
    doc.node(Node("TutLoftLight", translate=(-24, 4.5, 3), scale=(10.0, 0.3, 0.0),
                  instance=doc.light("tut-loft-light", "point", (0.9, 0.85, 0.75))))

    # Sounds and dust.
    doc.node(Node("_sound_ambience_hum_TutHum", translate=(-55, 2, 3)))
    doc.node(Node("_sound_ambience_hum_TutLoftHum", translate=(-25, 3, 3)))
    doc.node(Node("_ps_dust_TutDust", translate=(-45, 1.5, 3), scale=(1, 1, 1)))

    # Things to handle.
    doc.node(Node("_ref_crate_TutCrate", translate=(-43.2, 0.36, 4.6)))
    # Hinged at the south edge of the opening, it swings into the Store, away from the player.
    doc.node(Node("_ref_door_TutDoor", translate=TUT_DOOR))
    # Items lie on a bench: from the floor they are out of reach of a standing player's hands.
    doc.node(Node("tut_bench", instance=doc.geometry("tut_bench", box((-37.6, 0.0, 2.6), (-36.8, 0.8, 3.8), 1.0),
                                                     "metal_plate")))
    # Named as the flashlight key looks for it in the inventory.
    doc.node(Node("_ref_item_flashlight_flashlight", translate=(-37.2, 0.9, 3.0)))
    doc.node(Node("_ref_item_battery_TutBattery", translate=(-37.2, 0.9, 3.5)))

    doc.node(Node("_start_link01", translate=(-58.5, 0.0, 3.0), rotate=[(0, 1, 0, -90)]))
    for name, x, _ in LESSONS:
        area(doc, "script", name, (x, 1.0, 3.0), (1.0, 2.0, 6.0))
    # On the loft against the east wall: used, it leaves the tutorial.
    area(doc, "link", "ToWarehouse", (-20.5, 3.6, 3.0), (1.0, 2.2, 1.6))
    way_door(doc, "ToWarehouse", "east", -20, 3.0, 1.1, floor=2.5)
    return doc


# What a lesson does beside its lines.
LESSON_EXTRAS = {"LessonNote": "\tAddTutorialNote();",
                 "LessonFlashlight": '\tif (HasItem("flashlight")) TellFlashlight();'}

# Lines for something the player has to have done first: each is told once that is done (the
# crate held, an item taken, the ladder held) by the script's function "Tell" + the entry, not
# when the lesson's area is entered.
ACTION_LINES = {"Throw", "Inventory", "Flashlight", "Climb"}


def lesson_function(name, lines):
    """A callback that tells the lesson's lines, each with its key, once: it takes itself off the
    area. A line that waits for an action is told by its own function, which may have run first."""
    body = ['\tRemoveEntityCollideCallback("Enter", "Player", asChild);']
    if name in LESSON_EXTRAS:
        body.append(LESSON_EXTRAS[name])
    for entry, action in lines:
        if entry in ACTION_LINES:
            continue
        body.append('\tTell("%s", "%s");' % (entry, action))
    return "void %sEnter(string &in asParent, string &in asChild)\n{\n%s\n}\n" % (name, "\n".join(body))


def script(doc):
    """The map's script; doc is the map's document, whose rooms the fill light covers."""
    callbacks = "\n".join('\tAddEntityCollideCallback("Enter", "Player", "%s", "%sEnter");' % (name, name)
                          for name, _, _ in LESSONS)
    lessons = "\n".join(lesson_function(name, lines) for name, _, lines in LESSONS)
    return """// The tutorial: each area the player walks into tells how to do the next thing, with the key
// bound to it now, and what needs something done first is told once it is done. At the end the
// link on the loft leads to the warehouse.

// Each of these lines is told once, by whichever of its two ways comes first.
bool gbToldInventory = false;
bool gbToldFlashlight = false;

void OnStart()
{
	SetMapGameNameTrans("Levels", "Tutorial");
%(callbacks)s
	SetupLinkLoadText("ToWarehouse", "map01_warehouse.dae", "PlayerStart", "door_open", "", 1.0f, 1.0f, "LoadTexts",
		"Warehouse", "");
	AddEntityCallback("PlayerInteract", "TutCrate", "TellThrow");
	AddEntityCallback("PlayerInteract", "TutLadder", "TellClimb");
	AddPickupCallback("flashlight", "TookFlashlight");
	AddPickupCallback("TutBattery", "TookBattery");
	Tell("Welcome", "");
	AddToTempStringTrans("Tutorial", "Walk");
	AddToTempString(" [");
	AddToTempStringAction("Forward");
	AddToTempString(" ");
	AddToTempStringAction("Left");
	AddToTempString(" ");
	AddToTempStringAction("Backward");
	AddToTempString(" ");
	AddToTempStringAction("Right");
	AddToTempString("]");
	AddSubTitleTempString(6.0f);
	Tell("Look", "");
}

void OnLoad()
{
	FillLightSetup();
	PlayGameMusic("music_gloam.ogg", 0.4f, 0.3f, true, 1);
}

void OnUpdate()
{
}

void OnExit()
{
}

// A line of the tutorial's texts, followed by the key bound to the action when there is one.
void Tell(string &in asEntry, string &in asAction)
{
	AddToTempStringTrans("Tutorial", asEntry);
	if (asAction != "")
	{
		AddToTempString(" [");
		AddToTempStringAction(asAction);
		AddToTempString("]");
	}
	AddSubTitleTempString(6.0f);
}

%(lessons)s
// The crate is held: now it can be thrown.
void TellThrow(string &in asEntity)
{
	RemoveEntityCallback("PlayerInteract", asEntity);
	Tell("Throw", "Examine");
}

// The ladder is held: now it can be climbed.
void TellClimb(string &in asEntity)
{
	RemoveEntityCallback("PlayerInteract", asEntity);
	Tell("Climb", "Forward");
}

// Something is carried: the inventory shows it. Taking an item clears the lines before it, so
// these come after its name.
void TellInventory()
{
	if (gbToldInventory) return;
	gbToldInventory = true;
	Tell("Inventory", "Inventory");
}

void TellFlashlight()
{
	if (gbToldFlashlight) return;
	gbToldFlashlight = true;
	Tell("Flashlight", "Flashlight");
}

void TookFlashlight(string &in asItem)
{
	RemovePickupCallback("TookFlashlight");
	TellInventory();
	TellFlashlight();
}

void TookBattery(string &in asItem)
{
	RemovePickupCallback("TookBattery");
	TellInventory();
}

// The note to read: put in the notebook by the script, not picked up.
void AddTutorialNote()
{
	AddNotebookNote("Tutorial", "NoteName", "Tutorial", "NoteText");
	PlayGuiSound("gui_notebook_add_note", 0.8f);
}
""" % {"callbacks": callbacks, "lessons": lessons} + fill_light_script(doc, FILL, ROOMS)


def main(data_dir):
    maps = os.path.join(data_dir, "maps")
    doc = tutorial()
    write_text(os.path.join(maps, "level00_tutorial.dae"), doc.text())
    write_text(os.path.join(maps, "level00_tutorial.ksc"), script(doc))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "data"))
