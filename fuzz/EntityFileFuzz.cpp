// Feeds arbitrary bytes to the entity-file reader: whatever the file holds, every record read
// must take one of the values its kind allows (event types, controller enumerations) and the
// sections must be read in their numbers, without a crash or an unbounded allocation.

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kes::SetLogFile(L"/dev/null");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  TiXmlDocument doc;
  kes::tString sReason;
  if (!kes::ParseXmlText(doc, std::string(reinterpret_cast<const char*>(apData), alSize), sReason)) return 0;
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
  return 0;
}
