#!/usr/bin/python3
"""Makes the game's whole data set under data/ with the generators beside this file, or checks
that the committed data set is what they make.

  /usr/bin/python3 tools/make_data.py            regenerate into data/
  /usr/bin/python3 tools/make_data.py OUT        generate into the folder OUT
  /usr/bin/python3 tools/make_data.py --check    generate into a temporary folder and compare
                                                 with data/; exit status 1 on any difference
  ... --last-place up|down                       (with either) first move the last place of every
                                                 result another machine may round differently one
                                                 unit that way (tools/last_place.py)

The data must come out the same on every machine, so the check with the last places moved up,
and down, must find no difference either (tools/quantize.py is how the generators stay clear of
those bits). A check that finds a difference ends by naming the versions of the tools the bytes
depend on, so that a difference seen on one machine alone can be traced.

The check compares every generated file byte for byte with the committed one, reports
committed files in the generated folders that no generator makes any more, and follows the
names that data files give for each other (materials to textures, maps to entity, sound,
particle and light files, entity files to models, sound entities to sounds, scripts to maps and
music) to the files they need. Install what the
generators need with `bash tools/setup.sh assets`. (The fonts, the GUI skin and the engine's
core textures have their own generators, tools/make_fonts.py, tools/make_gui_skin.py and
tools/make_core_textures.py.)
"""
import filecmp
import fnmatch
import importlib
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

DATA = os.path.normpath(os.path.join(HERE, "..", "data"))
# Imported only once the check has chosen whether to move last places (tools/last_place.py), so
# that every name a generator binds is the one the check means.
GENERATORS = ["make_textures", "make_interface", "make_models", "make_interactive", "make_items", "make_maps",
              "make_sounds", "make_screens", "make_effects", "make_notebook", "make_shooter", "make_menus",
              "make_areas", "make_enemies", "make_infected", "make_weapons", "make_interaction", "make_save_lamp",
              "make_arcade", "make_worm", "make_spider", "make_tutorial", "make_cellars", "make_socket",
              # Last: the game's configuration holds the totals of notes and collectables that the
              # maps and scripts made above hold.
              "make_config"]
# Folders whose every file is generated here (a committed file that is not generated is stale).
OWNED_FOLDERS = ["textures", "interface", "models", "entities", "maps", "particles", "sounds", "music",
                 "scripts", "config"]
# Files the engine writes beside the data while it runs (a map's AI node edge cache): never
# generated, never committed, and no sign of a stale data set.
RUNTIME_FILES = ["*.nodes"]


def generate(out):
    for name in GENERATORS:
        importlib.import_module(name).main(out)


def files_below(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def find(data, name, folders):
    return any(os.path.isfile(os.path.join(data, folder, name)) for folder in folders)


def reference_problems(data):
    """Names one data file gives for another, followed to the file they need."""
    import re
    import xml.etree.ElementTree as ET

    problems = []

    def need(what, name, folders):
        if not find(data, name, folders):
            problems.append("%s names '%s', which is not in data/%s" % (what, name, "|".join(folders)))

    def xml_files(folder, ext):
        for name in sorted(os.listdir(os.path.join(data, folder))):
            if name.endswith(ext):
                yield name, os.path.join(data, folder, name)

    for name, path in xml_files("textures", ".mat"):
        for unit in ET.parse(path).getroot().find("TextureUnits"):
            need(name, unit.get("File"), ["textures"])
    for folder in ("models", "maps"):
        for name, path in xml_files(folder, ".dae"):
            text = open(path, encoding="utf-8").read()
            for image in re.findall(r"<init_from>([^<]+)\.jpg</init_from>", text):
                need(name, image + ".mat", ["textures"])
            for node in re.findall(r'<node id="([^"]+)"', text):
                words = [w for w in node.split("_") if w]
                kind = words[0].lower() if node.startswith("_") else ""
                if kind == "ref":
                    need(name, "_".join(words[1:-1]) + ".ent", ["entities"])
                elif kind == "sound":
                    need(name, "_".join(words[1:-1]) + ".snt", ["sounds"])
                elif kind == "ps":
                    need(name, "_".join(words[1:-1]) + ".ps", ["particles"])
                elif kind == "bb":
                    need(name, "_".join(words[1:-1]) + ".bnt", ["entities"])
                elif not kind and len(words) >= 2 and ("-light" in text or "-spot" in text):
                    first = 1 if words[0].lower() == "dynamic" else 0
                    if len(words) - first >= 2 and re.search(r'<node id="%s"[^>]*>(?:(?!</node>).)*instance_light'
                                                             % re.escape(node), text, re.S):
                        need(name, "_".join(words[first:-1]) + ".lnt", ["entities", "maps"])
    for name, path in xml_files("entities", ".ent"):
        need(name, ET.parse(path).getroot().find("GRAPHICS").get("ModelFile"), ["models"])
    for name, path in xml_files("entities", ".hud"):
        need(name, ET.parse(path).getroot().find("MAIN").get("ModelFile"), ["models"])
    for name, path in xml_files("entities", ".bnt"):
        need(name, ET.parse(path).getroot().find("MAIN").get("Material"), ["textures"])
    for name, path in xml_files("particles", ".ps"):
        for emitter in ET.parse(path).getroot():
            need(name, emitter.get("Material") + ".mat", ["textures"])
    for name, path in xml_files("sounds", ".snt"):
        sound = ET.parse(path).getroot().find("MAIN").get("MainSound")
        # A name ending in a digit is one variant; any other plays its variant 1, 2, ... or a
        # stream named "stream_" and the name.
        names = [sound] if sound[-1].isdigit() else [sound + "1", "stream_" + sound]
        if not any(find(data, n + ext, ["sounds", "music"]) for n in names for ext in (".wav", ".ogg")):
            problems.append("%s names the sound '%s', which is not in data/sounds" % (name, sound))
    for material in ET.parse(os.path.join(data, "materials.cfg")).getroot():
        for effect in material:
            need("materials.cfg", effect.get("SoundName") + ".snt", ["sounds"])
    for name, path in xml_files("maps", ".ksc"):
        text = open(path, encoding="utf-8").read()
        for map_file in re.findall(r'"([^"]+\.dae)"', text):
            need(name, map_file, ["maps"])
        for music_file in re.findall(r'PlayGameMusic\("([^"]+)"', text):
            need(name, music_file, ["music"])
        for snt_file in re.findall(r'CreateSoundEntity\("[^"]*", "([^"]+)"', text):
            need(name, snt_file + ".snt", ["sounds"])
    settings = open(os.path.join(data, "config", "default_settings.cfg"), encoding="utf-8").read()
    need("default_settings.cfg", re.search(r'<Map File="([^"]+)"', settings).group(1), ["maps"])
    for image in ("loadscreen_default.jpg", "other_mapchange.jpg"):
        need("the game", image, ["textures"])
    return problems


def tool_versions(folder):
    """What the generated files' bytes depend on besides the generators, as a line of text: the
    versions of Python, numpy (and the CPU features it dispatches to), PIL, libjpeg and the
    Vorbis encoder (and the library version an Ogg file made in `folder` names)."""
    import subprocess

    import numpy as np
    import PIL
    from PIL import features
    try:
        from numpy.core._multiarray_umath import __cpu_dispatch__, __cpu_features__
        cpu = " ".join(f for f in __cpu_dispatch__ if __cpu_features__.get(f)) or "none"
    except ImportError:
        cpu = "unknown"
    try:
        oggenc = subprocess.run(["oggenc", "--version"], capture_output=True, text=True).stdout.strip()
    except OSError:
        oggenc = "no oggenc"
    vorbis = "no Ogg file made"
    for rel in sorted(files_below(folder)):
        if rel.endswith(".ogg"):
            with open(os.path.join(folder, rel), "rb") as f:
                head = f.read(4096)
            at = head.find(b"\x03vorbis")
            if at >= 0:
                size = int.from_bytes(head[at + 7:at + 11], "little")
                vorbis = head[at + 11:at + 11 + size].decode("utf-8", "replace")
            break
    return ("made with Python %s, numpy %s (CPU features dispatched to: %s), PIL %s, libjpeg %s (libjpeg-turbo %s), "
            "%s, %s" % (sys.version.split()[0], np.__version__, cpu, PIL.__version__, features.version("jpg"),
                        features.version("libjpeg_turbo"), oggenc, vorbis))


def check(last_place=None):
    """Generates into a temporary folder and compares with data/; with last_place "up" or
    "down", every result whose last bits may differ by machine is moved one unit that way first
    (tools/last_place.py), and sources that compute what no wrapper reaches are problems too."""
    if last_place:
        import last_place as moving
        moving.install(last_place)
    with tempfile.TemporaryDirectory() as tmp:
        generate(tmp)
        made = files_below(tmp)
        problems = []
        for rel in sorted(made):
            committed = os.path.join(DATA, rel)
            if not os.path.isfile(committed):
                problems.append("missing from data/: " + rel)
            elif not filecmp.cmp(os.path.join(tmp, rel), committed, shallow=False):
                problems.append("differs from what the generators make: data/" + rel)
        for folder in OWNED_FOLDERS:
            for rel in sorted(files_below(os.path.join(DATA, folder))):
                rel = os.path.join(folder, rel)
                if rel not in made and not any(fnmatch.fnmatch(rel, pattern) for pattern in RUNTIME_FILES):
                    problems.append("no generator makes: data/" + rel)
        if last_place:
            # The generators and what they import from beside them (the checker's own power
            # is its test of the wrapping).
            for module in sorted(sys.modules.values(), key=lambda m: m.__name__):
                source = getattr(module, "__file__", None) or ""
                if os.path.dirname(os.path.abspath(source)) == HERE and source.endswith(".py") \
                        and module is not moving:
                    problems += moving.power_problems(source)
        problems += reference_problems(DATA)
        for line in problems:
            print(line)
        if problems:
            # So that a difference seen on one machine and not on another can be traced.
            print(tool_versions(tmp))
    print("%d generated files checked, %d problems%s" % (len(made), len(problems),
                                                        ", last places moved " + last_place if last_place else ""))
    return 1 if problems else 0


def main(args):
    import argparse
    parser = argparse.ArgumentParser(description="Makes the game's data set, or checks the committed one.")
    parser.add_argument("out", nargs="?", default=DATA, help="the folder to generate into (default: data/)")
    parser.add_argument("--check", action="store_true", help="compare what the generators make with data/")
    parser.add_argument("--last-place", choices=("up", "down"),
                        help="move the last place of every result that may differ by machine (see last_place.py)")
    options = parser.parse_args(args)
    if options.check:
        return check(options.last_place)
    if options.last_place:
        import last_place as moving
        moving.install(options.last_place)
    generate(options.out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
