// The COLLADA structure cache: the intermediate records of a document written as XML, long
// lists as the text of one element each, and read back with every count and index checked.
#include <tinyxml.h>

#include <cstring>

#include "resources/ColladaReader.h"
#include "system/Log.h"
#include "system/SafeFileWrite.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

//---------------------------------------------------------------------------------------
// Writing

void AppendG(tString& asText, float afX) {
  char vBuf[32];
  snprintf(vBuf, sizeof(vBuf), "%g ", static_cast<double>(afX));
  asText += vBuf;
}
void AppendF(tString& asText, float afX) {
  char vBuf[64];
  snprintf(vBuf, sizeof(vBuf), "%f ", static_cast<double>(afX));
  asText += vBuf;
}
void AppendD(tString& asText, long long alX) {
  char vBuf[32];
  snprintf(vBuf, sizeof(vBuf), "%lld ", alX);
  asText += vBuf;
}
void AppendVec(tString& asText, const cVector3f& avV) {
  AppendG(asText, avV.x);
  AppendG(asText, avV.y);
  AppendG(asText, avV.z);
}

TiXmlElement* AddElem(TiXmlNode* apParent, const char* asName) {
  TiXmlElement* pElem = new TiXmlElement(asName);
  apParent->LinkEndChild(pElem);
  return pElem;
}
TiXmlElement* AddSized(TiXmlNode* apParent, const char* asName, size_t alSize) {
  TiXmlElement* pElem = AddElem(apParent, asName);
  pElem->SetAttribute("Size", static_cast<int>(alSize));
  return pElem;
}
// Linked, not inserted: inserting copies the node, and these texts run to megabytes.
void SetText(TiXmlElement* apElem, const tString& asText) {
  if (!asText.empty()) apElem->LinkEndChild(new TiXmlText(asText));
}
tString FloatList(const tFloatVec& avValues) {
  tString sText;
  sText.reserve(avValues.size() * 10);
  for (float f : avValues) AppendF(sText, f);
  return sText;
}

}  // namespace

// Writes the children of apNode as Node elements under apElem.
void SaveIterativeNode(TiXmlElement* apElem, cColladaNode* apNode) {
  for (cColladaNode* pChild : apNode->mlstChildren) {
    TiXmlElement* pNodeElem = AddElem(apElem, "Node");
    pNodeElem->SetAttribute("Id", pChild->msId.c_str());
    pNodeElem->SetAttribute("Name", pChild->msName.c_str());
    pNodeElem->SetAttribute("Type", pChild->msType.c_str());
    pNodeElem->SetAttribute("Source", pChild->msSource.c_str());
    pNodeElem->SetAttribute("SourceIsFile", pChild->mbSourceIsFile ? "true" : "false");
    pNodeElem->SetAttribute("Transform", pChild->m_mtxTransform.ToFileString().c_str());
    pNodeElem->SetAttribute("WorldTransform", pChild->m_mtxWorldTransform.ToFileString().c_str());
    pNodeElem->SetAttribute("Scale", pChild->mvScale.ToFileString().c_str());
    pNodeElem->SetAttribute("Count", pChild->mlCount);

    TiXmlElement* pTransRoot = AddElem(pNodeElem, "TransformRoot");
    for (const cColladaTransform& transform : pChild->mlstTransforms) {
      TiXmlElement* pTransElem = AddElem(pTransRoot, "Transform");
      pTransElem->SetAttribute("Sid", transform.msSid.c_str());
      pTransElem->SetAttribute("Type", transform.msType.c_str());
      pTransElem->SetAttribute("Values", FloatList(transform.mvValues).c_str());
    }
    SaveIterativeNode(pNodeElem, pChild);
  }
}

bool cColladaReader::SaveStructures(const tString& asFile, tColladaImageVec* apImageVec,
                                    tColladaTextureVec* apTextureVec, tColladaMaterialVec* apMaterialVec,
                                    tColladaLightVec* apLightVec, tColladaGeometryVec* apGeometryVec,
                                    tColladaControllerVec* apControllerVec, tColladaAnimationVec* apAnimationVec,
                                    cColladaScene* apColladaScene) {
  TiXmlDocument xmlDoc;
  TiXmlElement* pRoot = AddElem(&xmlDoc, "ColladaCache");

  if (apImageVec) {
    TiXmlElement* pImageRoot = AddSized(pRoot, "ImageRoot", apImageVec->size());
    for (const cColladaImage& image : *apImageVec) {
      TiXmlElement* pElem = AddElem(pImageRoot, "Image");
      pElem->SetAttribute("Id", image.msId.c_str());
      pElem->SetAttribute("Name", image.msName.c_str());
      pElem->SetAttribute("Source", cString::GetFileName(image.msSource).c_str());
    }
  }
  if (apTextureVec) {
    TiXmlElement* pTextureRoot = AddSized(pRoot, "TextureRoot", apTextureVec->size());
    for (const cColladaTexture& texture : *apTextureVec) {
      TiXmlElement* pElem = AddElem(pTextureRoot, "Texture");
      pElem->SetAttribute("Id", texture.msId.c_str());
      pElem->SetAttribute("Name", texture.msName.c_str());
      pElem->SetAttribute("Image", texture.msImage.c_str());
    }
  }
  if (apMaterialVec) {
    TiXmlElement* pMaterialRoot = AddSized(pRoot, "MaterialRoot", apMaterialVec->size());
    for (const cColladaMaterial& material : *apMaterialVec) {
      TiXmlElement* pElem = AddElem(pMaterialRoot, "Material");
      pElem->SetAttribute("Id", material.msId.c_str());
      pElem->SetAttribute("Name", material.msName.c_str());
      pElem->SetAttribute("Texture", material.msTexture.c_str());
      pElem->SetAttribute("Color", material.mDiffuseColor.ToFileString().c_str());
    }
  }
  if (apLightVec) {
    TiXmlElement* pLightRoot = AddSized(pRoot, "LightRoot", apLightVec->size());
    for (const cColladaLight& light : *apLightVec) {
      TiXmlElement* pElem = AddElem(pLightRoot, "Light");
      pElem->SetAttribute("Id", light.msId.c_str());
      pElem->SetAttribute("Name", light.msName.c_str());
      pElem->SetAttribute("Type", light.msType.c_str());
      pElem->SetAttribute("Angle", cString::ToString(light.mfAngle).c_str());
      pElem->SetAttribute("Color", light.mDiffuseColor.ToFileString().c_str());
    }
  }
  if (apAnimationVec) {
    TiXmlElement* pAnimRoot = AddSized(pRoot, "AnimationRoot", apAnimationVec->size());
    for (const cColladaAnimation& anim : *apAnimationVec) {
      TiXmlElement* pElem = AddElem(pAnimRoot, "Animation");
      pElem->SetAttribute("Id", anim.msId.c_str());
      pElem->SetAttribute("TargetNode", anim.msTargetNode.c_str());
      TiXmlElement* pChannels = AddSized(pElem, "ChannelVec", anim.mvChannels.size());
      for (const cColladaChannel& channel : anim.mvChannels) {
        TiXmlElement* pChannel = AddElem(pChannels, "Channel");
        pChannel->SetAttribute("Id", channel.msId.c_str());
        pChannel->SetAttribute("Target", channel.msTarget.c_str());
        pChannel->SetAttribute("Source", channel.msSource.c_str());
      }
      TiXmlElement* pSamplers = AddSized(pElem, "SamplerVec", anim.mvSamplers.size());
      for (const cColladaSampler& sampler : anim.mvSamplers) {
        TiXmlElement* pSampler = AddElem(pSamplers, "Sampler");
        pSampler->SetAttribute("Id", sampler.msId.c_str());
        pSampler->SetAttribute("TimeArray", sampler.msTimeArray.c_str());
        pSampler->SetAttribute("ValueArray", sampler.msValueArray.c_str());
        pSampler->SetAttribute("Target", sampler.msTarget.c_str());
      }
      TiXmlElement* pSources = AddSized(pElem, "SourceVec", anim.mvSources.size());
      for (const cColladaAnimSource& source : anim.mvSources) {
        TiXmlElement* pSource = AddElem(pSources, "Source");
        pSource->SetAttribute("Id", source.msId.c_str());
        pSource->SetAttribute("Values", FloatList(source.mvValues).c_str());
      }
    }
  }
  if (apControllerVec) {
    TiXmlElement* pCtrlRoot = AddSized(pRoot, "ControllerRoot", apControllerVec->size());
    for (const cColladaController& ctrl : *apControllerVec) {
      TiXmlElement* pElem = AddElem(pCtrlRoot, "Controller");
      pElem->SetAttribute("Id", ctrl.msId.c_str());
      pElem->SetAttribute("Target", ctrl.msTarget.c_str());
      pElem->SetAttribute("BindShapeMatrix", ctrl.m_mtxBindShapeMatrix.ToFileString().c_str());
      pElem->SetAttribute("JointPairIdx", ctrl.mlJointPairIdx);
      pElem->SetAttribute("WeightPairIdx", ctrl.mlWeightPairIdx);

      tString sText;
      for (const tString& sJoint : ctrl.mvJoints) sText += sJoint + " ";
      SetText(AddSized(pElem, "Joints", ctrl.mvJoints.size()), sText);
      SetText(AddSized(pElem, "Weights", ctrl.mvWeights.size()), FloatList(ctrl.mvWeights));
      sText.clear();
      sText.reserve(ctrl.mvMatrices.size() * 16 * 10);
      for (const cMatrixf& mtx : ctrl.mvMatrices) sText += mtx.ToFileString() + " ";
      SetText(AddSized(pElem, "Matrices", ctrl.mvMatrices.size()), sText);

      TiXmlElement* pPairVec = AddSized(pElem, "PairVec", ctrl.mvPairs.size());
      tString sPairs, sNums;
      size_t lPairNum = 0;
      for (const tColladaJointPairList& lstPairs : ctrl.mvPairs) {
        AppendD(sNums, static_cast<long long>(lstPairs.size()));
        for (const cColladaJointPair& pair : lstPairs) {
          AppendD(sPairs, pair.mlJoint);
          AppendD(sPairs, pair.mlWeight);
          ++lPairNum;
        }
      }
      SetText(AddSized(pPairVec, "Pairs", lPairNum), sPairs);
      SetText(AddElem(pPairVec, "PairNum"), sNums);
    }
  }
  if (apGeometryVec) {
    TiXmlElement* pGeomRoot = AddSized(pRoot, "GeometryRoot", apGeometryVec->size());
    for (const cColladaGeometry& geom : *apGeometryVec) {
      TiXmlElement* pElem = AddElem(pGeomRoot, "Geometry");
      pElem->SetAttribute("Id", geom.msId.c_str());
      pElem->SetAttribute("Name", geom.msName.c_str());
      pElem->SetAttribute("Material", geom.msMaterial.c_str());

      tString sText;
      sText.reserve(geom.mvIndexVec.size() * 6);
      for (unsigned int lIdx : geom.mvIndexVec) AppendD(sText, lIdx);
      SetText(AddElem(AddSized(pElem, "IndexVec", geom.mvIndexVec.size()), "Indices"), sText);

      TiXmlElement* pVertexVec = AddSized(pElem, "VertexVec", geom.mvVertexVec.size());
      tString sPos, sNorm, sUv;
      sPos.reserve(geom.mvVertexVec.size() * 30);
      sNorm.reserve(geom.mvVertexVec.size() * 30);
      sUv.reserve(geom.mvVertexVec.size() * 30);
      for (const cVertex& vtx : geom.mvVertexVec) {
        AppendVec(sPos, vtx.pos);
        AppendVec(sNorm, vtx.norm);
        AppendVec(sUv, vtx.tex);
      }
      SetText(AddElem(pVertexVec, "Positions"), sPos);
      SetText(AddElem(pVertexVec, "Normals"), sNorm);
      SetText(AddElem(pVertexVec, "UV"), sUv);
      sText.clear();
      sText.reserve(geom.mvTangents.size() * 10);
      for (float f : geom.mvTangents) AppendG(sText, f);
      SetText(AddElem(pVertexVec, "Tangents"), sText);

      TiXmlElement* pExtraVec = AddSized(pElem, "ExtraVertexVec", geom.mlstExtraVertexVec.size());
      tString sExtra, sNums;
      size_t lExtraNum = 0;
      for (const tColladaExtraVtxList& lstExtra : geom.mlstExtraVertexVec) {
        AppendD(sNums, static_cast<long long>(lstExtra.size()));
        for (const cColladaExtraVtx& extra : lstExtra) {
          AppendD(sExtra, extra.mlVtx);
          AppendD(sExtra, extra.mlNorm);
          AppendD(sExtra, extra.mlTex);
          AppendD(sExtra, extra.mlNewVt);
          ++lExtraNum;
        }
      }
      SetText(AddSized(pExtraVec, "ExtraVertex", lExtraNum), sExtra);
      SetText(AddElem(pExtraVec, "ExtraNum"), sNums);
    }
  }
  if (apColladaScene) {
    TiXmlElement* pScene = AddElem(pRoot, "Scene");
    pScene->SetAttribute("StartTime", cString::ToString(apColladaScene->mfStartTime).c_str());
    pScene->SetAttribute("EndTime", cString::ToString(apColladaScene->mfEndTime).c_str());
    pScene->SetAttribute("DeltaTime", cString::ToString(apColladaScene->mfDeltaTime).c_str());
    SaveIterativeNode(AddElem(pScene, "Root"), &apColladaScene->mRoot);
  }

  TiXmlPrinter printer;
  printer.SetIndent("");
  xmlDoc.Accept(&printer);
  const char* pText = printer.CStr();
  size_t lLen = printer.Size();
  bool bOk = SaveFileSafely(asFile, [&](FILE* apFile) { return fwrite(pText, 1, lLen, apFile) == lLen; });
  if (!bOk) Error("Couldn't save XML file %s\n", asFile.c_str());
  return bOk;
}

//---------------------------------------------------------------------------------------
// Reading

namespace {

tString Attr(const TiXmlElement* apElem, const char* asName) {
  return cString::ToString(apElem->Attribute(asName), "");
}

// The Size attribute (0 when absent); -1 when it is negative or not a number.
int SizeOf(const TiXmlElement* apElem) {
  if (apElem == nullptr) return -1;
  const char* pSize = apElem->Attribute("Size");
  if (pSize == nullptr) return 0;
  int lSize = cString::ToInt(pSize, -1);
  return lSize < 0 ? -1 : lSize;
}

const char* TextOf(const TiXmlElement* apElem) { return apElem ? apElem->GetText() : nullptr; }

// True when the blank-separated text holds at least alNum values: checked before the fast
// readers, which would fill a short text's missing values with zeros.
bool HasValues(const char* apText, size_t alNum) {
  if (alNum == 0) return true;
  if (apText == nullptr) return false;
  size_t lFound = 0;
  const char* p = apText;
  while (*p) {
    while (*p == ' ') ++p;
    if (*p == 0) break;
    ++lFound;
    if (lFound >= alNum) return true;
    while (*p && *p != ' ') ++p;
  }
  return false;
}

// Both readers size their vector only once the text is known to hold the values, so a count
// from a damaged cache can never ask for more memory than the text itself takes.
bool ReadFloats(const TiXmlElement* apElem, size_t alNum, tFloatVec& avDest) {
  avDest.clear();
  if (alNum == 0) return true;
  const char* pText = TextOf(apElem);
  if (!HasValues(pText, alNum)) return false;
  avDest.resize(alNum);
  cString::FloatStringToArray(avDest.data(), pText, static_cast<int>(alNum));
  return true;
}

bool ReadInts(const TiXmlElement* apElem, size_t alNum, tIntVec& avDest) {
  avDest.clear();
  if (alNum == 0) return true;
  const char* pText = TextOf(apElem);
  if (!HasValues(pText, alNum)) return false;
  avDest.assign(alNum, 0);
  // Written as signed "%d": -1 marks an absent texture coordinate.
  tUIntVec vRaw(alNum);
  cString::UIntStringToArray(vRaw.data(), pText, static_cast<int>(alNum));
  for (size_t i = 0; i < alNum; ++i) avDest[i] = static_cast<int>(vRaw[i]);
  return true;
}

tFloatVec SplitFloats(const tString& asText) {
  tFloatVec vValues;
  cString::GetFloatVec(asText, vValues);
  return vValues;
}

bool CheckChildren(const TiXmlElement* apRoot, int alSize) {
  int lCount = 0;
  for (const TiXmlElement* pChild = apRoot->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
    ++lCount;
  }
  return lCount == alSize;
}

cMatrixf MatrixAttr(const TiXmlElement* apElem, const char* asName) {
  return cString::ToMatrixf(apElem->Attribute(asName), cMatrixf::Identity);
}

}  // namespace

// Creates one node from a Node element, with its subtree, under apParent.
bool LoadIterativeNode(TiXmlElement* apElem, cColladaNode* apParent, cColladaScene* apScene) {
  cColladaNode* pNode = apParent->CreateChild();
  apScene->mlstNodes.push_back(pNode);
  pNode->msId = Attr(apElem, "Id");
  pNode->msName = Attr(apElem, "Name");
  pNode->msType = Attr(apElem, "Type");
  pNode->msSource = Attr(apElem, "Source");
  pNode->mbSourceIsFile = cString::ToBool(apElem->Attribute("SourceIsFile"), false);
  pNode->m_mtxTransform = MatrixAttr(apElem, "Transform");
  pNode->m_mtxWorldTransform = MatrixAttr(apElem, "WorldTransform");
  pNode->mvScale = cString::ToVector3f(apElem->Attribute("Scale"), cVector3f(1, 1, 1));
  pNode->mlCount = cString::ToInt(apElem->Attribute("Count"), 1);

  TiXmlElement* pTransRoot = apElem->FirstChildElement("TransformRoot");
  if (pTransRoot == nullptr) return false;
  for (TiXmlElement* pTrans = pTransRoot->FirstChildElement("Transform"); pTrans;
       pTrans = pTrans->NextSiblingElement("Transform")) {
    cColladaTransform transform;
    transform.msSid = Attr(pTrans, "Sid");
    transform.msType = Attr(pTrans, "Type");
    transform.mvValues = SplitFloats(Attr(pTrans, "Values"));
    pNode->mlstTransforms.push_back(std::move(transform));
  }
  for (TiXmlElement* pChild = apElem->FirstChildElement("Node"); pChild; pChild = pChild->NextSiblingElement("Node")) {
    if (!LoadIterativeNode(pChild, pNode, apScene)) return false;
  }
  return true;
}

namespace {

bool LoadGeometryElem(TiXmlElement* apElem, cColladaGeometry& aGeom) {
  aGeom.msId = Attr(apElem, "Id");
  aGeom.msName = Attr(apElem, "Name");
  aGeom.msMaterial = Attr(apElem, "Material");

  TiXmlElement* pIndexVec = apElem->FirstChildElement("IndexVec");
  TiXmlElement* pVertexVec = apElem->FirstChildElement("VertexVec");
  TiXmlElement* pExtraVec = apElem->FirstChildElement("ExtraVertexVec");
  int lIndexNum = SizeOf(pIndexVec), lVtxNum = SizeOf(pVertexVec), lListNum = SizeOf(pExtraVec);
  if (lIndexNum < 0 || lVtxNum < 0 || lListNum < 0 || lIndexNum % 3 != 0) return false;

  tIntVec vInts;
  if (!ReadInts(pIndexVec->FirstChildElement("Indices"), lIndexNum, vInts)) return false;
  aGeom.mvIndexVec.resize(lIndexNum);
  for (int i = 0; i < lIndexNum; ++i) {
    if (vInts[i] < 0 || vInts[i] >= lVtxNum) return false;
    aGeom.mvIndexVec[i] = static_cast<unsigned int>(vInts[i]);
  }

  if (lVtxNum > 0) {
    size_t lNum = static_cast<size_t>(lVtxNum);
    tFloatVec vPos, vNorm, vUv;
    if (!ReadFloats(pVertexVec->FirstChildElement("Positions"), lNum * 3, vPos) ||
        !ReadFloats(pVertexVec->FirstChildElement("Normals"), lNum * 3, vNorm) ||
        !ReadFloats(pVertexVec->FirstChildElement("UV"), lNum * 3, vUv) ||
        !ReadFloats(pVertexVec->FirstChildElement("Tangents"), lNum * 4, aGeom.mvTangents)) {
      return false;
    }
    aGeom.mvVertexVec.resize(lNum);
    for (size_t i = 0; i < lNum; ++i) {
      cVertex& vtx = aGeom.mvVertexVec[i];
      vtx.pos = cVector3f(vPos[i * 3], vPos[i * 3 + 1], vPos[i * 3 + 2]);
      vtx.norm = cVector3f(vNorm[i * 3], vNorm[i * 3 + 1], vNorm[i * 3 + 2]);
      vtx.tex = cVector3f(vUv[i * 3], vUv[i * 3 + 1], vUv[i * 3 + 2]);
    }
  }

  if (lListNum > 0) {
    TiXmlElement* pExtra = pExtraVec->FirstChildElement("ExtraVertex");
    int lEntryNum = SizeOf(pExtra);
    tIntVec vCounts, vEntries;
    if (lEntryNum < 0 || !ReadInts(pExtraVec->FirstChildElement("ExtraNum"), lListNum, vCounts) ||
        !ReadInts(pExtra, static_cast<size_t>(lEntryNum) * 4, vEntries)) {
      return false;
    }
    aGeom.mlstExtraVertexVec.resize(lListNum);
    size_t lNext = 0;
    for (int j = 0; j < lListNum; ++j) {
      if (vCounts[j] < 0 || lNext + static_cast<size_t>(vCounts[j]) > static_cast<size_t>(lEntryNum)) return false;
      for (int c = 0; c < vCounts[j]; ++c, ++lNext) {
        const int* p = &vEntries[lNext * 4];
        if (p[3] < 0 || p[3] >= lVtxNum) return false;
        aGeom.mlstExtraVertexVec[j].push_back(cColladaExtraVtx(p[0], p[1], p[2], p[3]));
      }
    }
  }
  return true;
}

bool LoadControllerElem(TiXmlElement* apElem, cColladaController& aCtrl) {
  aCtrl.msId = Attr(apElem, "Id");
  aCtrl.msTarget = Attr(apElem, "Target");
  aCtrl.m_mtxBindShapeMatrix = MatrixAttr(apElem, "BindShapeMatrix");
  aCtrl.mlJointPairIdx = cString::ToInt(apElem->Attribute("JointPairIdx"), 0);
  aCtrl.mlWeightPairIdx = cString::ToInt(apElem->Attribute("WeightPairIdx"), 0);

  TiXmlElement* pJoints = apElem->FirstChildElement("Joints");
  TiXmlElement* pWeights = apElem->FirstChildElement("Weights");
  TiXmlElement* pMatrices = apElem->FirstChildElement("Matrices");
  TiXmlElement* pPairVec = apElem->FirstChildElement("PairVec");
  int lJointNum = SizeOf(pJoints), lWeightNum = SizeOf(pWeights), lMatrixNum = SizeOf(pMatrices);
  int lListNum = SizeOf(pPairVec);
  if (lJointNum < 0 || lWeightNum < 0 || lMatrixNum < 0 || lListNum < 0) return false;

  if (lJointNum > 0) {
    cString::GetStringVec(cString::ToString(TextOf(pJoints), ""), aCtrl.mvJoints);
    if (aCtrl.mvJoints.size() != static_cast<size_t>(lJointNum)) return false;
  }
  if (!ReadFloats(pWeights, lWeightNum, aCtrl.mvWeights)) return false;
  tFloatVec vMatrices;
  if (!ReadFloats(pMatrices, static_cast<size_t>(lMatrixNum) * 16, vMatrices)) return false;
  for (int i = 0; i < lMatrixNum; ++i) aCtrl.mvMatrices.push_back(cMatrixf(&vMatrices[i * 16]));

  if (lListNum > 0) {
    TiXmlElement* pPairs = pPairVec->FirstChildElement("Pairs");
    int lPairNum = SizeOf(pPairs);
    tIntVec vCounts, vPairs;
    if (lPairNum < 0 || !ReadInts(pPairVec->FirstChildElement("PairNum"), lListNum, vCounts) ||
        !ReadInts(pPairs, static_cast<size_t>(lPairNum) * 2, vPairs)) {
      return false;
    }
    aCtrl.mvPairs.resize(lListNum);
    size_t lNext = 0;
    for (int j = 0; j < lListNum; ++j) {
      if (vCounts[j] < 0 || lNext + static_cast<size_t>(vCounts[j]) > static_cast<size_t>(lPairNum)) return false;
      for (int c = 0; c < vCounts[j]; ++c, ++lNext) {
        int lJoint = vPairs[lNext * 2], lWeight = vPairs[lNext * 2 + 1];
        if (lJoint < 0 || lJoint >= lJointNum || lWeight < 0 || lWeight >= lWeightNum) return false;
        aCtrl.mvPairs[j].push_back(cColladaJointPair(lJoint, lWeight));
      }
    }
  }
  return true;
}

bool LoadAnimationElem(TiXmlElement* apElem, cColladaAnimation& aAnim) {
  aAnim.msId = Attr(apElem, "Id");
  aAnim.msTargetNode = Attr(apElem, "TargetNode");
  TiXmlElement* pChannels = apElem->FirstChildElement("ChannelVec");
  TiXmlElement* pSamplers = apElem->FirstChildElement("SamplerVec");
  TiXmlElement* pSources = apElem->FirstChildElement("SourceVec");
  if (SizeOf(pChannels) < 0 || SizeOf(pSamplers) < 0 || SizeOf(pSources) < 0) return false;
  for (TiXmlElement* p = pChannels->FirstChildElement("Channel"); p; p = p->NextSiblingElement("Channel")) {
    cColladaChannel channel;
    channel.msId = Attr(p, "Id");
    channel.msTarget = Attr(p, "Target");
    channel.msSource = Attr(p, "Source");
    aAnim.mvChannels.push_back(channel);
  }
  for (TiXmlElement* p = pSamplers->FirstChildElement("Sampler"); p; p = p->NextSiblingElement("Sampler")) {
    cColladaSampler sampler;
    sampler.msId = Attr(p, "Id");
    sampler.msTimeArray = Attr(p, "TimeArray");
    sampler.msValueArray = Attr(p, "ValueArray");
    sampler.msTarget = Attr(p, "Target");
    aAnim.mvSamplers.push_back(sampler);
  }
  for (TiXmlElement* p = pSources->FirstChildElement("Source"); p; p = p->NextSiblingElement("Source")) {
    cColladaAnimSource source;
    source.msId = Attr(p, "Id");
    source.mvValues = SplitFloats(Attr(p, "Values"));
    aAnim.mvSources.push_back(std::move(source));
  }
  return aAnim.mvChannels.size() == static_cast<size_t>(SizeOf(pChannels)) &&
         aAnim.mvSamplers.size() == static_cast<size_t>(SizeOf(pSamplers)) &&
         aAnim.mvSources.size() == static_cast<size_t>(SizeOf(pSources));
}

// Fills avRecords from the children of the root named asRoot; false when the root is missing
// or a record does not read.
template <class T, class F>
bool LoadKind(TiXmlElement* apCacheRoot, const char* asRoot, std::vector<T>& avRecords, F aLoadOne) {
  TiXmlElement* pRoot = apCacheRoot->FirstChildElement(asRoot);
  int lSize = SizeOf(pRoot);
  if (lSize < 0 || !CheckChildren(pRoot, lSize)) return false;
  avRecords.clear();
  avRecords.resize(lSize);
  int i = 0;
  for (TiXmlElement* pChild = pRoot->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement(), ++i) {
    if (!aLoadOne(pChild, avRecords[i])) return false;
  }
  return true;
}

}  // namespace

bool cColladaReader::LoadStructures(const tString& asFile, tColladaImageVec* apImageVec,
                                    tColladaTextureVec* apTextureVec, tColladaMaterialVec* apMaterialVec,
                                    tColladaLightVec* apLightVec, tColladaGeometryVec* apGeometryVec,
                                    tColladaControllerVec* apControllerVec, tColladaAnimationVec* apAnimationVec,
                                    cColladaScene* apColladaScene) {
  tString sText, sReason;
  if (!ReadWholeFile(asFile, sText, sReason)) {
    Warning("Couldn't open XML file %s\n", asFile.c_str());
    return false;
  }
  return LoadStructuresFromText(sText, asFile, apImageVec, apTextureVec, apMaterialVec, apLightVec, apGeometryVec,
                                apControllerVec, apAnimationVec, apColladaScene);
}

bool cColladaReader::LoadStructuresFromText(const tString& asText, const tString& asFile, tColladaImageVec* apImageVec,
                                            tColladaTextureVec* apTextureVec, tColladaMaterialVec* apMaterialVec,
                                            tColladaLightVec* apLightVec, tColladaGeometryVec* apGeometryVec,
                                            tColladaControllerVec* apControllerVec,
                                            tColladaAnimationVec* apAnimationVec, cColladaScene* apColladaScene) {
  TiXmlDocument xmlDoc;
  tString sReason;
  if (!ParseXmlText(xmlDoc, asText, sReason) || xmlDoc.RootElement() == nullptr) {
    Warning("Couldn't open XML file %s\n", asFile.c_str());
    return false;
  }
  TiXmlElement* pRoot = xmlDoc.RootElement();

  auto Fail = [&](const char* asKind) {
    Warning("Collada cache '%s': the %s cannot be read\n", asFile.c_str(), asKind);
    return false;
  };

  if (apImageVec && !LoadKind(pRoot, "ImageRoot", *apImageVec, [](TiXmlElement* p, cColladaImage& r) {
        r.msId = Attr(p, "Id");
        r.msName = Attr(p, "Name");
        r.msSource = Attr(p, "Source");
        return true;
      })) {
    return Fail("images");
  }
  if (apTextureVec && !LoadKind(pRoot, "TextureRoot", *apTextureVec, [](TiXmlElement* p, cColladaTexture& r) {
        r.msId = Attr(p, "Id");
        r.msName = Attr(p, "Name");
        r.msImage = Attr(p, "Image");
        return true;
      })) {
    return Fail("textures");
  }
  if (apMaterialVec && !LoadKind(pRoot, "MaterialRoot", *apMaterialVec, [](TiXmlElement* p, cColladaMaterial& r) {
        r.msId = Attr(p, "Id");
        r.msName = Attr(p, "Name");
        r.msTexture = Attr(p, "Texture");
        r.mDiffuseColor = cString::ToColor(p->Attribute("Color"), cColor(0, 0));
        return true;
      })) {
    return Fail("materials");
  }
  if (apLightVec && !LoadKind(pRoot, "LightRoot", *apLightVec, [](TiXmlElement* p, cColladaLight& r) {
        r.msId = Attr(p, "Id");
        r.msName = Attr(p, "Name");
        r.msType = Attr(p, "Type");
        r.mfAngle = cString::ToFloat(p->Attribute("Angle"), 0);
        r.mDiffuseColor = cString::ToColor(p->Attribute("Color"), cColor(0, 0));
        return true;
      })) {
    return Fail("lights");
  }
  if (apAnimationVec) {
    if (pRoot->FirstChildElement("AnimationRoot") == nullptr) {
      Warning("Could not find root element 'AnimationRoot' for animation!\n");
      return false;
    }
    if (!LoadKind(pRoot, "AnimationRoot", *apAnimationVec, LoadAnimationElem)) return Fail("animations");
  }
  if (apControllerVec) {
    if (pRoot->FirstChildElement("ControllerRoot") == nullptr) {
      Warning("Could not find root element 'ControllerRoot' for controller!\n");
      return false;
    }
    if (!LoadKind(pRoot, "ControllerRoot", *apControllerVec, LoadControllerElem)) return Fail("controllers");
  }
  if (apGeometryVec && !LoadKind(pRoot, "GeometryRoot", *apGeometryVec, LoadGeometryElem)) {
    return Fail("geometries");
  }
  if (apColladaScene) {
    TiXmlElement* pScene = pRoot->FirstChildElement("Scene");
    TiXmlElement* pSceneRoot = pScene ? pScene->FirstChildElement("Root") : nullptr;
    if (pSceneRoot == nullptr) return Fail("scene");
    apColladaScene->ResetNodes();
    apColladaScene->mfStartTime = cString::ToFloat(pScene->Attribute("StartTime"), 0);
    apColladaScene->mfEndTime = cString::ToFloat(pScene->Attribute("EndTime"), 0);
    apColladaScene->mfDeltaTime = cString::ToFloat(pScene->Attribute("DeltaTime"), 0);
    for (TiXmlElement* pNode = pSceneRoot->FirstChildElement("Node"); pNode;
         pNode = pNode->NextSiblingElement("Node")) {
      if (!LoadIterativeNode(pNode, &apColladaScene->mRoot, apColladaScene)) return Fail("scene");
    }
  }
  return true;
}

}  // namespace kes
