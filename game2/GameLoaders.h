#pragma once
// Registers the game's entity and area loaders with the engine's resources, which own them, and
// holds what every game entity loader shares: taking the engine loader's parts, reading the
// entity file's GAME element with checked attributes, and handing the entity to the map handler.

#include <tinyxml.h>

#include "GameEntity.h"
#include "resources/EntityLoader_Object.h"

class cInit;

/// The entity loaders ("Object", "Item", "SwingDoor", "Lamp", "Button", "Lever", "Wheel",
/// "Camera", "Enemy") and the area loaders ("script", "link", "save", "ladder", "damage",
/// "force", "liquid", "stick", "mess", "vent"), in that order, none as the default loader.
void AddGameLoaders(cInit* apInit);

/// Reads the attributes of an entity file's GAME element. A missing attribute gives the
/// default; one that is present but does not parse (a number that is no number, a bool that is
/// neither "true" nor "false", a vector or colour of the wrong count) gives the default and a
/// warning naming the file, the entity, the attribute and the text. A null element reads
/// every default.
class cGameElementReader {
 public:
  cGameElementReader(TiXmlElement* apElem, const kes::tString& asFile, const kes::tString& asEntity)
      : mpElem(apElem), msFile(asFile), msEntity(asEntity) {}

  float Float(const char* asName, float afDefault);
  int Int(const char* asName, int alDefault);
  bool Bool(const char* asName, bool abDefault);
  kes::tString String(const char* asName, const kes::tString& asDefault = "");
  kes::cVector3f Vector3f(const char* asName, const kes::cVector3f& avDefault);
  kes::cColor Color(const char* asName, const kes::cColor& aDefault);
  /// Logs that the attribute's text is not one of the names it may take.
  void WarnValue(const char* asName, const char* asText, const char* asWhat);

 private:
  const char* Get(const char* asName) const;

  TiXmlElement* mpElem;
  kes::tString msFile;
  kes::tString msEntity;
};

/// The base of the game's entity loaders: the engine loader builds the entity file's parts, the
/// derived loader's AfterLoad wraps them in its game entity.
class iGameEntityLoader : public kes::cEntityLoader_Object {
 public:
  iGameEntityLoader(const kes::tString& asName, cInit* apInit) : kes::cEntityLoader_Object(asName), mpInit(apInit) {}

 protected:
  /// The placed entity's name (the mesh entity's, else the file's own).
  kes::tString GetEntityName() const;
  /// File name, placement, world and mesh entity; the kind takes its own lists.
  void SetupEntity(iGameEntity* apEntity, const kes::cMatrixf& a_mtxTransform, kes::cWorld3D* apWorld);
  /// The root's "GAME" element, or null after "Couldn't find game element for entity" naming
  /// the entity and its file.
  TiXmlElement* GetGameElement(TiXmlElement* apRootElem, iGameEntity* apEntity);
  /// Every body leads back to the entity; the map handler takes it. False, with a log line,
  /// without a map handler (the entity is deleted then).
  bool Register(iGameEntity* apEntity);

  cInit* mpInit;
};
