#!/usr/bin/python3
"""Writes the game's text data: the settings files, the resource folder list, the language
file, the physics surfaces, the global script and the enemies' sound list.

- "resources.cfg" (in the data folder, which is the game's working folder): every folder of
  the data set that files are looked up in by bare name.
- "config/default_settings.cfg": the settings a first start uses (windowed 800x600; the logos,
  then the main menu; a new game shows the intro and begins in "map01_warehouse.dae" at
  "PlayerStart"); "config/game.cfg": the player's tuning, with the totals of notes and
  collectables counted from the maps and scripts already in the data folder (so this runs after
  the map generators);
  "config/startup.cfg": the pre-menu's logo list.
- "config/english.lang": every text category the game translates from (LANGUAGE below, merged
  with the lists in tools/lang/*.py).
- "materials.cfg": the physics surfaces (wood, tile, stone, metal and the default one) with
  their step types, impact and hit sounds.
- "scripts/global_script.ksc": the global script with its start-up and map hooks.
- "sounds/EnemySounds.dat": the sound name prefixes enemies listen for.

Deterministic, no dependencies; run with /usr/bin/python3 tools/make_config.py [data folder].
"""
import os
import re
import sys

# The engine's own programs and textures (falloff, normalisation cube, spot reject) come first.
RESOURCES = ["core/programs", "core/textures", "fonts", "gui", "textures", "interface", "models", "entities", "maps", "particles", "sounds", "music",
             "scripts", "config"]

RESOURCES_CFG = "<Resources>\n%s</Resources>\n" % "".join('  <Directory Path="/%s" />\n' % d for d in RESOURCES)

# The shipped settings file holds every row of the game's own table of shipped values
# (gvShippedSettings in game2/SettingsDefaults.cpp), which the game's reads take their defaults
# from and a reset after an unfinished start begins with: one list, so that they cannot differ.
SHIPPED_SETTINGS_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "game2",
                                       "SettingsDefaults.cpp")


def shipped_settings(path=SHIPPED_SETTINGS_SOURCE):
    """[(level, key, text)] from the table's rows, each written {"level", "key", "text"}. Anything
    else in the table but comments stops the generator, so no row is ever passed over."""
    import re
    with open(path, encoding="utf-8") as f:
        source = f.read()
    opening = "gvShippedSettings[] = {"
    start = source.find(opening)
    end = source.find("};", start)
    if start < 0 or end < 0:
        raise SystemExit("%s: no table %s ... };" % (path, opening))
    # Comments go, texts stay (a text may hold "//", as an address does).
    body = re.sub(r'"[^"\\\n]*"|//[^\n]*', lambda m: m.group(0) if m.group(0).startswith('"') else "",
                  source[start + len(opening):end])
    row = re.compile(r'\{\s*"(\w+)"\s*,\s*"(\w+)"\s*,\s*"([^"\\\n]*)"\s*\}\s*,?')
    rest = row.sub("", body).strip()
    if rest:
        raise SystemExit("%s: not a shipped setting {\"level\", \"key\", \"text\"}: %s" % (path, rest.splitlines()[0]))
    rows = row.findall(body)
    seen = set()
    for level, key, _ in rows:
        if (level, key) in seen:
            raise SystemExit("%s: %s/%s is given twice" % (path, level, key))
        seen.add((level, key))
    return rows


def settings_file(rows, width=100):
    """One element per level, in the order of each level's first row, its keys in table order;
    a line longer than width goes on under the first key."""
    levels = {}
    for level, key, text in rows:
        text = text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
        levels.setdefault(level, []).append('%s="%s"' % (key, text))
    lines = []
    for level, keys in levels.items():
        line = "<" + level
        indent = " " * len(line)
        for i, attribute in enumerate(keys + ["/>"]):
            if i > 0 and len(line) + 1 + len(attribute) > width:
                lines.append(line)
                line = indent
            line += " " + attribute
        lines.append(line)
    return "\n".join(lines) + "\n"


DEFAULT_SETTINGS = settings_file(shipped_settings())

# The character body puts the camera at the top of the body plus CameraHeightAdd: a negative
# value puts the eyes below the top of the head (1.65 m up for a 1.8 m body). The player's head
# shape for leaning is |2 x CameraHeightAdd| tall, centred on the eyes.
GAME_CFG = """<Player Width="0.5" Height="1.8" CameraHeightAdd="-0.15" Mass="50" CrouchHeight="1.0"
        MaxJumpCount="0.25" MaxGrabDist="2.2" MaxMoveDist="2.0" MaxPushDist="2.0" MaxPushSpeed="2.5"
        MaxUseItemDist="2.0" Not_M="%(notes)d" Coll_M="%(collectables)d" MaxPushMass="60" PushForce="400"
        MaxStepSize="0.35" StepClimbSpeed="1.5" GroundFriction="12" AirFriction="0.5" JumpStartForce="330"
        FallSpeed_Min="-9" FallSpeed_Med="-12" FallSpeed_Max="-15" FallDamage_Min="10" FallDamage_Med="30"
        FallDamage_Max="70" FallSound_Min="impact_wood" FallSound_Med="impact_wood_heavy"
        FallSound_Max="impact_wood_heavy" />
<Movement_Walk ForwardSpeed="2.2" BackwardSpeed="1.6" SidewaySpeed="1.8" ForwardAcc="8" ForwardDeacc="10"
               SidewayAcc="8" SidewayDeacc="10" MaxHeadMove="0.04" MinHeadMove="-0.05" HeadMoveSpeed="0.32" />
<Movement_Run ForwardSpeed="4.0" BackwardSpeed="2.4" SidewaySpeed="2.8" ForwardAcc="10" ForwardDeacc="12"
              SidewayAcc="10" SidewayDeacc="12" MaxHeadMove="0.06" MinHeadMove="-0.07" HeadMoveSpeed="0.55" />
<Movement_Crouch ForwardSpeed="1.0" BackwardSpeed="0.8" SidewaySpeed="0.8" ForwardAcc="6" ForwardDeacc="8"
                 SidewayAcc="6" SidewayDeacc="8" MaxHeadMove="0.025" MinHeadMove="-0.03" HeadMoveSpeed="0.16" />
<Movement_Jump ForwardSpeed="2.2" BackwardSpeed="1.6" SidewaySpeed="1.8" ForwardAcc="2" ForwardDeacc="1"
               SidewayAcc="2" SidewayDeacc="1" />
<Items FlareGlowTime="30" />
"""

# The end statistics show the notes and collectables found against the totals the game holds
# (Not_M, Coll_M): counted here from the data set itself, as the game counts them, so a note or
# coin added to a map or script changes them once the data is made again.
SCRIPT_FOLDERS = ("maps", "scripts", "gui")


def _entity_files(data_dir):
    """{lower-case bare name: path} of every entity file in the resource folders, as the game's
    file searcher finds them by bare name."""
    found = {}
    for folder in RESOURCES:
        root = os.path.join(data_dir, folder)
        for base, _, names in sorted(os.walk(root)):
            for name in sorted(names):
                if name.lower().endswith(".ent"):
                    found.setdefault(name.lower(), os.path.join(base, name))
    return found


def _item_type(path, placed):
    """The item kind ("note", "collectable", ...) of an entity file, in lower case; None when the
    game makes no item of it: a file that cannot be read, has no GAME element or, placed in a map,
    is not of the type "Item" (an item given by a script is read from its GAME element alone)."""
    import xml.etree.ElementTree as ET
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError):
        return None
    main, game = root.find("MAIN"), root.find("GAME")
    if game is None or (placed and (main is None or main.get("Type") != "Item")):
        return None
    return (game.get("ItemType") or "normal").lower()


def _placed_entities(map_text, entity_files):
    """(instance name, entity file path) of each "_ref_" node of a map, resolved as the map
    loader resolves it: the words between "ref" and the last word name the file and the last
    word the entity; failing that, the second word names the entity and the rest the file."""
    placed = []
    for node in re.findall(r'<node\b[^>]*\bname="(_ref_[^"]*)"', map_text):
        words = [w for w in node.split("_") if w]
        if len(words) < 3:
            continue
        path = entity_files.get(("_".join(words[1:-1]) + ".ent").lower())
        if path is not None:
            placed.append((words[-1], path))
            continue
        tail = node[3 + len(words[0]) + len(words[1]):]
        path = entity_files.get((os.path.splitext(tail)[0] + ".ent").lower()) if tail else None
        if path is not None:
            placed.append((words[1], path))
    return placed


def _script_calls(text, function, count):
    """The first count string arguments of every call of function in a script, comments left out."""
    text = re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S)
    argument = r'\s*"([^"\\]*)"\s*'
    return re.findall(r"\b%s\s*\(%s[,)]" % (function, ",".join([argument] * count)), text)


def collected_totals(data_dir):
    """(notes, collectables) the game holds in all. A note is a text the notebook is given: a
    note item's ("Notes", its name), or the text of an AddNotebookNote or CreateGuiTextView call in
    a script; the same text given twice is one note. A collectable is each collectable item
    placed in a map or given by GiveItem in a script."""
    entity_files = _entity_files(data_dir)
    notes, collectables = set(), 0

    def item(name, path, placed):
        nonlocal collectables
        kind = _item_type(path, placed)
        if kind == "note":
            notes.add(("Notes", name))
        elif kind == "collectable":
            collectables += 1

    for name in sorted(os.listdir(os.path.join(data_dir, "maps"))):
        if name.lower().endswith(".dae"):
            with open(os.path.join(data_dir, "maps", name), encoding="utf-8") as f:
                for instance, path in _placed_entities(f.read(), entity_files):
                    item(instance, path, True)
    for folder in SCRIPT_FOLDERS:
        for base, _, names in sorted(os.walk(os.path.join(data_dir, folder))):
            for name in sorted(names):
                if not name.lower().endswith(".ksc"):
                    continue
                with open(os.path.join(base, name), encoding="utf-8") as f:
                    text = f.read()
                for function in ("AddNotebookNote", "CreateGuiTextView"):
                    notes.update((c, e) for _, _, c, e in _script_calls(text, function, 4))
                for instance, file in _script_calls(text, "GiveItem", 2):
                    path = entity_files.get(os.path.basename(os.path.splitext(file)[0] + ".ent").lower())
                    if path is not None:
                        item(instance, path, False)
    return len(notes), collectables


def game_cfg(data_dir):
    notes, collectables = collected_totals(data_dir)
    return GAME_CFG % {"notes": notes, "collectables": collectables}

def interaction_tuning():
    """The climbing and holding tuning: climb speeds (units per second), the height climbed
    between step sounds and the ladders' default sounds; the longest holding acceleration of a
    held body and its throw, light bodies (0.5 kg) flying with 8 and heavy ones (20 kg) with 2."""
    return """<Movement_Climb UpSpeed="1.2" DownSpeed="1.5" StepLength="0.4" DefaultAttachSound="impact_metal"
                DefaultClimbUpSound="player_step_walk_metal" DefaultClimbDownSound="player_step_walk_metal" />
<Interaction_Grab MaxPidForce="600" MinThrowMass="0.5" MaxThrowMass="20" MinThrowImpulse="2"
                  MaxThrowImpulse="8" />
"""


STARTUP_CFG = """<StartUp>
  <Main ShowText="true" />
  <Logos>
    <Logo File="logo_brassmoth.jpg" />
    <Logo File="logo_kes.jpg" />
  </Logos>
</StartUp>
"""

# Category -> [(entry, text)]. Texts use the language file's escapes: [br] breaks a line.
LANGUAGE = [
    ("StartUp", [
        ("Error_NoVertexShader", "Your graphics card does not support the programs this game needs."),
        ("ErrorAdd01", "Please check that the latest drivers for your graphics card are installed."),
        ("ErrorAdd02", "The game will try to start with simpler graphics."),
        ("Error_FewTextureUnits", "Your graphics card has too few texture units for this game."),
        ("Error_BadVertexShader", "A graphics program could not be set up."),
        ("Error_BadVertexShader02", "Lower the shader quality in the settings file and start again."),
        ("Error_BadVertexShader03", "If that does not help, update the drivers of your graphics card."),
        ("Error_BadVertexShader04", "The game will now close."),
    ]),
    ("LoadTexts", [
        ("Loading", "Loading..."),
        ("ClickToContinue", "Click to continue"),
        ("Warehouse", "The warehouse. The lamps still hum, though nobody has worked here for years."),
        ("Vault", "Below the floor lies the vault, colder than anything above it."),
        ("Cellars", "The cellars under the vault. Water drips in the dark, and something down here is awake."),
    ]),
    ("MainMenu", [
        ("Start Game", "Start Game"), ("Continue", "Continue"), ("Resume", "Resume"),
        ("Load Game", "Load Game"), ("Options", "Options"), ("Exit", "Exit"), ("Credits", "Credits"),
        ("Easy", "Easy"), ("Normal", "Normal"), ("Hard", "Hard"), ("On", "On"), ("Off", "Off"),
        ("Empty", "Empty"), ("Default", "Default"),
        ("TipDifficultyEasy", "Fewer dangers, more time."),
        ("TipDifficultyNormal", "The game as it is meant to be played."),
        ("TipDifficultyHard", "For those who know the dark."),
        ("DemoEndText", "Thank you for playing."),
        ("StoryIntro", "The letter said only: come to the warehouse at dusk."),
        ("MapLoadText", "Loading..."),
    ]),
    ("DeathMenu", [
        ("YouAreDead", "You are dead."),
        ("Continue", "Continue"),
        ("BackToMainMenu", "Back to the main menu"),
    ]),
    ("ButtonNames", [
        ("LeftMouse", "Left mouse button"), ("RightMouse", "Right mouse button"),
        ("MiddleMouse", "Middle mouse button"), ("WheelUp", "Wheel up"), ("WheelDown", "Wheel down"),
        ("None", "None"), ("Space", "Space"), ("Escape", "Escape"), ("Return", "Return"), ("Tab", "Tab"),
        ("LeftShift", "Left Shift"), ("RightShift", "Right Shift"), ("LeftControl", "Left Ctrl"),
        ("RightControl", "Right Ctrl"), ("LeftAlt", "Left Alt"), ("RightAlt", "Right Alt"),
        ("Up", "Up"), ("Down", "Down"), ("Left", "Left"), ("Right", "Right"),
        ("BackSpace", "Backspace"), ("Delete", "Delete"), ("Insert", "Insert"), ("Home", "Home"),
        ("End", "End"), ("PageUp", "Page Up"), ("PageDown", "Page Down"),
    ]),
    ("Inventory", [
        ("CannotCombineItems", "These cannot be combined."),
        ("CannotUseItem", "That does not work here."),
        ("Combine", "Combine"), ("with", "with"), ("on myself", "on myself"),
        ("Health", "Health"), ("HealthFine", "Fine"), ("HealthCaution", "Caution"), ("HealthDanger", "Danger"),
        ("Flashlight", "Flashlight"), ("FlashlightDesc1", "A flashlight."),
        ("FlashlightDesc2", "It needs batteries to shine."),
        ("BatteryOnFlashlight", "The flashlight has new batteries."),
        ("GlowStick", "Glow stick"),
    ]),
    ("Notebook", [
        ("Front", "Notebook"), ("TaskList", "Tasks"), ("NoteList", "Notes"), ("PickedNotes", "Picked notes"),
        ("AddTask", "New task added to the notebook."),
    ]),
    ("Notes", [
        ("Note01_Name", "A torn page"),
        ("Note01_Text", "The vault key is kept where the light never stops humming."),
    ]),
    ("Save", [
        ("DefaultDesc", "A save point. Use it to save the game."),
        ("AfterSave_Default", "The game has been saved."),
    ]),
    ("Player", [
        ("UseItemTooFar", "It is too far away."),
        ("ObjectTooFar", "It is too far away."),
        ("CannotUseItem", "That does not work here."),
    ]),
    ("GUI", [
        ("AddNoteToNotebook", "The note was added to the notebook."),
        ("CloseDoc", "Close"),
    ]),
    ("Levels", [
        ("Warehouse", "The Warehouse"),
        ("Vault", "The Vault"),
    ]),
]


def merged_language():
    """LANGUAGE with the entries of every tools/lang/*.py (its own LANGUAGE list, same shape),
    taken in file-name order, so each game module keeps its texts beside its other data. A
    category named twice is merged; an entry named twice is an error."""
    import glob
    import runpy
    categories = [(category, list(entries)) for category, entries in LANGUAGE]
    for path in sorted(glob.glob(os.path.join(os.path.dirname(os.path.abspath(__file__)), "lang", "*.py"))):
        for category, entries in runpy.run_path(path)["LANGUAGE"]:
            found = [c for c in categories if c[0] == category]
            if not found:
                categories.append((category, []))
                found = [categories[-1]]
            known = {name for name, _ in found[0][1]}
            for name, text in entries:
                if name in known:
                    raise SystemExit("%s: entry %s/%s is given twice" % (path, category, name))
                known.add(name)
                found[0][1].append((name, text))
    return categories


def language_file():
    # The language's own resource folders: this language has none beyond the game's.
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<Language>", "  <RESOURCES />"]
    for category, entries in merged_language():
        lines.append('  <CATEGORY Name="%s">' % category)
        for name, text in entries:
            text = text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            lines.append('    <Entry Name="%s">%s</Entry>' % (name, text))
        lines.append("  </CATEGORY>")
    lines.append("</Language>")
    return "\n".join(lines) + "\n"


MATERIALS_CFG = """<PhysicsMaterials>
  <Material Name="Default" Elasticity="0.2" KineticFriction="0.6" StaticFriction="0.7" Priority="0"
            ElasticityMode="Average" FrictionMode="Average">
    <Impact MinSpeed="2" SoundName="impact_wood" PSName="" />
    <Hit MinSpeed="1" SoundName="impact_wood" PSName="" />
  </Material>
  <Material Name="Wood" Elasticity="0.25" KineticFriction="0.5" StaticFriction="0.6" Priority="2"
            ElasticityMode="Average" FrictionMode="Average" StepType="wood" ScrapeSoundName="door_creak"
            MinScrapeSpeed="0.5">
    <Impact MinSpeed="4" SoundName="impact_wood_heavy" PSName="" />
    <Impact MinSpeed="1" SoundName="impact_wood" PSName="" />
    <Hit MinSpeed="1" SoundName="impact_wood" PSName="" />
  </Material>
  <Material Name="Tile" Elasticity="0.3" KineticFriction="0.4" StaticFriction="0.5" Priority="1"
            ElasticityMode="Average" FrictionMode="Min" StepType="tile">
    <Impact MinSpeed="1" SoundName="impact_wood" PSName="" />
  </Material>
  <Material Name="Stone" Elasticity="0.2" KineticFriction="0.7" StaticFriction="0.8" Priority="1"
            ElasticityMode="Min" FrictionMode="Average" StepType="stone">
    <Impact MinSpeed="1" SoundName="impact_wood_heavy" PSName="" />
  </Material>
  <Material Name="Metal" Elasticity="0.4" KineticFriction="0.3" StaticFriction="0.4" Priority="3"
            ElasticityMode="Max" FrictionMode="Average" StepType="metal">
    <Impact MinSpeed="1" SoundName="impact_metal" PSName="" />
    <Hit MinSpeed="1" SoundName="impact_metal" PSName="" />
  </Material>
</PhysicsMaterials>
"""

GLOBAL_SCRIPT = """// The global script: runs for the whole game, beside each map's own script.

void OnInit()
{
	Print("Gloamfen global script started\\n");
}

void OnUpdate()
{
}

void OnMapStart()
{
}

void OnMapLoad()
{
}
"""

ENEMY_SOUNDS = """<EnemySounds>
  <Sound name="impact" />
  <Sound name="door" />
  <Sound name="player_step_run" />
  <Sound name="player_step_walk" />
</EnemySounds>
"""


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main(data_dir):
    for rel, text in (("resources.cfg", RESOURCES_CFG),
                      ("config/default_settings.cfg", DEFAULT_SETTINGS),
                      ("config/game.cfg", game_cfg(data_dir) + interaction_tuning()),
                      ("config/startup.cfg", STARTUP_CFG),
                      ("config/english.lang", language_file()),
                      ("materials.cfg", __import__("make_areas").materials(MATERIALS_CFG)),
                      ("scripts/global_script.ksc", GLOBAL_SCRIPT),
                      ("sounds/EnemySounds.dat", ENEMY_SOUNDS)):
        write_text(os.path.join(data_dir, rel), text)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data"))
