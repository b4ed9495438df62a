#pragma once
// The checks, before the game's modules exist, that the game can run: its data is in the working
// directory, and the graphics card runs vertex programs, has at least two texture units and
// compiles a test vertex program.

#include "system/String.h"

namespace kes {
class iLowLevelGraphics;
}

class cInit;

/// The test program the graphics support check compiles, relative to the working directory.
extern const char* const kSupportTestProgramFile;

/// The first file the game can't start without ("resources.cfg", the test program) that can't
/// be read in the working directory; "" when its data is there.
kes::tString FindMissingGameData();
/// Names the working directory and the file missing there, for the box, the terminal and the log.
kes::tWString MissingGameDataMessage(const kes::tString& asMissingFile);

/// Logs the GPU program profiles the card offers. True when the game can run. False leaves
/// the explanation in the root's msErrorMessage and the reason in its mStartFailure. When the
/// card or its driver refused the test program, the user's settings ask for the lowest shader
/// quality at the next start (a quality already at its lowest passes instead), and a line says
/// so; a test program that isn't there is missing data and changes no setting.
bool CheckSupport(cInit* apInit);
/// The same on the given graphics back end instead of the engine's.
bool CheckSupport(cInit* apInit, kes::iLowLevelGraphics* apLowLevelGraphics);
