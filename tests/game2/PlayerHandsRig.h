#pragma once
// The player's hands on the player helpers' headless engine, with models made by the test on
// the shipped glow stick mesh.

#include <cmath>
#include <memory>

#include "HudModel_Normal.h"
#include "PlayerHands.h"
#include "PlayerHelperRig.h"
#include "scene/MeshEntity.h"

namespace handsrig {

/// Compares vectors within 1e-4 per component (doctest prints both sides).
struct Near {
  explicit Near(const kes::cVector3f& avX) : mvX(avX) {}
  kes::cVector3f mvX;
};
inline bool operator==(const kes::cVector3f& a, const Near& b) {
  return std::fabs(a.x - b.mvX.x) < 1e-4f && std::fabs(a.y - b.mvX.y) < 1e-4f && std::fabs(a.z - b.mvX.z) < 1e-4f;
}

struct cHandsRig : helperrig::cPlayerRig {
  cPlayerHands* Hands() { return init.mpPlayerHands; }

  /// A model named asName registered in the hands, or null when the hands refused it.
  iHudModel* AddModel(const kes::tString& asName, float afEquipTime, float afUnequipTime) {
    auto pModel = std::make_unique<cHudModel_Normal>();
    pModel->msName = asName;
    pModel->msModelFile = "hud_glowstick.dae";
    pModel->mfEquipTime = afEquipTime;
    pModel->mfUnequipTime = afUnequipTime;
    pModel->msEquipSound = "lamp_switch1";
    pModel->msUnequipSound = "lamp_switch1";
    return Hands()->AddHudModel(pModel.release()) ? Hands()->GetModel(asName) : nullptr;
  }

  /// Logic steps of the hands, then of the map's lights (their fades).
  void Step(int alCount) {
    for (int i = 0; i < alCount; ++i) {
      Hands()->Update(helperrig::kStep);
      mpWorld->UpdateLights(helperrig::kStep);
    }
  }

  kes::cVector3f ModelPos(iHudModel* apModel) {
    REQUIRE(apModel->mpEntity != nullptr);
    return apModel->mpEntity->GetWorldMatrix().GetTranslation();
  }
};

}  // namespace handsrig

namespace doctest {
template <>
struct StringMaker<handsrig::Near> {
  static String convert(const handsrig::Near& aX) {
    return ("(" + std::to_string(aX.mvX.x) + ", " + std::to_string(aX.mvX.y) + ", " + std::to_string(aX.mvX.z) + ")")
        .c_str();
  }
};
}  // namespace doctest
