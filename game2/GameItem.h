#pragma once
// Stand-in for a pick-up item until the items' own module exists: what the shell reads of it
// (its glow and its mesh entity).

#include "GameEntity.h"

namespace kes {
class cMeshEntity;
}

class cGameItem : public iGameEntity {
 public:
  cGameItem(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {}

  /// Above 0 while the item glows to draw attention.
  float GetFlashAlpha() const { return mfFlashAlpha; }
  kes::cMeshEntity* GetMeshEntity() { return mpMeshEntity; }

 protected:
  float mfFlashAlpha = 0;
  kes::cMeshEntity* mpMeshEntity = nullptr;
};
