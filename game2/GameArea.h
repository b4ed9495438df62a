#pragma once
// The script area: an invisible box of a map that carries script callbacks, an examine text and
// an optional crosshair of its own, and the area loaders' common shape shared by every area kind.

#include "GameEntity.h"
#include "resources/EntityLoader.h"

class cInit;

/// The record of a script area; mvSize is the box's size, which re-creates the area.
class cGameArea_SaveData : public iGameEntity_SaveData {
  kSerializableClassInit(cGameArea_SaveData)
 public:
  bool mbUseCustomIcon = false;
  int mCustomIcon = 0;
  kes::cVector3f mvSize{kAreaSizeNotGiven, kAreaSizeNotGiven, kAreaSizeNotGiven};
};

class cGameArea : public iGameEntity {
 public:
  cGameArea(cInit* apInit, const kes::tString& asName);

  /// The crosshair shown within mfMaxInteractDist.
  void SetCustomIcon(eCrossHairState aIcon);
  bool GetUseCustomIcon() const { return mbUseCustomIcon; }

  void OnPlayerPick() override;
  iGameEntity_SaveData* CreateSaveData() override { return new cGameArea_SaveData(); }
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

 private:
  bool mbUseCustomIcon = false;
  /// An eCrossHairState value, as saved.
  int mCustomIcon = 0;
};

/// The size of an area entity's box: its first body's box shape; zero without one.
kes::cVector3f GetAreaSize(iGameEntity* apArea);

/// The common part of every area loader: the entity gets the placement and one box body of the
/// area's size that collides with nothing and leads back to it. A world without a physics world
/// gives a log line naming the area and no body.
void SetupAreaEntity(iGameEntity* apEntity, const kes::cVector3f& avSize, const kes::cMatrixf& a_mtxTransform,
                     kes::cWorld3D* apWorld);

/// The base of the game's area loaders: builds the entity with CreateArea, gives it its body and
/// hands it to the map handler. Makes no engine entity.
class iGameAreaLoader : public kes::iArea3DLoader {
 public:
  iGameAreaLoader(const kes::tString& asName, cInit* apInit) : kes::iArea3DLoader(asName), mpInit(apInit) {}

  kes::iEntity3D* Load(const kes::tString& asName, const kes::cVector3f& avSize, const kes::cMatrixf& a_mtxTransform,
                       kes::cWorld3D* apWorld) override;

 protected:
  virtual iGameEntity* CreateArea(const kes::tString& asName) = 0;
  /// A kind's own step after the body is made, before the map handler takes the area.
  virtual void AfterCreate(iGameEntity* apEntity) { (void)apEntity; }

  cInit* mpInit;
};

class cAreaLoader_GameArea : public iGameAreaLoader {
 public:
  using iGameAreaLoader::iGameAreaLoader;

 protected:
  iGameEntity* CreateArea(const kes::tString& asName) override { return new cGameArea(mpInit, asName); }
};
