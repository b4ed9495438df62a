#pragma once
// A hud model with no data of its own: the hand-held lights.

#include "HudModel.h"

class cHudModel_Normal : public iHudModel {
 public:
  cHudModel_Normal() : iHudModel(ePlayerHandType_Normal) {}

  void LoadData(TiXmlElement* apRoot) override { (void)apRoot; }
  void ResetExtraData() override {}
};
