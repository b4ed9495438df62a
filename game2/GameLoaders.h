#pragma once
// Registers the game's entity and area loaders with the engine's resources, which own them.

class cInit;

/// The entity loaders ("Object", "Item", "SwingDoor", "Lamp", "Button", "Lever", "Wheel",
/// "Camera", "Enemy") and the area loaders ("script", "link", "save", "ladder", "damage",
/// "force", "liquid", "stick", "mess", "vent"), in that order, none as the default loader.
void AddGameLoaders(cInit* apInit);
