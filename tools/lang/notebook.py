"""Texts of the notebook, the terminal screen GUI and the radio messages."""

LANGUAGE = [
    ("Notes", [
        ("TerminalLog_Name", "Terminal log"),
        ("TerminalLog_Text",
         "Day 1. The pumps were shut down at noon. Nobody told us why.[br]"
         "Day 2. The hum is louder at night. The keypad code is written under the desk.[br]"
         "[new_page][br]"
         "Day 3. The lights in the vault will not go out, whatever we do."),
    ]),
    ("Tasks", [
        ("FindCode", "Find the code for the vault door."),
    ]),
    ("Terminal", [
        ("Status", "Pump station terminal: online"),
        ("Lights", "Lights"),
        ("Read", "Read log"),
        ("Leave", "Leave"),
    ]),
    ("Radio", [
        ("Warehouse01", "Can you hear me? The vault is below the warehouse floor."),
        ("Warehouse02", "Look for the code. They always wrote it down somewhere."),
    ]),
]
