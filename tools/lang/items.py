"""Texts of the items the player carries and of the inventory screen."""

LANGUAGE = [
    ("Items", [
        ("key_Name", "Closet key"), ("key_Desc", "A heavy iron key with a tag: closet."),
        ("machine_key_Name", "Machine room key"),
        ("machine_key_Desc", "A heavy iron key with a yellow tag: machine room."),
        ("battery_Name", "Batteries"), ("battery_Desc", "Batteries for the flashlight."),
        ("flashlight_Name", "Flashlight"), ("flashlight_Desc", "A battered flashlight."),
        ("glowstick_Name", "Glow sticks"), ("glowstick_Desc", "Bend one and it glows green for a while."),
        ("flare_Name", "Flares"), ("flare_Desc", "A bright red light that burns out."),
        ("painkillers_Name", "Painkillers"), ("painkillers_Desc", "They take the edge off any injury."),
        ("notebook_Name", "Notebook"), ("notebook_Desc", "My notes and what is left to do."),
        ("note_cellar_Name", "A note from the cellar"), ("note_cellar_Desc", "A folded sheet of paper."),
        ("gasmask_Name", "Gas mask"), ("gasmask_Desc", "Keeps the worst of the air out."),
        ("rock_Name", "Rocks"), ("rock_Desc", "Something to throw."),
        ("crowbar_Name", "Crowbar"), ("crowbar_Desc", "Heavy enough to hit with."),
        ("coin_Name", "Old coin"), ("coin_Desc", "A coin nobody has used in a long time."),
        ("bread_Name", "Bread"), ("bread_Desc", "Hard as a stone, and not for eating."),
        ("sketch_map_Name", "Sketched map"), ("sketch_map_Desc", "Someone drew the cellars on the back of a bill."),
    ]),
    # The items room's closet, which the key of its row opens.
    ("ItemsRoom", [
        ("ClosetLocked", "Locked. The door wants the Closet key."),
    ]),
    ("Inventory", [
        ("Use", "Use"), ("On", "On"), ("Off", "Off"),
        ("CannotCombineItems1", "These cannot be combined."),
        ("CannotCombineItems2", "That does not fit together."),
        ("CannotCombineItems3", "Nothing happens."),
        ("CannotCombineItems4", "I cannot think of a way to combine these."),
        ("CannotCombineItems5", "That will not work."),
        ("CannotUseItem1", "That does not work here."),
        ("CannotUseItem2", "Nothing happens."),
        ("CannotUseItem3", "I cannot use it like that."),
        ("CannotUseItem4", "That is of no use here."),
        ("CannotUseItem5", "It will not work."),
    ]),
    ("Notes", [
        ("note_cellar", "Whoever reads this: the cellar door sticks. Lift it before you turn the key."),
        ("ItemsNoteCellar", "The closet key on the floor opens the closet. The safe's code is 4711."),
    ]),
]
