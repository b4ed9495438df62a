#pragma once
// The 2D drawer: images and texts queued during a frame at positions in the virtual screen
// (800 by 600 units, origin top left, y down) and drawn after the 3D frame, sorted by depth
// and batched by material kind and texture. It also keeps the 2D world's parallax layers.

#include <list>
#include <map>
#include <vector>

#include "graphics/GraphicsTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class iLowLevelGraphics;
class iBitmap2D;
class iMaterial;
class iTexture;
class cMaterialHandler;
class cResources;
class cGfxObject;
class cBackgroundImage;

/// One queued draw. The gfx object is not owned and must outlive the queue.
class cGfxBufferObject {
 public:
  /// The material of the gfx object.
  iMaterial* GetMaterial() const;

  // Laid out to fill one 64-byte cache line: the queue is walked entry by entry every frame.
  cGfxObject* mpObject = nullptr;
  /// The material's diffuse texture and batch kind, taken when the entry is queued.
  iTexture* mpTexture = nullptr;
  int mlType = 0;
  /// x and y in virtual units; z orders the queue (lower z is drawn first, underneath).
  cVector3f mvPosition;
  cColor mColor;
  /// Width and height in virtual units.
  cVector2f mvSize;
  /// Radians, about the quad's centre.
  float mfAngle = 0;
  /// False for an entry queued at the object's own size and colours; colour, size and angle are
  /// then not used.
  bool mbIsColorAndSize = false;
  /// When set, the fourth corner (the one that starts at the bottom left) is moved on by the
  /// width and height after turning; the game's callers leave it clear.
  bool mbFirstFlag = false;
  /// Stored with the entry; drawing does not read it.
  bool mbSecondFlag = false;
};

/// The queue's order: depth ascending, then textures grouped (the newest texture first), then
/// material kind descending. Entries equal under it keep the order they were queued in.
class cGfxBufferCompare {
 public:
  bool operator()(const cGfxBufferObject& aObjectA, const cGfxBufferObject& aObjectB) const;
};

/// The queue keeps entries in queueing order and sorts them stably when drawn: the same order
/// as an ordered multiset that puts a new entry after all entries equal to it, without a node
/// allocation per entry.
typedef std::vector<cGfxBufferObject> tGfxBufferVec;
typedef std::list<cGfxObject*> tGfxObjectList;
typedef std::multimap<float, cBackgroundImage*> tBackgroundImageMap;

/// Calling order in a frame: any number of DrawGfxObject, then one DrawAll. Main thread, with
/// the OpenGL context.
class cGraphicsDrawer {
 public:
  /// None of the three is owned. The resources module gives the image and texture managers.
  cGraphicsDrawer(iLowLevelGraphics* apLowLevelGraphics, cMaterialHandler* apMaterialHandler, cResources* apResources);
  /// Deletes the background layers and every gfx object in the owned list.
  ~cGraphicsDrawer();

  cGraphicsDrawer(const cGraphicsDrawer&) = delete;
  cGraphicsDrawer& operator=(const cGraphicsDrawer&) = delete;

  //-------------------------------------------------------------------------------------
  // Gfx objects. A missing image, texture or material is fatal: the process ends with
  // "Couldn't load image '%s'!\n", "Couldn't create image\n", "Couldn't create texture
  // '%s'!\n" or "Couldn't create material '%s'!\n" (a file the resource folders hold but that
  // can't be read is named by its path, a missing one by its name). With abAddToList the
  // drawer keeps the object and deletes it at its own end; otherwise the caller releases it
  // with DestroyGfxObject.

  /// An atlas image of the file (found by bare name) drawn with the 2D material of the
  /// keyword asMaterialName ("diff2d", "diffalpha2d", "fontnormal" …).
  cGfxObject* CreateGfxObject(const tString& asFileName, const tString& asMaterialName, bool abAddToList = true);
  /// A copy of the bitmap's pixels packed into the atlas; the caller keeps the bitmap.
  cGfxObject* CreateGfxObject(iBitmap2D* apBmp, const tString& asMaterialName, bool abAddToList = true);
  /// A whole 2D texture of the file, one virtual unit square until drawn with a size.
  cGfxObject* CreateGfxObjectFromTexture(const tString& asFileName, const tString& asMaterialName,
                                         bool abAddToList = true);
  /// Takes the object out of the owned list, if there, and deletes it. Null is ignored. The
  /// object must not be queued.
  void DestroyGfxObject(cGfxObject* apObject);

  //-------------------------------------------------------------------------------------
  // Drawing

  /// Queues the object at its own size and colours; avPos in virtual units, z the depth. A
  /// null object is ignored.
  void DrawGfxObject(cGfxObject* apObject, const cVector3f& avPos);
  /// Queues the object covering avPos to avPos + avSize (virtual units), every vertex in
  /// aColor, turned by afAngle radians about its centre. abFirstFlag moves the fourth corner
  /// (bottom left before turning) on by the width and height, after the turn; abSecondFlag is
  /// stored only.
  void DrawGfxObject(cGfxObject* apObject, const cVector3f& avPos, const cVector2f& avSize, const cColor& aColor,
                     bool abFirstFlag = false, bool abSecondFlag = false, float afAngle = 0);
  /// Draws the queue in order and empties it. Leaves depth testing on, the model-view matrix
  /// at identity and the projection at the virtual screen.
  void DrawAll();

  //-------------------------------------------------------------------------------------
  // Background layers of the 2D world (see cBackgroundImage); fatal failures as above.

  cBackgroundImage* AddBackgroundImage(const tString& asFileName, const tString& asMaterialName, const cVector3f& avPos,
                                       bool abTile, const cVector2f& avSize, const cVector2f& avPosPercent,
                                       const cVector2f& avVel);
  void UpdateBackgrounds();
  /// aCollideRect: the visible area (x, y, w, h) in world units.
  void DrawBackgrounds(const cRect2f& aCollideRect);
  void ClearBackgrounds();

  /// Entries queued and not drawn yet.
  size_t GetQueueSize() const { return mvGfxBuffer.size(); }

 private:
  /// The image and its material, as for CreateGfxObject from a file (fatal on failure).
  iMaterial* CreateImageMaterial(const tString& asFileName, const tString& asMaterialName);
  /// Appends an entry for the object at avPos with the material's texture and kind; null (and
  /// nothing queued) for a null object.
  cGfxBufferObject* QueueEntry(cGfxObject* apObject, const cVector3f& avPos);
  /// Adds one entry's vertices and indices to the back end's batch, the first at alFirstIdx.
  void AddToBatch(const cGfxBufferObject& aObject, int alFirstIdx);

  iLowLevelGraphics* mpLowLevelGraphics;
  cMaterialHandler* mpMaterialHandler;
  cResources* mpResources;
  tGfxBufferVec mvGfxBuffer;
  tGfxObjectList mlstGfxObjects;
  tBackgroundImageMap m_mapBackgroundImages;
};

}  // namespace kes
