// The image atlas's manager: finding, loading and placing images, and the life of frames.
#include "resources/ImageManager.h"

#include "graphics/Bitmap2D.h"
#include "graphics/FrameBitmap.h"
#include "graphics/FrameTexture.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/ResourceImage.h"
#include "graphics/Texture.h"
#include "resources/LowLevelResources.h"
#include "system/Log.h"

namespace kes {

// Packs images into shared frames, each a bitmap and a texture under one handle, and counts the
// users of an image. A request by name goes through CreateInFrame: FindImage looks for a loaded
// image or a file, AddToFrame places the loaded bitmap, and the result is registered. FlushAll
// sends the bitmaps on to the textures. The bitmap list and the texture map must be kept in step,
// except that DeleteAllBitmapFrames drops the bitmaps while the textures live on. Destroy removes
// a frame with its last image.
cImageManager::cImageManager(cFileSearcher* apFileSearcher, iLowLevelGraphics* apLowLevelGraphics,
                             iLowLevelResources* apLowLevelResources, iLowLevelSystem* apLowLevelSystem)
    : iResourceManager(apFileSearcher, apLowLevelResources, apLowLevelSystem),
      mpLowLevelGraphics(apLowLevelGraphics),
      mvFrameSize(512, 512),
      mlFrameHandle(0) {
  // The order of this list decides which file FindImage takes for a name without an extension.
  if (mpLowLevelResources != nullptr) mpLowLevelResources->GetSupportedImageFormats(mlstFileFormats);
}

cImageManager::~cImageManager() {
  // Images go before the frames, because Destroy still updates the frame an image belongs to.
  DestroyAll();
  Log(" Done with images\n");

  // What is left are frames that never received an image (or whose bitmaps went already).
  for (cFrameBitmap* pFrame : mlstBitmapFrames) delete pFrame;
  mlstBitmapFrames.clear();
  for (auto& entry : m_mapTextureFrames) delete entry.second;
  m_mapTextureFrames.clear();
}

//-----------------------------------------------------------------------

iResourceBase* cImageManager::Create(const tString& asName) { return CreateInFrame(asName, -1); }

cResourceImage* cImageManager::CreateImage(const tString& asName, int alHandle) {
  return CreateInFrame(asName, alHandle);
}

// The caller keeps ownership of apBmp. The name is unused, so there is no lookup, and two calls
// with one name place the bitmap twice.
cResourceImage* cImageManager::CreateFromBitmap(const tString& asName, iBitmap2D* apBmp, int alHandle) {
  (void)asName;
  if (apBmp == nullptr) return nullptr;
  cResourceImage* pImage = AddToFrame(apBmp, alHandle);
  if (pImage == nullptr) return nullptr;
  AddResource(pImage, false);
  pImage->IncUserCount();
  return pImage;
}

cResourceImage* cImageManager::CreateInFrame(const tString& asName, int alHandle) {
  BeginLoad(asName);

  tString sPath;
  cResourceImage* pImage = FindImage(asName, sPath);
  if (pImage != nullptr) {
    pImage->IncUserCount();
  } else if (sPath.empty()) {
    Error("Couldn't load image '%s'\n", asName.c_str());
  } else {
    iBitmap2D* pBmp = mpLowLevelResources->LoadBitmap2D(sPath, "");
    if (pBmp == nullptr) {
      Error("Imagemanager Couldn't load bitmap '%s'\n", sPath.c_str());
    } else {
      pImage = AddToFrame(pBmp, alHandle);
      // Placing is finished by now, so the bitmap is freed whether or not a frame took it.
      delete pBmp;
      if (pImage != nullptr) {
        AddResource(pImage, true);
        pImage->IncUserCount();
      } else {
        Error("Imagemanager couldn't create image '%s'\n", asName.c_str());
        Error("Couldn't load image '%s'\n", asName.c_str());
      }
    }
  }

  EndLoad();
  return pImage;
}

// Returns the loaded image, or null with asFilePath naming the file to load, or null with an empty
// path when nothing was found. Without an extension the formats are tried in list order: with
// "png" before "tga", "logo" gives logo.png if that file is found, even when logo.tga is already
// loaded.
cResourceImage* cImageManager::FindImage(const tString& asName, tString& asFilePath) {
  if (!cString::GetFileExt(asName).empty()) {
    return static_cast<cResourceImage*>(FindLoadedResource(asName, asFilePath));
  }

  asFilePath = "";
  for (const tString& sFormat : mlstFileFormats) {
    tString sPath;
    cResourceImage* pImage =
        static_cast<cResourceImage*>(FindLoadedResource(cString::SetFileExt(asName, sFormat), sPath));
    if (pImage != nullptr || !sPath.empty()) {
      asFilePath = sPath;
      return pImage;
    }
  }
  return nullptr;
}

//-----------------------------------------------------------------------

cResourceImage* cImageManager::AddToFrame(iBitmap2D* apBmp, int alHandle) {
  // A frame made here that is still empty when the image could not be placed is deleted
  // again: each failed request would otherwise leave a whole frame behind for good.
  cFrameBitmap* pFirstFrame = nullptr;
  if (mlstBitmapFrames.empty()) {
    pFirstFrame = CreateBitmapFrame(mvFrameSize);
    if (pFirstFrame == nullptr) return nullptr;
  }
  auto DropFirstIfEmpty = [&]() {
    if (pFirstFrame != nullptr && pFirstFrame->GetPicCount() == 0) DeleteFrame(pFirstFrame);
  };

  // A negative handle means no particular frame. In a new manager, a bitmap refused by frame 0 is
  // tried in a fresh frame 1; if that refuses too, both are deleted and the next frame gets handle
  // 2.
  if (alHandle < 0) {
    for (cFrameBitmap* pFrame : mlstBitmapFrames) {
      if (pFrame->IsFull() || pFrame->IsLocked()) continue;
      cResourceImage* pImage = pFrame->AddBitmap(apBmp);
      if (pImage != nullptr) return pImage;
    }

    cFrameBitmap* pNewFrame = CreateBitmapFrame(mvFrameSize);
    cResourceImage* pImage = pNewFrame != nullptr ? pNewFrame->AddBitmap(apBmp) : nullptr;
    if (pImage != nullptr) return pImage;

    Log("No fit in new frame!\n");
    if (pNewFrame != nullptr) DeleteFrame(pNewFrame);
    DropFirstIfEmpty();
    return nullptr;
  }

  // With a given handle the lock is not tested, so a locked frame can still be filled by naming
  // it.
  for (cFrameBitmap* pFrame : mlstBitmapFrames) {
    if (pFrame->GetHandle() != alHandle) continue;
    cResourceImage* pImage = pFrame->AddBitmap(apBmp);
    if (pImage != nullptr) return pImage;
    break;
  }
  Error("Image didn't fit frame %d!\n", alHandle);
  DropFirstIfEmpty();
  return nullptr;
}

cFrameBitmap* cImageManager::CreateBitmapFrame(cVector2l avSize) {
  if (mpLowLevelGraphics == nullptr) return nullptr;
  iTexture* pTex = mpLowLevelGraphics->CreateTexture(false, eTextureType_Normal, eTextureTarget_2D);
  iBitmap2D* pBmp = mpLowLevelGraphics->CreateBitmap2D(avSize, 32);
  // One of the two may exist without the other, so both are deleted, which does nothing for a
  // null.
  if (pTex == nullptr || pBmp == nullptr || pBmp->GetWidth() == 0 || pBmp->GetHeight() == 0) {
    Error("Couldn't create an image frame of %d x %d pixels\n", avSize.x, avSize.y);
    delete pTex;
    delete pBmp;
    return nullptr;
  }

  cFrameTexture* pFrmTex = new cFrameTexture(pTex, mlFrameHandle);
  cFrameBitmap* pFrmBmp = new cFrameBitmap(pBmp, pFrmTex, mlFrameHandle);
  mlstBitmapFrames.push_back(pFrmBmp);
  m_mapTextureFrames.insert(tFrameTextureMap::value_type(mlFrameHandle, pFrmTex));
  // Handles are not reused: a texture can outlive its bitmap frame in the map, and insert would
  // not replace an entry under the same handle.
  ++mlFrameHandle;
  return pFrmBmp;
}

void cImageManager::DeleteFrame(cFrameBitmap* apFrame) {
  // The handle is read before the frame is deleted, as it is the key to the texture half.
  const int lHandle = apFrame->GetHandle();
  mlstBitmapFrames.remove(apFrame);
  delete apFrame;
  auto it = m_mapTextureFrames.find(lHandle);
  if (it != m_mapTextureFrames.end()) {
    delete it->second;
    m_mapTextureFrames.erase(it);
  }
}

// Returns -1 on failure, which CreateImage would take as a request for automatic placement.
int cImageManager::CreateFrame(cVector2l avSize) {
  cFrameBitmap* pFrame = CreateBitmapFrame(avSize);
  return pFrame != nullptr ? pFrame->GetHandle() : -1;
}

void cImageManager::SetFrameLocked(int alHandle, bool abLocked) {
  for (cFrameBitmap* pFrame : mlstBitmapFrames) {
    if (pFrame->GetHandle() == alHandle) {
      pFrame->SetLocked(abLocked);
      return;
    }
  }
}

//-----------------------------------------------------------------------

void cImageManager::Destroy(iResourceBase* apResource) {
  if (apResource == nullptr) return;
  // A false result leaves the image and its frame as they are.
  if (!DropUser(apResource)) return;
  cResourceImage* pImage = static_cast<cResourceImage*>(apResource);

  // Both pointers are fetched before the image is deleted. The bitmap one is null after
  // DeleteAllBitmapFrames.
  cFrameTexture* pFrmTex = pImage->GetFrameTexture();
  cFrameBitmap* pFrmBmp = pImage->GetFrameBitmap();
  pFrmTex->DecPicCount();
  if (pFrmBmp != nullptr) pFrmBmp->DecPicCount();
  RemoveResource(pImage);
  delete pImage;

  if (pFrmTex->GetPicCount() > 0) return;
  // The frame's last image is gone: the frame goes with it.
  const int lHandle = pFrmTex->GetHandle();
  // The search goes by texture frame, since the bitmap frame may be gone already; the loop then
  // finds nothing and just the texture is removed.
  for (auto it = mlstBitmapFrames.begin(); it != mlstBitmapFrames.end(); ++it) {
    if ((*it)->GetFrameTexture() == pFrmTex) {
      delete *it;
      mlstBitmapFrames.erase(it);
      break;
    }
  }
  auto it = m_mapTextureFrames.find(lHandle);
  if (it != m_mapTextureFrames.end() && it->second == pFrmTex) m_mapTextureFrames.erase(it);
  delete pFrmTex;
}

void cImageManager::Unload(iResourceBase* apResource) { (void)apResource; }

int cImageManager::FlushAll() {
  int lCount = 0;
  for (cFrameBitmap* pFrame : mlstBitmapFrames) {
    if (pFrame->FlushToTexture()) ++lCount;
  }
  return lCount;
}

void cImageManager::DeleteAllBitmapFrames() {
  // The flush must come first: once the bitmaps are deleted, pixels not yet sent to the textures
  // would be lost.
  FlushAll();
  // The images keep their textures and quads; they just lose the bitmap they came from.
  for (auto& entry : m_mapHandleResources) static_cast<cResourceImage*>(entry.second)->SetFrameBitmap(nullptr);
  for (cFrameBitmap* pFrame : mlstBitmapFrames) delete pFrame;
  mlstBitmapFrames.clear();
}

}  // namespace kes
