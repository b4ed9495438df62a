// The material manager: material files read through the resource folders, their materials
// built by the material handler, their textures loaded through the texture manager.
#include "resources/MaterialManager.h"

#include <tinyxml.h>

#include <algorithm>

#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/MaterialHandler.h"
#include "resources/MaterialFile.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"
#include "system/Log.h"
#include "system/String.h"
#include "system/XmlFile.h"

namespace kes {

namespace {

// Slots run from 0 to kSlotCount - 1; the same bound guards the indexing of mvUnits and the walks
// over a material's textures.
const int kSlotCount = eMaterialTexture_LastEnum;

}  // namespace

// apResources is used at once for the base class and must not be null. apGraphics may be null: the
// methods that need it test it first.
cMaterialManager::cMaterialManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem()),
      mlTextureSizeLevel(0),
      mTextureFilter(eTextureFilter_Bilinear),
      mfTextureAnisotropy(1.0f),
      mpGraphics(apGraphics),
      mpResources(apResources) {}

cMaterialManager::~cMaterialManager() {
  // Materials are released here, while this class's own members still exist.
  DestroyAll();
  Log(" Done with materials\n");
}

//-----------------------------------------------------------------------

iResourceBase* cMaterialManager::Create(const tString& asName) { return CreateMaterial(asName); }

iMaterial* cMaterialManager::CreateMaterial(const tString& asName) {
  // Each BeginLoad needs its EndLoad on every way out, which is why the failure branch below calls
  // it before its early return.
  BeginLoad(asName);

  const tString sName = cString::SetFileExt(asName, "mat");
  tString sPath;
  // Three outcomes follow: a material that is already loaded, a path to load it from, or neither,
  // which means the file was not found.
  iMaterial* pMaterial = static_cast<iMaterial*>(FindLoadedResource(sName, sPath));

  if (pMaterial) {
    // Every successful call counts one user, whether the material was loaded before or just now,
    // so each is to be matched by one Destroy.
    pMaterial->IncUserCount();
  } else if (!sPath.empty()) {
    pMaterial = LoadFromFile(sName, sPath);
    if (pMaterial == nullptr) {
      Error("Couldn't load material '%s'%s\n", sName.c_str(), cReadingFileScope::Where().c_str());
      EndLoad();
      return nullptr;
    }
    // Registered only after a complete load, so a failed material never enters the map and a later
    // call tries again.
    AddResource(pMaterial);
    pMaterial->IncUserCount();
  } else {
    Error("Couldn't create material '%s'%s\n", sName.c_str(), cReadingFileScope::Where().c_str());
  }

  EndLoad();
  return pMaterial;
}

// Builds a material that is not yet registered and has no user counted; CreateMaterial does both.
// On any failure it returns null and deletes what it had built.
iMaterial* cMaterialManager::LoadFromFile(const tString& asName, const tString& asPath) {
  TiXmlDocument xmlDoc;
  tString sReason;
  if (!LoadXmlFile(xmlDoc, asPath, sReason)) return nullptr;
  TiXmlElement* pRoot = xmlDoc.RootElement();
  if (pRoot == nullptr) return nullptr;

  cMaterialFile file;
  ReadMaterialFile(pRoot, asPath, true, file);
  if (!file.mbHasMain) {
    Error("Main child not found.\n");
    return nullptr;
  }
  if (!file.mbHasType) {
    Error("Type not found.\n");
    return nullptr;
  }

  // Without graphics there is no handler, and loading ends in the same error as an unknown type.
  cMaterialHandler* pHandler = mpGraphics ? mpGraphics->GetMaterialHandler() : nullptr;
  iMaterial* pMaterial = pHandler ? pHandler->Create(asName, file.msType, eMaterialPicture_Texture) : nullptr;
  if (pMaterial == nullptr) {
    Error("Invalid material type '%s'\n", file.msType.c_str());
    return nullptr;
  }

  pMaterial->SetHasAlpha(file.mbUseAlpha);
  pMaterial->SetDepthTest(file.mbDepthTest);
  pMaterial->SetValue(file.mfValue);
  pMaterial->SetPhysicsMaterial(file.msPhysicsMaterial);

  // The material already exists at this point and belongs to nobody else, so it has to be deleted
  // before returning.
  if (!file.mbHasUnits) {
    delete pMaterial;
    Error("TextureUnits child not found.\n");
    return nullptr;
  }

  // The resources module makes the texture manager before this one.
  cTextureManager* pTextureManager = mpResources->GetTextureManager();
  tTextureTypeList lstTypes = pMaterial->GetTextureTypes();
  // The material's plain textures are got side by side on worker threads; the loop below
  // takes each as it comes to it.
  PrepareUnitTextures(file, &lstTypes);
  for (const cTextureType& textureType : lstTypes) {
    // The type is about to index mvUnits, so values outside the slot range are dropped first.
    if (textureType.mType < 0 || textureType.mType >= kSlotCount) continue;
    const cMaterialFileUnit& unit = file.mvUnits[textureType.mType];
    // A slot the type offers but the file leaves out, or names no file for, simply stays unset.
    // Only a named texture that cannot be created makes the whole load fail.
    if (!unit.mbPresent || unit.msFile.empty()) continue;

    iTexture* pTexture = nullptr;
    // Animation is tested before the target, so an animated unit takes this way whatever its Type
    // says.
    if (unit.mAnimMode != eTextureAnimMode_None) {
      pTexture = pTextureManager->CreateAnim2D(unit.msFile, unit.mbMipMaps, unit.mbCompress, eTextureType_Normal,
                                               mlTextureSizeLevel);
    } else if (unit.mTarget == eTextureTarget_2D) {
      pTexture = pTextureManager->Create2D(unit.msFile, unit.mbMipMaps, unit.mbCompress, eTextureType_Normal,
                                           mlTextureSizeLevel, eTextureTarget_2D);
    } else if (unit.mTarget == eTextureTarget_1D) {
      pTexture = pTextureManager->Create1D(unit.msFile, unit.mbMipMaps, unit.mbCompress, eTextureType_Normal,
                                           mlTextureSizeLevel);
    } else {
      // How a 3D texture would be read from a file is not settled; it goes the cube-map way.
      pTexture = pTextureManager->CreateCubeMap(unit.msFile, unit.mbMipMaps, unit.mbCompress, eTextureType_Normal,
                                                mlTextureSizeLevel);
    }
    if (pTexture == nullptr) {
      // The texture manager has logged why; the material gives back what it took so far.
      delete pMaterial;
      return nullptr;
    }

    pTexture->SetFrameTime(unit.mfFrameTime);
    pTexture->SetAnimMode(unit.mAnimMode);
    pTexture->SetWrapS(unit.mWrap);
    pTexture->SetWrapT(unit.mWrap);
    // Filter and anisotropy come from the manager's current settings, not from the file, so
    // materials loaded after a settings change match those that were updated by it.
    pTexture->SetFilter(mTextureFilter);
    pTexture->SetAnisotropyDegree(mfTextureAnisotropy);
    pMaterial->SetTexture(pTexture, textureType.mType);
  }

  // The type's own data is read from the same XML tree, so this must happen while xmlDoc is alive.
  // Compile comes last, once settings, textures and data are all in place.
  pMaterial->LoadData(pRoot);
  pMaterial->Compile();
  return pMaterial;
}

//-----------------------------------------------------------------------

void cMaterialManager::Destroy(iResourceBase* apResource) { DestroyWithLastUser(apResource); }

void cMaterialManager::Unload(iResourceBase* apResource) { (void)apResource; }

void cMaterialManager::Update(float afTimeStep) {
  // The cast relies on the map holding nothing but materials; CreateMaterial is what puts them
  // there.
  for (auto& entry : m_mapHandleResources) static_cast<iMaterial*>(entry.second)->Update(afTimeStep);
}

//-----------------------------------------------------------------------

template <class tFunc>
void cMaterialManager::ForEachLoadedTexture(tFunc aFunc) {
  // Visits textures by material and slot without removing duplicates, so a texture held in two
  // places is passed to aFunc twice. The function given must bear being repeated.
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
  // Remembered as well as applied, since LoadFromFile gives this value to textures loaded later.
  mTextureFilter = aFilter;
  ForEachLoadedTexture([aFilter](iTexture* apTexture) { apTexture->SetFilter(aFilter); });
}

void cMaterialManager::SetTextureAnisotropy(float afX) {
  iLowLevelGraphics* pLowLevel = mpGraphics ? mpGraphics->GetLowLevel() : nullptr;
  // The null test has to come before the capability queries below. Refused values change nothing
  // and are not logged: with a maximum degree of 8, asking for 16 keeps the old setting, while 4
  // is taken.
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
  // Answers without building a material: a loaded one is asked directly, otherwise only its XML is
  // read. No user is counted and nothing is registered.
  iMaterial* pMaterial = static_cast<iMaterial*>(FindLoadedResource(sName, sPath));
  if (pMaterial) return pMaterial->GetPhysicsMaterial();
  if (sPath.empty()) return "";

  TiXmlDocument xmlDoc;
  tString sReason;
  if (!LoadXmlFile(xmlDoc, sPath, sReason) || xmlDoc.RootElement() == nullptr) return "";

  cMaterialFile file;
  ReadMaterialFile(xmlDoc.RootElement(), sPath, false, file);
  if (!file.mbHasMain) {
    Error("Main child not found in '%s'\n", sPath.c_str());
    return "";
  }
  // A Main element without the attribute gives "Default" from ReadMaterialFile, while an empty
  // string is returned when the file is not found, cannot be parsed or lacks Main.
  return file.msPhysicsMaterial;
}

//-----------------------------------------------------------------------

void cMaterialManager::PrepareTextures(const tString& asName) {
  tString sPath;
  // A loaded material needs no preparing, and an empty path means there is no file to read.
  // Failures here are silent returns; CreateMaterial reports them when the material is really
  // asked for.
  if (FindLoadedResource(cString::SetFileExt(asName, "mat"), sPath) != nullptr || sPath.empty()) return;
  TiXmlDocument xmlDoc;
  tString sReason;
  if (!LoadXmlFile(xmlDoc, sPath, sReason) || xmlDoc.RootElement() == nullptr) return;
  cMaterialFile file;
  ReadMaterialFile(xmlDoc.RootElement(), sPath, false, file);
  // Only the units the material's type will take: a texture got ahead and never taken is
  // decoded and mipmapped on every start for nothing (the cache keeps only textures made).
  cMaterialHandler* pHandler = mpGraphics ? mpGraphics->GetMaterialHandler() : nullptr;
  tTextureTypeList lstTypes;
  // lstTypes is used only if the handler knows the type. Otherwise a null list is passed on, which
  // makes PrepareUnitTextures consider every slot.
  const bool bKnown = file.mbHasType && pHandler && pHandler->GetTextureTypes(file.msType, lstTypes);
  PrepareUnitTextures(file, bKnown ? &lstTypes : nullptr);
}

void cMaterialManager::DropPreparedTextures() { mpResources->GetTextureManager()->DropPrepared(); }

// Picks the units LoadFromFile will get through Create2D or Create1D, and hands over the same file
// name, mipmap flag, type, target and size level it will ask with. Keep the two methods in step
// when changing either.
void cMaterialManager::PrepareUnitTextures(const cMaterialFile& aFile, const tTextureTypeList* apSlots) {
  cTextureManager* pTextureManager = mpResources->GetTextureManager();
  for (int i = 0; i < kSlotCount; ++i) {
    const eMaterialTexture slot = static_cast<eMaterialTexture>(i);
    // A null list means no filter; an empty one matches no slot, so nothing is prepared.
    if (apSlots && std::none_of(apSlots->begin(), apSlots->end(),
                                [slot](const cTextureType& aType) { return aType.mType == slot; })) {
      continue;
    }
    const cMaterialFileUnit& unit = aFile.mvUnits[i];
    if (!unit.mbPresent || unit.mAnimMode != eTextureAnimMode_None || unit.msFile.empty()) continue;
    // Cube maps and 3D textures are left for LoadFromFile to create directly, as are the animated
    // units skipped above.
    if (unit.mTarget != eTextureTarget_2D && unit.mTarget != eTextureTarget_1D) continue;
    pTextureManager->Prepare(unit.msFile, unit.mbMipMaps, eTextureType_Normal, unit.mTarget, mlTextureSizeLevel);
  }
}

}  // namespace kes
