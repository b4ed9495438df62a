// Parallax background layers.
#include "graphics/BackgroundImage.h"

#include <algorithm>

#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/ResourceImage.h"
#include "math/Math.h"

namespace kes {

// Draws an image layer that scrolls by its own velocity and by a share of the view's position. The
// constructor takes the quad's corners from the diffuse image, Update moves the layer, and Draw
// works out where copies are needed and sends them in batches. The layer owns its material and
// deletes it. Without a diffuse image there are no corners, and Draw returns at once.
cBackgroundImage::cBackgroundImage(iMaterial* apMat, const cVector3f& avPos, bool abTile, const cVector2f& avSize,
                                   const cVector2f& avPosPercent, const cVector2f& avVel)
    : mpMaterial(apMat), mvPos(avPos), mbTile(abTile), mvSize(avSize), mvPosPercent(avPosPercent), mvVel(avVel) {
  cResourceImage* pImage = mpMaterial->GetImage(eMaterialTexture_Diffuse);
  if (pImage != nullptr) mvVtx = pImage->GetVertexVecCopy(cVector2f(0, 0), mvSize);
  for (cVertex& vtx : mvVtx) vtx.pos.z = mvPos.z;
}

cBackgroundImage::~cBackgroundImage() { delete mpMaterial; }

// The velocity is added once per call and is not scaled by time.
void cBackgroundImage::Update() {
  mvPos.x += mvVel.x;
  mvPos.y += mvVel.y;
  if (!mbTile) return;
  // A tiled layer repeats every mvSize, so taking off one size keeps the position small without a
  // visible jump.
  if (mvPos.x >= mvSize.x) mvPos.x -= mvSize.x;
  if (mvPos.y >= mvSize.y) mvPos.y -= mvSize.y;
}

namespace {
/// The first copy's coordinate on one axis and the number of copies for a tiled layer.
void TileAxis(float afStart, float afSize, float afVisible, float& afFirst, int& alCount) {
  // afSize must be above 0; Draw checks both sizes before calling.
  const int lNum = static_cast<int>(afVisible / afSize);
  afFirst = afStart >= 0 ? afSize - cMath::Modulus(afStart, afSize) : cMath::Modulus(afStart, afSize);
  // Starts the row at or before the edge and adds copies to fill the far side. For a start of 70,
  // a size of 100 and 250 visible, afFirst goes from 30 to -70, and four copies reach 330.
  if (afFirst > 0) {
    afFirst -= afSize;
    alCount = lNum + 2;
  } else {
    alCount = lNum + 1;
  }
}
}  // namespace

void cBackgroundImage::Draw(const cRect2f& aCollideRect, iLowLevelGraphics* apLowLevelGraphics) {
  if (mvVtx.size() < 4) return;
  // With aCollideRect.x at 200, a percentage of 0.5 and mvPos.x at 30, the start is 70. A smaller
  // percentage makes the layer follow the view less.
  const float fStartX = aCollideRect.x * mvPosPercent.x - mvPos.x;
  const float fStartY = aCollideRect.y * mvPosPercent.y - mvPos.y;

  std::vector<cVector2f> vCopies;
  if (!mbTile) {
    if (cMath::BoxCollision(cRect2f(fStartX, fStartY, mvSize.x, mvSize.y), aCollideRect)) {
      vCopies.push_back(cVector2f(fStartX, fStartY));
    }
  } else if (mvSize.x > 0 && mvSize.y > 0) {
    float fFirstX = 0, fFirstY = 0;
    int lCols = 0, lRows = 0;
    TileAxis(fStartX, mvSize.x, aCollideRect.w, fFirstX, lCols);
    TileAxis(fStartY, mvSize.y, aCollideRect.h, fFirstY, lRows);
    for (int i = 0; i < lCols; ++i) {
      for (int j = 0; j < lRows; ++j) {
        vCopies.push_back(
            cVector2f(fFirstX + static_cast<float>(i) * mvSize.x, fFirstY + static_cast<float>(j) * mvSize.y));
      }
    }
  }

  // The back end's batch holds a limited number of vertices: many small copies are drawn
  // in several batches.
  const size_t lMaxCopies = static_cast<size_t>(iLowLevelGraphics::kBatchSize / 4);
  size_t lStart = 0;
  do {
    // If a batch held 100 copies, 250 would go out as 100, 100 and 50.
    const size_t lEnd = std::min(vCopies.size(), lStart + lMaxCopies);
    mpMaterial->StartRendering(eMaterialRenderType_Diffuse, nullptr, nullptr);
    // Indices count from 0 again for each batch, because ClearBatch has emptied the previous one.
    int lIdx = 0;
    for (size_t k = lStart; k < lEnd; ++k) {
      const cVector3f vOffset(vCopies[k].x, vCopies[k].y, 0);
      for (int v = 0; v < 4; ++v) {
        apLowLevelGraphics->AddVertexToBatch(mvVtx[static_cast<size_t>(v)], vOffset);
        apLowLevelGraphics->AddIndexToBatch(lIdx + v);
      }
      lIdx += 4;
    }
    // Each material pass flushes the same vertices, so the batch may be cleared only after the
    // last pass.
    do {
      apLowLevelGraphics->FlushQuadBatch(mpMaterial->GetBatchFlags(eMaterialRenderType_Diffuse), false);
    } while (mpMaterial->NextPass(eMaterialRenderType_Diffuse));
    apLowLevelGraphics->ClearBatch();
    mpMaterial->EndRendering(eMaterialRenderType_Diffuse);
    lStart = lEnd;
  } while (lStart < vCopies.size());
}

}  // namespace kes
