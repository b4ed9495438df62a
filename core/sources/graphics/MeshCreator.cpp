// The mesh creator: boxes, the sky-box cube and the 2D tile shapes.
#include "graphics/MeshCreator.h"

#include <cstdlib>

#include "graphics/LowLevelGraphics.h"
#include "graphics/Mesh.h"
#include "graphics/Mesh2D.h"
#include "graphics/SubMesh.h"
#include "graphics/VertexBuffer.h"
#include "resources/MaterialManager.h"
#include "resources/Resources.h"

namespace kes {

namespace {

// The four corners of a face (0 on the face's own axis), by the face's axis (z when x and y are 0).
void FaceCorners(int x, int y, cVector3f* apCorners) {
  // Each ring runs counter-clockwise when seen from the positive end of its axis, in right-handed
  // axes. The callers rely on this when they reverse the order for one sign of the face.
  if (x != 0) {
    apCorners[0] = cVector3f(0, 1, 1);
    apCorners[1] = cVector3f(0, -1, 1);
    apCorners[2] = cVector3f(0, -1, -1);
    apCorners[3] = cVector3f(0, 1, -1);
  } else if (y != 0) {
    apCorners[0] = cVector3f(1, 0, 1);
    apCorners[1] = cVector3f(1, 0, -1);
    apCorners[2] = cVector3f(-1, 0, -1);
    apCorners[3] = cVector3f(-1, 0, 1);
  } else {
    apCorners[0] = cVector3f(1, 1, 0);
    apCorners[1] = cVector3f(-1, 1, 0);
    apCorners[2] = cVector3f(-1, -1, 0);
    apCorners[3] = cVector3f(1, -1, 0);
  }
}

// Calls aFunc(x, y, z) for the six unit directions in the order -X, -Y, -Z, +Z, +Y, +X.
template <class tFunc>
void ForEachFace(tFunc aFunc) {
  for (int x = -1; x <= 1; ++x) {
    for (int y = -1; y <= 1; ++y) {
      for (int z = -1; z <= 1; ++z) {
        // Of the 27 combinations, only those with exactly one non-zero part are faces: (0, 1, 0)
        // sums to 1 and passes, while (0, 0, 0) and (1, 1, 0) are skipped.
        if (std::abs(x) + std::abs(y) + std::abs(z) != 1) continue;
        aFunc(x, y, z);
      }
    }
  }
}

}  // namespace

cMeshCreator::cMeshCreator(iLowLevelGraphics* apLowLevelGraphics, cResources* apResources)
    : mpLowLevelGraphics(apLowLevelGraphics), mpResources(apResources) {}

// Reverses the corner ring on positive faces, 0, 1, 2, 3 becoming 3, 2, 1, 0. All six faces are
// then wound clockwise as seen from outside the box.
int cMeshCreator::GetBoxIdx(int i, int x, int y, int z) { return x + y + z > 0 ? 3 - i : i; }

// Drops the face's own axis and uses the other two as texture coordinates from -1 to 1. The array
// must hold the face's four corners and i must lie between 0 and 3.
cVector3f cMeshCreator::GetBoxTex(int i, int x, int y, int z, cVector3f* apAdd) {
  cVector3f vTex;
  const cVector3f& vCorner = apAdd[i];
  if (x != 0) {
    vTex = cVector3f(vCorner.z, vCorner.y, 0);
  } else if (y != 0) {
    vTex = cVector3f(vCorner.x, vCorner.z, 0);
  } else {
    vTex = cVector3f(vCorner.x, vCorner.y, 0);
  }
  // Negative faces get their picture turned by half a turn: corner (0, 1, 1) of the -X face gives
  // (1, 1), then (-1, -1).
  if (x + y + z < 0) {
    vTex.x = -vTex.x;
    vTex.y = -vTex.y;
  }
  return vTex;
}

iVertexBuffer* cMeshCreator::CreateQuadVertexBuffer(cVector2f avSize, bool abTextureTopDown, int alCompileFlags) {
  if (mpLowLevelGraphics == nullptr) return nullptr;
  iVertexBuffer* pVtxBuff = mpLowLevelGraphics->CreateVertexBuffer(
      eVertexFlag_Position | eVertexFlag_Normal | eVertexFlag_Color0 | eVertexFlag_Texture0,
      eVertexBufferDrawType_Tri, eVertexBufferUsageType_Dynamic, 4, 6);
  if (pVtxBuff == nullptr) return nullptr;
  // Half sizes, because the quad is centred on the origin.
  const float w = avSize.x / 2, h = avSize.y / 2;
  // Top-down images have their first row at the top, so the quad's lower edge takes 1 and its
  // upper edge 0; otherwise the two are swapped.
  const float fBottom = abTextureTopDown ? 1.0f : 0.0f, fTop = 1.0f - fBottom;
  const cVector3f vPos[4] = {cVector3f(w, -h, 0), cVector3f(-w, -h, 0), cVector3f(-w, h, 0), cVector3f(w, h, 0)};
  const cVector3f vTex[4] = {cVector3f(1, fBottom, 0), cVector3f(0, fBottom, 0), cVector3f(0, fTop, 0),
                             cVector3f(1, fTop, 0)};
  for (int i = 0; i < 4; ++i) {
    pVtxBuff->AddVertex(eVertexFlag_Position, vPos[i]);
    pVtxBuff->AddColor(eVertexFlag_Color0, cColor(1, 1, 1, 1));
    pVtxBuff->AddVertex(eVertexFlag_Texture0, vTex[i]);
    pVtxBuff->AddVertex(eVertexFlag_Normal, cVector3f(0, 0, 1));
  }
  // Two triangles share the diagonal between corners 2 and 0, wound clockwise as seen from +Z like
  // the box faces.
  for (unsigned int lIdx : {0u, 1u, 2u, 2u, 3u, 0u}) pVtxBuff->AddIndex(lIdx);
  pVtxBuff->Compile(static_cast<tVertexCompileFlag>(alCompileFlags));
  return pVtxBuff;
}

iVertexBuffer* cMeshCreator::CreateBoxVertexBuffer(cVector3f avSize) {
  if (mpLowLevelGraphics == nullptr) return nullptr;
  iVertexBuffer* pVtxBuff = mpLowLevelGraphics->CreateVertexBuffer(
      eVertexFlag_Normal | eVertexFlag_Position | eVertexFlag_Color0 | eVertexFlag_Texture0 | eVertexFlag_Texture1,
      eVertexBufferDrawType_Tri, eVertexBufferUsageType_Static, 0, 0);
  if (pVtxBuff == nullptr) return nullptr;

  const cVector3f vHalf = avSize * 0.5f;
  // Corners are not shared between faces, since each face needs its own normal and texture
  // coordinates. The base therefore grows by 4 per face, giving 24 vertices and 36 indices.
  unsigned int lBase = 0;
  ForEachFace([&](int x, int y, int z) {
    cVector3f vCorners[4];
    FaceCorners(x, y, vCorners);
    const cVector3f vNormal(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    for (int i = 0; i < 4; ++i) {
      const int lIdx = GetBoxIdx(i, x, y, z);
      // The unit direction fills in the axis that the corner leaves at 0, giving a cube corner
      // with parts of 1 or -1. For size (2, 4, 6), the point (1, 1, 1) then scales to (1, 2, 3).
      const cVector3f vPos = vNormal + vCorners[lIdx];
      // Takes the reordered index, not i, so the texture coordinate stays with its position.
      const cVector3f vTex = GetBoxTex(lIdx, x, y, z, vCorners);
      pVtxBuff->AddColor(eVertexFlag_Color0, cColor(1, 1, 1, 1));
      pVtxBuff->AddVertex(eVertexFlag_Position, cVector3f(vPos.x * vHalf.x, vPos.y * vHalf.y, vPos.z * vHalf.z));
      pVtxBuff->AddVertex(eVertexFlag_Normal, vNormal);
      // Maps -1 to 1 onto 0 to 1, so each face shows the whole picture once.
      pVtxBuff->AddVertex(eVertexFlag_Texture0, cVector3f((vTex.x + 1) * 0.5f, (vTex.y + 1) * 0.5f, 0));
    }
    const unsigned int vIndices[6] = {lBase, lBase + 1, lBase + 2, lBase + 2, lBase + 3, lBase};
    for (unsigned int lIndex : vIndices) pVtxBuff->AddIndex(lIndex);
    lBase += 4;
  });

  if (!pVtxBuff->Compile(eVertexCompileFlag_CreateTangents)) {
    // The buffer has not been handed to anyone yet, so it must be deleted here when compiling
    // fails.
    delete pVtxBuff;
    return nullptr;
  }
  return pVtxBuff;
}

iVertexBuffer* cMeshCreator::CreateSkyBoxVertexBuffer(float afSize) {
  if (mpLowLevelGraphics == nullptr) return nullptr;
  iVertexBuffer* pVtxBuff =
      mpLowLevelGraphics->CreateVertexBuffer(eVertexFlag_Position | eVertexFlag_Color0 | eVertexFlag_Texture0,
                                             eVertexBufferDrawType_Quad, eVertexBufferUsageType_Static, 0, 0);
  if (pVtxBuff == nullptr) return nullptr;

  ForEachFace([&](int x, int y, int z) {
    cVector3f vCorners[4];
    FaceCorners(x, y, vCorners);
    const cVector3f vNormal(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    const bool bPositive = x + y + z > 0;
    for (int i = 0; i < 4; ++i) {
      // The reversal is the opposite of the box's, because the sky is seen from inside: the faces
      // are wound clockwise for a viewer at the centre.
      const cVector3f vDir = vNormal + vCorners[bPositive ? i : 3 - i];
      pVtxBuff->AddColor(eVertexFlag_Color0, cColor(1, 1, 1, 1));
      // The size is half an edge: 10 gives a cube reaching from -10 to 10.
      pVtxBuff->AddVertex(eVertexFlag_Position, vDir * afSize);
      // The unscaled direction is a three-part coordinate, as a cube map needs; its length does
      // not affect the lookup.
      pVtxBuff->AddVertex(eVertexFlag_Texture0, vDir);
    }
  });
  // Six faces of four corners, already in drawing order because the buffer holds quads.
  for (unsigned int i = 0; i < 24; ++i) pVtxBuff->AddIndex(i);

  if (!pVtxBuff->Compile(0)) {
    delete pVtxBuff;
    return nullptr;
  }
  return pVtxBuff;
}

cMesh* cMeshCreator::CreateBox(const tString& asName, cVector3f avSize, const tString& asMaterial) {
  cMaterialManager* pMaterialManager = mpResources ? mpResources->GetMaterialManager() : nullptr;
  cMesh* pMesh = new cMesh(asName, pMaterialManager, mpResources ? mpResources->GetAnimationManager() : nullptr);
  cSubMesh* pSubMesh = pMesh->CreateSubMesh("Main");
  // Without a material manager the box is still built, only with no material set.
  if (pMaterialManager) pSubMesh->SetMaterial(pMaterialManager->CreateMaterial(asMaterial));
  // A failed buffer is passed on as null and the mesh is returned anyway, so a valid mesh pointer
  // does not prove that there is geometry.
  pSubMesh->SetVertexBuffer(CreateBoxVertexBuffer(avSize));
  return pMesh;
}

// Shapes are centred on the origin. A size of 2 by 2 puts corners at 1 and -1, which
// CreateCollisonMesh scales by half the tile size, so a 32-unit tile reaches 16 to each side.
cMesh2D* cMeshCreator::Create2D(const tString& asName, cVector2f avSize) {
  const tString sName = cString::ToLowerCase(asName);
  const float w = avSize.x, h = avSize.y;
  if (sName == "square") {
    cMesh2D* pMesh = new cMesh2D();
    const cVector2f vCorners[4] = {cVector2f(w / 2, -h / 2), cVector2f(w / 2, h / 2), cVector2f(-w / 2, h / 2),
                                   cVector2f(-w / 2, -h / 2)};
    for (unsigned int i = 0; i < 4; ++i) {
      // The texture coordinates are placeholders: GetVertexVec computes the real ones from the
      // positions and the atlas rectangle.
      pMesh->AddVertex(vCorners[i], cVector2f(0, 0), cColor(1));
      // The outline must keep this direction. CreateEdges derives outward normals from it, as (1,
      // 0) for the edge from corner 0 to 1, and PointIsInside depends on them.
      pMesh->AddEdgeIndex(i);
    }
    const unsigned int vIndices[6] = {1, 2, 3, 0, 1, 3};
    for (unsigned int lIndex : vIndices) pMesh->AddIndex(lIndex);
    return pMesh;
  }
  if (sName == "tri_1_to_1") {
    cMesh2D* pMesh = new cMesh2D();
    // The square without its (-w/2, -h/2) corner, walked in the same direction so that the slanted
    // edge's normal also points outward.
    const cVector2f vCorners[3] = {cVector2f(w / 2, -h / 2), cVector2f(w / 2, h / 2), cVector2f(-w / 2, h / 2)};
    for (unsigned int i = 0; i < 3; ++i) {
      pMesh->AddVertex(vCorners[i], cVector2f(0, 0), cColor(1));
      pMesh->AddEdgeIndex(i);
      pMesh->AddIndex(i);
    }
    return pMesh;
  }
  // An unknown shape name gives null, which the caller has to check.
  return nullptr;
}

}  // namespace kes
