"""The names the player reads for the keys and mouse buttons that the rest of "ButtonNames"
(tools/make_config.py) leaves out: every name the engine gives a key or a mouse button, and the
default bindings that carry a modifier, so that no binding is shown by its bare input name and
the options page and the subtitles log no missing entry."""

LETTERS = [(c, c) for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ"]
DIGITS = [(str(d), str(d)) for d in range(10)]
KEYPAD = [("Kp%d" % d, "Keypad %d" % d) for d in range(10)]
FUNCTION_KEYS = [("F%d" % n, "F%d" % n) for n in range(1, 16)]

LANGUAGE = [
    ("ButtonNames", LETTERS + DIGITS + KEYPAD + FUNCTION_KEYS + [
        ("Clear", "Clear"), ("Pause", "Pause"), ("Exclaim", "!"), ("DblQoute", "\""), ("Hash", "#"),
        ("Dollar", "$"), ("Ampersand", "&"), ("Quote", "'"), ("LeftParent", "("), ("RightParent", ")"),
        ("Asterisk", "*"), ("Plus", "+"), ("Comma", ","), ("Minus", "-"), ("Period", "."), ("Slash", "/"),
        ("Colon", ":"), ("SemiColon", ";"), ("Less", "<"), ("Equals", "="), ("Greater", ">"),
        ("Question", "?"), ("At", "@"), ("LeftBracket", "["), ("BackSlash", "\\"), ("RightBracket", "]"),
        ("Caret", "^"), ("Underscore", "_"), ("BackQuote", "`"),
        ("Divide", "Keypad /"), ("Multiply", "Keypad *"), ("Enter", "Enter"),
        ("NumLock", "Num Lock"), ("CapsLock", "Caps Lock"), ("ScrollLock", "Scroll Lock"),
        ("RightMeta", "Right Meta"), ("LeftMeta", "Left Meta"), ("LeftSuper", "Left Super"),
        ("RightSuper", "Right Super"), ("Mode", "Mode"), ("Help", "Help"), ("Print", "Print Screen"),
        ("SysReq", "SysRq"), ("Break", "Break"), ("Menu", "Menu"), ("Power", "Power"), ("Euro", "Euro"),
        ("Mouse6", "Mouse button 6"), ("Mouse7", "Mouse button 7"), ("Mouse8", "Mouse button 8"),
        ("Mouse9", "Mouse button 9"),
        # The default bindings with a modifier; a binding the player makes has none.
        ("Command Q", "Command Q"),
    ]),
]
