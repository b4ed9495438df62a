// GUI graphics elements: slots, the image buffer and its animations, and the upload of
// pending atlas images.
#include "gui/GuiGfxElement.h"

#include <cmath>

#include "graphics/FrameBitmap.h"
#include "graphics/ResourceImage.h"
#include "graphics/Texture.h"
#include "gui/Gui.h"
#include "gui/GuiGfxAnimation.h"
#include "math/Math.h"
#include "resources/Resources.h"
#include "resources/TextureManager.h"

namespace kes {

namespace {
/// The whole part of a non-negative frame time as an index, limited to alLimit so that no
/// float outside the int range is ever converted.
int WholeFrames(float afTime, int alLimit) {
  // The negated test also catches NaN, which fails every comparison, so it gives 0 like zero and
  // negative times.
  if (!(afTime > 0)) return 0;
  if (afTime >= static_cast<float>(alLimit)) return alLimit;
  return static_cast<int>(afTime);
}
}  // namespace

cGuiGfxElement::cGuiGfxElement(cGui* apGui)
    : mpGui(apGui),
      mpMaterial(nullptr),
      mvTextures{},
      mvImages{},
      mlCurrentAnimation(0),
      mfAnimTime(0),
      mlActiveImage(0),
      mbForwardAnim(true),
      mlTextureNum(0),
      mbFlushed(false) {
  const cColor white(1, 1, 1, 1);
  // Each corner serves as position and as texture coordinate, so a plain texture covers the whole
  // quad until TakeTexCoords narrows it to an atlas image's part.
  const cVector3f vCorners[4] = {cVector3f(0, 0, 0), cVector3f(1, 0, 0), cVector3f(1, 1, 0), cVector3f(0, 1, 0)};
  for (const cVector3f& vCorner : vCorners) mvVtx.push_back(cVertex(vCorner, vCorner, white));
}

cGuiGfxElement::~cGuiGfxElement() {
  for (cGuiGfxAnimation* pAnim : mvAnimations) delete pAnim;
  mvAnimations.clear();

  // Atlas images belong to the image manager; only plain textures are this element's users.
  // The GUI module is reached only then: font glyphs, which hold atlas images, may outlive it.
  if (!mvImageBuffer.empty()) return;
  for (int i = 0; i < mlTextureNum && i < kMaxSlots; ++i) {
    if (mvTextures[i] == nullptr || mvImages[i] != nullptr) continue;
    cResources* pResources = mpGui != nullptr ? mpGui->GetResources() : nullptr;
    cTextureManager* pManager = pResources != nullptr ? pResources->GetTextureManager() : nullptr;
    if (pManager != nullptr) pManager->Destroy(mvTextures[i]);
  }
}

//-----------------------------------------------------------------------

void cGuiGfxElement::TakeTexCoords(cResourceImage* apImage) {
  // Only texture coordinates are copied, up to the shorter of the two vertex lists; the quad's
  // corners and colours stay as they were.
  const tVertexVec& vImageVtx = apImage->GetVertexVec();
  for (size_t i = 0; i < mvVtx.size() && i < vImageVtx.size(); ++i) mvVtx[i].tex = vImageVtx[i].tex;
}

void cGuiGfxElement::AddImage(cResourceImage* apImage) {
  if (apImage == nullptr || mlTextureNum >= kMaxSlots) return;
  mvImages[mlTextureNum] = apImage;
  mvTextures[mlTextureNum] = apImage->GetTexture();
  TakeTexCoords(apImage);
  // The first slot alone decides the element's size; images added on top of it are layers and
  // leave it unchanged.
  if (mlTextureNum == 0) {
    mvImageSize = cVector2f(static_cast<float>(apImage->GetWidth()), static_cast<float>(apImage->GetHeight()));
  }
  mvActiveSize = mvImageSize;
  ++mlTextureNum;
}

void cGuiGfxElement::AddTexture(iTexture* apTexture) {
  if (apTexture == nullptr || mlTextureNum >= kMaxSlots) return;
  mvTextures[mlTextureNum] = apTexture;
  if (mlTextureNum == 0) {
    mvImageSize = cVector2f(static_cast<float>(apTexture->GetWidth()), static_cast<float>(apTexture->GetHeight()));
  }
  mvActiveSize = mvImageSize;
  ++mlTextureNum;
}

void cGuiGfxElement::SetImage(cResourceImage* apImage, int alSlot) {
  // Writes the given slot and leaves mlTextureNum alone, whereas AddImage fills the next slot and
  // counts it.
  if (apImage == nullptr || alSlot < 0 || alSlot >= kMaxSlots) return;
  mvImages[alSlot] = apImage;
  mvTextures[alSlot] = apImage->GetTexture();
  TakeTexCoords(apImage);
  if (alSlot == 0) {
    mvImageSize = cVector2f(static_cast<float>(apImage->GetWidth()), static_cast<float>(apImage->GetHeight()));
  }
}

void cGuiGfxElement::AddImageToBuffer(cResourceImage* apImage) {
  if (apImage == nullptr) return;
  mvImageBuffer.push_back(apImage);
  // The first image is shown at once, so slot 0 and the image size are set before any Update.
  if (mvImageBuffer.size() == 1) ShowBufferImage(0);
}

void cGuiGfxElement::ShowBufferImage(int alIdx) {
  // The index is not checked here: callers pass 0 with a filled buffer, or an index Update has
  // already limited.
  cResourceImage* pImage = mvImageBuffer[static_cast<size_t>(alIdx)];
  mvImages[0] = pImage;
  mvTextures[0] = pImage->GetTexture();
  TakeTexCoords(pImage);
  mvImageSize = cVector2f(static_cast<float>(pImage->GetWidth()), static_cast<float>(pImage->GetHeight()));
}

void cGuiGfxElement::SetColor(const cColor& aColor) {
  for (cVertex& vtx : mvVtx) vtx.col = aColor;
}

//-----------------------------------------------------------------------

cGuiGfxAnimation* cGuiGfxElement::CreateAnimtion(const tString& asName) {
  cGuiGfxAnimation* pAnim = new cGuiGfxAnimation(asName);
  mvAnimations.push_back(pAnim);
  return pAnim;
}

cGuiGfxAnimation* cGuiGfxElement::GetAnimation(int alIdx) const {
  if (alIdx < 0 || alIdx >= GetAnimationNum()) return nullptr;
  return mvAnimations[static_cast<size_t>(alIdx)];
}

void cGuiGfxElement::PlayAnimation(int alNum) {
  // Asking for the current animation does not restart it. Since mlCurrentAnimation starts at 0,
  // this also holds for animation 0 on a new element.
  if (alNum == mlCurrentAnimation) return;
  if (alNum < 0 || alNum >= GetAnimationNum() || mvImageBuffer.empty()) return;
  mlCurrentAnimation = alNum;
  mfAnimTime = 0;
  mbForwardAnim = true;
  // mlActiveImage has to match the image shown, because Update skips the switch when its new index
  // equals this one.
  mlActiveImage = 0;
  ShowBufferImage(0);
}

void cGuiGfxElement::SetAnimationTime(float afTime) {
  const cGuiGfxAnimation* pAnim = GetAnimation(mlCurrentAnimation);
  if (pAnim != nullptr && pAnim->GetFrameLength() > 0) {
    // mfAnimTime counts frames, not time units: with a frame length of 0.1, a time of 0.5 is
    // stored as 5, which is image 5 when playing forwards.
    mfAnimTime = afTime / pAnim->GetFrameLength();
  } else {
    mfAnimTime = afTime;
  }
}

void cGuiGfxElement::Update(float afTimeStep) {
  const cGuiGfxAnimation* pAnim = GetAnimation(mlCurrentAnimation);
  const int lNum = static_cast<int>(mvImageBuffer.size());
  // Without images there is nothing to show.
  if (pAnim == nullptr || lNum == 0) return;

  // A frame length of zero or less would give an endless time: such an animation advances
  // one image per step.
  const float fFrames = pAnim->GetFrameLength() > 0 ? afTimeStep / pAnim->GetFrameLength() : 1.0f;

  int lImage = 0;
  if (pAnim->GetType() == eGuiGfxAnimationType_Random) {
    // With a single image the index stays 0; the draw loop below needs a second image to be able
    // to end.
    if (lNum >= 2) {
      const float fOldTime = mfAnimTime;
      mfAnimTime += fFrames;
      const int lOld = WholeFrames(fOldTime, lNum);
      // The limit is lNum and not lNum - 1, so leaving the last image still counts as a change:
      // with 4 images, going from 3.9 to 4.1 gives 3 and then 4.
      const int lNew = WholeFrames(mfAnimTime, lNum);
      if (lNew == lOld) {
        lImage = lNew;
      } else {
        // Draws again until the image differs from the old one, so a change is always visible.
        do {
          lImage = cMath::RandRectl(0, lNum - 1);
        } while (lImage == lOld);
        // The time jumps to the start of the drawn image, which then stays for a full frame: image
        // 2 sets 2.0 and lasts until 3.0.
        mfAnimTime = static_cast<float>(lImage);
      }
    }
  } else {
    mfAnimTime += fFrames;
    lImage = WholeFrames(mfAnimTime, lNum);
    if (lImage >= lNum) {
      switch (pAnim->GetType()) {
        case eGuiGfxAnimationType_StopAtEnd:
          lImage = lNum - 1;
          // Parking the time on the last image keeps it from growing without end; later steps that
          // pass lNum come back here.
          mfAnimTime = static_cast<float>(lNum - 1);
          break;
        case eGuiGfxAnimationType_Oscillate:
          // Restarting at 1 keeps the end image from showing twice. With 4 images the forward run
          // is 0, 1, 2, 3; the turn gives 1, mirrored below to 4 - 1 - 1 = 2, then 1 and 0, and
          // the next turn goes on forwards with 1.
          mfAnimTime = 1;
          mbForwardAnim = !mbForwardAnim;
          lImage = 1;
          break;
        default:
          // Other types loop; the part of a frame beyond the end is dropped.
          mfAnimTime = 0;
          lImage = 0;
          break;
      }
    }
    if (pAnim->GetType() == eGuiGfxAnimationType_Oscillate && !mbForwardAnim) lImage = lNum - 1 - lImage;
  }
  // A single image oscillates in place.
  if (lImage >= lNum) lImage = lNum - 1;
  // One image running backwards is mirrored to 1 - 1 - 1 = -1, which is raised to 0 here.
  if (lImage < 0) lImage = 0;

  if (lImage == mlActiveImage) return;
  mlActiveImage = lImage;
  ShowBufferImage(lImage);
}

//-----------------------------------------------------------------------

void cGuiGfxElement::Flush() {
  if (mbFlushed) return;
  // Goes through all slots and not just mlTextureNum, because SetImage and ShowBufferImage fill
  // slots without counting them.
  for (int i = 0; i < kMaxSlots; ++i) {
    if (mvImages[i] != nullptr && mvImages[i]->GetFrameBitmap() != nullptr)
      mvImages[i]->GetFrameBitmap()->FlushToTexture();
  }
  for (cResourceImage* pImage : mvImageBuffer) {
    if (pImage != nullptr && pImage->GetFrameBitmap() != nullptr) pImage->GetFrameBitmap()->FlushToTexture();
  }
  mbFlushed = true;
}

iTexture* cGuiGfxElement::GetTexture(int alSlot) const {
  return alSlot >= 0 && alSlot < kMaxSlots ? mvTextures[alSlot] : nullptr;
}

cResourceImage* cGuiGfxElement::GetImage(int alSlot) const {
  return alSlot >= 0 && alSlot < kMaxSlots ? mvImages[alSlot] : nullptr;
}

}  // namespace kes
