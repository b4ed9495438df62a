// The 2D world's sprite.
#include "scene/ImageEntity.h"

#include <tinyxml.h>

#include <cmath>

#include "graphics/Graphics.h"
#include "graphics/Renderer2D.h"
#include "math/Math.h"
#include "resources/Resources.h"
#include "scene/ImageEntityData.h"
#include "system/Log.h"
#include "system/XmlFile.h"

namespace kes {

namespace {
// A flash fades out this many times faster than it fades back in.
const float kFlashOutFactor = 7;

float Sign(float afX) { return afX > 0 ? 1.0f : (afX < 0 ? -1.0f : 0.0f); }
}  // namespace

cImageEntity::cImageEntity(const tString& asName, cResources* apResources, cGraphics* apGraphics, bool abReleaseData)
    : iEntity2D(asName),
      mpResources(apResources),
      mpGraphics(apGraphics),
      mpEntityData(nullptr),
      mfAlpha(1),
      mfFlashAdd(0),
      mbFlashing(false),
      mbReleaseData(abReleaseData),
      mvSize(-1, -1),
      mbFlipH(false),
      mbFlipV(false),
      mbRotationHasChanged(true),
      mbSizeHasChanged(false),
      mfLastAngle(0),
      mpAnimation(nullptr),
      mfFrameNum(0),
      mfAnimSpeed(0.5f),
      mlFrame(0),
      mlLastFrame(-1),
      mbAnimationPaused(false),
      mbLoopAnimation(true),
      msTempString("Default") {
  UpdateBoundingBox();
}

// The data goes back through its manager, and only when the entity was told to release it;
// otherwise whoever supplied the data keeps charge of it.
cImageEntity::~cImageEntity() {
  if (mbReleaseData && mpEntityData && mpResources && mpResources->GetImageEntityManager())
    mpResources->GetImageEntityManager()->Destroy(mpEntityData);
}

//---------------------------------------------------------------------------------------
// Data

bool cImageEntity::LoadData(TiXmlElement* apRootElem) {
  const tString sDataName = cString::ToString(apRootElem->Attribute("DataName"), "");
  mbFlipH = cString::ToBool(apRootElem->Attribute("FlipH"), false);
  mbFlipV = cString::ToBool(apRootElem->Attribute("FlipV"), false);
  // Stored directly: the entity is not in a grid map yet.
  mvRotation.z = cMath::ToRad(XmlFloat(apRootElem, "Angle", 0));
  // The size is set before the data is loaded, because LoadEntityData takes the image's own size
  // only while both sides are negative.
  mvSize.x = XmlFloat(apRootElem, "Width", 2);
  mvSize.y = XmlFloat(apRootElem, "Height", 2);
  return LoadEntityData(sDataName, XmlInt(apRootElem, "AnimNum", 0));
}

bool cImageEntity::LoadEntityData(const tString& asDataName, int alAnimNum) {
  cImageEntityManager* pManager = mpResources ? mpResources->GetImageEntityManager() : nullptr;
  // The new data is fetched before the old is given back, so a failed load leaves the entity with
  // what it had.
  cImageEntityData* pData = pManager ? pManager->CreateData(asDataName) : nullptr;
  if (pData == nullptr) {
    Error("Couldn't load Data '%s' for entity '%s'!\n", asDataName.c_str(), msName.c_str());
    return false;
  }
  // A second load gives the first data's user back.
  if (mbReleaseData && mpEntityData) pManager->Destroy(mpEntityData);
  return LoadEntityData(pData, alAnimNum);
}

bool cImageEntity::LoadEntityData(cImageEntityData* apData, int alAnimNum) {
  mpEntityData = apData;
  mpAnimation = nullptr;
  mfFrameNum = 0;
  mlFrame = 0;
  mlLastFrame = -1;
  if (apData->GetFrameNum() >= 2) {
    mpAnimation = apData->GetAnimationByHandle(alAnimNum);
    // The file reader keeps only animations whose frames exist, each with its marker and
    // loop position; an entity asking for one the file lacks stands still on frame 0.
    if (mpAnimation)
      mlFrame = mpAnimation->mvFrameNums[0];
    else
      Warning("Image entity '%s' has no animation %d in '%s'\n", msName.c_str(), alAnimNum, apData->GetName().c_str());
  }

  const cImageFrame* pFrame = apData->GetImageFrame(mlFrame);
  mvBaseVtx = pFrame ? pFrame->mvVtx : tVertexVec();
  if (mvSize.x < 0 && mvSize.y < 0) mvSize = apData->GetImageSize();
  // mvBaseVtx keeps the unrotated corners and mvVtx is the copy that gets drawn. Render works out
  // the positions in mvVtx from the base each time, so rotation errors do not add up.
  mvVtx = mvBaseVtx;
  mvIdxVec = *apData->GetIndexVec();
  for (cVertex& vtx : mvVtx) vtx.col.a = mfAlpha;

  // Both flags make the next Render rebuild the positions for the entity's own size, angle and
  // flips.
  mbRotationHasChanged = true;
  mbSizeHasChanged = true;
  mfLastAngle = 0;
  return true;
}

//---------------------------------------------------------------------------------------
// Animation

int cImageEntity::SequenceEntry() const { return mpAnimation->mvFrameNums[static_cast<size_t>(mfFrameNum)]; }

// The loop flag is taken over even if the name is unknown. Asking for the animation that is
// already set does not restart it.
bool cImageEntity::SetAnimation(const tString& asName, bool abLoop) {
  mbLoopAnimation = abLoop;
  if (mpAnimation && mpAnimation->msName == asName) return true;
  cImageAnimation* pAnim = mpEntityData ? mpEntityData->GetAnimationByName(asName) : nullptr;
  if (pAnim == nullptr) return false;
  mpAnimation = pAnim;
  mfFrameNum = 0;
  return true;
}

const tString& cImageEntity::GetCurrentAnimation() const { return mpAnimation ? mpAnimation->msName : msTempString; }

// Standing on the end marker counts as not playing, and Render then shows the entry just before
// the marker, the last frame of the sequence.
void cImageEntity::StopAnimation() {
  mbLoopAnimation = false;
  if (mpAnimation) mfFrameNum = static_cast<float>(mpAnimation->GetEndMarker());
}

bool cImageEntity::AnimationIsPlaying() { return mpAnimation && SequenceEntry() != -1; }

// A sequence ends with the marker and the loop position, so the last frame's index is the size
// less 3: 0, 1, 2, -1, 0 has five entries and gives 2.
int cImageEntity::GetMaxFrameNum() { return mpAnimation ? static_cast<int>(mpAnimation->mvFrameNums.size()) - 3 : 0; }

//---------------------------------------------------------------------------------------
// Look

void cImageEntity::SetSize(const cVector2f& avSize) {
  if (avSize == mvSize) return;
  mvSize = cVector2f(avSize.x == 0 ? 0.001f : avSize.x, avSize.y == 0 ? 0.001f : avSize.y);
  mbSizeHasChanged = true;
  // The new size reaches mvVtx only through the rotation step in Render, so that step must be
  // forced as well.
  mbRotationHasChanged = true;
}

void cImageEntity::SetFlipH(bool abX) {
  if (abX == mbFlipH) return;
  mbFlipH = abX;
  mbRotationHasChanged = true;
}

void cImageEntity::SetFlipV(bool abX) {
  if (abX == mbFlipV) return;
  mbFlipV = abX;
  mbRotationHasChanged = true;
}

void cImageEntity::SetAlpha(float afX) {
  if (afX == mfAlpha) return;
  mfAlpha = afX;
  for (cVertex& vtx : mvVtx) vtx.col.a = mfAlpha;
}

void cImageEntity::Flash(float afAmount) {
  mbFlashing = true;
  // A negative amount means fading out; UpdateLogic turns the sign once alpha has dropped below 0.
  mfFlashAdd = -std::fabs(afAmount);
}

//---------------------------------------------------------------------------------------
// Update and drawing

void cImageEntity::UpdateLogic(float afTimeStep) {
  (void)afTimeStep;
  // The amounts apply per call, not per second. With Flash(0.1) and alpha 1, the alpha goes to
  // about 0.3, then to 0, and then climbs by 0.1 a call until it would pass 1, where the flash
  // ends.
  if (mbFlashing) {
    float fAlpha;
    if (mfFlashAdd < 0) {
      fAlpha = mfAlpha + mfFlashAdd * kFlashOutFactor;
      if (fAlpha < 0) {
        mfFlashAdd = -mfFlashAdd;
        fAlpha = 0;
      }
    } else {
      fAlpha = mfAlpha + mfFlashAdd;
      if (fAlpha > 1) {
        mbFlashing = false;
        fAlpha = 1;
      }
    }
    SetAlpha(fAlpha);
  }

  if (mpAnimation && !mbAnimationPaused && SequenceEntry() != -1) {
    mfFrameNum += mfAnimSpeed * mpAnimation->mfSpeed;
    // A fast animation may step over the marker: it counts as reached.
    const float fEnd = static_cast<float>(mpAnimation->GetEndMarker());
    if (mfFrameNum >= fEnd) {
      if (mbLoopAnimation) {
        // The entry after the marker is the position to go on from, and the fraction is kept so
        // the pace stays even. For 0, 1, 2, 3, -1, 1 the marker is at 4, so a position of 4.3
        // becomes 1.3.
        const float fFraction = mfFrameNum - std::floor(mfFrameNum);
        mfFrameNum = static_cast<float>(mpAnimation->mvFrameNums[static_cast<size_t>(fEnd) + 1]) + fFraction;
      } else {
        mfFrameNum = fEnd;
      }
    }
  }
}

void cImageEntity::Render() {
  if (!IsActive() || mpEntityData == nullptr) return;
  cRenderer2D* pRenderer = mpGraphics ? mpGraphics->GetRenderer2D() : nullptr;
  if (pRenderer == nullptr) return;

  mvTransform = GetWorldPosition();

  if (mpEntityData->GetFrameNum() == 1 || mpAnimation == nullptr) {
    mlFrame = mlLastFrame = 0;
  } else {
    mlLastFrame = mlFrame;
    const int lEntry = SequenceEntry();
    // On the marker the frame before it is shown. The file reader refuses a sequence that starts
    // with the marker, so the index less one is not negative.
    mlFrame = lEntry != -1 ? lEntry : mpAnimation->mvFrameNums[static_cast<size_t>(mfFrameNum) - 1];
    const cImageFrame* pFrame = mpEntityData->GetImageFrame(mlFrame);
    if (mlFrame != mlLastFrame && pFrame) {
      for (size_t i = 0; i < mvVtx.size() && i < pFrame->mvVtx.size(); ++i) mvVtx[i].tex = pFrame->mvVtx[i].tex;
    }
  }
  const cImageFrame* pFrame = mpEntityData->GetImageFrame(mlFrame);
  if (pFrame == nullptr) return;

  if (mbSizeHasChanged) {
    mbSizeHasChanged = false;
    // Only the sign of each corner is used, so resizing can be repeated: size 64 by 32 puts corner
    // (-1, 1) at (-32, 16). This must run before the rotation below, which reads mvBaseVtx.
    for (cVertex& vtx : mvBaseVtx) {
      vtx.pos = cVector3f(mvSize.x * 0.5f * Sign(vtx.pos.x), mvSize.y * 0.5f * Sign(vtx.pos.y), 0);
    }
  }

  const float fAngle = GetWorldRotation().z;
  if (mbRotationHasChanged || fAngle != mfLastAngle) {
    mbRotationHasChanged = false;
    mfLastAngle = fAngle;
    const float s = std::sin(fAngle), c = std::cos(fAngle);
    // The normal carries the look instead of a direction: x and y hold the angle's cosine and
    // sine, the sign of z tells FlipH and its size tells FlipV. Both flips together give -1.
    float fNormalZ = mbFlipV ? 1.0f : 3.0f;
    if (mbFlipH) fNormalZ = -fNormalZ;
    for (size_t i = 0; i < mvVtx.size() && i < mvBaseVtx.size(); ++i) {
      const cVector3f& vBase = mvBaseVtx[i].pos;
      float x = vBase.x * c - vBase.y * s;
      float y = vBase.x * s + vBase.y * c;
      // Flipping comes after rotating, so it mirrors the picture as already turned.
      if (mbFlipH) x = -x;
      if (mbFlipV) y = -y;
      mvVtx[i].pos = cVector3f(x, y, vBase.z);
      mvVtx[i].norm = cVector3f(c, s, fNormalZ);
    }
  }

  // The vertices, indices and position are passed by address, so they are members and not locals
  // of this method.
  pRenderer->AddObject(cRenderObject2D(pFrame->mpMaterial, &mvVtx, &mvIdxVec, ePrimitiveType_Quad, mvTransform.z,
                                       GetBoundingBox(), nullptr, &mvTransform));
}

bool cImageEntity::UpdateBoundingBox() {
  // Before data is loaded the size is negative: an empty box.
  float w = mvSize.x > 0 ? mvSize.x : 0;
  float h = mvSize.y > 0 ? mvSize.y : 0;
  // A rotated sprite gets a square with the diagonal as its side, which encloses it at any angle:
  // 3 by 4 becomes 5 by 5.
  if (mvRotation.z != 0) w = h = std::sqrt(w * w + h * h);
  const cVector3f vPos = GetWorldPosition();
  mBoundingBox = cRect2f(vPos.x - w / 2, vPos.y - h / 2, w, h);
  return true;
}

}  // namespace kes
