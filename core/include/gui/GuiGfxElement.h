#pragma once
// A GUI graphics element: a textured quad with a colour and a GUI material, showing an atlas
// image, a plain texture or nothing (a filled rectangle).
// Stand-in until the GUI module is built: what the fonts need (images added to slots, the
// quad, the sizes); no textures of their own, animations or drawing yet.

#include <vector>

#include "graphics/VertexBuffer.h"
#include "math/MathTypes.h"

namespace kes {

class cGui;
class iGuiMaterial;
class iTexture;
class cResourceImage;

/// Made by the GUI module's factories; images in its slots stay with the image manager.
class cGuiGfxElement {
 public:
  /// At most this many images and textures fill one element.
  static constexpr int kMaxSlots = 4;

  /// The unit quad, white, no image, no material. The GUI module is not kept by this
  /// stand-in: it releases no textures.
  explicit cGuiGfxElement(cGui* apGui);
  ~cGuiGfxElement();

  cGuiGfxElement(const cGuiGfxElement&) = delete;
  cGuiGfxElement& operator=(const cGuiGfxElement&) = delete;

  /// Puts the image and its atlas texture into the next free slot and takes its texture
  /// coordinates; the first image also gives the image size. The active size follows the
  /// image size. The caller gives the image the user the element holds; the element never
  /// releases it. A full element ignores the call.
  void AddImage(cResourceImage* apImage);

  void SetColor(const cColor& aColor);
  void SetMaterial(iGuiMaterial* apMat) { mpMaterial = apMat; }
  iGuiMaterial* GetMaterial() const { return mpMaterial; }

  /// Pixel size of the first image; (0, 0) without one.
  const cVector2f& GetImageSize() const { return mvImageSize; }
  const cVector2f& GetActiveSize() const { return mvActiveSize; }
  void SetActiveSize(const cVector2f& avSize) { mvActiveSize = avSize; }

  /// Slot 0 to 3; null when empty or out of range.
  iTexture* GetTexture(int alSlot) const;
  cResourceImage* GetImage(int alSlot) const;
  int GetSlotCount() const { return mlTextureNum; }
  const std::vector<cVertex>& GetVertexVec() const { return mvVtx; }

 private:
  cVector2f mvImageSize;
  std::vector<cVertex> mvVtx;
  cVector2f mvActiveSize;
  iGuiMaterial* mpMaterial;
  iTexture* mvTextures[kMaxSlots];
  cResourceImage* mvImages[kMaxSlots];
  int mlTextureNum;
};

}  // namespace kes
