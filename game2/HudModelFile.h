#pragma once
// Reading ".hud" files, the XML description of a hud model: its kind, mesh, poses, times and
// sounds (the MAIN element); the kinds read their own elements from the root themselves.

#include "HudModel.h"

class TiXmlDocument;

/// What the MAIN element of a ".hud" file gives.
struct cHudModelFileData {
  ePlayerHandType mType = ePlayerHandType_Normal;
  kes::tString msName;
  kes::tString msModelFile;
  float mfEquipTime = 0.3f;    // seconds
  float mfUnequipTime = 0.3f;  // seconds
  cHudModelPose mEquipPose;
  cHudModelPose mUnequipPose;
  kes::tString msEquipSound;
  kes::tString msUnequipSound;
};

/// Parses the text of a ".hud" file into aDoc and reads its MAIN element into aData; the
/// root element, which the model's kind reads its own elements from, comes in *appRoot. False
/// with an error naming asFile when the text is not XML or has no root or no MAIN element.
bool ReadHudModelFile(TiXmlDocument& aDoc, const kes::tString& asText, const kes::tString& asFile,
                      cHudModelFileData& aData, TiXmlElement** appRoot);

/// The kind a MAIN "Type" text names, in any letter case; normal for any other text or none.
ePlayerHandType HudModelTypeFromString(const char* asType);
