#!/usr/bin/python3
"""Makes the arcade cabinet's screen GUI in the warehouse's arcade room: a box to type an access
code in and an OK button, and its script, which tries the typed code on the hidden shooter and
says so on the screen when the code is wrong. The room itself and the script that opens this GUI
are in tools/make_maps.py (arcade_room, ARCADE_KSC); the texts are in tools/lang/arcade.py.

Deterministic; run with /usr/bin/python3 tools/make_arcade.py [data folder]
(default: the repository's data/).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from make_models import write_text  # noqa: E402

# A full-screen GUI: the map is not drawn behind it, so the backdrop fills the screen.
ARCADE_GUI = """<GameGui>
  <Main ScriptFile="arcade_terminal_gui.ksc" SkinFile="default_skin.xml" IsFullScreen="true" />
  <Fonts>
    <Font Name="screen" File="font_computer.fnt" Size="16 16" Color="1 0.8 0.3 1" />
  </Fonts>
  <Images>
    <Image Name="backdrop" Color="0.03 0.01 0.06 1" />
  </Images>
  <Widgets>
    <Image Name="backdrop" Position="0 0 0" Size="800 600" Image="backdrop" />
    <Window Name="cabinet" Position="200 170 10" Size="400 220" TextCat="Arcade" TextEntry="Title" Static="true">
      <Label Name="prompt" Position="20 40 1" Size="360 20" Font="screen" TextCat="Arcade" TextEntry="Prompt" />
      <TextBox Name="code" Position="20 80 1" Size="240 26" MaxTextLength="12" />
      <Button Name="ok" Position="280 78 1" Size="100 30" TextCat="Arcade" TextEntry="Ok" />
      <Label Name="status" Position="20 140 1" Size="360 20" Font="screen" />
    </Window>
  </Widgets>
</GameGui>
"""

ARCADE_SCRIPT = """// The arcade cabinet's screen: OK tries the typed code on the shooter. The right code starts it
// (this screen waits behind it and shows again when the shooter is left); a wrong one is told.

void OnLoad()
{
}

void OnStart()
{
	SetWidgetCallback("ok", "ButtonPressed", "ArcadeTryCode");
}

void OnUpdate()
{
}

void OnExit()
{
}

void ArcadeTryCode(string &in asWidget, string &in asMessage, int alValue)
{
	string sCode = GetWidgetString("code", "text");
	SetWidgetString("code", "text", "");
	if(StartSchmup(sCode))
	{
		SetWidgetString("status", "text", "");
		return;
	}
	SetWidgetStringTrans("status", "text", "Arcade", "WrongCode");
}
"""


def main(data_dir):
    gui = os.path.join(data_dir, "gui")
    write_text(os.path.join(gui, "arcade_terminal.gui"), ARCADE_GUI)
    write_text(os.path.join(gui, "arcade_terminal_gui.ksc"), ARCADE_SCRIPT)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "data"))
