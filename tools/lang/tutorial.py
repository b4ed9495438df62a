"""Texts of the tutorial map: its name and the lessons' subtitles (each followed by the key bound
to the action now) and the note the tutorial puts in the notebook."""

LANGUAGE = [
    ("Levels", [
        ("Tutorial", "The Tutorial"),
    ]),
    ("Tutorial", [
        ("Welcome", "Welcome. These rooms show you how to get about."),
        ("Walk", "Walk with"),
        ("Look", "Move the mouse to look around."),
        ("Run", "Hold to run:"),
        ("Jump", "Jump over the low barrier:"),
        ("Crouch", "Crouch to get under the pipe (press again to stand up):"),
        ("LeanLeft", "Lean left, to look around a corner:"),
        ("LeanRight", "Lean right:"),
        ("Grab", "Hold the crate to pick it up and carry it:"),
        ("Throw", "Throw what you hold:"),
        ("Door", "Hold the door and drag the mouse to swing it open:"),
        ("Item", "Click the flashlight and the battery to pick them up:"),
        ("Inventory", "Open the inventory to see what you carry:"),
        ("Flashlight", "Switch the flashlight on and off:"),
        ("Note", "A note was added to your notebook. Open the notebook to read it:"),
        ("Ladder", "Click the ladder to hold on to it:"),
        ("Climb", "Climb up and step off at the top:"),
        ("NoteName", "A note left for you"),
        ("NoteText", "You know how to get about now. Climb to the loft and walk through the far door to reach the warehouse."),
    ]),
]
