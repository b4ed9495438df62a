#pragma once
// A drawable 2D quad: an atlas image or a whole texture together with the 2D material that
// draws it. The 2D drawer makes them and queues them for drawing.

#include <vector>

#include "graphics/VertexBuffer.h"
#include "system/String.h"

namespace kes {

class iMaterial;

typedef std::vector<cVertex> tVertexVec;

/// Made and destroyed through cGraphicsDrawer. Main thread only.
class cGfxObject {
 public:
  /// Takes ownership of the material, whose diffuse slot must hold the picture. An image
  /// gets the image's own quad (pixels of the image), a texture the unit quad (0, 0) to
  /// (1, 1), white. asSourceFile is empty for an object made from a bitmap.
  cGfxObject(iMaterial* apMat, const tString& asSourceFile, bool abIsImage);
  /// Deletes the material, which releases its image or texture.
  ~cGfxObject();

  cGfxObject(const cGfxObject&) = delete;
  cGfxObject& operator=(const cGfxObject&) = delete;

  iMaterial* GetMaterial() const { return mpMat; }
  /// The quad, four vertices.
  const tVertexVec& GetVertexVec() const { return mvVtx; }
  /// The image or texture file it was made from.
  const tString& GetSourceFile() const { return msSourceFile; }
  /// True for an atlas image, false for a whole texture.
  bool IsImage() const { return mbIsImage; }

 private:
  tVertexVec mvVtx;
  iMaterial* mpMat;
  bool mbIsImage;
  tString msSourceFile;
};

}  // namespace kes
