// Shared loading and releasing of the 2D world's file resources.
#include "scene/ResourceManager2D.h"

#include "graphics/Graphics.h"
#include "graphics/Material.h"
#include "graphics/MaterialHandler.h"
#include "resources/ImageManager.h"
#include "resources/ResourceBase.h"
#include "resources/Resources.h"
#include "system/Log.h"

namespace kes {

// Loads and releases the 2D world's file resources with user counting, and builds materials whose
// textures lie in shared image frames. CreateShared hands out a resource already loaded or calls
// the given loader for a file that was found but not yet loaded; each success counts one user,
// which Destroy gives back.
iResourceManager2D::iResourceManager2D(cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem()) {}

void iResourceManager2D::Destroy(iResourceBase* apResource) { DestroyWithLastUser(apResource); }

iResourceBase* iResourceManager2D::CreateShared(
    const tString& asName, const tString& asExt, const char* asError,
    const std::function<iResourceBase*(const tString&, const tString&)>& aLoad) {
  BeginLoad(asName);
  const tString sFile = cString::SetFileExt(asName, asExt);
  tString sPath;
  iResourceBase* pResource = FindLoadedResource(sFile, sPath);
  if (pResource) {
    pResource->IncUserCount();
  } else if (!sPath.empty()) {
    // A path without a resource means the file exists but is not loaded. If the loader fails,
    // nothing is registered and null is returned.
    pResource = aLoad(sFile, sPath);
    if (pResource) {
      AddResource(pResource);
      pResource->IncUserCount();
    }
  } else {
    // asError is used as a format string, so it must take exactly one string, the file name.
    Error(asError, sFile.c_str());
  }
  EndLoad();
  return pResource;
}

iMaterial* CreateAtlasMaterial(cGraphics* apGraphics, cResources* apResources, const tString& asType,
                               const tString& asImage, const tString& asOwner, int* avFrameHandles,
                               const cVector2l& avFrameSize) {
  iMaterial* pMaterial = apGraphics->GetMaterialHandler()->Create(asType, eMaterialPicture_Image);
  if (pMaterial == nullptr) {
    Error("Error creating material '%s' for '%s'!\n", asType.c_str(), asOwner.c_str());
    return nullptr;
  }
  cImageManager* pImages = apResources->GetImageManager();
  for (const cTextureType& type : pMaterial->GetTextureTypes()) {
    // The array belongs to the caller and needs an entry for each texture type used. A -1 is
    // replaced by a new frame's handle, so later calls with the same array put their images in the
    // same frame.
    int& lHandle = avFrameHandles[type.mType];
    if (lHandle == -1) lHandle = pImages->CreateFrame(avFrameSize);
    cResourceImage* pImage = pImages->CreateImage(asImage + type.msSuffix, lHandle);
    if (pImage == nullptr) {
      Error("Can't load texture '%s%s'!\n", asImage.c_str(), type.msSuffix.c_str());
      // The half-built material is dropped, but frame handles already written stay in the caller's
      // array.
      delete pMaterial;
      return nullptr;
    }
    pMaterial->SetImage(pImage, type.mType);
  }
  pMaterial->Compile();
  return pMaterial;
}

}  // namespace kes
