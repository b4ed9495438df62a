#!/usr/bin/python3
"""Makes the game's whole data set under data/ with the generators beside this file, or checks
that the committed data set is what they make.

  /usr/bin/python3 tools/make_data.py            regenerate into data/
  /usr/bin/python3 tools/make_data.py OUT        generate into the folder OUT
  /usr/bin/python3 tools/make_data.py --check    generate into a temporary folder and compare
                                                 with data/; exit status 1 on any difference

The check compares every generated file byte for byte with the committed one, and reports
committed files in the generated folders that no generator makes any more. Install what the
generators need with `bash tools/setup.sh assets`. (The fonts, the GUI skin and the engine's
core textures have their own generators, tools/make_fonts.py, tools/make_gui_skin.py and
tools/make_core_textures.py.)
"""
import filecmp
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_config  # noqa: E402
import make_maps  # noqa: E402
import make_models  # noqa: E402
import make_sounds  # noqa: E402
import make_textures  # noqa: E402

DATA = os.path.normpath(os.path.join(HERE, "..", "data"))
GENERATORS = [make_textures, make_models, make_maps, make_sounds, make_config]
# Folders whose every file is generated here (a committed file that is not generated is stale).
OWNED_FOLDERS = ["textures", "models", "entities", "maps", "particles", "sounds", "music", "lang", "scripts",
                 "config"]


def generate(out):
    for generator in GENERATORS:
        generator.main(out)


def files_below(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def check():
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
                if rel not in made:
                    problems.append("no generator makes: data/" + rel)
    for line in problems:
        print(line)
    print("%d generated files checked, %d problems" % (len(made), len(problems)))
    return 1 if problems else 0


def main(args):
    if args and args[0] == "--check":
        return check()
    generate(args[0] if args else DATA)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
