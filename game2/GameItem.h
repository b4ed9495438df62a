#pragma once
// Stand-in for a pick-up item until the items' own module exists: the engine objects of its
// entity file, its glow and its mesh entity; it cannot be picked up yet.

#include "GameEntity.h"

class cGameItem : public iGameEntity {
 public:
  cGameItem(cInit* apInit, const kes::tString& asName);
  /// Leaves the map handler's item list.
  ~cGameItem() override;

  /// Above 0 while the item glows to draw attention.
  float GetFlashAlpha() const { return mfFlashAlpha; }

  iGameEntity_SaveData* CreateSaveData() override;
  void SaveToSaveData(iGameEntity_SaveData* apSaveData) override;
  void LoadFromSaveData(iGameEntity_SaveData* apSaveData) override;

 protected:
  float mfFlashAlpha = 0;
};
