#pragma once
// The image atlas: loads image files (or takes bitmaps made in memory), packs them into
// shared 512 by 512 frames and hands out the placed images, shared by file name.

#include <list>
#include <map>

#include "math/MathTypes.h"
#include "resources/LowLevelResources.h"
#include "resources/ResourceManager.h"

namespace kes {

class iLowLevelGraphics;
class iBitmap2D;
class cFrameBitmap;
class cFrameTexture;
class cResourceImage;

typedef std::list<cFrameBitmap*> tFrameBitmapList;
typedef std::map<int, cFrameTexture*> tFrameTextureMap;

/// Frames are made on demand and go away with their last image; the space of a destroyed
/// image is not reused. Frame bitmaps are uploaded to their textures lazily, by whoever draws
/// with them (cFrameBitmap::FlushToTexture, FlushAll). Main thread; uploads need the OpenGL
/// context.
class cImageManager : public iResourceManager {
 public:
  /// None of the four is owned. The image formats tried for a name without extension are
  /// read from the resource back end here.
  cImageManager(cFileSearcher* apFileSearcher, iLowLevelGraphics* apLowLevelGraphics,
                iLowLevelResources* apLowLevelResources, iLowLevelSystem* apLowLevelSystem);
  /// Destroys every image (and with them their frames) and logs " Done with images\n"; then
  /// deletes the frames that never received an image.
  ~cImageManager() override;

  /// CreateImage(asName, -1).
  iResourceBase* Create(const tString& asName) override;
  /// The image of the file asName (bare name; without extension every supported format is
  /// tried in turn, "BMP" first) with one more user: the loaded one, or the file loaded and
  /// placed in the frame alHandle (-1: the first frame with room, a new one when none has).
  /// Null, with an error line naming the file, when it can't be found, read or placed; a
  /// request that fails leaves no new frame behind.
  cResourceImage* CreateImage(const tString& asName, int alHandle = -1);
  /// Places a copy of the bitmap's pixels as a new image with one user (asName is not used;
  /// the image's name is the bitmap's file name). Null for a null bitmap or no room. The
  /// caller keeps the bitmap.
  cResourceImage* CreateFromBitmap(const tString& asName, iBitmap2D* apBmp, int alHandle = -1);

  /// Takes one user from the image; at none it is deleted, and its frame with it when it was
  /// the frame's last image. Null is ignored.
  void Destroy(iResourceBase* apResource) override;
  /// Does nothing.
  void Unload(iResourceBase* apResource) override;

  /// Makes an empty frame of avSize pixels that images can be placed in by handle; returns
  /// its handle, or -1 when it could not be made.
  int CreateFrame(cVector2l avSize);
  /// A locked frame takes only images that ask for it by handle. An unknown handle changes
  /// nothing.
  void SetFrameLocked(int alHandle, bool abLocked);

  /// Uploads every changed frame; returns how many were uploaded.
  int FlushAll();
  /// Uploads every changed frame, then deletes all frame bitmaps; the frame textures stay and
  /// their images stay drawable, but no image can be placed in them any more.
  void DeleteAllBitmapFrames();

  /// The frames' memory halves in creation order, and their textures by handle.
  const tFrameBitmapList& GetFrameBitmapList() const { return mlstBitmapFrames; }
  const tFrameTextureMap& GetFrameTextureMap() const { return m_mapTextureFrames; }

 private:
  cResourceImage* CreateInFrame(const tString& asName, int alHandle);
  cResourceImage* FindImage(const tString& asName, tString& asFilePath);
  cResourceImage* AddToFrame(iBitmap2D* apBmp, int alHandle);
  cFrameBitmap* CreateBitmapFrame(cVector2l avSize);
  /// Deletes a frame bitmap and its frame texture.
  void DeleteFrame(cFrameBitmap* apFrame);

  iLowLevelGraphics* mpLowLevelGraphics;
  tFrameBitmapList mlstBitmapFrames;
  tFrameTextureMap m_mapTextureFrames;
  tStringList mlstFileFormats;
  cVector2l mvFrameSize;
  int mlFrameHandle;
};

}  // namespace kes
