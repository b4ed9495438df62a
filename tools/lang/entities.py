"""Texts of the game's objects and areas: the mess areas' descriptions, named "Category_Entry"."""

LANGUAGE = [
    ("Mess", [
        ("Stains", "Dark stains on the floor. Something was dragged here."),
    ]),
]
