"""Texts of the screen effects: what the save effect tells the player after a save, and what a
quick save or quick load that fails tells."""

LANGUAGE = [
    ("Save", [
        ("AfterSave_01", "The game has been saved. This is your first save."),
        ("AfterSave_02", "The game has been saved for the second time."),
        ("AfterSave_03", "The game has been saved for the third time."),
        ("AfterSave_04", "The game has been saved for the fourth time."),
        ("AfterSave_05", "The game has been saved for the fifth time."),
        ("AfterSave_06", "The game has been saved for the sixth time."),
        ("AfterSave_07", "The game has been saved for the seventh time."),
        ("AfterSave_08", "The game has been saved for the eighth time."),
        ("AfterSave_09", "The game has been saved for the ninth time."),
        ("AfterSave_10", "The game has been saved once more."),
        ("SaveFailed", "The game could not be saved."),
        ("LoadFailed", "The saved game could not be loaded."),
    ]),
]
