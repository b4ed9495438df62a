// Feeds arbitrary bytes to the entity-file reader: whatever the file holds, every record read
// must take one of the values its kind allows (event types, controller enumerations) and the
// sections must be read in their numbers, without a crash or an unbounded allocation. The game's
// loaders read the GAME element's attributes as numbers, flags, vectors, colours and names:
// every attribute read every way gives a finite value or the default, and the interact mode one
// of the four modes.

#include <tinyxml.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "GameElementReader.h"
#include "resources/EntityFileData.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace {

using fuzzsupport::Require;

int CountChildren(const TiXmlElement* apRoot, const char* asName) {
  int lCount = 0;
  for (const TiXmlElement* e = apRoot->FirstChildElement(asName); e; e = e->NextSiblingElement(asName)) ++lCount;
  return lCount;
}

bool Finite(const kes::cVector3f& avX) { return std::isfinite(avX.x) && std::isfinite(avX.y) && std::isfinite(avX.z); }

/// Every attribute of the GAME element read every way the game's loaders read attributes.
void ReadGameElement(const TiXmlElement* apRoot) {
  TiXmlElement* pGame = const_cast<TiXmlElement*>(apRoot->FirstChildElement("GAME"));
  if (pGame == nullptr) return;
  cGameElementReader read(pGame, "fuzz.ent", "Fuzz");
  for (const TiXmlAttribute* pAttr = pGame->FirstAttribute(); pAttr; pAttr = pAttr->Next()) {
    const char* sName = pAttr->Name();
    Require(std::isfinite(read.Float(sName, 1)), "float not finite");
    (void)read.Int(sName, 0);
    (void)read.Bool(sName, false);
    (void)read.String(sName);
    Require(Finite(read.Vector3f(sName, kes::cVector3f(0, 0, 0))), "vector not finite");
    const kes::cColor color = read.Color(sName, kes::cColor(0, 0, 0, 0));
    Require(std::isfinite(color.r) && std::isfinite(color.g) && std::isfinite(color.b) && std::isfinite(color.a),
            "colour not finite");
  }
  const int lMode = ToObjectInteractMode(pGame->Attribute("InteractMode"), &read);
  Require(lMode >= 0 && lMode <= 3, "interact mode out of range");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"/dev/null");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  TiXmlDocument doc;
  if (!fuzzsupport::ParseInputXml(apData, alSize, doc)) return 0;
  const TiXmlElement* pRoot = doc.RootElement();
  kes::cEntityFileData data;
  kes::ReadEntityFileData(pRoot, data);
  if (pRoot == nullptr) return 0;

  Require(static_cast<int>(data.mvBodies.size()) == CountChildren(pRoot, "PHYSICS"), "PHYSICS sections lost");
  Require(static_cast<int>(data.mvJoints.size()) == CountChildren(pRoot, "JOINT"), "JOINT sections lost");
  Require(static_cast<int>(data.mvLights.size()) == CountChildren(pRoot, "LIGHT"), "LIGHT sections lost");
  for (const kes::cEntityFileAnimation& anim : data.mvAnimations) {
    for (const kes::cEntityFileAnimEvent& event : anim.mvEvents) {
      Require(event.mlType == 0 || event.mlType == 1, "event type out of range");
    }
  }
  for (const kes::cEntityFileJoint& joint : data.mvJoints) {
    for (const kes::cEntityFileController& ctrl : joint.mvControllers) {
      Require(ctrl.mlType >= 0 && ctrl.mlType <= 2, "controller type out of range");
      Require(ctrl.mlInput >= 0 && ctrl.mlInput <= 4, "controller input out of range");
      Require(ctrl.mlInputAxis >= 0 && ctrl.mlInputAxis <= 3, "controller axis out of range");
      Require(ctrl.mlOutputAxis >= 0 && ctrl.mlOutputAxis <= 3, "controller axis out of range");
      Require(ctrl.mlOutput >= 0 && ctrl.mlOutput <= 2, "controller output out of range");
      Require(ctrl.mlEndType >= 0 && ctrl.mlEndType <= 3, "controller end out of range");
    }
  }
  ReadGameElement(pRoot);
  return 0;
}
