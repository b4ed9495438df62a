"""Texts of the things a player works by hand: what the map scripts show about them."""

LANGUAGE = [
    ("Interactive", [
        ("CameraAlert", "A red light flares above. Something has seen you."),
        ("GateOpens", "Somewhere ahead a gate swings open."),
        ("GrateRises", "The grate grinds upward."),
    ]),
]
