#pragma once
// The resource manager of textures: one- and two-dimensional textures from one image file,
// animated textures from numbered image files, cube maps from six face images, and the
// three-dimensional attenuation textures of lights computed from a falloff image.

#include <map>
#include <memory>
#include <vector>

#include "graphics/GraphicsTypes.h"
#include "graphics/Texture.h"
#include "graphics/TextureCache.h"
#include "graphics/TextureLevels.h"
#include "resources/LowLevelResources.h"
#include "resources/ResourceManager.h"
#include "system/WorkerPool.h"

namespace kes {

class iLowLevelGraphics;
class cGraphics;
class cResources;

typedef std::map<tString, iTexture*> tTextureAttenuationMap;
typedef tTextureAttenuationMap::iterator tTextureAttenuationMapIt;

/// Textures are found by bare file name through the resource folders; a name without
/// extension tries the image formats of the resources back end in its order ("BMP" … "PNG",
/// "JPG" …). Every texture a create operation returns (other than CreateAttenuation's) carries
/// one more user and is released through Destroy. Each failure is one log line and null.
/// Main thread, with the OpenGL context.
class cTextureManager : public iResourceManager {
 public:
  /// Neither module is owned. The textures are made by the graphics module's back end (the
  /// resources module's when apGraphics is null).
  cTextureManager(cGraphics* apGraphics, cResources* apResources);
  /// Deletes every attenuation texture and every texture still loaded, whatever its users;
  /// logs " Destroyed all textures\n".
  ~cTextureManager() override;

  /// A mipmapped two-dimensional texture with the normal type and size level 0.
  iResourceBase* Create(const tString& asName) override;

  // In the create operations, abCompress is accepted and not used, and alTextureSizeLevel is
  // the number of times an upload halves the image (0 keeps the full size).

  /// A one-dimensional texture from the image's first row.
  iTexture* Create1D(const tString& asName, bool abUseMipMaps, bool abCompress, eTextureType aType,
                     unsigned int alTextureSizeLevel);
  /// A texture of the target aTarget (two-dimensional or rectangle) from the image.
  iTexture* Create2D(const tString& asName, bool abUseMipMaps, bool abCompress, eTextureType aType,
                     unsigned int alTextureSizeLevel, eTextureTarget aTarget = eTextureTarget_2D);
  /// The common path of Create1D and Create2D. A loaded texture of the name is returned with
  /// one more user; else the file is loaded and registered under asName as spelled.
  iTexture* CreateFlatTexture(const tString& asName, bool abUseMipMaps, bool abCompress, eTextureType aType,
                              eTextureTarget aTarget, unsigned int alTextureSizeLevel);
  /// An animated two-dimensional texture named asName from the frames "<base>01.<ext>",
  /// "<base>02.<ext>" … "<base>10.<ext>" … up to the first number no folder holds. Null with
  /// "Couldn't create animated texture '%s'!\n" when the frames don't make a texture.
  iTexture* CreateAnim2D(const tString& asName, bool abUseMipMaps, bool abCompress, eTextureType aType,
                         unsigned int alTextureSizeLevel);
  /// A cube map named asName without extension, from the faces "<name>_pos_x", "_neg_x",
  /// "_pos_y", "_neg_y", "_pos_z", "_neg_z", each in the first image format a folder holds.
  iTexture* CreateCubeMap(const tString& asName, bool abUseMipMaps, bool abCompress, eTextureType aType,
                          unsigned int alTextureSizeLevel);
  /// The 16 by 16 by 16 attenuation texture "Attenuation" of the falloff image asFallOffName:
  /// each texel takes the image's first row at its distance from the centre (the leftmost
  /// pixel at the centre, the rightmost at 8 texels and beyond), in both of its two channels;
  /// clamped to the border. Made once per lower-case name and owned by the manager: callers
  /// never release it. Null with a log line when the image can't be found or read.
  iTexture* CreateAttenuation(const tString& asFallOffName);

  /// The loaded texture of that name, or null with the path of the file to load (empty when
  /// no folder holds it). A name without extension tries the image formats in order.
  iTexture* FindTexture2D(const tString& asName, tString& asFilePath);

  /// Starts getting the levels of a flat texture on a worker thread, from the cache or else by
  /// decoding the image, so that a later CreateFlatTexture of the name with the same file and
  /// settings finds them got instead of getting them itself (which it otherwise does the same
  /// way, failures and log lines included). Does nothing for a name loaded or started
  /// already, or one no folder holds. What is started and never asked for is dropped with the
  /// manager.
  void Prepare(const tString& asName, bool abUseMipMaps, eTextureType aType, eTextureTarget aTarget,
               unsigned int alTextureSizeLevel);
  /// The number of prepared textures not yet asked for.
  int GetPreparedNum() const { return static_cast<int>(m_mapPrepared.size()); }
  /// Drops the prepared textures not asked for, after their work is done.
  void DropPrepared();

  /// Takes one user from the texture; the last user's destroy (or one on a texture without
  /// users) removes and deletes it. Null is ignored.
  void Destroy(iResourceBase* apResource) override;
  /// Does nothing.
  void Unload(iResourceBase* apResource) override;
  /// Advances every loaded texture's animation by afTimeStep seconds, in handle order.
  void Update(float afTimeStep) override;

  /// Whether flat textures whose levels come from the cache wait for their texture objects
  /// until they are first used or CreateWaiting makes them (iTexture::CreateFromLevelsWhenUsed);
  /// on at first.
  void SetCreateWhenUsed(bool abX) { mbCreateWhenUsed = abX; }
  bool GetCreateWhenUsed() const { return mbCreateWhenUsed; }
  /// Makes the texture objects of waiting textures, oldest first, for about afSeconds (at
  /// least one texture while any waits): the game calls it after each frame is shown, so
  /// that what a frame did not draw is made in the frames after it and not all at once.
  /// Answers how many were made.
  int CreateWaiting(double afSeconds);
  /// The number of loaded textures still waiting.
  int GetWaitingNum();

 private:
  /// The animated (2D target) or cube (cube map target) texture made of avBitmaps, registered
  /// with one user; null, with asErrorFormat logged with asName, when it can't be made. Deletes
  /// the bitmaps and ends the load either way.
  iTexture* CreateFromBitmaps(const tString& asName, bool abUseMipMaps, eTextureType aType, eTextureTarget aTarget,
                              unsigned int alTextureSizeLevel, tBitmap2DVec& avBitmaps, const char* asErrorFormat);
  /// The first path of the name with an extension of the image formats, in order; empty for none.
  tString FindWithImageFormats(const tString& asNameWithoutExt);

  /// What a worker got for a prepared texture: the levels (from the cache or made), or else
  /// the image (null when it couldn't be read).
  struct cPreparedResult {
    bool mbCached = false;
    bool mbLevels = false;
    cTextureLevels mLevels;
    iBitmap2D* mpBitmap = nullptr;
  };
  /// A texture whose levels a worker is getting: the texture object is made, with its
  /// settings, before the work starts, and the work only reads it. The key holds the file and
  /// the other settings.
  struct cPrepared {
    cTextureCacheKey mKey;
    eTextureType mType = eTextureType_Normal;
    iTexture* mpTexture = nullptr;
    std::shared_ptr<cPreparedResult> mpResult;
    /// Gets the result: a worker, or the create when no worker has begun.
    cClaimableWork mWork;
  };
  /// Takes the prepared texture of the name when its file and settings match, after its work
  /// is done; one of another file or other settings is dropped. False when there is none.
  bool TakePrepared(const tString& asName, const tString& asPath, bool abUseMipMaps, eTextureType aType,
                    eTextureTarget aTarget, unsigned int alTextureSizeLevel, cPrepared& aPrepared);
  /// Waits for the work and deletes what it made, the texture object included.
  static void DropWork(cPrepared& aPrepared);

  tTextureAttenuationMap m_mapAttenuationTextures;
  tStringList mlstFileFormats;
  tStringVec mvCubeSideSuffixes;
  cGraphics* mpGraphics;
  cResources* mpResources;
  iLowLevelGraphics* mpLowLevelGraphics;
  /// Flat textures' levels between runs, in the user's cache folder.
  cTextureCache mTextureCache;
  bool mbCreateWhenUsed = true;
  /// Resource handles of the textures made to wait, oldest first; some may have been made or
  /// destroyed since.
  std::vector<unsigned int> mvWaiting;
  /// Prepared textures by the name they were prepared under.
  std::map<tString, cPrepared> m_mapPrepared;
  /// Made when the first texture is prepared.
  std::unique_ptr<cWorkerPool> mpWorkers;
};

}  // namespace kes
