#pragma once
// The check, before the game's modules exist, that the graphics card can run the game: vertex
// programs, at least two texture units and a test vertex program that compiles.

namespace kes {
class iLowLevelGraphics;
}

class cInit;

/// Logs the GPU program profiles the card offers. True when the game can run. False leaves
/// the translated explanation in the root's msErrorMessage; when only the test program failed,
/// the user's settings then ask for the lowest shader quality at the next start (a quality
/// already at its lowest passes instead).
bool CheckSupport(cInit* apInit);
/// The same on the given graphics back end instead of the engine's.
bool CheckSupport(cInit* apInit, kes::iLowLevelGraphics* apLowLevelGraphics);
