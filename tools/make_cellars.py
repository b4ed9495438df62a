#!/usr/bin/python3
"""Makes the game's last map, "map03_cellars.dae" with its script, and the files only it uses: its
music, its sounds, a synthesised radio voice, the pump-control screen GUI, the diary's GUI, the
texture of the things drawn to be read and used, and the machine room's key ("item_machine_key").

The cellars lie at x 500..546, apart from every other map's rooms: the player comes down from the
vault into the entry (a save lamp, the caretaker's diary open on a desk, the way back up), walks
on into the store (the key, batteries and painkillers on its floor), past the bolted door of the
kennels, where the dog patrols and the other enemies wait until the player opens the door or makes
a noise at it, unlocks the machine room with the key, reads the door code on the pump terminal's
screen, types it on the keypad beside the last door, which stays locked until then, and leaves
through the exit, which ends the game.

Deterministic; needs Debian's python3-numpy, python3-pil, fonts-dejavu-core and vorbis-tools; run
with /usr/bin/python3 tools/make_cellars.py [data folder].
"""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_items  # noqa: E402
import make_save_lamp  # noqa: E402
import make_textures  # noqa: E402
from make_models import Document, Mesh, Node, box, write_text  # noqa: E402
from make_notebook import radio_voice  # noqa: E402
from make_sounds import RATE, fast_lowpass, impact, normalise, seconds, snt, write_ogg, write_wav  # noqa: E402
from map_parts import (ATLAS, BEZEL, CASING, COVER, KEYPAD, PAGE_L, PAGE_R, PAPER, PLATE, PROPS, SCREEN,  # noqa: E402
                       STEEL, area, door_frame, fill_light_script, prop_box, room, way_link)
from quantize import pixels  # noqa: E402

# The door code the terminal shows and the keypad wants.
CODE = (5, 2, 8, 1)

# The kennels (x 510..524, z 10..22) hold one enemy of every kind. The dog patrols nodes of the west
# half; the spider, the infected and the worm wait east of its round. The worm's tail is laid out
# along -Z behind it, seven bodies 0.5 m apart (tools/make_worm.py): it lies far enough in that the
# tail stays in the kennels, rather than reaching through their wall into the store.
DEN_ENEMIES = [("spider", "CellarsSpider", (521.0, 0.0, 20.5)), ("infected", "CellarsInfected", (521.0, 0.0, 14.5)),
               ("worm", "CellarsWorm", (519.5, 0.0, 19.0))]
# Point lights: node name, position, scale (radius, specular, shadows), colour.
LIGHTS = [("dynamic_EntryLight", (505, 3.1, 5), (9.0, 0.3, 0.5), (0.85, 0.75, 0.55)),
          ("StoreLight", (517, 3.1, 5), (10.0, 0.2, 0.0), (0.7, 0.7, 0.65)),
          ("KennelsLight", (514, 3.6, 16), (10.0, 0.2, 0.0), (1.0, 0.95, 0.85)),
          ("KennelsLight2", (520.5, 3.6, 16), (10.0, 0.2, 0.0), (1.0, 0.95, 0.85)),
          ("dynamic_MachineLight", (530, 2.7, 5), (9.0, 0.4, 0.0), (0.3, 0.25, 0.2)),
          ("ExitLight", (543, 2.7, 7), (8.0, 0.3, 0.0), (0.6, 0.75, 0.9)),
          # Each thing to read or use has a lamp of its own, as the ways on do, so that it shows
          # from across its room: the machine room is dim and the entry's lamp hangs far from the desk.
          ("DiaryLamp", (507.5, 1.9, 1.4), (2.6, 0.1, 0.0), (0.85, 0.85, 0.8)),
          ("TerminalGlow", (530.0, 1.4, 7.7), (2.6, 0.1, 0.0), (0.9, 0.6, 0.25)),
          ("KeypadLamp", (535.0, 2.4, 5.8), (2.6, 0.2, 0.0), (0.75, 0.8, 0.9))]
# The renderer's ambient colour and each room's factor of it (see map_parts.fill_light_script): the
# machine room stays dim, the kennels are lit well enough to see what comes out of them.
FILL = (0.1, 0.1, 0.1)
ROOMS = [("CellarsEntry", (1.1, 1.0, 0.8)), ("CellarsStore", (1.0, 1.0, 0.95)), ("CellarsKennels", (2.0, 1.9, 1.75)),
         ("CellarsMachine", (0.5, 0.45, 0.4)), ("CellarsExitRoom", (0.8, 0.9, 1.05))]
DOG_PATROL = ["D0_5", "D0_1", "D2_1", "D2_5"]
# Every enemy of the kennels, penned there behind their door.
DEN_NAMES = ["CellarsDog"] + [name for _, name, _ in DEN_ENEMIES]

SCREEN_GUI = """<GameGui>
  <Main ScriptFile="cellars_screen_gui.ksc" SkinFile="default_skin.xml" IsFullScreen="true" />
  <Fonts>
    <Font Name="screen" File="font_computer.fnt" Size="18 18" Color="1 0.75 0.3 1" />
  </Fonts>
  <Images>
    <Image Name="backdrop" Color="0.05 0.03 0.01 1" />
  </Images>
  <Widgets>
    <Image Name="backdrop" Position="0 0 0" Size="800 600" Image="backdrop" />
    <Window Name="pumps" Position="150 120 10" Size="500 300" TextCat="Cellars" TextEntry="ScreenTitle" Static="true">
      <Frame Name="screen_frame" Position="20 30 1" Size="460 180" DrawBackground="true" BackgroundColor="0.1 0.06 0 1" />
      <Label Name="code" Position="40 100 2" Size="420 24" Font="screen" TextCat="Cellars" TextEntry="ScreenCode" />
      <Button Name="leave" Position="380 240 2" Size="100 30" TextCat="Cellars" TextEntry="ScreenLeave" />
    </Window>
  </Widgets>
</GameGui>
"""

SCREEN_SCRIPT = """// The pump-control screen: it only shows the exit door's code; "Leave" gives the game back.

void OnLoad()
{
}

void OnStart()
{
\tSetWidgetCallback("leave", "ButtonPressed", "OnButton");
}

void OnUpdate()
{
}

void OnExit()
{
}

void OnButton(string &in asWidget, string &in asMessage, int alValue)
{
\tPrint("Pump control: " + asWidget + " " + asMessage + "\\n");
\tif(asWidget == "leave") CloseScreenGui();
}
"""

CELLARS_KSC = """// The cellars, the last map: the key opens the machine room, the terminal there shows the code
// of the exit door's keypad, and the exit ends the game.

void OnStart()
{
	SetMapGameNameTrans("Cellars", "MapName");
	SetupLinkLoadText("ToVault", "map02_vault.dae", "FromCellars", "door_open", "", 1.0f, 1.0f, "LoadTexts", "Vault",
		"");
	SetupSaveArea("CellarsSave", "Cellars", "SaveMessage", "cellars_chime");
	// A locked door tried says what it wants, and rattles in its lock.
	SetDoorLocked("CellarsLockedDoor", true);
	SetDoorLockedProperties("CellarsLockedDoor", "Cellars", "MachineDoorLocked", "door_locked", false);
	// The exit stays shut, whatever pulls, pushes or hits it, until its code is typed.
	SetDoorLocked("CellarsCodeDoor", true);
	SetDoorLockedProperties("CellarsCodeDoor", "Cellars", "CodeDoorLocked", "door_locked", false);
	// The kennels' door is bolted from the store: what lies behind it waits there until the
	// player draws the bolt and opens it, or makes a noise at it. The first hand on it draws the
	// bolt before the door is tried, so it never says it is bolted nor rattles.
	SetDoorLocked("CellarsDenDoor", true);
	SetDoorLockedProperties("CellarsDenDoor", "Cellars", "DenDoorBolted", "door_locked", false);
	AddEntityCallback("PlayerInteract", "CellarsDenDoor", "DrawDenBolt");
%s	AddUseCallback("CellarsKey", "CellarsLockedDoor", "UseKey");
	AddEntityCallback("PlayerInteract", "CellarsDiary", "ReadDiary");
	AddEntityCallback("PlayerInteract", "CellarsTerminal", "UseTerminal");
	AddEntityCallback("PlayerInteract", "CellarsKeypad", "UseKeypad");
	AddEntityCollideCallback("Enter", "Player", "CellarsExit", "ReachExit");
	AddNotebookTask("CellarsWayOut", "Cellars", "WayOut");
%s	AddRadioMessage("Cellars", "Radio01", "cellars_radio01.ogg");
	SetRadioOnEndCallback("RadioDone");
}

void OnLoad()
{
	FillLightSetup();
	PlayGameMusic("cellars_music.ogg", 0.6f, 0.3f, true, 1);
	SetLight3DFlicker("MachineLight", 0.3f, 0.25f, 0.2f, 0.2f, 4.0f, 0.05f, 0.4f, "", "", 0.05f, 0.3f, "", "",
		true, 0.1f, 0.2f);
	SetLight3DFlickerActive("MachineLight", true);
}

void OnUpdate()
{
}

void OnExit()
{
}

void RadioDone()
{
	Print("Cellars radio message ended\\n");
}

// The diary opens on the screen, and goes into the notebook the first time it is read.
void ReadDiary(string &in asArea)
{
	OpenScreenGui("cellars_diary.gui");
}

void UseKey(string &in asItem, string &in asEntity)
{
	SetDoorLocked(asEntity, false);
	ChangeJointController(asEntity + "_Hinge", "Open");
	RemoveItem(asItem);
	Print("Unlocked '" + asEntity + "'\\n");
}

void DrawDenBolt(string &in asDoor)
{
	SetDoorLocked(asDoor, false);
}

void UseTerminal(string &in asArea)
{
	OpenScreenGui("cellars_screen.gui");
}

void UseKeypad(string &in asArea)
{
	StartNumericalPanel(asArea, %d, %d, %d, %d, 0.0f, "KeypadCode");
}

void KeypadCode(string &in asPanel, bool abCorrect)
{
	if(abCorrect)
	{
		Print("Keypad '" + asPanel + "': right code\\n");
		SetDoorLocked("CellarsCodeDoor", false);
		ChangeJointController("CellarsCodeDoor_Hinge", "Open");
		RemoveNotebookTask("CellarsWayOut");
	}
	else Print("Keypad '" + asPanel + "': wrong code\\n");
}

// Out of the cellars: the last mails, then the credits.
void ReachExit(string &in asParent, string &in asChild)
{
	StartEnding2();
}
"""


DIARY_GUI = """<GameGui>
  <Main ScriptFile="cellars_diary_gui.ksc" SkinFile="default_skin.xml" IsFullScreen="false" />
  <Fonts />
  <Images />
  <Widgets />
</GameGui>
"""

DIARY_SCRIPT = """// The caretaker's diary, read at the desk: its text in the document viewer over the cellars,
// which puts it in the notebook the first time; closing the viewer puts the diary down.

void OnLoad()
{
}

void OnStart()
{
\tCreateGuiTextView("Cellars", "DiaryName", "Cellars", "DiaryText", "DiaryClosed");
}

void OnUpdate()
{
}

void OnExit()
{
}

void DiaryClosed()
{
\tCloseScreenGui();
}
"""

# How much of its own colour each region gives off, so that it reads in a dim room too: a screen's
# text and a keypad's lit keys most, paper a little.
GLOW = [(PAGE_L, 0.3), (PAGE_R, 0.3), (SCREEN, 1.0), (KEYPAD, 0.45), (COVER, 0.15), (PAPER, 0.3), (CASING, 0.2),
        (BEZEL, 0.1), (STEEL, 0.2), (PLATE, 0.25)]
AMBER, INK, CREAM = (255, 178, 70), (60, 42, 35), (238, 228, 198)
DEJAVU = make_textures.DEJAVU


def page(draw, rng, region, spine_right):
    """A diary page: cream paper darkening toward the spine, a date, rows of handwriting."""
    x0, y0, x1, y1 = region
    for i in range(12):
        shade = 1.0 - 0.25 * (1 - i / 12)
        x = x1 - 1 - i if spine_right else x0 + i
        draw.line((x, y0, x, y1 - 1), fill=tuple(int(c * shade) for c in CREAM))
    left, right = x0 + (10 if spine_right else 16), x1 - (16 if spine_right else 10)
    draw.line((left, y0 + 16, left + 40, y0 + 16), fill=(140, 40, 35), width=3)
    for y in range(y0 + 30, y1 - 10, 11):
        x = left
        end = right - int(rng.integers(0, 40)) if rng.random() < 0.25 else right
        while x < end - 6:
            word = int(rng.integers(6, 22))
            draw.line((x, y, min(x + word, end), y + int(rng.integers(-1, 2))), fill=INK, width=2)
            x += word + 5


def keypad_face(draw, region):
    """A steel plate with a code display, a lamp and twelve backlit keys in four rows."""
    x0, y0, x1, y1 = region
    draw.rectangle((x0, y0, x1 - 1, y1 - 1), fill=(150, 156, 164), outline=(70, 74, 80), width=4)
    draw.rectangle((x0 + 22, y0 + 16, x1 - 50, y0 + 46), fill=(20, 30, 22))
    draw.ellipse((x1 - 38, y0 + 20, x1 - 18, y0 + 40), fill=(255, 60, 40))
    font = ImageFont.truetype(os.path.join(DEJAVU, "DejaVuSans-Bold.ttf"), 26)
    for k, label in enumerate("123456789*0#"):
        row, col = divmod(k, 3)
        kx, ky = x0 + 20 + col * 54, y0 + 62 + row * 48
        draw.rounded_rectangle((kx, ky, kx + 44, ky + 40), 6, fill=(236, 234, 222), outline=(90, 92, 96), width=2)
        draw.text((kx + 22, ky + 20), label, font=font, fill=(30, 30, 34), anchor="mm")


def screen_face(draw, region):
    """The pump terminal's screen: amber text on a dark glass in a black bezel."""
    x0, y0, x1, y1 = region
    draw.rectangle((x0, y0, x1 - 1, y1 - 1), fill=(18, 16, 14))
    draw.rectangle((x0 + 10, y0 + 10, x1 - 11, y1 - 11), fill=(40, 20, 4))
    font = ImageFont.truetype(os.path.join(DEJAVU, "DejaVuSansMono-Bold.ttf"), 15)
    rows = ["PUMP CONTROL", "", "PUMP 1      OFF", "PUMP 2      OFF", "EXIT DOOR   LOCKED", "", "> _"]
    for i, row in enumerate(rows):
        draw.text((x0 + 22, y0 + 20 + i * 17), row, font=font, fill=AMBER)


def props_texture(textures):
    """The props' texture with its normal, specular and glow maps and its material."""
    rng = np.random.default_rng(731)
    img = Image.new("RGB", (ATLAS, ATLAS), (0, 0, 0))
    draw = ImageDraw.Draw(img)
    for region, colour in ((COVER, (125, 32, 26)), (PAPER, CREAM), (CASING, (182, 176, 160)), (BEZEL, (18, 16, 14)),
                           (STEEL, (150, 156, 164)), (PLATE, (228, 186, 40))):
        draw.rectangle((region[0], region[1], region[2] - 1, region[3] - 1), fill=colour)
    draw.rectangle((PAGE_L[0], PAGE_L[1], PAGE_R[2] - 1, PAGE_R[3] - 1), fill=CREAM)
    page(draw, rng, PAGE_L, True)
    page(draw, rng, PAGE_R, False)
    screen_face(draw, SCREEN)
    keypad_face(draw, KEYPAD)
    rgb = np.asarray(img, dtype=float) / 255.0
    glow = np.zeros((ATLAS, ATLAS, 1))
    for (x0, y0, x1, y1), share in GLOW:
        glow[y0:y1, x0:x1] = share
    flat = np.zeros((ATLAS, ATLAS, 3))
    flat[...] = (0.5, 0.5, 1.0)
    for suffix, values in (("", rgb), ("_nrm", flat), ("_spec", np.full((ATLAS, ATLAS, 3), 0.2)),
                           ("_illum", rgb * glow)):
        Image.fromarray(pixels(values, "half_even")).save(
            os.path.join(textures, PROPS + suffix + ".jpg"), quality=95)
    write_text(os.path.join(textures, PROPS + ".mat"), make_items.ITEM_MAT.format(name=PROPS, phys="Metal"))


def props(doc):
    """The diary open on the entry's desk, its pages toward a reader at the desk; the terminal's
    monitor on the pump's front; the keypad on the wall beside the exit door. Drawn only: the
    areas about them are what the player aims at, and no body moves what the others do."""
    book = prop_box(Mesh(), (507.24, 0.8, 0.44), (507.76, 0.812, 0.76), COVER)
    prop_box(book, (507.255, 0.812, 0.452), (507.497, 0.83, 0.748), PAPER, 4, PAGE_L)
    prop_box(book, (507.503, 0.812, 0.452), (507.745, 0.83, 0.748), PAPER, 4, PAGE_R)
    monitor = prop_box(Mesh(), (529.6, 0.94, 8.44), (530.4, 1.48, 8.6), CASING)
    prop_box(monitor, (529.66, 1.0, 8.43), (530.34, 1.42, 8.44), BEZEL, 1, SCREEN)
    # The keypad's wall plate is painted yellow, as a warning by a door is: no wall is that colour.
    keypad = prop_box(Mesh(), (535.975, 0.96, 5.6), (536.0, 1.44, 6.0), PLATE)
    prop_box(keypad, (535.93, 1.04, 5.69), (535.975, 1.34, 5.91), STEEL, 3, KEYPAD)
    for name, mesh in (("diary", book), ("terminal", monitor), ("keypad", keypad)):
        node = "cellars_%s_noshadow_nocollide" % name
        doc.node(Node(node, instance=doc.geometry("cellars_" + name, mesh, PROPS)))


# The machine room's key: the item's key with a yellow tag, named apart from the warehouse's key.
MACHINE_KEY = ("machine_key", [(190, 192, 200), (245, 236, 205), (235, 190, 40)], (235, 190, 40))


def machine_key(data_dir):
    name, palette, colour = MACHINE_KEY
    make_items.item_textures(os.path.join(data_dir, "textures"), name, palette)
    model = make_items.item_model(name, make_items.ITEM_SHAPES["key"][1])
    write_text(os.path.join(data_dir, "models", "item_%s.dae" % name), model.text())
    ent = make_items.ENT.format(name=name, kind="normal", extra="", enter=make_items.FLASH_DISTANCES[0],
                                exit=make_items.FLASH_DISTANCES[1])
    write_text(os.path.join(data_dir, "entities", "item_%s.ent" % name), ent)
    make_items.icon(colour, "normal").save(os.path.join(data_dir, "interface", "item_%s.bmp" % name))


def den_nodes():
    """The "ground" path nodes of the kennels and of the store, every two metres over both floors,
    so that what comes out of the kennels finds its way about the store: (name, x, z)."""
    kennels = [("D%d_%d" % (i, j), 511.0 + 2 * i, 11.0 + 2 * j) for i in range(7) for j in range(6)]
    return kennels + [("S%d_%d" % (i, j), 511.0 + 2 * i, 1.0 + 2 * j) for i in range(7) for j in range(5)]


def cellars_map():
    doc = Document()
    arch = (4.0, 6.0, 2.6)
    door = (2.4, 3.6, 2.2)
    den_door = (516.4, 517.6, 2.2)
    exit_door = (6.4, 7.6, 2.2)
    # Entry x 500..510, z 0..10; Store x 510..524, z 0..10; Kennels x 510..524, z 10..22;
    # Machine x 524..536, z 0..10; Exit x 536..546, z 4..10. Each door's frame is on the side it
    # swings away from.
    locked_at, den_at, code_at = (524, 0.02, 2.45), (516.45, 0.02, 10), (536, 0.02, 6.45)
    room(doc, "CellarsEntry", 500, 510, 0, 10, 3.5, ("floor_tiles", "wall_stone", "ceiling_concrete"),
         {"east": [arch]}, [(301, "CellarsStore", "east") + arch])
    room(doc, "CellarsStore", 510, 524, 0, 10, 3.5, ("floor_planks", "wall_stone", "ceiling_concrete"),
         {"west": [arch], "east": [door], "south": [den_door]},
         [(302, "CellarsEntry", "west") + arch, (303, "CellarsMachine", "east") + door,
          (304, "CellarsKennels", "south") + den_door], [door_frame(locked_at)])
    room(doc, "CellarsKennels", 510, 524, 10, 22, 4.0, ("floor_tiles", "wall_plaster", "ceiling_concrete"),
         {"north": [den_door]}, [(305, "CellarsStore", "north") + den_door], [door_frame(den_at, 90)])
    room(doc, "CellarsMachine", 524, 536, 0, 10, 3.0, ("floor_tiles", "wall_plaster", "ceiling_concrete"),
         {"west": [door], "east": [exit_door]},
         [(306, "CellarsStore", "west") + door, (307, "CellarsExitRoom", "east") + exit_door], [door_frame(code_at)])
    room(doc, "CellarsExitRoom", 536, 546, 4, 10, 3.0, ("floor_planks", "wall_stone", "ceiling_concrete"),
         {"west": [exit_door]}, [(308, "CellarsMachine", "west") + exit_door])

    for name, pos, scale, colour in LIGHTS:
        light_id = "cellars-" + name.replace("dynamic_", "").lower()
        doc.node(Node(name, translate=pos, scale=scale, instance=doc.light(light_id, "point", colour)))

    doc.node(Node("_sound_cellars_drip_Drip", translate=(522, 3.0, 8.5)))
    doc.node(Node("_sound_ambience_hum_PumpHum", translate=(530, 1.5, 8)))

    # Entry: the way back up, the save point with its lantern on the far wall, in sight of a player
    # coming down, and the diary's desk.
    doc.node(Node("_start_FromVault", translate=(502, 0.9, 5), rotate=[(0, 1, 0, -90)]))
    way_link(doc, "ToVault", "west", 500, 5.0, 1.1)
    area(doc, "save", "CellarsSave", *make_save_lamp.area_box((510.0, 2.05, 8.0), -90))
    doc.node(Node("_ref_save_lamp_CellarsSaveLamp", translate=(510.0, 2.05, 8.0), rotate=[(0, 1, 0, -90)]))
    desk = box((506.5, 0.0, 0.2), (508.5, 0.8, 1.0), 1.0)
    doc.node(Node("cellars_desk", instance=doc.geometry("cellars_desk", desk, "metal_plate")))
    area(doc, "script", "CellarsDiary", (507.5, 0.9, 0.6), (0.6, 0.2, 0.4))

    # Store: what the player takes along, 0.1 up so that each settles on the floor.
    for i, (item, name) in enumerate(((MACHINE_KEY[0], "CellarsKey"), ("battery", "CellarsBattery1"),
                                      ("battery", "CellarsBattery2"), ("painkillers", "CellarsPills"))):
        doc.node(Node("_ref_item_%s_%s" % (item, name), translate=(521.0, 0.1, 4.5 + 0.6 * i)))
    doc.node(Node("_ref_crate_CellarsCrate", translate=(512.0, 0.36, 1.0)))
    doc.node(Node("_ref_door_CellarsLockedDoor", translate=locked_at))
    # A piece of meat by the store's west wall, out of reach of the penned dog: once the dog is out,
    # meat lying or thrown within 7 m of it draws it there to eat, away from the player.
    doc.node(Node("_ref_meat_CellarsMeat", translate=(511.3, 0.1, 3.3), rotate=[(0, 1, 0, 30)]))
    doc.node(Node("_ref_door_CellarsDenDoor", translate=den_at, rotate=[(0, 1, 0, 90)]))

    # Kennels: the path nodes over the kennels' and the store's floors and the dog (the free spots
    # are named above).
    for name, x, z in den_nodes():
        doc.node(Node("_node_ground_" + name, translate=(x, 0.05, z)))
    doc.node(Node("_ref_dog_CellarsDog", translate=(511.0, 0.0, 21.0)))
    for kind, name, pos in DEN_ENEMIES:
        doc.node(Node("_ref_%s_%s" % (kind, name), translate=pos, rotate=[(0, 1, 0, -90)]))

    # Machine room: the terminal and the exit door's keypad.
    pump = box((528.0, 0.0, 8.6), (532.0, 1.6, 10.0), 1.0)
    doc.node(Node("cellars_pump", instance=doc.geometry("cellars_pump", pump, "metal_dark")))
    # The areas enclose the monitor and the keypad's plate and keys (props), from the pump's face
    # and the wall to a few centimetres before them: the look finds them wherever they are drawn.
    area(doc, "script", "CellarsTerminal", (530.0, 1.21, 8.5), (0.84, 0.58, 0.2))
    doc.node(Node("_ref_door_bolted_CellarsCodeDoor", translate=code_at))
    area(doc, "script", "CellarsKeypad", (535.9475, 1.2, 5.8), (0.095, 0.52, 0.44))
    props(doc)

    # Exit: walking in ends the game. A coin for a careful player lies by the north wall, under the
    # room's lamp, off the straight way out and short of the exit, so that taking it ends nothing.
    area(doc, "script", "CellarsExit", (543.0, 1.0, 7.0), (2.0, 2.0, 4.0))
    doc.node(Node("_ref_item_coin_CellarsCoin", translate=(539.6, 0.1, 9.5), rotate=[(0, 1, 0, 40)]))
    return doc


def cellars_script(doc):
    """The map's script; doc is the map's document, whose rooms the fill light covers."""
    pen = "".join('\tSetEnemyPenDoor("%s", "CellarsDenDoor");\n' % name for name in DEN_NAMES)
    patrol = "".join('\tAddEnemyPatrolNode("CellarsDog", "%s", 1.5f, "Sniff");\n' % n for n in DOG_PATROL)
    return CELLARS_KSC % ((pen, patrol) + CODE) + fill_light_script(doc, FILL, ROOMS)


def music(rng):
    """About 24 s that loop: a low drone under slow, sparse metallic knocks."""
    t = seconds(24.0)
    drone = sum(np.sin(2 * np.pi * f * t + p) / k for k, (f, p) in enumerate(((55.0, 0), (82.4, 1), (110.3, 2)), 1))
    drone *= 0.6 + 0.4 * np.sin(2 * np.pi * t / 8.0) ** 2
    out = drone * 0.5 + fast_lowpass(rng.standard_normal(len(t)), 60) * 1.5
    for start in np.arange(1.0, 23.0, 3.0) + rng.uniform(0, 1.0, 8):
        knock = impact(rng, 0.8, [(330, 0.6, 5), (870, 0.3, 8)], 0.2, 40, 4000) * 0.3
        i = int(start * RATE)
        out[i:i + len(knock)] += knock[:len(out) - i]
    return normalise(out, 0.6)


def main(data_dir):
    maps = os.path.join(data_dir, "maps")
    doc = cellars_map()
    write_text(os.path.join(maps, "map03_cellars.dae"), doc.text())
    write_text(os.path.join(maps, "map03_cellars.ksc"), cellars_script(doc))

    scripts = os.path.join(data_dir, "scripts")
    write_text(os.path.join(scripts, "cellars_screen.gui"), SCREEN_GUI)
    write_text(os.path.join(scripts, "cellars_screen_gui.ksc"), SCREEN_SCRIPT)
    write_text(os.path.join(scripts, "cellars_diary.gui"), DIARY_GUI)
    write_text(os.path.join(scripts, "cellars_diary_gui.ksc"), DIARY_SCRIPT)
    props_texture(os.path.join(data_dir, "textures"))
    machine_key(data_dir)

    sounds = os.path.join(data_dir, "sounds")
    music_dir = os.path.join(data_dir, "music")
    os.makedirs(sounds, exist_ok=True)
    os.makedirs(music_dir, exist_ok=True)
    rng = np.random.default_rng(703)
    # A drop now and then: one drip at the head of three looping seconds.
    drip = impact(rng, 0.4, [(1800, 0.8, 25), (2900, 0.3, 40)], 0.05, 200, 8000)
    write_wav(os.path.join(sounds, "cellars_drip1.wav"), np.concatenate([drip, np.zeros(int(RATE * 2.6))]))
    write_text(os.path.join(sounds, "cellars_drip.snt"), snt("cellars_drip", loop=True, min_dist=1.0, max_dist=8.0))
    write_wav(os.path.join(sounds, "cellars_chime1.wav"), impact(rng, 1.2, [(880, 0.6, 3), (1320, 0.4, 4)],
                                                                   0.0, 100, 8000))
    write_text(os.path.join(sounds, "cellars_chime.snt"), snt("cellars_chime", use3d=False))
    # Radio voices are streamed, and streams are read from Ogg files.
    write_ogg(os.path.join(sounds, "cellars_radio01.ogg"), radio_voice(rng, 14), 2, 7001)
    write_ogg(os.path.join(music_dir, "cellars_music.ogg"), music(rng), 0, 7002)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "data"))
