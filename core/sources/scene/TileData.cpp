// The normal tile kind.
#include "scene/TileData.h"

namespace kes {

// Holds what one kind of tile is drawn and collided with: a material, two meshes and, for each of
// four rotations, vertex lists made from those meshes. The material has to be set before the mesh,
// because the drawing vertices take their texture rectangle from it.
cTileDataNormal::cTileDataNormal(cImageManager* apImageManager, cVector2f avSize)
    : mpImageManager(apImageManager),
      mvImages(eMaterialTexture_LastEnum, nullptr),
      mpMaterial(nullptr),
      mvVertexVec{nullptr, nullptr, nullptr, nullptr},
      mvCollideVertexVec{nullptr, nullptr, nullptr, nullptr},
      mpIndexVec(nullptr),
      mpCollideIndexVec(nullptr),
      mpMesh(nullptr),
      mvTileSize(avSize),
      mbSolid(false),
      mlCollisionType(1),
      mpCollideMesh(nullptr) {}

cTileDataNormal::~cTileDataNormal() { Destroy(); }

// The vertex and index lists are dropped without delete, since they come from the meshes. Clearing
// the pointers lets the destructor call this again after an explicit call.
void cTileDataNormal::Destroy() {
  delete mpMaterial;
  delete mpMesh;
  delete mpCollideMesh;
  mpMaterial = nullptr;
  mpMesh = nullptr;
  mpCollideMesh = nullptr;
  for (int i = 0; i < 4; ++i) mvVertexVec[i] = mvCollideVertexVec[i] = nullptr;
  mpIndexVec = mpCollideIndexVec = nullptr;
}

void cTileDataNormal::SetMesh(cMesh2D* apMesh) {
  mpMesh = apMesh;
  mpMesh->CreateTileVertexVec();
  // Without a material there is no texture rectangle, so the drawing lists stay unset.
  if (mpMaterial == nullptr) return;
  const cRect2f rect = mpMaterial->GetTextureOffset(eMaterialTexture_Diffuse);
  for (int i = 0; i < 4; ++i) mvVertexVec[i] = mpMesh->GetVertexVec(rect, mvTileSize, static_cast<eTileRotation>(i));
  mpIndexVec = mpMesh->GetIndexVec();
}

void cTileDataNormal::SetData(cMesh2D* apMesh, iMaterial* apMaterial) {
  SetMaterial(apMaterial);
  SetMesh(apMesh);
}

void cTileDataNormal::SetCollideMesh(cMesh2D* apMesh) {
  mpCollideMesh = apMesh;
  for (int i = 0; i < 4; ++i) {
    // Collision needs no texture, so the full 0 to 1 rectangle serves for all rotations.
    mvCollideVertexVec[i] = mpCollideMesh->GetVertexVec(cRect2f(0, 0, 1, 1), mvTileSize, static_cast<eTileRotation>(i));
  }
  mpCollideIndexVec = mpCollideMesh->GetIndexVec();
}

}  // namespace kes
