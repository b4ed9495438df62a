// The texture manager: flat, animated and cube textures loaded by file name through the
// resource folders and shared by name, and the light attenuation volumes it computes.
#include "resources/TextureManager.h"

#include <chrono>
#include <cmath>

#include "graphics/Bitmap2D.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Texture.h"
#include "graphics/TextureLevels.h"
#include "resources/FileSearcher.h"
#include "resources/LowLevelResources.h"
#include "resources/Resources.h"
#include "system/Log.h"
#include "system/String.h"

namespace kes {

namespace {

// The attenuation volume: kAttenuationSize texels along each axis, two bytes per texel, the
// light at the centre texel and its range at kAttenuationSize / 2 texels from it.
const int kAttenuationSize = 16;
const int kAttenuationChannels = 2;
const float kAttenuationHalf = kAttenuationSize / 2;

// The vector owns its bitmaps. Clearing it after the deletes makes a second call harmless, because
// no freed pointer is left behind.
void DeleteBitmaps(tBitmap2DVec& avBitmaps) {
  for (iBitmap2D* pBitmap : avBitmaps) delete pBitmap;
  avBitmaps.clear();
}

// Loads every file in order. At the first that can't be read: logs it, deletes the bitmaps
// loaded so far and returns false.
bool LoadBitmaps(iLowLevelResources* apLowLevelResources, const tStringVec& avPaths, tBitmap2DVec& avBitmaps) {
  for (const tString& sPath : avPaths) {
    // Without a low level resource object the pointer stays null, which takes the same failure
    // path as an unreadable file.
    iBitmap2D* pBitmap = apLowLevelResources ? apLowLevelResources->LoadBitmap2D(sPath, "") : nullptr;
    if (pBitmap == nullptr) {
      Error("Couldn't load bitmap '%s'!\n", sPath.c_str());
      DeleteBitmaps(avBitmaps);
      return false;
    }
    // Bitmaps are appended in the order of the paths, so bitmap i belongs to path i. Animation
    // frames and cube faces depend on that order.
    avBitmaps.push_back(pBitmap);
  }
  return true;
}

// What a start may spend on clearing the texture cache of unused entries.
const double kCachePruneSeconds = 0.02;

}  // namespace

cTextureManager::cTextureManager(cGraphics* apGraphics, cResources* apResources)
    : iResourceManager(apResources->GetFileSearcher(), apResources->GetLowLevel(), apResources->GetLowLevelSystem()),
      mpGraphics(apGraphics),
      mpResources(apResources),
      mpLowLevelGraphics(apGraphics ? apGraphics->GetLowLevel() : apResources->GetLowLevelGraphics()),
      mTextureCache(cTextureCache::UserFolder()) {
  // The order of this list matters: a name without extension goes to the first format in it that
  // has a matching texture or file.
  if (mpLowLevelResources) mpLowLevelResources->GetSupportedImageFormats(mlstFileFormats);
  // CreateCubeMap searches for the faces in this order and hands the bitmaps on in the same order,
  // so changing it would swap the sides of every cube map.
  mvCubeSideSuffixes = {"_pos_x", "_neg_x", "_pos_y", "_neg_y", "_pos_z", "_neg_z"};
  // Entries of rebuilt or deleted images would otherwise pile up in the user's cache for good.
  mTextureCache.DropUnused(kCachePruneSeconds);
}

// Prepared work goes first, because its jobs use the texture cache, the low level resources and
// textures that nothing else owns yet; the pool follows once no job is left. Attenuation volumes
// are deleted by hand since they are never passed to AddResource, so DestroyAll would not reach
// them.
cTextureManager::~cTextureManager() {
  DropPrepared();
  mpWorkers.reset();
  for (auto& entry : m_mapAttenuationTextures) delete entry.second;
  m_mapAttenuationTextures.clear();

  DestroyAll();
  Log(" Destroyed all textures\n");
}

//-----------------------------------------------------------------------

iResourceBase* cTextureManager::Create(const tString& asName) {
  // A request by name alone gets a 2D texture with mipmaps at size level 0.
  return CreateFlatTexture(asName, true, false, eTextureType_Normal, eTextureTarget_2D, 0);
}

iTexture* cTextureManager::Create1D(const tString& asName, bool abUseMipMaps, bool abCompress, eTextureType aType,
                                    unsigned int alTextureSizeLevel) {
  (void)abCompress;
  return CreateFlatTexture(asName, abUseMipMaps, false, aType, eTextureTarget_1D, alTextureSizeLevel);
}

iTexture* cTextureManager::Create2D(const tString& asName, bool abUseMipMaps, bool abCompress, eTextureType aType,
                                    unsigned int alTextureSizeLevel, eTextureTarget aTarget) {
  (void)abCompress;
  return CreateFlatTexture(asName, abUseMipMaps, false, aType, aTarget, alTextureSizeLevel);
}

// There are three results: a texture when it is already loaded; null with a path when the file
// exists but still has to be loaded; null with an empty path when nothing was found. Callers tell
// the last two apart by the path alone.
iTexture* cTextureManager::FindTexture2D(const tString& asName, tString& asFilePath) {
  if (!cString::GetFileExt(asName).empty()) {
    return static_cast<iTexture*>(FindLoadedResource(asName, asFilePath));
  }

  // A texture asked for without extension is registered under that bare name, so look there
  // first: otherwise every such request would load the file again as a new texture.
  iTexture* pTexture = static_cast<iTexture*>(GetByName(asName));
  if (pTexture) {
    asFilePath = "";
    return pTexture;
  }

  // The formats are tried in list order. With jpg before png, "wall" is looked up as "wall.jpg",
  // and "wall.png" is tried only if that gives neither a texture nor a path.
  for (const tString& sFormat : mlstFileFormats) {
    tString sPath;
    pTexture = static_cast<iTexture*>(FindLoadedResource(cString::SetFileExt(asName, sFormat), sPath));
    if (pTexture) {
      asFilePath = "";
      return pTexture;
    }
    // A file that exists but isn't loaded ends the search, so a later format can't win over an
    // earlier one just because it happens to be in memory.
    if (!sPath.empty()) {
      asFilePath = sPath;
      return nullptr;
    }
  }
  asFilePath = "";
  return nullptr;
}

// Starts loading a flat texture on a worker thread and keeps the pending work under its name until
// CreateFlatTexture asks for that name. It is only a head start: wherever this returns early, the
// later request loads the texture in the ordinary way, so nothing is reported here.
void cTextureManager::Prepare(const tString& asName, bool abUseMipMaps, eTextureType aType, eTextureTarget aTarget,
                              unsigned int alTextureSizeLevel) {
  if (mpLowLevelGraphics == nullptr || mpLowLevelResources == nullptr) return;
  if (aTarget != eTextureTarget_1D && aTarget != eTextureTarget_2D && aTarget != eTextureTarget_Rect) return;
  // There is one pending job per name. A second call with other settings leaves the first job in
  // place, and TakePrepared later rejects it if the settings don't fit the request.
  if (m_mapPrepared.count(asName) != 0) return;
  tString sPath;
  if (FindTexture2D(asName, sPath) != nullptr || sPath.empty()) return;

  // The texture object is made here on the calling thread; the worker only uses it to turn the
  // image into levels. The upload itself is left to CreateFlatTexture.
  iTexture* pTexture = mpLowLevelGraphics->CreateTexture(asName, abUseMipMaps, aType, aTarget);
  if (pTexture == nullptr) return;
  pTexture->SetSizeLevel(alTextureSizeLevel);
  cPrepared prepared;
  prepared.mType = aType;
  prepared.mpTexture = pTexture;
  prepared.mpResult = std::make_shared<cPreparedResult>();
  // The key is taken before the job starts, so it describes the file as it was when the work
  // began. TakePrepared makes a fresh key and compares the two.
  if (!cTextureCache::MakeKey(sPath, aTarget, abUseMipMaps, alTextureSizeLevel, pTexture->GetMinLevelSize().x,
                              prepared.mKey)) {
    delete pTexture;
    return;
  }

  // The same steps as CreateFlatTexture's: the cache's levels, else the image's.
  if (!mpWorkers) mpWorkers.reset(new cWorkerPool(cWorkerPool::ThreadsBesideMain(7)));
  // The job holds plain pointers. The result object is kept alive by the shared pointer in the
  // prepared entry, and moving that entry into the map doesn't move the object itself. The
  // texture, cache and low level resources must outlive the job, which is why DropWork cancels
  // before it deletes.
  prepared.mWork.Start(*mpWorkers, [pResult = prepared.mpResult.get(), pTexture, sPath, key = prepared.mKey,
                                    pCache = &mTextureCache, pLowLevel = mpLowLevelResources]() {
    // On a cache hit the image is never decoded, so the result has levels but no bitmap.
    if (pCache->Load(key, pResult->mLevels)) {
      pResult->mbCached = true;
      return;
    }
    pResult->mpBitmap = pLowLevel->LoadBitmap2D(sPath, "");
    // A failed read sets neither flag and leaves the bitmap null; CreateFlatTexture recognises
    // that combination and logs the error on its own thread.
    if (pResult->mpBitmap == nullptr) return;
    pResult->mbLevels = pTexture->MakeLevels(pResult->mpBitmap, pResult->mLevels);
    // Once the levels exist the image is dead weight. If they could not be made it is kept, so
    // that CreateFlatTexture can create the texture from the bitmap.
    if (pResult->mbLevels) {
      delete pResult->mpBitmap;
      pResult->mpBitmap = nullptr;
    }
  });
  m_mapPrepared.emplace(asName, std::move(prepared));
}

// Hands over the work prepared for this name if it still fits the request. Returns false when
// there is none or when it doesn't fit, and the caller then loads from scratch. On true the caller
// owns the texture and any bitmap in the result.
bool cTextureManager::TakePrepared(const tString& asName, const tString& asPath, bool abUseMipMaps,
                                   eTextureType aType, eTextureTarget aTarget, unsigned int alTextureSizeLevel,
                                   cPrepared& aPrepared) {
  auto it = m_mapPrepared.find(asName);
  if (it == m_mapPrepared.end()) return false;
  // The entry leaves the map before it is checked, so prepared work is used at most once whether
  // it fits or not.
  cPrepared prepared = std::move(it->second);
  m_mapPrepared.erase(it);
  // The image file may have changed since: its key then differs.
  cTextureCacheKey key;
  // The key covers the file, target, mipmaps and size limits. The texture type isn't part of it
  // and has to be compared separately.
  if (!cTextureCache::MakeKey(asPath, aTarget, abUseMipMaps, alTextureSizeLevel,
                              prepared.mpTexture->GetMinLevelSize().x, key) ||
      key != prepared.mKey || prepared.mType != aType) {
    DropWork(prepared);
    return false;
  }
  // The caller reads the result without any lock, so the job must be over before it is handed on.
  prepared.mWork.Finish();
  aPrepared = std::move(prepared);
  return true;
}

// DropWork leaves null pointers in the entries, and clearing the map then removes the entries
// themselves.
void cTextureManager::DropPrepared() {
  for (auto& entry : m_mapPrepared) DropWork(entry.second);
  m_mapPrepared.clear();
}

// Cancelling has to come first: a running job writes the bitmap pointer and calls into the
// texture, both of which are deleted here. The bitmap may be null, for example after a cache hit,
// and deleting null does nothing.
void cTextureManager::DropWork(cPrepared& aPrepared) {
  aPrepared.mWork.Cancel();
  delete aPrepared.mpResult->mpBitmap;
  aPrepared.mpResult->mpBitmap = nullptr;
  delete aPrepared.mpTexture;
  aPrepared.mpTexture = nullptr;
}

// Loads a 1D, 2D or similar single image texture, or returns the one already loaded. The data
// comes from the first source that has it: prepared work, the texture cache, then the image file.
// Each return passes through EndLoad to match BeginLoad, and a texture returned has had its user
// count raised once for the caller.
iTexture* cTextureManager::CreateFlatTexture(const tString& asName, bool abUseMipMaps, bool abCompress,
                                             eTextureType aType, eTextureTarget aTarget,
                                             unsigned int alTextureSizeLevel) {
  (void)abCompress;
  BeginLoad(asName);

  tString sPath;
  iTexture* pTexture = FindTexture2D(asName, sPath);
  if (pTexture) {
    // The shared texture keeps the settings it was first created with; the mipmap, type and size
    // arguments of this request have no effect on it.
    pTexture->IncUserCount();
    EndLoad();
    return pTexture;
  }
  if (sPath.empty()) {
    Error("Couldn't texture '%s'%s\n", asName.c_str(), cReadingFileScope::Where().c_str());
    EndLoad();
    return nullptr;
  }

  // A texture prepared with these settings comes with its levels (or its image) made.
  cPrepared prepared;
  // This comes after the lookup because the path found there is needed to check that the prepared
  // work still matches the file.
  const bool bPrepared = TakePrepared(asName, sPath, abUseMipMaps, aType, aTarget, alTextureSizeLevel, prepared);
  if (bPrepared) {
    pTexture = prepared.mpTexture;
  } else {
    pTexture = mpLowLevelGraphics ? mpLowLevelGraphics->CreateTexture(asName, abUseMipMaps, aType, aTarget) : nullptr;
    // The size level is set before any levels are made or the smallest level size is read for the
    // key.
    if (pTexture) pTexture->SetSizeLevel(alTextureSizeLevel);
  }

  // The levels from an earlier run when the cache holds them for this file as it is now;
  // otherwise they are made from the decoded image and kept for the next run.
  cTextureLevels levels;
  cTextureCacheKey key;
  // Only these three targets go through the cache. The key also needs the texture's smallest level
  // size, so without a texture there is no key, and nothing is loaded from or saved to the cache.
  const bool bKeyed = pTexture && (aTarget == eTextureTarget_1D || aTarget == eTextureTarget_2D ||
                                   aTarget == eTextureTarget_Rect) &&
                      cTextureCache::MakeKey(sPath, aTarget, abUseMipMaps, alTextureSizeLevel,
                                             pTexture->GetMinLevelSize().x, key);
  // For prepared work the worker has already asked the cache, so its answer is used instead of a
  // second lookup.
  const bool bCached =
      bPrepared ? prepared.mpResult->mbCached && bKeyed : bKeyed && mTextureCache.Load(key, levels);

  iBitmap2D* pBitmap = nullptr;
  bool bLevelsMade = false;
  if (bPrepared) {
    bLevelsMade = prepared.mpResult->mbLevels;
    if (bCached || bLevelsMade) levels = prepared.mpResult->mLevels;
    pBitmap = prepared.mpResult->mpBitmap;
    // Ownership of the bitmap passes to this function, which deletes it on every path below.
    prepared.mpResult->mpBitmap = nullptr;
  } else if (!bCached) {
    pBitmap = mpLowLevelResources ? mpLowLevelResources->LoadBitmap2D(sPath, "") : nullptr;
  }
  // A missing bitmap is an error only when there are no levels to use in its place.
  if (!bCached && !bLevelsMade) {
    if (pBitmap == nullptr) {
      Error("Texturemanager Couldn't load bitmap '%s'\n", sPath.c_str());
      delete pTexture;
      EndLoad();
      return nullptr;
    }
  }
  // The image was read but there is no texture object to put it in, so only the bitmap has to be
  // freed.
  if (pTexture == nullptr) {
    delete pBitmap;
    EndLoad();
    return nullptr;
  }

  bool bCreated;
  if (bCached) {
    // Levels read from the cache lie in the file's pages, which a waiting texture keeps mapped
    // at no cost (the kernel holds them for the file either way; reading them for the check
    // mapped them, and mapping them again for the upload would cost as much); levels just made
    // lie in fresh memory, which would cost as much to keep as the texture's storage costs to
    // make, so those textures are made at once.
    bCreated = mbCreateWhenUsed ? pTexture->CreateFromLevelsWhenUsed(levels) : pTexture->CreateFromLevels(levels);
  } else if (bLevelsMade || pTexture->MakeLevels(pBitmap, levels)) {
    bCreated = pTexture->CreateFromLevels(levels);
    // Saved only once the texture has accepted the levels, so levels that failed to create a
    // texture are not offered to the next run.
    if (bCreated && bKeyed) mTextureCache.Save(key, levels);
  } else {
    // When no levels can be made, the texture takes the whole image directly. There is then
    // nothing to save, so the cache is skipped.
    bCreated = pTexture->CreateFromBitmap(pBitmap);
  }
  delete pBitmap;
  if (!bCreated) {
    delete pTexture;
    EndLoad();
    return nullptr;
  }

  // Registration waits until creation has succeeded, so a failed texture can be deleted above
  // without ever having been visible to GetByName.
  AddResource(pTexture);
  pTexture->IncUserCount();
  // The list stores handles rather than pointers, because a texture may be destroyed while it
  // waits. CreateWaiting looks the handle up again and skips it if the texture is gone.
  if (pTexture->IsWaiting()) mvWaiting.push_back(static_cast<iResourceBase*>(pTexture)->GetHandle());
  EndLoad();
  return pTexture;
}

// Creates waiting textures in the order they were queued until the time is used up, and returns
// how many it made. The clock is read between textures, so a call can overrun by the length of one
// creation. With 2 ms allowed and 1.5 ms per texture, the second starts at 1.5 ms, the third is
// refused at 3 ms, and the result is 2.
int cTextureManager::CreateWaiting(double afSeconds) {
  typedef std::chrono::steady_clock tClock;
  const tClock::time_point start = tClock::now();
  int lMade = 0;
  size_t lNext = 0;
  for (; lNext < mvWaiting.size(); ++lNext) {
    // The test on lMade lets at least one texture through even with a budget of 0, so repeated
    // calls always work the list down.
    if (lMade > 0 && std::chrono::duration<double>(tClock::now() - start).count() >= afSeconds) break;
    iTexture* pTexture = static_cast<iTexture*>(GetByHandle(mvWaiting[lNext]));
    // Destroyed textures and those created in the meantime are passed over without counting, but
    // they still leave the list below.
    if (pTexture == nullptr || !pTexture->IsWaiting()) continue;
    pTexture->CreateWaiting();
    ++lMade;
  }
  // Removes everything looked at, whether made or skipped. The entry at which the loop stopped is
  // not included and comes first next time.
  mvWaiting.erase(mvWaiting.begin(), mvWaiting.begin() + static_cast<std::ptrdiff_t>(lNext));
  return lMade;
}

// The list size would be too high, since handles of destroyed or already created textures stay in
// it until CreateWaiting reaches them.
int cTextureManager::GetWaitingNum() {
  int lNum = 0;
  for (unsigned int lHandle : mvWaiting) {
    iTexture* pTexture = static_cast<iTexture*>(GetByHandle(lHandle));
    if (pTexture != nullptr && pTexture->IsWaiting()) ++lNum;
  }
  return lNum;
}

//-----------------------------------------------------------------------

iTexture* cTextureManager::CreateAnim2D(const tString& asName, bool abUseMipMaps, bool abCompress, eTextureType aType,
                                        unsigned int alTextureSizeLevel) {
  (void)abCompress;
  BeginLoad(asName);

  // An animation is registered under the full requested name, so that name is checked before any
  // frame is searched for.
  iTexture* pTexture = static_cast<iTexture*>(GetByName(asName));
  if (pTexture) {
    pTexture->IncUserCount();
    EndLoad();
    return pTexture;
  }

  const tString sExt = cString::GetFileExt(asName);
  // The frame number goes between base name and extension, so "fire.jpg" is split into "fire" and
  // "jpg" here and joined again for each frame.
  const tString sBase = cString::SetFileExt(cString::GetFileName(asName), "");

  // Frames are numbered from 01: "fire01.jpg" … "fire09.jpg", "fire10.jpg" …; the first
  // missing number ends the animation.
  tStringVec vPaths;
  // The loop has no upper limit and ends at the first empty path. With frames 01, 02 and 04
  // present the animation has two frames. Without a file searcher it ends at once with none.
  for (int lFrame = 1;; ++lFrame) {
    const tString sNumber = (lFrame < 10 ? "0" : "") + cString::ToString(lFrame);
    const tString sPath = mpFileSearcher ? mpFileSearcher->GetFilePath(sBase + sNumber + "." + sExt) : tString();
    if (sPath.empty()) break;
    vPaths.push_back(sPath);
  }

  if (vPaths.empty()) {
    Error("No textures found for animation %s%s\n", asName.c_str(), cReadingFileScope::Where().c_str());
    Error("Couldn't texture '%s'%s\n", asName.c_str(), cReadingFileScope::Where().c_str());
    EndLoad();
    return nullptr;
  }

  tBitmap2DVec vBitmaps;
  if (!LoadBitmaps(mpLowLevelResources, vPaths, vBitmaps)) {
    EndLoad();
    return nullptr;
  }

  // CreateFromBitmaps also makes the EndLoad call that matches the BeginLoad above.
  return CreateFromBitmaps(asName, abUseMipMaps, aType, eTextureTarget_2D, alTextureSizeLevel, vBitmaps,
                           "Couldn't create animated texture '%s'!\n");
}

//-----------------------------------------------------------------------

iTexture* cTextureManager::CreateCubeMap(const tString& asName, bool abUseMipMaps, bool abCompress, eTextureType aType,
                                         unsigned int alTextureSizeLevel) {
  (void)abCompress;
  // Cube maps are registered without extension, so "sky.jpg" and "sky.png" both lead to the one
  // cube map "sky".
  const tString sName = cString::SetFileExt(asName, "");

  iTexture* pTexture = static_cast<iTexture*>(GetByName(sName));
  BeginLoad(asName);
  if (pTexture) {
    pTexture->IncUserCount();
    EndLoad();
    return pTexture;
  }

  // The faces are found by the format list; the extension of the requested name plays no part.
  tStringVec vPaths;
  // All the faces must be found before any image is decoded, so a missing face costs only the
  // search.
  for (size_t lFace = 0; lFace < mvCubeSideSuffixes.size(); ++lFace) {
    const tString sFaceName = sName + mvCubeSideSuffixes[lFace];
    const tString sPath = FindWithImageFormats(sFaceName);
    if (sPath.empty()) {
      Error("Couldn't find %d-face '%s', for cubemap '%s'\n", static_cast<int>(lFace), sFaceName.c_str(),
            sName.c_str());
      EndLoad();
      return nullptr;
    }
    vPaths.push_back(sPath);
  }

  tBitmap2DVec vBitmaps;
  if (!LoadBitmaps(mpLowLevelResources, vPaths, vBitmaps)) {
    EndLoad();
    return nullptr;
  }

  // The stripped name is passed on, since it is the one the lookup at the top of this method uses.
  return CreateFromBitmaps(sName, abUseMipMaps, aType, eTextureTarget_CubeMap, alTextureSizeLevel, vBitmaps,
                           "Couldn't create cubemap '%s'!\n");
}

// The common end of CreateAnim2D and CreateCubeMap. It takes over the bitmaps and deletes them
// whatever happens, and it ends the load its caller began, so callers must return straight after
// it. The error format needs exactly one %s, which receives the name.
iTexture* cTextureManager::CreateFromBitmaps(const tString& asName, bool abUseMipMaps, eTextureType aType,
                                             eTextureTarget aTarget, unsigned int alTextureSizeLevel,
                                             tBitmap2DVec& avBitmaps, const char* asErrorFormat) {
  iTexture* pTexture =
      mpLowLevelGraphics ? mpLowLevelGraphics->CreateTexture(asName, abUseMipMaps, aType, aTarget) : nullptr;
  if (pTexture) pTexture->SetSizeLevel(alTextureSizeLevel);
  bool bMade = false;
  if (pTexture) {
    bMade = aTarget == eTextureTarget_CubeMap ? pTexture->CreateCubeFromBitmapVec(avBitmaps)
                                              : pTexture->CreateAnimFromBitmapVec(avBitmaps);
  }
  // Freed before the outcome is checked, so success and failure need no cleanup of their own.
  DeleteBitmaps(avBitmaps);
  if (!bMade) {
    Error(asErrorFormat, asName.c_str());
    delete pTexture;
    EndLoad();
    return nullptr;
  }

  AddResource(pTexture);
  pTexture->IncUserCount();
  EndLoad();
  return pTexture;
}

//-----------------------------------------------------------------------

tString cTextureManager::FindWithImageFormats(const tString& asNameWithoutExt) {
  if (mpFileSearcher == nullptr) return "";
  for (const tString& sFormat : mlstFileFormats) {
    tString sPath = mpFileSearcher->GetFilePath(asNameWithoutExt + "." + sFormat);
    if (!sPath.empty()) return sPath;
  }
  return "";
}

// Returns the volume for a falloff image, computing it on first use. The lower case name is the
// key, so "Falloff" and "falloff" share one volume. The manager keeps ownership until its
// destructor and no user count is raised, so callers must not destroy the result. Failures aren't
// remembered; a later request tries again.
iTexture* cTextureManager::CreateAttenuation(const tString& asFallOffName) {
  const tString sLowName = cString::ToLowerCase(asFallOffName);
  tTextureAttenuationMapIt it = m_mapAttenuationTextures.find(sLowName);
  if (it != m_mapAttenuationTextures.end()) return it->second;

  tString sPath;
  if (!cString::GetFileExt(asFallOffName).empty()) {
    sPath = mpFileSearcher ? mpFileSearcher->GetFilePath(asFallOffName) : tString();
  } else {
    sPath = FindWithImageFormats(asFallOffName);
  }
  if (sPath.empty()) {
    Log("Couldn't find falloff map file '%s'\n", asFallOffName.c_str());
    return nullptr;
  }

  iBitmap2D* pBitmap = mpLowLevelResources->LoadBitmap2D(sPath, "");
  if (pBitmap == nullptr) {
    Log("Couldn't load bitmap '%s'\n", asFallOffName.c_str());
    return nullptr;
  }

  const int lWidth = static_cast<int>(pBitmap->GetWidth());
  const int lChannels = pBitmap->GetNumChannels();
  const unsigned char* pPixels = static_cast<const unsigned char*>(pBitmap->GetRawData());
  if (lWidth <= 0 || pPixels == nullptr) {
    Log("Couldn't load bitmap '%s'\n", asFallOffName.c_str());
    delete pBitmap;
    return nullptr;
  }

  // All volumes get the same texture name. That causes no clash because they are told apart only
  // by the map key and never registered by name.
  iTexture* pTexture = mpLowLevelGraphics ? mpLowLevelGraphics->CreateTexture("Attenuation", false, eTextureType_Normal,
                                                                              eTextureTarget_3D)
                                          : nullptr;
  if (pTexture == nullptr) {
    delete pBitmap;
    return nullptr;
  }

  // Each texel takes the falloff image's first row at its distance from the centre, as a
  // fraction of the range (0 at the centre, 1 at the range and beyond).
  std::vector<unsigned char> vData(kAttenuationSize * kAttenuationSize * kAttenuationSize * kAttenuationChannels);
  for (int z = 0; z < kAttenuationSize; ++z) {
    for (int y = 0; y < kAttenuationSize; ++y) {
      for (int x = 0; x < kAttenuationSize; ++x) {
        // Texel 0 lies at -8, texel 8 at 0 and texel 15 at 7, so the volume reaches one texel
        // further on the negative side of each axis.
        const float fX = static_cast<float>(x) - kAttenuationHalf;
        const float fY = static_cast<float>(y) - kAttenuationHalf;
        const float fZ = static_cast<float>(z) - kAttenuationHalf;
        const float fDist = std::sqrt(fX * fX + fY * fY + fZ * fZ);
        // The corners lie outside the range: texel (0, 0, 0) is about 13.9 texels from the centre,
        // which is cut to 1.
        const float fT = fDist > kAttenuationHalf ? 1.0f : fDist * (1.0f / kAttenuationHalf);
        // With an image 256 wide, texel (12, 8, 8) is 4 texels out, giving 0.5 and column 128. A
        // fraction of 1 gives column 256, one past the row, hence the limit on the next line.
        int lColumn = static_cast<int>(fT * static_cast<float>(lWidth));
        if (lColumn >= lWidth) lColumn = lWidth - 1;
        // Takes the first channel of the pixel; any other channels of the falloff image are
        // ignored.
        const unsigned char lValue = pPixels[lColumn * lChannels];

        // x runs fastest, then y, then z. Texel (1, 2, 3) starts at ((3 * 16 + 2) * 16 + 1) * 2 =
        // 1602 of 8192 bytes.
        const int lIdx = ((z * kAttenuationSize + y) * kAttenuationSize + x) * kAttenuationChannels;
        vData[lIdx] = lValue;
        vData[lIdx + 1] = lValue;
      }
    }
  }

  pTexture->CreateFromArray(vData.data(), kAttenuationChannels,
                            cVector3<int>(kAttenuationSize, kAttenuationSize, kAttenuationSize));
  // Clamping to the border on all three axes keeps the falloff from repeating outside the volume.
  pTexture->SetWrapS(eTextureWrap_ClampToBorder);
  pTexture->SetWrapT(eTextureWrap_ClampToBorder);
  pTexture->SetWrapR(eTextureWrap_ClampToBorder);

  delete pBitmap;
  m_mapAttenuationTextures[sLowName] = pTexture;
  return pTexture;
}

//-----------------------------------------------------------------------

void cTextureManager::Destroy(iResourceBase* apResource) { DestroyWithLastUser(apResource); }

void cTextureManager::Unload(iResourceBase* apResource) { (void)apResource; }

void cTextureManager::Update(float afTimeStep) {
  // Only registered textures are stepped. Attenuation volumes are not in this map.
  for (auto& entry : m_mapHandleResources) static_cast<iTexture*>(entry.second)->Update(afTimeStep);
}

}  // namespace kes
