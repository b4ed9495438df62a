// The material manager: material files read through the resource folders, their materials
// built by the material handler, their textures loaded through the texture manager.
#include "resources/MaterialManager.h"

#include <algorithm>

#include <tinyxml.h>

#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/MaterialHandler.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

const int kSlotCount = eMaterialTexture_LastEnum;

tString Attribute(const TiXmlElement* apElem, const char* asName, const tString& asDefault) {
  return cString::ToString(apElem->Attribute(asName), asDefault);
}

}  // namespace

cMaterialManager::cMaterialManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem()),
      mlTextureSizeLevel(0),
      mTextureFilter(eTextureFilter_Bilinear),
      mfTextureAnisotropy(1.0f),
      mpGraphics(apGraphics),
      mpResources(apResources) {}

cMaterialManager::~cMaterialManager() {
  DestroyAll();
  Log(" Done with materials\n");
}

//-----------------------------------------------------------------------

iResourceBase* cMaterialManager::Create(const tString& asName) { return CreateMaterial(asName); }

iMaterial* cMaterialManager::CreateMaterial(const tString& asName) {
  BeginLoad(asName);

  const tString sName = cString::SetFileExt(asName, "mat");
  tString sPath;
  iMaterial* pMaterial = static_cast<iMaterial*>(FindLoadedResource(sName, sPath));

  if (pMaterial) {
    pMaterial->IncUserCount();
  } else if (!sPath.empty()) {
    pMaterial = LoadFromFile(sName, sPath);
    if (pMaterial == nullptr) {
      Error("Couldn't load material '%s'\n", sName.c_str());
      EndLoad();
      return nullptr;
    }
    AddResource(pMaterial);
    pMaterial->IncUserCount();
  } else {
    Error("Couldn't create material '%s'\n", sName.c_str());
  }

  EndLoad();
  return pMaterial;
}

iMaterial* cMaterialManager::LoadFromFile(const tString& asName, const tString& asPath) {
  TiXmlDocument xmlDoc;
  tString sReason;
  if (!LoadXmlFile(xmlDoc, asPath, sReason)) return nullptr;
  TiXmlElement* pRoot = xmlDoc.RootElement();
  if (pRoot == nullptr) return nullptr;

  TiXmlElement* pMain = pRoot->FirstChildElement("Main");
  if (pMain == nullptr) {
    Error("Main child not found.\n");
    return nullptr;
  }

  const char* sType = pMain->Attribute("Type");
  if (sType == nullptr) {
    Error("Type not found.\n");
    return nullptr;
  }

  const bool bUseAlpha = cString::ToBool(pMain->Attribute("UseAlpha"), false);
  const bool bDepthTest = cString::ToBool(pMain->Attribute("DepthTest"), true);
  const float fValue = cString::ToFloat(pMain->Attribute("Value"), 1, ("Value in '" + asPath + "'").c_str());
  const tString sPhysicsMaterial = Attribute(pMain, "PhysicsMaterial", "Default");

  cMaterialHandler* pHandler = mpGraphics ? mpGraphics->GetMaterialHandler() : nullptr;
  iMaterial* pMaterial = pHandler ? pHandler->Create(asName, sType, eMaterialPicture_Texture) : nullptr;
  if (pMaterial == nullptr) {
    Error("Invalid material type '%s'\n", sType);
    return nullptr;
  }

  pMaterial->SetHasAlpha(bUseAlpha);
  pMaterial->SetDepthTest(bDepthTest);
  pMaterial->SetValue(fValue);
  pMaterial->SetPhysicsMaterial(sPhysicsMaterial);

  TiXmlElement* pUnits = pRoot->FirstChildElement("TextureUnits");
  if (pUnits == nullptr) {
    delete pMaterial;
    Error("TextureUnits child not found.\n");
    return nullptr;
  }

  // The resources module makes the texture manager before this one.
  cTextureManager* pTextureManager = mpResources->GetTextureManager();
  tTextureTypeList lstTypes = pMaterial->GetTextureTypes();
  // The material's plain textures are got side by side on worker threads; the loop below
  // takes each as it comes to it.
  PrepareUnitTextures(pUnits, &lstTypes);
  for (const cTextureType& textureType : lstTypes) {
    TiXmlElement* pUnit = pUnits->FirstChildElement(GetTextureString(textureType.mType).c_str());
    if (pUnit == nullptr) continue;

    const tString sFile = Attribute(pUnit, "File", "");
    const eTextureTarget target = GetTarget(Attribute(pUnit, "Type", ""));
    const bool bMipMaps = cString::ToBool(pUnit->Attribute("Mipmaps"), true);
    const bool bCompress = cString::ToBool(pUnit->Attribute("Compress"), false);
    const eTextureWrap wrap = GetWrap(Attribute(pUnit, "Wrap", ""));
    const eTextureAnimMode animMode = GetAnimMode(Attribute(pUnit, "AnimMode", "None"));
    const float fFrameTime =
        cString::ToFloat(pUnit->Attribute("AnimFrameTime"), 1, ("AnimFrameTime in '" + asPath + "'").c_str());
    if (sFile.empty()) continue;

    iTexture* pTexture = nullptr;
    if (animMode != eTextureAnimMode_None) {
      pTexture = pTextureManager->CreateAnim2D(sFile, bMipMaps, bCompress, eTextureType_Normal, mlTextureSizeLevel);
    } else if (target == eTextureTarget_2D) {
      pTexture = pTextureManager->Create2D(sFile, bMipMaps, bCompress, eTextureType_Normal, mlTextureSizeLevel,
                                           eTextureTarget_2D);
    } else if (target == eTextureTarget_1D) {
      pTexture = pTextureManager->Create1D(sFile, bMipMaps, bCompress, eTextureType_Normal, mlTextureSizeLevel);
    } else {
      // How a 3D texture would be read from a file is not settled; it goes the cube-map way.
      pTexture = pTextureManager->CreateCubeMap(sFile, bMipMaps, bCompress, eTextureType_Normal, mlTextureSizeLevel);
    }
    if (pTexture == nullptr) {
      // The texture manager has logged why; the material gives back what it took so far.
      delete pMaterial;
      return nullptr;
    }

    pTexture->SetFrameTime(fFrameTime);
    pTexture->SetAnimMode(animMode);
    pTexture->SetWrapS(wrap);
    pTexture->SetWrapT(wrap);
    pTexture->SetFilter(mTextureFilter);
    pTexture->SetAnisotropyDegree(mfTextureAnisotropy);
    pMaterial->SetTexture(pTexture, textureType.mType);
  }

  pMaterial->LoadData(pRoot);
  pMaterial->Compile();
  return pMaterial;
}

//-----------------------------------------------------------------------

void cMaterialManager::Destroy(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  if (apResource->GetUserCount() > 1) {
    apResource->DecUserCount();
    return;
  }
  apResource->SetUserCount(0);
  RemoveResource(apResource);
  delete apResource;
}

void cMaterialManager::Unload(iResourceBase* apResource) { (void)apResource; }

void cMaterialManager::Update(float afTimeStep) {
  for (auto& entry : m_mapHandleResources) static_cast<iMaterial*>(entry.second)->Update(afTimeStep);
}

//-----------------------------------------------------------------------

template <class tFunc>
void cMaterialManager::ForEachLoadedTexture(tFunc aFunc) {
  for (auto& entry : m_mapHandleResources) {
    iMaterial* pMaterial = static_cast<iMaterial*>(entry.second);
    for (int i = 0; i < kSlotCount; ++i) {
      iTexture* pTexture = pMaterial->GetTexture(static_cast<eMaterialTexture>(i));
      if (pTexture) aFunc(pTexture);
    }
  }
}

void cMaterialManager::SetTextureFilter(eTextureFilter aFilter) {
  if (aFilter == mTextureFilter) return;
  mTextureFilter = aFilter;
  ForEachLoadedTexture([aFilter](iTexture* apTexture) { apTexture->SetFilter(aFilter); });
}

void cMaterialManager::SetTextureAnisotropy(float afX) {
  iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  if (afX < 1 || pLowLevel == nullptr) return;
  if (pLowLevel->GetCaps(eGraphicCaps_AnisotropicFiltering) == 0) return;
  if (afX > static_cast<float>(pLowLevel->GetCaps(eGraphicCaps_MaxAnisotropicDegree))) return;
  if (afX == mfTextureAnisotropy) return;

  mfTextureAnisotropy = afX;
  ForEachLoadedTexture([afX](iTexture* apTexture) { apTexture->SetAnisotropyDegree(afX); });
}

//-----------------------------------------------------------------------

tString cMaterialManager::GetPhysicsMaterialName(const tString& asName) {
  const tString sName = cString::SetFileExt(asName, "mat");
  tString sPath;
  iMaterial* pMaterial = static_cast<iMaterial*>(FindLoadedResource(sName, sPath));
  if (pMaterial) return pMaterial->GetPhysicsMaterial();
  if (sPath.empty()) return "";

  TiXmlDocument xmlDoc;
  tString sReason;
  if (!LoadXmlFile(xmlDoc, sPath, sReason) || xmlDoc.RootElement() == nullptr) return "";

  TiXmlElement* pMain = xmlDoc.RootElement()->FirstChildElement("Main");
  if (pMain == nullptr) {
    Error("Main child not found in '%s'\n", sPath.c_str());
    return "";
  }
  return Attribute(pMain, "PhysicsMaterial", "Default");
}

//-----------------------------------------------------------------------

void cMaterialManager::PrepareTextures(const tString& asName) {
  tString sPath;
  if (FindLoadedResource(cString::SetFileExt(asName, "mat"), sPath) != nullptr || sPath.empty()) return;
  TiXmlDocument xmlDoc;
  tString sReason;
  if (!LoadXmlFile(xmlDoc, sPath, sReason) || xmlDoc.RootElement() == nullptr) return;
  TiXmlElement* pUnits = xmlDoc.RootElement()->FirstChildElement("TextureUnits");
  if (pUnits) PrepareUnitTextures(pUnits, nullptr);
}

void cMaterialManager::DropPreparedTextures() { mpResources->GetTextureManager()->DropPrepared(); }

void cMaterialManager::PrepareUnitTextures(TiXmlElement* apUnits, const tTextureTypeList* apSlots) {
  cTextureManager* pTextureManager = mpResources->GetTextureManager();
  for (int i = 0; i < kSlotCount; ++i) {
    const eMaterialTexture slot = static_cast<eMaterialTexture>(i);
    if (apSlots && std::none_of(apSlots->begin(), apSlots->end(),
                                [slot](const cTextureType& aType) { return aType.mType == slot; })) {
      continue;
    }
    TiXmlElement* pUnit = apUnits->FirstChildElement(GetTextureString(slot).c_str());
    if (pUnit == nullptr || GetAnimMode(Attribute(pUnit, "AnimMode", "None")) != eTextureAnimMode_None) continue;
    const tString sFile = Attribute(pUnit, "File", "");
    const eTextureTarget target = GetTarget(Attribute(pUnit, "Type", ""));
    if (sFile.empty() || (target != eTextureTarget_2D && target != eTextureTarget_1D)) continue;
    pTextureManager->Prepare(sFile, cString::ToBool(pUnit->Attribute("Mipmaps"), true), eTextureType_Normal, target,
                             mlTextureSizeLevel);
  }
}

tString cMaterialManager::GetTextureString(eMaterialTexture aType) {
  switch (aType) {
    case eMaterialTexture_Diffuse:
      return "Diffuse";
    case eMaterialTexture_NMap:
      return "NMap";
    case eMaterialTexture_Specular:
      return "Specular";
    case eMaterialTexture_Alpha:
      return "Alpha";
    case eMaterialTexture_Illumination:
      return "Illumination";
    case eMaterialTexture_CubeMap:
      return "CubeMap";
    case eMaterialTexture_Refraction:
      return "Refraction";
    default:
      return "";
  }
}

eTextureTarget cMaterialManager::GetTarget(const tString& asType) {
  const tString sType = cString::ToLowerCase(asType);
  if (sType == "cube") return eTextureTarget_CubeMap;
  if (sType == "1d") return eTextureTarget_1D;
  if (sType == "3d") return eTextureTarget_3D;
  return eTextureTarget_2D;
}

eTextureWrap cMaterialManager::GetWrap(const tString& asType) {
  const tString sType = cString::ToLowerCase(asType);
  if (sType == "clamp") return eTextureWrap_Clamp;
  if (sType == "clamptoedge") return eTextureWrap_ClampToEdge;
  return eTextureWrap_Repeat;
}

eTextureAnimMode cMaterialManager::GetAnimMode(const tString& asType) {
  const tString sType = cString::ToLowerCase(asType);
  if (sType == "loop") return eTextureAnimMode_Loop;
  if (sType == "oscillate") return eTextureAnimMode_Oscillate;
  return eTextureAnimMode_None;
}

}  // namespace kes
