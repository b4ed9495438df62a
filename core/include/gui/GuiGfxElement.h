#pragma once
// A GUI graphics element: a textured quad with a colour and a GUI material, showing an atlas
// image, a plain texture or nothing (a filled rectangle), optionally animated through a
// buffer of images.

#include <vector>

#include "graphics/VertexBuffer.h"
#include "gui/GuiTypes.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {

class cGui;
class iGuiMaterial;
class iTexture;
class cResourceImage;
class cGuiGfxAnimation;

/// Everything the GUI draws. Made by the GUI module's factories, the skin loader and the
/// fonts (one per glyph). Atlas images stay with the image manager; a plain texture added
/// with AddTexture is released through the texture manager when the element goes (unless the
/// element has an image buffer). Animates only while the GUI module keeps it. Main thread only.
class cGuiGfxElement {
 public:
  /// At most this many images and textures fill one element.
  static constexpr int kMaxSlots = 4;

  /// The unit quad, white, no image, no material.
  explicit cGuiGfxElement(cGui* apGui);
  /// Deletes the animations and releases plain textures (see the class comment).
  ~cGuiGfxElement();

  cGuiGfxElement(const cGuiGfxElement&) = delete;
  cGuiGfxElement& operator=(const cGuiGfxElement&) = delete;

  //-------------------------------------------------------------------------------------
  // Filling

  /// Puts the image and its atlas texture into the next free slot and takes its texture
  /// coordinates; the first image also gives the image size. The active size follows the
  /// image size. A full element ignores the call.
  void AddImage(cResourceImage* apImage);
  /// Puts a plain texture into the next free slot; the first one gives the image size. The
  /// texture coordinates stay the unit square.
  void AddTexture(iTexture* apTexture);
  /// Replaces the image of a slot (0 to 3); slot 0 also gives the image size.
  void SetImage(cResourceImage* apImage, int alSlot);
  /// Appends an image to the animation buffer; the first one is shown at once.
  void AddImageToBuffer(cResourceImage* apImage);

  void SetMaterial(iGuiMaterial* apMat) { mpMaterial = apMat; }
  /// The colour of all four vertices.
  void SetColor(const cColor& aColor);

  //-------------------------------------------------------------------------------------
  // Animation

  /// A new, empty looping animation with one second per frame; the element owns it.
  cGuiGfxAnimation* CreateAnimtion(const tString& asName);
  /// Makes animation alNum current and restarts it at image 0; the current one is left alone.
  /// An index outside the animations, or an empty buffer, is ignored.
  void PlayAnimation(int alNum);
  /// Seconds into the current animation; the shown image changes at the next Update.
  void SetAnimationTime(float afTime);
  /// Steps the current animation by afTimeStep seconds.
  void Update(float afTimeStep);

  cGuiGfxAnimation* GetAnimation(int alIdx) const;
  int GetAnimationNum() const { return static_cast<int>(mvAnimations.size()); }
  int GetCurrentAnimation() const { return mlCurrentAnimation; }
  /// Frames into the current animation (1.0 is one frame).
  float GetAnimationTime() const { return mfAnimTime; }
  /// The index of the buffer image shown.
  int GetShownImage() const { return mlActiveImage; }

  //-------------------------------------------------------------------------------------
  // Drawing

  /// The first call uploads the atlas bitmaps of every image the element holds; later calls
  /// do nothing.
  void Flush();

  iGuiMaterial* GetMaterial() const { return mpMaterial; }
  /// Slot 0 to 3; null when empty or out of range.
  iTexture* GetTexture(int alSlot) const;
  cResourceImage* GetImage(int alSlot) const;
  int GetSlotCount() const { return mlTextureNum; }
  const std::vector<cVertex>& GetVertexVec() const { return mvVtx; }
  const std::vector<cResourceImage*>& GetImageBuffer() const { return mvImageBuffer; }

  /// Pixel size of the image or texture shown; (0, 0) without one.
  const cVector2f& GetImageSize() const { return mvImageSize; }
  /// The size widgets use for layout (borders, corners, arrows).
  const cVector2f& GetActiveSize() const { return mvActiveSize; }
  void SetActiveSize(const cVector2f& avSize) { mvActiveSize = avSize; }
  /// Added to every draw position.
  const cVector3f& GetOffset() const { return mvOffset; }
  void SetOffset(const cVector3f& avOffset) { mvOffset = avOffset; }

 private:
  void ShowBufferImage(int alIdx);
  void TakeTexCoords(cResourceImage* apImage);

  cVector2f mvImageSize;
  cGui* mpGui;
  std::vector<cVertex> mvVtx;
  cVector3f mvOffset;
  cVector2f mvActiveSize;
  iGuiMaterial* mpMaterial;
  iTexture* mvTextures[kMaxSlots];
  cResourceImage* mvImages[kMaxSlots];
  std::vector<cResourceImage*> mvImageBuffer;
  std::vector<cGuiGfxAnimation*> mvAnimations;
  int mlCurrentAnimation;
  float mfAnimTime;
  int mlActiveImage;
  bool mbForwardAnim;
  int mlTextureNum;
  bool mbFlushed;
};

}  // namespace kes
