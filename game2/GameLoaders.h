#pragma once
// Registers the game's entity and area loaders with the engine's resources, which own them, and
// holds what every game entity loader shares: taking the engine loader's parts, finding the
// entity file's GAME element, and handing the entity to the map handler.

#include <tinyxml.h>

#include "GameElementReader.h"
#include "GameEntity.h"
#include "resources/EntityLoader_Object.h"

class cInit;

/// The entity loaders ("Object", "Item", "SwingDoor", "Lamp", "Button", "Lever", "Wheel",
/// "Camera", "Enemy") and the area loaders ("script", "link", "save", "ladder", "damage",
/// "force", "liquid", "stick", "mess", "vent"), in that order, none as the default loader.
void AddGameLoaders(cInit* apInit);

/// The kinds of engine object of an entity file that a kind of entity leaves out of its lists.
/// What it leaves stays in the world, which destroys it with itself; the entity neither
/// switches, saves nor destroys it.
enum eEntityPartsLeft {
  eEntityPartsLeft_None = 0,
  eEntityPartsLeft_Joints = 1 << 0,
  eEntityPartsLeft_Lights = 1 << 1,
  eEntityPartsLeft_ParticleSystems = 1 << 2,
  eEntityPartsLeft_Billboards = 1 << 3,
  eEntityPartsLeft_Beams = 1 << 4,
  eEntityPartsLeft_Sounds = 1 << 5,
};

/// The base of the game's entity loaders: the engine loader builds the entity file's parts, the
/// derived loader's AfterLoad wraps them in its game entity.
class iGameEntityLoader : public kes::cEntityLoader_Object {
 public:
  iGameEntityLoader(const kes::tString& asName, cInit* apInit) : kes::cEntityLoader_Object(asName), mpInit(apInit) {}

 protected:
  /// The placed entity's name (the mesh entity's, else the file's own).
  kes::tString GetEntityName() const;
  /// File name, placement, world, mesh entity and bodies, then the engine loader's joints,
  /// lights, particle systems, billboards, beams and sound entities but those alLeft
  /// (eEntityPartsLeft flags) names.
  void SetupEntity(iGameEntity* apEntity, const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld,
                   int alLeft = eEntityPartsLeft_None);
  /// False, with a log line naming the entity and its file, when there is no map handler to
  /// take what the loader makes.
  bool HasMapHandler(const kes::tString& asName) const;
  /// The root's "GAME" element, or null after "Couldn't find game element for entity" naming
  /// the entity and its file.
  TiXmlElement* GetGameElement(TiXmlElement* apRootElem, iGameEntity* apEntity);
  /// Every body leads back to the entity; the map handler takes it. False, with a log line,
  /// without a map handler (the entity is deleted then).
  bool Register(iGameEntity* apEntity);

  cInit* mpInit;
};
