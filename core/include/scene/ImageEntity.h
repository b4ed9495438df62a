#pragma once
// The 2D world's sprite: a textured quad showing one frame of its image-entity data, which can
// play the data's frame animations, be flipped, rotated, resized, faded and flashed, and is
// queued with the 2D renderer when drawn.

#include "graphics/VertexBuffer.h"
#include "scene/Entity2D.h"

class TiXmlElement;

namespace kes {

class cResources;
class cGraphics;
class cImageEntityData;
class cImageAnimation;

class cImageEntity : public iEntity2D {
 public:
  /// Neither module is owned (graphics may be null where nothing is drawn). With
  /// abReleaseData the entity gives its data back to the image-entity manager when deleted.
  cImageEntity(const tString& asName, cResources* apResources, cGraphics* apGraphics, bool abReleaseData);
  ~cImageEntity() override;

  cImageEntity(const cImageEntity&) = delete;
  cImageEntity& operator=(const cImageEntity&) = delete;

  tString GetEntityType() override { return "ImageEntity"; }

  /// Reads "DataName", "FlipH", "FlipV", "Angle" (degrees), "Width" and "Height" (default 2)
  /// and "AnimNum" from a map file's entity element, then loads the data by name. False, with
  /// "Couldn't load Data '%s' for entity '%s'!\n", when the data can't be loaded.
  bool LoadData(TiXmlElement* apRootElem);
  /// The data of that name from the image-entity manager (one more user), started on the
  /// animation with handle alAnimNum. False, with the line above, when it can't be loaded.
  bool LoadEntityData(const tString& asDataName, int alAnimNum);
  /// Shows apData (not null), started on the animation with handle alAnimNum; data of more
  /// than one frame without that animation shows frame 0, still, with a warning. True.
  bool LoadEntityData(cImageEntityData* apData, int alAnimNum);
  cImageEntityData* GetEntityData() const { return mpEntityData; }

  /// Makes the data's animation asName current from its start, unless it is current already;
  /// the loop flag is set either way. False when the data has no such animation.
  bool SetAnimation(const tString& asName, bool abLoop = true);
  /// The current animation's name, or "Default" without one.
  const tString& GetCurrentAnimation() const;
  /// Jumps to the animation's last frame and stops there.
  void StopAnimation();
  /// False at the end of a stopped or non-looping animation, and without an animation.
  bool AnimationIsPlaying();
  /// The sequence position of the current animation's last frame; 0 without one.
  int GetMaxFrameNum();
  void SetAnimationPaused(bool abX) { mbAnimationPaused = abX; }
  bool GetAnimationPaused() const { return mbAnimationPaused; }
  /// The entity's factor on every animation's speed; 0.5 at first.
  void SetAnimationSpeed(float afX) { mfAnimSpeed = afX; }
  float GetAnimationSpeed() const { return mfAnimSpeed; }
  /// The sequence position and the image frame last drawn.
  float GetFrameNum() const { return mfFrameNum; }
  int GetFrame() const { return mlFrame; }

  /// Width and height in world units; a 0 component is taken as 0.001. Negative (the start
  /// value) means the data's image size once data is loaded.
  void SetSize(const cVector2f& avSize);
  const cVector2f& GetSize() const { return mvSize; }
  void SetFlipH(bool abX);
  void SetFlipV(bool abX);
  bool GetFlipH() const { return mbFlipH; }
  bool GetFlipV() const { return mbFlipV; }
  /// The alpha of every vertex colour, 0 to 1.
  void SetAlpha(float afX);
  float GetAlpha() const { return mfAlpha; }
  /// Fades out by 7 × |afAmount| per update to transparent, then back by |afAmount| per update
  /// to opaque, where the flash ends.
  void Flash(float afAmount);
  bool IsFlashing() const { return mbFlashing; }

  /// One step of the flash and the animation; afTimeStep is not used (every rate is per call).
  void UpdateLogic(float afTimeStep) override;
  /// Queues the quad with the 2D renderer when active and the graphics module has one.
  void Render();

  const cRect2f& GetBoundingBox() override { return mBoundingBox; }
  /// The size around the world position; grown to a square of the size's diagonal while the
  /// entity is rotated, so that any angle fits. True.
  bool UpdateBoundingBox() override;

  /// The vertices drawn, in entity space.
  const tVertexVec& GetVertexVec() const { return mvVtx; }

 private:
  /// The sequence entry at the current position of the current animation.
  int SequenceEntry() const;

  cResources* mpResources;
  cGraphics* mpGraphics;
  cImageEntityData* mpEntityData;
  float mfAlpha;
  float mfFlashAdd;
  bool mbFlashing;
  bool mbReleaseData;
  cVector2f mvSize;
  bool mbFlipH;
  bool mbFlipV;
  bool mbRotationHasChanged;
  bool mbSizeHasChanged;
  float mfLastAngle;
  cImageAnimation* mpAnimation;
  float mfFrameNum;
  float mfAnimSpeed;
  int mlFrame;
  int mlLastFrame;
  bool mbAnimationPaused;
  bool mbLoopAnimation;
  tVertexVec mvBaseVtx;
  tVertexVec mvVtx;
  tUIntVec mvIdxVec;
  cVector3f mvTransform;
  tString msTempString;
};

}  // namespace kes
