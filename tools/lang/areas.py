"""Texts of the areas' room: what examining the socket and the fuse tells the player."""

LANGUAGE = [
    ("Areas", [
        ("Socket_Desc", "An empty fuse socket. Something heavy and ceramic belongs here."),
        ("Fuse_Desc", "A ceramic fuse, warm to the touch."),
    ]),
]
