"""Texts of the cellars map and of the links that join the warehouse's rooms."""

LANGUAGE = [
    ("Cellars", [
        ("MapName", "The Cellars"),
        ("Radio01", "You made it down. The way out is through the machine room, past the kennels. "
                    "Keep quiet down there."),
        ("DiaryName", "Caretaker's diary"),
        ("DiaryText", "The dog has the run of the kennels again. I keep their door bolted. The key to the "
                      "machine room lies on the floor at the far end of the store.[br]The terminal by the pumps still shows "
                      "the code of the last door."),
        ("WayOut", "Find the way out of the cellars."),
        ("CodeDoorLocked", "Locked. The keypad beside the door wants its code."),
        ("MachineDoorLocked", "Locked. The door wants the Machine room key."),
        ("DenDoorBolted", "Bolted from this side."),
        ("SaveMessage", "The lamp's glow steadies you. Your progress is kept."),
        ("ScreenTitle", "Pump control"),
        ("ScreenCode", "Exit door code: 5 2 8 1"),
        ("ScreenLeave", "Leave"),
    ]),
    ("Links", [
        ("Hall", "The hall"),
        ("Course", "The course"),
        ("Workshop", "The workshop"),
        ("Armory", "The armory"),
        ("Works", "The works"),
        ("Areas", "The pool room"),
        ("Items", "The store room"),
    ]),
]
