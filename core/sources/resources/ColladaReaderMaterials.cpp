// Reading a COLLADA document's images, effects (as textures), materials and skin controllers,
// and resolving a material to its picture file.
#include <tinyxml.h>

#include <set>

#include "resources/ColladaReader.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

// TinyXML's Attribute gives null when the attribute is missing, so "" is handed over as the
// fallback. The readers below test for an empty string, not for null.
tString Attr(const TiXmlElement* apElem, const char* asName) {
  return cString::ToString(apElem->Attribute(asName), "");
}

// Turns a reference inside the document into the bare id it points at: "#skin1" becomes "skin1",
// while "skin1" and an empty string come back unchanged. Ids are stored without the hash, so a
// reference has to pass through here before it is compared with one.
tString DropHash(const tString& asRef) { return !asRef.empty() && asRef[0] == '#' ? asRef.substr(1) : asRef; }

}  // namespace

// Follows a texture name through the newparam entries until no entry has the current name, and
// returns that last name. For example "smp" is a sampler2D whose source is "surf", "surf" is a
// surface whose init_from is "img", and nothing is called "img", so "img" is the result. A name
// that matches no entry comes back as it was given.
tString GetFinalSource(const tEffectNewParamVec& avParams, const tString& asId) {
  tString sId = asId;
  std::set<tString> setVisited;
  // The insert fails once a name turns up a second time, which ends the loop on circular
  // parameters. With a pointing to b and b pointing to a, the walk goes a, b, a and stops there
  // instead of running forever.
  while (setVisited.insert(sId).second) {
    const cEffectNewParam* pFound = nullptr;
    for (const cEffectNewParam& param : avParams) {
      // If two entries share an id, the first in document order wins.
      if (param.msId == sId) {
        pFound = &param;
        break;
      }
    }
    if (pFound == nullptr) break;
    sId = pFound->msSource;
  }
  return sId;
}

//---------------------------------------------------------------------------------------

void cColladaReader::LoadImages(TiXmlElement* apRootElem, tColladaImageVec& avColladaImageVec) {
  for (TiXmlElement* pImageElem = apRootElem->FirstChildElement("image"); pImageElem;
       pImageElem = pImageElem->NextSiblingElement("image")) {
    cColladaImage image;
    image.msId = Attr(pImageElem, "id");
    image.msName = Attr(pImageElem, "name");
    // Two layouts are accepted: the path as text of an init_from child, or as a source attribute
    // on the image itself. The child wins when both are there. An image with neither is still
    // added, so its id can be found.
    TiXmlElement* pInit = pImageElem->FirstChildElement("init_from");
    if (pInit) {
      image.msSource = cString::ToString(Text(pInit), "");
    } else {
      image.msSource = Attr(pImageElem, "source");
    }
    avColladaImageVec.push_back(image);
  }
}

// Builds one record per effect, linking the effect's id to the image its diffuse channel uses. The
// record's msImage may still carry a leading '#', which GetMaterialTextureFile strips. Effects
// that lack a technique or a shading element get a warning and no record, so a later lookup of a
// material that uses them fails.
void cColladaReader::LoadTextures(TiXmlElement* apRootElem, tColladaTextureVec& avColladaTextureVec) {
  for (TiXmlElement* pEffectElem = apRootElem->FirstChildElement(); pEffectElem;
       pEffectElem = pEffectElem->NextSiblingElement()) {
    cColladaTexture texture;
    texture.msId = Attr(pEffectElem, "id");

    TiXmlElement* pProfile = pEffectElem->FirstChildElement("profile_COMMON");
    if (pProfile == nullptr) {
      // The older layout: the image input of any technique.
      for (TiXmlElement* pTech = pEffectElem->FirstChildElement("technique"); pTech;
           pTech = pTech->NextSiblingElement("technique")) {
        for (TiXmlElement* pInput = pTech->FirstChildElement("input"); pInput;
             pInput = pInput->NextSiblingElement("input")) {
          // The loops don't stop at a match, so with several IMAGE inputs the last one in document
          // order is kept.
          if (Attr(pInput, "semantic") == "IMAGE") texture.msImage = Attr(pInput, "source");
        }
      }
      avColladaTextureVec.push_back(texture);
      continue;
    }

    // The parameters must be collected before the diffuse texture is read, because that texture
    // may name a sampler that leads to the image only through these entries.
    tEffectNewParamVec vParams;
    for (TiXmlElement* pParam = pProfile->FirstChildElement("newparam"); pParam;
         pParam = pParam->NextSiblingElement("newparam")) {
      cEffectNewParam param;
      param.msId = Attr(pParam, "sid");
      TiXmlElement* pType = pParam->FirstChildElement();
      if (pType) param.msType = pType->Value();
      // The parameter's type decides which child holds the next name in the chain. Other types
      // give null and keep an empty msSource. This test also covers a newparam without children:
      // its msType stays empty, so pType is not dereferenced below.
      const char* sDataName = param.msType == "surface"     ? "init_from"
                              : param.msType == "sampler2D" ? "source"
                                                            : nullptr;
      if (sDataName) {
        TiXmlElement* pData = pType->FirstChildElement(sDataName);
        if (pData) {
          param.msSource = cString::ToString(Text(pData), "");
        } else {
          Warning("Collada file '%s': Data element '%s' missing from newparam '%s'\n", msDocument.c_str(), sDataName,
                  param.msId.c_str());
        }
      }
      vParams.push_back(param);
    }

    TiXmlElement* pTech = pProfile->FirstChildElement("technique");
    if (pTech == nullptr) {
      Warning("Collada file '%s': No effect technique element found!\n", msDocument.c_str());
      continue;
    }
    TiXmlElement* pShading = pTech->FirstChildElement();
    // The shading model is taken to be the first child of the technique, whatever its element
    // name, so a leading "extra" element has to be stepped over first.
    if (pShading && tString(pShading->Value()) == "extra") pShading = pShading->NextSiblingElement();
    if (pShading == nullptr) {
      Warning("Collada file '%s': No effect type element found!\n", msDocument.c_str());
      continue;
    }
    TiXmlElement* pDiffuse = pShading->FirstChildElement("diffuse");
    // An effect without a diffuse element, or with a plain colour in it, still gets a record, but
    // with an empty msImage. GetMaterialTextureFile treats that the same as a texture that was not
    // found.
    if (pDiffuse == nullptr) {
      Warning("Collada file '%s': No diffuse effect element!\n", msDocument.c_str());
    } else if (TiXmlElement* pTexture = pDiffuse->FirstChildElement("texture")) {
      texture.msImage = GetFinalSource(vParams, Attr(pTexture, "texture"));
    }
    avColladaTextureVec.push_back(texture);
  }
}

// Records which effect or texture a material refers to. An instance_effect child settles it at
// once; otherwise the older path shader, technique, pass, input is walked, and a material that
// breaks off along that path is warned about and left out. msTexture is stored as written,
// including any '#'.
void cColladaReader::LoadMaterials(TiXmlElement* apRootElem, tColladaMaterialVec& avColladaMaterialVec) {
  for (TiXmlElement* pMatElem = apRootElem->FirstChildElement("material"); pMatElem;
       pMatElem = pMatElem->NextSiblingElement("material")) {
    cColladaMaterial material;
    material.msId = Attr(pMatElem, "id");
    material.msName = Attr(pMatElem, "name");
    TiXmlElement* pInstance = pMatElem->FirstChildElement("instance_effect");
    if (pInstance) {
      material.msTexture = Attr(pInstance, "url");
      avColladaMaterialVec.push_back(material);
      continue;
    }
    TiXmlElement* pShader = pMatElem->FirstChildElement("shader");
    if (pShader == nullptr) {
      Warning("Collada file '%s': No shader found!\n", msDocument.c_str());
      continue;
    }
    TiXmlElement* pTech = pShader->FirstChildElement("technique");
    if (pTech == nullptr) {
      Warning("Collada file '%s': No technique found!\n", msDocument.c_str());
      continue;
    }
    TiXmlElement* pPass = pTech->FirstChildElement("pass");
    if (pPass == nullptr) {
      Warning("Collada file '%s': No pass found!\n", msDocument.c_str());
      continue;
    }
    for (TiXmlElement* pInput = pPass->FirstChildElement("input"); pInput;
         pInput = pInput->NextSiblingElement("input")) {
      // As with the image inputs of effects, the last TEXTURE input wins.
      if (Attr(pInput, "semantic") == "TEXTURE") material.msTexture = Attr(pInput, "source");
    }
    avColladaMaterialVec.push_back(material);
  }
}

// Joins the three lists by id, so they must be filled before this is called. For example material
// "red" has msTexture "#red-fx", the texture "red-fx" has msImage "img1", and image "img1"
// supplies the path given to GetFileName. A break in the chain logs a warning and returns an empty
// string, which callers have to expect. asMaterial is compared as it stands, so it must come
// without a '#'.
tString cColladaReader::GetMaterialTextureFile(const tString& asDocument, const tString& asMaterial,
                                               tColladaMaterialVec& avColladaMaterialVec,
                                               tColladaTextureVec& avColladaTextureVec,
                                               tColladaImageVec& avColladaImageVec) {
  const cColladaMaterial* pMaterial = nullptr;
  for (const cColladaMaterial& material : avColladaMaterialVec) {
    if (material.msId == asMaterial) {
      pMaterial = &material;
      break;
    }
  }
  // An id that matches but has no texture reference ends here too, with the same message as an
  // unknown material.
  if (pMaterial == nullptr || pMaterial->msTexture.empty()) {
    Warning("Collada file '%s': Material '%s' was not found!\n", asDocument.c_str(), asMaterial.c_str());
    return "";
  }
  tString sTexture = DropHash(pMaterial->msTexture);

  const cColladaTexture* pTexture = nullptr;
  for (const cColladaTexture& texture : avColladaTextureVec) {
    if (texture.msId == sTexture) {
      pTexture = &texture;
      break;
    }
  }
  if (pTexture == nullptr || pTexture->msImage.empty()) {
    Warning("Collada file '%s': Texture '%s' was not found!\n", asDocument.c_str(), sTexture.c_str());
    return "";
  }
  tString sImage = DropHash(pTexture->msImage);

  for (const cColladaImage& image : avColladaImageVec) {
    if (image.msId == sImage) return cString::GetFileName(image.msSource);
  }
  Warning("Collada file '%s': Couldn't file image file id '%s'\n", asDocument.c_str(), sImage.c_str());
  return "";
}

//---------------------------------------------------------------------------------------

void cColladaReader::LoadControllers(TiXmlElement* apRootElem, tColladaControllerVec& avColladaControllerVec,
                                     tColladaGeometryVec* apColladaGeometryVec) {
  (void)apColladaGeometryVec;
  for (TiXmlElement* pCtrlElem = apRootElem->FirstChildElement("controller"); pCtrlElem;
       pCtrlElem = pCtrlElem->NextSiblingElement("controller")) {
    // The entry is added first and filled in place. The reference stays valid because nothing else
    // is added to the vector until the next controller.
    avColladaControllerVec.emplace_back();
    cColladaController& ctrl = avColladaControllerVec.back();
    ctrl.msId = Attr(pCtrlElem, "id");

    TiXmlElement* pSkin = pCtrlElem->FirstChildElement("skin");
    if (pSkin == nullptr) {
      if (pCtrlElem->FirstChildElement("morph")) WarnSkipped("a morph controller (skipped)");
      Error("Collada file '%s': No Skin found in controller!\n", msDocument.c_str());
      continue;
    }
    ctrl.msTarget = DropHash(Attr(pSkin, "source"));

    TiXmlElement* pBindShape = pSkin->FirstChildElement("bind_shape_matrix");
    if (pBindShape == nullptr) {
      Warning("Collada file '%s': No bind matrix in controller '%s' using identity\n", msDocument.c_str(),
              ctrl.msId.c_str());
    } else {
      tFloatVec vValues = ReadFloats(Text(pBindShape));
      // The matrix constructor receives only a pointer and can't know the length, so the count has
      // to be checked here. Numbers beyond the sixteenth are ignored.
      if (vValues.size() >= 16) {
        ctrl.m_mtxBindShapeMatrix = cMatrixf(vValues.data());
      } else {
        Warning("Collada file '%s': bind_shape_matrix of controller '%s' has %d numbers; using identity\n",
                msDocument.c_str(), ctrl.msId.c_str(), static_cast<int>(vValues.size()));
      }
    }

    TiXmlElement* pJoints = pSkin->FirstChildElement("joints");
    if (pJoints == nullptr) {
      Warning("Collada file '%s': Couldn't find joint element for controller!\n", msDocument.c_str());
      continue;
    }
    // These ids decide what each source element below is used for, so the inputs must be read
    // before the sources.
    tString sJointSource, sInvBindSource;
    for (TiXmlElement* pInput = pJoints->FirstChildElement("input"); pInput;
         pInput = pInput->NextSiblingElement("input")) {
      tString sSemantic = Attr(pInput, "semantic");
      if (sSemantic == "JOINT") sJointSource = DropHash(Attr(pInput, "source"));
      if (sSemantic == "INV_BIND_MATRIX") sInvBindSource = DropHash(Attr(pInput, "source"));
    }

    TiXmlElement* pWeightsElem = pSkin->FirstChildElement("vertex_weights");
    if (pWeightsElem == nullptr) {
      Warning("Collada file '%s': Couldn't find vertex_weights element for controller!\n", msDocument.c_str());
      continue;
    }
    // -1 marks an offset that was not given. The layout check further down rejects it before it
    // can be used as an index.
    int lJointOffset = -1, lWeightOffset = -1;
    tString sWeightSource;
    for (TiXmlElement* pInput = pWeightsElem->FirstChildElement("input"); pInput;
         pInput = pInput->NextSiblingElement("input")) {
      tString sSemantic = Attr(pInput, "semantic");
      if (sSemantic == "JOINT") lJointOffset = XmlInt(pInput, "offset", -1);
      if (sSemantic == "WEIGHT") {
        lWeightOffset = XmlInt(pInput, "offset", -1);
        sWeightSource = DropHash(Attr(pInput, "source"));
      }
    }

    bool bLibraryEnds = false;
    for (TiXmlElement* pSource = pSkin->FirstChildElement("source"); pSource;
         pSource = pSource->NextSiblingElement("source")) {
      tString sId = Attr(pSource, "id");
      if (sId == sJointSource) {
        TiXmlElement* pNames = pSource->FirstChildElement("Name_array");
        if (pNames == nullptr) {
          if (pSource->FirstChildElement("IDREF_array")) WarnSkipped("joints named by an IDREF_array (skipped)");
          Warning("Collada file '%s': Couldn't find name array!\n", msDocument.c_str());
          continue;
        }
        if (Text(pNames) == nullptr) {
          Error("Collada file '%s': No joint name data found!\n", msDocument.c_str());
          continue;
        }
        // The order of the names matters: the joint numbers in the v element are positions in this
        // list.
        cString::GetStringVec(Text(pNames), ctrl.mvJoints);
      } else if (sId == sWeightSource || sId == sInvBindSource) {
        TiXmlElement* pArray = pSource->FirstChildElement("float_array");
        if (pArray == nullptr) {
          Warning("Collada file '%s': Couldn't find name array!\n", msDocument.c_str());
          continue;
        }
        if (Text(pArray) == nullptr) {
          Error("Collada file '%s': No value data found!\n", msDocument.c_str());
          // A weight or inverse bind array without text ends the reading of all controllers, not
          // just this one. The flag is needed because the break leaves only the loop over sources.
          bLibraryEnds = true;
          break;
        }
        tFloatVec vValues = ReadFloats(Text(pArray));
        if (sId == sWeightSource) {
          ctrl.mvWeights = vValues;
        } else {
          // The count attribute is in floats, sixteen to a matrix, so a count of 32 gives 2
          // matrices. With only 20 numbers present, 2 * 16 exceeds 20 and the array is skipped,
          // since the loop below would otherwise read past the end. A missing count falls back to
          // 0 and adds no matrices.
          int lCount = XmlInt(pArray, "count", 0) / 16;
          if (lCount < 0 || static_cast<size_t>(lCount) * 16 > vValues.size()) {
            Warning(
                "Collada file '%s': inverse bind matrices of controller '%s' hold fewer numbers than their "
                "count; skipped\n",
                msDocument.c_str(), ctrl.msId.c_str());
            continue;
          }
          for (int i = 0; i < lCount; ++i) ctrl.mvMatrices.push_back(cMatrixf(&vValues[i * 16]));
        }
      }
    }
    if (bLibraryEnds) return;

    TiXmlElement* pVCount = pWeightsElem->FirstChildElement("vcount");
    if (pVCount == nullptr) {
      Warning("Collada file '%s': Couldn't find vertex_weights vcount element for controller!\n", msDocument.c_str());
      continue;
    }
    if (Text(pVCount) == nullptr) {
      Error("Collada file '%s': No value data found!\n", msDocument.c_str());
      continue;
    }
    TiXmlElement* pV = pWeightsElem->FirstChildElement("v");
    if (pV == nullptr) {
      Warning("Collada file '%s': Couldn't find vertex_weights v element for controller!\n", msDocument.c_str());
      continue;
    }
    if (Text(pV) == nullptr) {
      Error("Collada file '%s': No value data found!\n", msDocument.c_str());
      continue;
    }
    tIntVec vCounts, vNumbers;
    cString::GetIntVec(Text(pVCount), vCounts);
    cString::GetIntVec(Text(pV), vNumbers);
    // One list per vertex is made before the layout is checked, so mvPairs matches the vertex
    // count even when no influences are read.
    ctrl.mvPairs.assign(vCounts.size(), tColladaJointPairList());

    // Each influence is a (joint, weight) pair of numbers; other layouts are not read.
    if (lJointOffset < 0 || lJointOffset > 1 || lWeightOffset < 0 || lWeightOffset > 1 ||
        lJointOffset == lWeightOffset) {
      Warning(
          "Collada file '%s': vertex_weights of controller '%s' need JOINT and WEIGHT inputs at offsets 0 and "
          "1; no influences read\n",
          msDocument.c_str(), ctrl.msId.c_str());
      continue;
    }
    // vcount says how many pairs belong to each vertex, and v holds the pairs in one run. With
    // vcount "2 1" and v "0 0 1 1 0 2" there are 3 pairs: vertex 0 takes the first two and vertex
    // 1 the third. Halving drops an odd number left at the end.
    size_t lPairNum = vNumbers.size() / 2;
    size_t lPair = 0;
    int lBad = 0;
    // Both loops also stop when the pairs run out, so a vcount that promises more than v holds
    // leaves the remaining vertices with short or empty lists.
    for (size_t v = 0; v < vCounts.size() && lPair < lPairNum; ++v) {
      for (int c = 0; c < vCounts[v] && lPair < lPairNum; ++c, ++lPair) {
        int lJoint = vNumbers[2 * lPair + lJointOffset];
        int lWeight = vNumbers[2 * lPair + lWeightOffset];
        // Both numbers are checked against the arrays read above, so a stored pair is a valid
        // index into mvJoints and mvWeights. The continue still advances lPair, which keeps the
        // following pairs with their own vertices.
        if (lJoint < 0 || static_cast<size_t>(lJoint) >= ctrl.mvJoints.size() || lWeight < 0 ||
            static_cast<size_t>(lWeight) >= ctrl.mvWeights.size()) {
          ++lBad;
          continue;
        }
        ctrl.mvPairs[v].push_back(cColladaJointPair(lJoint, lWeight));
      }
    }
    if (lBad > 0) {
      Warning("Collada file '%s': controller '%s' has %d influences naming a missing joint or weight; skipped them\n",
              msDocument.c_str(), ctrl.msId.c_str(), lBad);
    }
  }
}

}  // namespace kes
