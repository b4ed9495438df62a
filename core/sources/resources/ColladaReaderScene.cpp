// Reading a COLLADA document's visual scene, lights and animations into the intermediate
// records.
#include <tinyxml.h>

#include <cmath>

#include "math/Math.h"
#include "resources/ColladaReader.h"
#include "system/Log.h"

namespace kes {

namespace {

tString Attr(const TiXmlElement* apElem, const char* asName) {
  return cString::ToString(apElem->Attribute(asName), "");
}

tString DropHash(const tString& asRef) { return !asRef.empty() && asRef[0] == '#' ? asRef.substr(1) : asRef; }

}  // namespace

// Returns what follows the last dash: "mesh-positions-array" gives "array". Without a dash, or
// with one at the very end, the result is empty.
tString cColladaReader::GetTopString(const tString& asName) {
  size_t pos = asName.find_last_of('-');
  if (pos == tString::npos) return "";
  return asName.substr(pos + 1);
}

// The insert fails for a kind that is already in the set, so a document with hundreds of the same
// unsupported element logs it once. The text of asKind is the key, so two wordings count as two
// kinds.
void cColladaReader::WarnSkipped(const tString& asKind) {
  if (!msetSkippedKinds.insert(asKind).second) return;
  Warning("Collada file '%s': not read as written: %s\n", msDocument.c_str(), asKind.c_str());
}

void cColladaReader::WarnNonFinite() {
  if (mbWarnedNonFinite) return;
  mbWarnedNonFinite = true;
  Warning("Collada file '%s': numbers that are not finite read as 0\n", msDocument.c_str());
}

// Parses a list of numbers and replaces infinities and NaN by 0 in place, so the other values keep
// their positions. With apNonFinite the caller is told and does its own reporting; without it the
// general warning is logged. The flag is only ever set to true, so the caller must start it at
// false. Null text gives an empty list, which callers catch by checking the size.
tFloatVec cColladaReader::ReadFloats(const char* apText, bool* apNonFinite) {
  tFloatVec vValues;
  if (apText == nullptr) return vValues;
  cString::GetFloatVec(apText, vValues);
  for (float& fValue : vValues) {
    if (std::isfinite(fValue)) continue;
    fValue = 0;
    if (apNonFinite) {
      *apNonFinite = true;
    } else {
      WarnNonFinite();
    }
  }
  return vValues;
}

// Takes the first number of the text and ignores the rest. The default applies when there is no
// number, not when the number is infinite or NaN, which gives 0.
float cColladaReader::ReadFloat(const char* apText, float afDefault) {
  tFloatVec vValues = ReadFloats(apText);
  return vValues.empty() ? afDefault : vValues[0];
}

// Walks the matrix as sixteen consecutive floats from m[0][0], so it relies on m being stored
// without gaps. The result tells the caller whether a value had to be zeroed.
bool cColladaReader::MakeFinite(cMatrixf& a_mtx) {
  bool bChanged = false;
  for (int i = 0; i < 16; ++i) {
    float& fValue = (&a_mtx.m[0][0])[i];
    if (std::isfinite(fValue)) continue;
    fValue = 0;
    bChanged = true;
  }
  return bChanged;
}

// Reports what LoadColladaScene noted in msUnusableNumbers, so it is of use only after the scene
// has been read. A node holds just the first problem found, which gives at most one line per node.
void cColladaReader::WarnUnusableNodes(const cColladaScene& aScene) {
  for (const cColladaNode* pNode : aScene.mlstNodes) {
    if (pNode->msUnusableNumbers.empty()) continue;
    Warning("Collada file '%s': node '%s': %s; those numbers read as 0\n", msDocument.c_str(), pNode->msName.c_str(),
            pNode->msUnusableNumbers.c_str());
  }
}

//---------------------------------------------------------------------------------------

void cColladaReader::LoadColladaScene(TiXmlElement* apElem, cColladaNode* apParentNode, cColladaScene* apScene,
                                      tColladaLightVec* apColladaLightVec) {
  cColladaNode* pNode = apParentNode->CreateChild();
  apScene->mlstNodes.push_back(pNode);

  pNode->msId = Attr(apElem, "id");
  pNode->msName = Attr(apElem, "name");
  pNode->msType = Attr(apElem, "type");

  // The kind of instance goes by this priority, not by document order.
  static const char* const kInstances[] = {"instance_geometry", "instance_light", "instance_controller", "instance"};
  for (const char* sInstance : kInstances) {
    TiXmlElement* pInstance = apElem->FirstChildElement(sInstance);
    if (pInstance == nullptr) continue;
    tString sUrl = Attr(pInstance, "url");
    // A url that starts with '#' points into this document: "#lamp" gives the source "lamp" and
    // false. Anything else, such as "props/lamp.dae", is kept whole and marked as a file; a
    // missing url is marked so too.
    pNode->mbSourceIsFile = sUrl.empty() || sUrl[0] != '#';
    pNode->msSource = DropHash(sUrl);
    break;
  }

  bool bLight = false;
  if (apColladaLightVec) {
    for (const cColladaLight& light : *apColladaLightVec) {
      if (light.msId == pNode->msSource) {
        bLight = true;
        break;
      }
    }
  }
  tString sLowName = cString::ToLowerCase(pNode->msName);
  // Colliders and areas take their size from the scale, so their matrix must not carry it.
  bool bScaleApart = bLight;
  // The comparisons start at the second character, so "_collider_box" matches and "collider_box"
  // does not. The empty check is needed because compare throws when its start lies past the end of
  // the string.
  if (!sLowName.empty()) {
    bScaleApart = bScaleApart || sLowName.compare(1, 8, "collider") == 0 ||
                  sLowName.compare(1, 12, "charcollider") == 0 || sLowName.compare(1, 4, "area") == 0;
  }

  // Transforms are multiplied on the right in document order: a translate followed by a rotate
  // gives T * R. Changing the order would move the node.
  cMatrixf mtxTransform = cMatrixf::Identity;
  for (TiXmlElement* pChild = apElem->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
    TiXmlNode* pFirst = pChild->FirstChild();
    // Elements whose first child isn't text, such as nested nodes, hold no numbers to read here
    // and are passed over.
    if (pFirst == nullptr || pFirst->ToText() == nullptr) continue;

    // Every number of every element that places or sizes the node is checked alike, whatever
    // the element: the node names what it held.
    tString sType = pChild->Value();
    bool bNonFinite = false;
    tFloatVec vValues = ReadFloats(pFirst->Value(), &bNonFinite);
    if (bNonFinite && pNode->msUnusableNumbers.empty()) {
      pNode->msUnusableNumbers = "its '" + sType + "' holds a number that is not finite";
    }

    if (sType == "translate" || sType == "scale" || sType == "rotate") {
      // A rotate needs an axis and an angle in degrees, the other two need three numbers. Checking
      // first keeps the indexing below within the list.
      size_t lNeeded = sType == "rotate" ? 4 : 3;
      if (vValues.size() < lNeeded) {
        Warning("Collada file '%s': %s of node '%s' has %d numbers, needs %d; not applied\n", msDocument.c_str(),
                sType.c_str(), pNode->msName.c_str(), static_cast<int>(vValues.size()), static_cast<int>(lNeeded));
      } else if (sType == "translate") {
        // For Z-up documents (1, 2, 3) becomes (-1, 3, 2). Swapping two axes alone would mirror
        // the scene; negating x as well makes the change a pure rotation.
        cVector3f vT =
            mbZUpAxis ? cVector3f(-vValues[0], vValues[2], vValues[1]) : cVector3f(vValues[0], vValues[1], vValues[2]);
        mtxTransform = cMath::MatrixMul(mtxTransform, cMath::MatrixTranslate(vT));
      } else if (sType == "rotate") {
        // The axis is converted like a position. As that conversion doesn't mirror, the angle
        // keeps its sign.
        cVector3f vAxis =
            mbZUpAxis ? cVector3f(-vValues[0], vValues[2], vValues[1]) : cVector3f(vValues[0], vValues[1], vValues[2]);
        cQuaternion qRot;
        qRot.FromAngleAxis(cMath::ToRad(vValues[3]), vAxis);
        mtxTransform = cMath::MatrixMul(mtxTransform, cMath::MatrixQuaternion(qRot));
      } else {
        // Scale factors have no direction, so they are swapped but not negated: (1, 2, 3) becomes
        // (1, 3, 2). A minus on x would mirror the node.
        cVector3f vS =
            mbZUpAxis ? cVector3f(vValues[0], vValues[2], vValues[1]) : cVector3f(vValues[0], vValues[1], vValues[2]);
        // The scale is noted here for all nodes, also when it is kept out of the matrix. With
        // several scale elements the last one is noted, while the matrix takes in all of them.
        pNode->mvScale = vS;
        if (!bScaleApart) mtxTransform = cMath::MatrixMul(mtxTransform, cMath::MatrixScale(vS));
      }
    } else if (sType == "matrix" || sType == "lookat" || sType == "skew") {
      WarnSkipped("the node transform '" + sType + "' (listed, not applied)");
    }

    // The record keeps the numbers in the document's own axis order, before any Z-up conversion,
    // and includes elements that were not applied. vValues is moved out, so it can't be read after
    // this.
    cColladaTransform transform;
    transform.msSid = Attr(pChild, "sid");
    transform.msType = sType;
    transform.mvValues = std::move(vValues);
    pNode->mlstTransforms.push_back(std::move(transform));
  }

  // Finite numbers can still overflow in the products.
  if (MakeFinite(mtxTransform) && pNode->msUnusableNumbers.empty()) {
    pNode->msUnusableNumbers = "its transforms multiply to a number that is not finite";
  }
  // The local matrix is cleaned before it enters the world product, and the world matrix before
  // the children use it. Otherwise one overflow would spread NaN through the whole branch.
  pNode->m_mtxTransform = mtxTransform;
  pNode->m_mtxWorldTransform = cMath::MatrixMul(apParentNode->m_mtxWorldTransform, mtxTransform);
  if (MakeFinite(pNode->m_mtxWorldTransform) && pNode->msUnusableNumbers.empty()) {
    pNode->msUnusableNumbers = "its transforms and those of the nodes above it multiply to a number that is not finite";
  }

  for (TiXmlElement* pChild = apElem->FirstChildElement("node"); pChild; pChild = pChild->NextSiblingElement("node")) {
    LoadColladaScene(pChild, pNode, apScene, apColladaLightVec);
  }
}

//---------------------------------------------------------------------------------------

void cColladaReader::LoadLights(TiXmlElement* apRootElem, tColladaLightVec& avColladaLightVec) {
  for (TiXmlElement* pLightElem = apRootElem->FirstChildElement("light"); pLightElem;
       pLightElem = pLightElem->NextSiblingElement("light")) {
    cColladaLight light;
    light.msId = Attr(pLightElem, "id");
    light.msName = Attr(pLightElem, "name");

    // Writes to the current light through the captured reference. With fewer than three numbers it
    // warns and leaves the colour as it was; a fourth number is ignored and alpha is set to 1.
    auto ReadColor = [&](const char* apText, const char* asWhere) {
      tFloatVec vColor = ReadFloats(apText);
      if (vColor.size() < 3) {
        Warning("Collada file '%s': colour of light '%s' has fewer than 3 numbers (%s)\n", msDocument.c_str(),
                light.msId.c_str(), asWhere);
        return;
      }
      light.mDiffuseColor = cColor(vColor[0], vColor[1], vColor[2], 1);
    };

    // In the newer layout the light's type is the name of the first element inside
    // technique_common, and colour and angle are its children. The older layout has a type
    // attribute and named param elements. A technique_common without children drops the light
    // altogether.
    TiXmlElement* pCommon = pLightElem->FirstChildElement("technique_common");
    if (pCommon) {
      TiXmlElement* pType = pCommon->FirstChildElement();
      if (pType == nullptr) {
        Log("Collada file '%s': No Type element found!\n", msDocument.c_str());
        continue;
      }
      light.msType = pType->Value();
      TiXmlElement* pColor = pType->FirstChildElement("color");
      if (pColor) {
        ReadColor(Text(pColor), "color");
      } else {
        light.mDiffuseColor = cColor(1, 1);
      }
      TiXmlElement* pAngle = pType->FirstChildElement("falloff_angle");
      if (pAngle) light.mfAngle = ReadFloat(Text(pAngle), 0);
    } else {
      // Lower case brings an attribute such as "POINT" in line with the element names of the newer
      // layout.
      light.msType = cString::ToLowerCase(Attr(pLightElem, "type"));
      for (TiXmlElement* pParam = pLightElem->FirstChildElement("param"); pParam;
           pParam = pParam->NextSiblingElement("param")) {
        tString sName = Attr(pParam, "name");
        if (sName == "COLOR") {
          ReadColor(Text(pParam), "param");
        } else if (sName == "ANGLE") {
          light.mfAngle = ReadFloat(Text(pParam), 0);
        }
      }
    }
    avColladaLightVec.push_back(light);
  }
}

//---------------------------------------------------------------------------------------

void cColladaReader::LoadAnimations(TiXmlElement* apRootElem, tColladaAnimationVec& avAnimations,
                                    cColladaScene* apColladaScene) {
  (void)apColladaScene;
  for (TiXmlElement* pAnimElem = apRootElem->FirstChildElement("animation"); pAnimElem;
       pAnimElem = pAnimElem->NextSiblingElement("animation")) {
    TiXmlElement* pFirstChannel = pAnimElem->FirstChildElement("channel");
    if (pFirstChannel == nullptr) {
      if (pAnimElem->FirstChildElement("animation")) WarnSkipped("a nested animation element (skipped)");
      Warning("Collada file '%s': Animation missing channel!\n", msDocument.c_str());
      continue;
    }
    tStringVec vTargetParts;
    tString sSlash = "/";
    // The part before the first slash names the node: "arm/rotateX.ANGLE" gives "arm". Only the
    // first channel is looked at, so further channels of the element are filed under that node
    // whatever their own target says.
    cString::GetStringVec(Attr(pFirstChannel, "target"), vTargetParts, &sSlash);
    if (vTargetParts.empty()) {
      Warning("Collada file '%s': animation '%s' has a channel without a target; skipped\n", msDocument.c_str(),
              Attr(pAnimElem, "id").c_str());
      continue;
    }
    const tString& sTargetNode = vTargetParts[0];

    cColladaAnimation* pAnim = nullptr;
    for (cColladaAnimation& anim : avAnimations) {
      if (anim.msTargetNode == sTargetNode) {
        pAnim = &anim;
        break;
      }
    }
    // pAnim points into the vector and stays valid because nothing is added to it before the next
    // animation element. In a shared record msId ends up as the id of the last element merged.
    if (pAnim == nullptr) {
      avAnimations.emplace_back();
      pAnim = &avAnimations.back();
      pAnim->msTargetNode = sTargetNode;
    }
    pAnim->msId = Attr(pAnimElem, "id");

    for (TiXmlElement* pChannel = pFirstChannel; pChannel; pChannel = pChannel->NextSiblingElement("channel")) {
      cColladaChannel channel;
      channel.msId = Attr(pChannel, "id");
      channel.msTarget = Attr(pChannel, "target");
      channel.msSource = DropHash(Attr(pChannel, "source"));
      pAnim->mvChannels.push_back(channel);
    }
    for (TiXmlElement* pSamplerElem = pAnimElem->FirstChildElement("sampler"); pSamplerElem;
         pSamplerElem = pSamplerElem->NextSiblingElement("sampler")) {
      cColladaSampler sampler;
      sampler.msId = Attr(pSamplerElem, "id");
      for (TiXmlElement* pInput = pSamplerElem->FirstChildElement("input"); pInput;
           pInput = pInput->NextSiblingElement("input")) {
        tString sSemantic = Attr(pInput, "semantic");
        // INPUT names the source with the key times and OUTPUT the one with the values. Only the
        // ids are kept; they match the msId of entries in mvSources.
        if (sSemantic == "INPUT") {
          sampler.msTimeArray = DropHash(Attr(pInput, "source"));
        } else if (sSemantic == "OUTPUT") {
          sampler.msValueArray = DropHash(Attr(pInput, "source"));
        }
      }
      pAnim->mvSamplers.push_back(sampler);
    }
    // Channels and samplers must both be in place before this step, which copies the channel's
    // target to the sampler it names as its source. If two channels name the same sampler, the
    // later one wins.
    for (const cColladaChannel& channel : pAnim->mvChannels) {
      for (cColladaSampler& sampler : pAnim->mvSamplers) {
        if (sampler.msId == channel.msSource) sampler.msTarget = channel.msTarget;
      }
    }
    for (TiXmlElement* pSourceElem = pAnimElem->FirstChildElement("source"); pSourceElem;
         pSourceElem = pSourceElem->NextSiblingElement("source")) {
      cColladaAnimSource source;
      source.msId = Attr(pSourceElem, "id");
      TiXmlElement* pArray = pSourceElem->FirstChildElement("float_array");
      // A source without a float_array is still listed, with no values, so looking up its id
      // succeeds but yields an empty list.
      if (pArray) source.mvValues = ReadFloats(Text(pArray));
      pAnim->mvSources.push_back(std::move(source));
    }
  }
}

}  // namespace kes
