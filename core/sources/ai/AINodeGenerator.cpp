// The path-node generator and its node file.
#include "ai/AINodeGenerator.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "ai/AINodeContainer.h"
#include "physics/PhysicsBody.h"
#include "system/Log.h"
#include "system/SafeFileWrite.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

/// Finds the nearest static body on a ray; bodies with mass are passed. The kit reports hits
/// nearest first, so the first static hit is the nearest.
class cCollideRayCallback : public iPhysicsRayCallback {
 public:
  bool OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) override {
    if (apBody->GetMass() != 0) return true;
    mbIntersected = true;
    mvPos = apParams->mvPoint;
    mfDist = apParams->mfDist;
    return false;
  }

  bool mbIntersected = false;
  cVector3f mvPos;
  float mfDist = 0;
};

cCollideRayCallback gCollideRayCallback;

}  // namespace

void cAINodeGenerator::Generate(iAINodeGeneratorWorld* apWorld, cAINodeGeneratorParams* apParams) {
  mpWorld = apWorld;
  mpParams = apParams;
  iPhysicsWorld* pPhysicsWorld = apWorld->GetPhysicsWorld();
  mpNodeList = apWorld->GetAINodeList(apParams->msNodeType);

  const tString sMapPath = apWorld->GetMapPath();
  msNodeFile = sMapPath.empty() ? "" : cString::SetFileExt(sMapPath, "ainodes");
  if (!msNodeFile.empty() && AIFileIsNewer(msNodeFile, sMapPath)) {
    if (LoadFromFile()) return;
    Log("Generating AI nodes again for '%s'\n", msNodeFile.c_str());
  }

  if (pPhysicsWorld == nullptr) {
    Warning("World has no physics world; no AI nodes of type '%s' are generated\n", apParams->msNodeType.c_str());
    return;
  }
  if (!(apParams->mfGridSize > 0) || !std::isfinite(apParams->mfGridSize)) {
    Warning("AI node grid size %f is not above 0; no AI nodes of type '%s' are generated\n", apParams->mfGridSize,
            apParams->msNodeType.c_str());
    return;
  }

  CastGrid(pPhysicsWorld);
  PushFromWalls(pPhysicsWorld);
  SaveToFile();
}

void cAINodeGenerator::CastGrid(iPhysicsWorld* apPhysicsWorld) {
  cVector3f vWorldMin(100000, 100000, 100000);
  cVector3f vWorldMax(-100000, -100000, -100000);
  cPhysicsBodyIterator bodyIt = apPhysicsWorld->GetBodyIterator();
  while (bodyIt.HasNext()) {
    cBoundingVolume* pBV = bodyIt.Next()->GetBoundingVolume();
    const cVector3f vMin = pBV->GetMin();
    const cVector3f vMax = pBV->GetMax();
    vWorldMin = cVector3f(std::min(vWorldMin.x, vMin.x), std::min(vWorldMin.y, vMin.y), std::min(vWorldMin.z, vMin.z));
    vWorldMax = cVector3f(std::max(vWorldMax.x, vMax.x), std::max(vWorldMax.y, vMax.y), std::max(vWorldMax.z, vMax.z));
  }

  const float fStep = mpParams->mfGridSize;
  const float fZ0 = std::max(mpParams->mvMinPos.z, vWorldMin.z + fStep);
  const float fZ1 = std::min(mpParams->mvMaxPos.z, vWorldMax.z - fStep);
  const float fX0 = std::max(mpParams->mvMinPos.x, vWorldMin.x + fStep);
  const float fX1 = std::min(mpParams->mvMaxPos.x, vWorldMax.x - fStep);
  const float fTop = std::min(mpParams->mvMaxPos.y, vWorldMax.y);
  const float fBottom = std::max(mpParams->mvMinPos.y, vWorldMin.y);

  // Positions are counted from the first row and column rather than summed up step by step, so
  // that a step too small to change a large coordinate cannot stall the loops. A row or column
  // that ends on the last line of the grid but for rounding is still cast.
  const float fSlack = fStep * 1e-3f;
  for (int lRow = 0;; ++lRow) {
    const float fZ = fZ0 + static_cast<float>(lRow) * fStep;
    if (!(fZ <= fZ1 + fSlack)) break;
    for (int lCol = 0;; ++lCol) {
      const float fX = fX0 + static_cast<float>(lCol) * fStep;
      apPhysicsWorld->CastRay(this, cVector3f(fX, fTop, fZ), cVector3f(fX, fBottom, fZ), false, false, true, false);
      if (!(fX + fStep <= fX1 + fSlack)) break;
    }
  }
}

bool cAINodeGenerator::OnIntersect(iPhysicsBody* apBody, cPhysicsRayParams* apParams) {
  if (apBody->GetMass() != 0) return true;
  mpNodeList->push_back(cTempAiNode(apParams->mvPoint + cVector3f(0, mpParams->mfHeightFromGround, 0), ""));
  return true;
}

void cAINodeGenerator::PushFromWalls(iPhysicsWorld* apPhysicsWorld) {
  static const cVector3f vDirs[4] = {cVector3f(1, 0, 0), cVector3f(-1, 0, 0), cVector3f(0, 0, 1), cVector3f(0, 0, -1)};
  const float fWallDist = mpParams->mfMinWallDist;
  for (cTempAiNode& node : *mpNodeList) {
    for (const cVector3f& vDir : vDirs) {
      gCollideRayCallback.mbIntersected = false;
      apPhysicsWorld->CastRay(&gCollideRayCallback, node.mvPos, node.mvPos + vDir * fWallDist, true, false, true,
                              false);
      if (gCollideRayCallback.mbIntersected && gCollideRayCallback.mfDist < fWallDist) {
        node.mvPos = node.mvPos - vDir * (fWallDist - gCollideRayCallback.mfDist);
      }
    }
  }
}

bool cAINodeGenerator::SaveToFile() {
  if (msNodeFile.empty() || mpNodeList == nullptr) return false;

  TiXmlDocument xmlDoc;
  TiXmlElement* pRoot = new TiXmlElement("AiNodes");
  xmlDoc.LinkEndChild(pRoot);
  char vPos[160];
  for (const cTempAiNode& node : *mpNodeList) {
    TiXmlElement* pNodeElem = new TiXmlElement("Node");
    snprintf(vPos, sizeof(vPos), "%f %f %f", node.mvPos.x, node.mvPos.y, node.mvPos.z);
    pNodeElem->SetAttribute("Pos", vPos);
    pNodeElem->SetAttribute("Name", node.msName.c_str());
    pRoot->LinkEndChild(pNodeElem);
  }

  const bool bSaved = SaveCacheFile(msNodeFile, [&xmlDoc](FILE* apFile) {
    xmlDoc.Print(apFile);
    return std::ferror(apFile) == 0;
  });
  if (!bSaved) Error("Couldn't save XML file %s\n", msNodeFile.c_str());
  return bSaved;
}

bool cAINodeGenerator::LoadFromFile() {
  if (msNodeFile.empty() || mpNodeList == nullptr) return false;

  TiXmlDocument xmlDoc;
  tString sReason;
  if (!LoadXmlFile(xmlDoc, msNodeFile, sReason)) {
    Warning("Couldn't open XML file %s\n", msNodeFile.c_str());
    Warning("'%s': %s\n", msNodeFile.c_str(), sReason.c_str());
    return false;
  }
  cReadingFileScope reading(msNodeFile);
  const TiXmlElement* pRoot = xmlDoc.RootElement();
  if (pRoot == nullptr || pRoot->ValueStr() != "AiNodes") {
    Warning("Couldn't open XML file %s\n", msNodeFile.c_str());
    Warning("'%s' is not an AI node file (no 'AiNodes' root)\n", msNodeFile.c_str());
    return false;
  }

  // Read whole before anything is added, so that a damaged file adds nothing.
  tTempAiNodeList lstNodes;
  for (const TiXmlElement* pNodeElem = pRoot->FirstChildElement("Node"); pNodeElem;
       pNodeElem = pNodeElem->NextSiblingElement("Node")) {
    // The vector parser would quietly give the origin for "nan" or "inf", as it does for a
    // malformed position: a number that is not finite is caught here, a malformed one is kept.
    const char* pPos = pNodeElem->Attribute("Pos");
    const cVector3f vPos = cString::ToVector3f(pPos, cVector3f(0, 0, 0));
    if (pPos && cString::HasNonFiniteNumber(pPos)) {
      Warning("Couldn't open XML file %s\n", msNodeFile.c_str());
      Warning("'%s' has a node at no real position ('%s')\n", msNodeFile.c_str(), pNodeElem->Attribute("Pos"));
      return false;
    }
    lstNodes.push_back(cTempAiNode(vPos, cString::ToString(pNodeElem->Attribute("Name"), "")));
  }
  mpNodeList->splice(mpNodeList->end(), lstNodes);
  return true;
}

}  // namespace kes
