#pragma once
// One kind of tile of a tile set: the material and mesh it is drawn with, for each of the
// four quarter-turn rotations, its optional collision mesh and whether it is solid.

#include <vector>

#include "graphics/Material.h"
#include "graphics/Mesh2D.h"
#include "math/MathTypes.h"

namespace kes {

class cImageManager;
class cResourceImage;

enum eTileDataType : int { eTileDataType_Normal = 0, eTileDataType_LastEnum };

/// The interface of a tile kind; tiles point to one and do not own it (its tile set does).
class iTileData {
 public:
  virtual ~iTileData() = default;
  /// Releases everything the kind owns; called before deletion.
  virtual void Destroy() = 0;
  /// A solid tile hides the tiles of the layers behind it from the tile-map iterators and is
  /// a wall for cTileMap::GetTileNeighbours4Dir.
  virtual bool IsSolid() = 0;
  virtual eTileDataType GetType() = 0;
};

/// The tile kind that tile-set files make.
class cTileDataNormal : public iTileData {
 public:
  /// avSize is the tile's width and height in world units. The image manager is not owned.
  cTileDataNormal(cImageManager* apImageManager, cVector2f avSize);
  ~cTileDataNormal() override;

  void Destroy() override;
  bool IsSolid() override { return mbSolid; }
  eTileDataType GetType() override { return eTileDataType_Normal; }

  /// Takes ownership of the material; stores it only.
  void SetMaterial(iMaterial* apMaterial) { mpMaterial = apMaterial; }
  iMaterial* GetMaterial() { return mpMaterial; }
  /// Takes ownership of the mesh and builds its rotated vertex lists; with a material, keeps
  /// each rotation's vertices with the material's diffuse texture rectangle.
  void SetMesh(cMesh2D* apMesh);
  /// SetMaterial, then SetMesh.
  void SetData(cMesh2D* apMesh, iMaterial* apMaterial);
  /// Takes ownership of a mesh whose tile vertex lists are already built.
  void SetCollideMesh(cMesh2D* apMesh);

  /// Null before SetMesh with a material. A rotation outside 0 to 3 counts as 0.
  tVertexVec* GetVertexVec(eTileRotation aRotation) { return mvVertexVec[Rot(aRotation)]; }
  tUIntVec* GetIndexVec(eTileRotation aRotation) { return (void)aRotation, mpIndexVec; }
  tVertexVec* GetCollideVertexVec(eTileRotation aRotation) { return mvCollideVertexVec[Rot(aRotation)]; }
  tUIntVec* GetCollideIndexVec(eTileRotation aRotation) { return (void)aRotation, mpCollideIndexVec; }
  /// Null when the kind does not collide.
  cMesh2D* GetCollideMesh() { return mpCollideMesh; }
  cMesh2D* GetMesh() { return mpMesh; }

  void SetIsSolid(bool abX) { mbSolid = abX; }
  void SetCollisionType(int alX) { mlCollisionType = alX; }
  int GetCollisionType() const { return mlCollisionType; }

 private:
  static int Rot(eTileRotation aRotation) { return static_cast<unsigned int>(aRotation) < 4 ? aRotation : 0; }

  cImageManager* mpImageManager;
  std::vector<cResourceImage*> mvImages;
  iMaterial* mpMaterial;
  tVertexVec* mvVertexVec[4];
  tVertexVec* mvCollideVertexVec[4];
  tUIntVec* mpIndexVec;
  tUIntVec* mpCollideIndexVec;
  cMesh2D* mpMesh;
  cVector2f mvTileSize;
  bool mbSolid;
  int mlCollisionType;
  cMesh2D* mpCollideMesh;
};

}  // namespace kes
