"""The texts of the screens around the game: the start-up text, the intro story, the ending's
mails, the credits with the statistics page, and the demo end. [br] breaks a row; an empty row
between two paragraphs makes the typed texts pause."""

LANGUAGE = [
    ("MainMenu", [
        ("PreMenuText", "Cindervale, the edge of Gloamfen.[br]The lamps of the old warehouse still burn."
                        "[br][br]Nobody has worked there for eleven years."),
        ("CreditsText", "*Gloamfen: Cindervale[br][br]*Design and code[br]The KES team[br][br]"
                        "*Pictures, sounds and music[br]Generated from seeded noise[br][br]"
                        "*Made with[br]The KES engine[br][br]Thank you for playing."),
    ]),
    ("Intro", [
        ("Text01", "Gloamfen. Autumn."),
        ("Text02", "The letter came on a Tuesday, without a stamp and without a name."),
        ("Text03", "It asked me to come to the old warehouse at the edge of the fen."),
        ("Text04", "I knew the place. Everyone in Cindervale knew it, and nobody went there."),
        ("Text05", "The door stood open, as if someone had been expecting me."),
        ("Text06", "Below the floor, the stairs went further down than any cellar should."),
        ("Text07", "I should have turned back."),
    ]),
    ("Ending", [
        ("Mail01", "From: the archive[br]To: whoever reads this[br][br]The vault is sealed again. "
                   "The lamps went out one by one, and the hum stopped."),
        ("Mail02", "I am 100% sure now that the letter was mine.[br][br]I wrote it before I forgot."),
        ("Mail03", "From: the archive[br]To: Cindervale council[br][br]The warehouse is yours again."),
        ("Mail04", "Burn the letters. All of them.[br][br]Do not read them first."),
        ("Mail05", "If this reaches you, I did not come back up the stairs."),
        ("MessageSent", "Message sent."),
        ("SecretFound", "You found every collectable in the fen. One last thing is hidden in the notebook: "
                        "type the code below into the right place."),
    ]),
    ("Stats", [
        ("Statistics", "Statistics"),
        ("Completion Time:", "Completion Time:"),
        ("Save artifacts found:", "Save artifacts found:"),
        ("Notes found:", "Notes found:"),
        ("Collectables found:", "Collectables found:"),
    ]),
    ("DemoEnd", [
        ("Text00", "This is where the demo ends.[br]The full game takes you below the warehouse, into the vault "
                   "and beyond."),
        ("Text01", "The fen is waiting."),
        ("Text02", "Thank you for playing."),
    ]),
]
