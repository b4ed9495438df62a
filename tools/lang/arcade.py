"""Texts of the arcade cabinet's screen in the warehouse."""

LANGUAGE = [
    ("Arcade", [
        ("Title", "Arcade"),
        ("Prompt", "Type the access code:"),
        ("Ok", "OK"),
        ("WrongCode", "Wrong code. Access denied."),
    ]),
]
