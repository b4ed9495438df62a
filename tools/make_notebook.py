#!/usr/bin/python3
"""Makes the data of the in-game notebook, keypad, screen GUI and radio that no other generator
makes: the keypad's key images, a computer-screen GUI file with its script (the game's script functions bind its buttons), and a synthesised
radio voice (a vowel-like buzz shaped into syllables, with a little static).

Deterministic. Needs Debian's python3-pil and python3-numpy; run with
/usr/bin/python3 tools/make_notebook.py [data folder] (default: the repository's data/).
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import make_interface  # noqa: E402
import make_sounds  # noqa: E402

KEY_UP = ((170, 172, 168), (90, 92, 88))
KEY_DOWN = ((120, 122, 118), (60, 62, 58))

# A screen GUI with one widget of every kind; its script binds the buttons and the slider.
TERMINAL_GUI = """<GameGui>
  <Main ScriptFile="terminal_gui.ksc" SkinFile="default_skin.xml" IsFullScreen="true" />
  <Fonts>
    <Font Name="screen" File="font_computer.fnt" Size="14 14" Color="0.5 1 0.5 1" />
  </Fonts>
  <Images>
    <Image Name="panel" Color="0 0.1 0 0.8" />
    <Image Name="backdrop" Color="0.02 0.05 0.03 1" />
    <Image Name="logo" File="notebook_tab.bmp" />
  </Images>
  <Widgets>
    <!-- A full-screen GUI hides the map, which is no longer drawn: the backdrop fills the screen. -->
    <Image Name="backdrop" Position="0 0 0" Size="800 600" Image="backdrop" />
    <Window Name="terminal" Position="100 80 10" Size="600 440" Text="Terminal" Static="true">
      <Frame Name="screen_frame" Position="20 30 1" Size="560 300" DrawBackground="true" BackgroundColor="0 0.1 0 1" />
      <Image Name="screen_logo" Position="30 40 2" Size="32 16" Image="logo" />
      <Label Name="status" Position="30 60 2" Size="400 20" Font="screen" TextCat="Terminal" TextEntry="Status" />
      <TextBox Name="command" Position="30 340 2" Size="300 24" MaxTextLength="16" />
      <CheckBox Name="lights" Position="350 340 2" Size="120 24" TextCat="Terminal" TextEntry="Lights" />
      <Slider Name="volume" Position="30 370 2" Size="300 16" MaxValue="10" Value="5" />
      <ListBox Name="logs" Position="350 60 2" Size="200 120" Items="Day 1|Day 2|Day 3" />
      <ComboBox Name="door" Position="350 190 2" Size="200 24" Items="Closed|Open" SelectedItem="0" />
      <Button Name="read" Position="350 390 2" Size="100 30" TextCat="Terminal" TextEntry="Read" />
      <Button Name="leave" Position="470 390 2" Size="100 30" TextCat="Terminal" TextEntry="Leave" />
    </Window>
  </Widgets>
</GameGui>
"""

TERMINAL_SCRIPT = """// The terminal screen GUI: its buttons report what was pressed.

void OnLoad()
{
}

void OnStart()
{
}

void OnUpdate()
{
}

void OnExit()
{
}

void OnButton(string &in asWidget, string &in asMessage, int alValue)
{
\tPrint("Terminal: " + asWidget + " " + asMessage + "\\n");
}
"""


def radio_voice(rng, syllables=9):
    """Syllables of a buzzing vowel with moving formants, band-limited like a radio."""
    rate = make_sounds.RATE
    out = []
    for i in range(syllables):
        length = 0.16 + 0.1 * rng.random()
        t = np.arange(int(rate * length)) / rate
        pitch = 120 + 25 * np.sin(i * 1.3)
        voice = np.sign(np.sin(2 * np.pi * pitch * t)) * 0.5
        formant = np.sin(2 * np.pi * (600 + 500 * rng.random()) * t)
        # Clipped at 0: a sine that should be 0 may come out a hair below it, and a fractional
        # power of that is not a number.
        envelope = np.power(np.clip(np.sin(np.pi * t / length), 0, 1), 0.7)
        out.append(voice * formant * envelope)
        out.append(np.zeros(int(rate * (0.04 + 0.08 * rng.random()))))
    samples = np.concatenate(out)
    samples = make_sounds.fast_lowpass(samples, 3) + 0.03 * rng.standard_normal(len(samples))
    return make_sounds.normalise(samples, 0.6)


def main(data_dir):
    interface = os.path.join(data_dir, "interface")
    os.makedirs(interface, exist_ok=True)
    make_interface.panel(64, 32, *KEY_UP, 2).save(os.path.join(interface, "numpanel_button_up.png"))
    make_interface.panel(64, 32, *KEY_DOWN, 2).save(os.path.join(interface, "numpanel_button_down.png"))

    scripts = os.path.join(data_dir, "scripts")
    os.makedirs(scripts, exist_ok=True)
    with open(os.path.join(scripts, "terminal.gui"), "w", encoding="utf-8", newline="\n") as f:
        f.write(TERMINAL_GUI)
    with open(os.path.join(scripts, "terminal_gui.ksc"), "w", encoding="utf-8", newline="\n") as f:
        f.write(TERMINAL_SCRIPT)

    sounds = os.path.join(data_dir, "sounds")
    os.makedirs(sounds, exist_ok=True)
    # Radio voices are streamed, and streams are read from Ogg files.
    make_sounds.write_ogg(os.path.join(sounds, "radio_voice01.ogg"), radio_voice(np.random.default_rng(61)), 2, 4001)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "data"))
