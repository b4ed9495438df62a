#pragma once
// One piece of a model: a vertex buffer with one material, the raw and compiled skinning
// weights (at most four bones per vertex), and the triangle and edge data that shadow volumes
// and colliders use. Made and filled by the model loaders through cMesh::CreateSubMesh.

#include <vector>

#include "math/MathTypes.h"
#include "math/MeshGeometry.h"
#include "system/String.h"

namespace kes {

class iMaterial;
class iVertexBuffer;
class cMaterialManager;
class cMesh;

/// One skinning influence: a weight of a bone (index into the skeleton's flat bone list)
/// on a vertex (index into the sub mesh's vertex buffer).
class cVertexBonePair {
 public:
  cVertexBonePair() : mlVtxIdx(0), mlBoneIdx(0), mfWeight(0) {}
  cVertexBonePair(int alVtxIdx, int alBoneIdx, float afWeight)
      : mlVtxIdx(alVtxIdx), mlBoneIdx(alBoneIdx), mfWeight(afWeight) {}

  int mlVtxIdx;
  int mlBoneIdx;
  float mfWeight;
};

typedef std::vector<cVertexBonePair> tVertexBonePairVec;

/// Influences a vertex can carry; the skinning loop and the compiled arrays are built for it.
constexpr int klMaxVertexBones = 4;

class cSubMesh {
  friend class cMesh;

 public:
  /// Identity local transform, empty group and node name, no material, no buffer.
  cSubMesh(const tString& asName, cMaterialManager* apMaterialManager);
  /// Releases the material through the material manager; deletes the vertex buffer and the
  /// compiled arrays.
  ~cSubMesh();

  cSubMesh(const cSubMesh&) = delete;
  cSubMesh& operator=(const cSubMesh&) = delete;

  /// Releases the previous material through the manager; keeps the new one (the caller has
  /// already counted its use).
  void SetMaterial(iMaterial* apMaterial);
  iMaterial* GetMaterial() const { return mpMaterial; }

  /// Takes ownership; a previous buffer is not deleted (the loaders set it once).
  void SetVertexBuffer(iVertexBuffer* apVtxBuffer) { mpVtxBuffer = apVtxBuffer; }
  iVertexBuffer* GetVertexBuffer() const { return mpVtxBuffer; }

  //------------------------------------------------------------------------------------
  // Skinning influences

  void AddVertexBonePair(const cVertexBonePair& aPair) { mvVtxBonePairs.push_back(aPair); }
  /// Reserves room only; a negative count reserves nothing and a huge one is capped.
  void ResizeVertexBonePairs(int alSize);
  int GetVertexBonePairNum() const { return static_cast<int>(mvVtxBonePairs.size()); }
  /// No range check.
  cVertexBonePair& GetVertexBonePair(int alNum) { return mvVtxBonePairs[alNum]; }
  void ClearVertexBonePairs() { mvVtxBonePairs.clear(); }

  /// Builds four weights and four bone indices per vertex from the pairs, in the order
  /// added, and normalises each vertex's weights to a sum of 1. Warns on a fifth influence
  /// ("More than 4 bones on a vertex!") and once on unconnected vertices. Pairs naming a
  /// vertex past the buffer or a bone past the parent mesh's skeleton are refused with a
  /// warning naming the mesh, so the skinning never reads outside its arrays.
  void CompileBonePairs();
  /// Four floats per vertex; null until compiled.
  const float* GetVertexWeightArray() const { return mvVertexWeights.empty() ? nullptr : mvVertexWeights.data(); }
  /// Four bytes per vertex, parallel to the weights; null until compiled.
  const unsigned char* GetVertexBoneArray() const { return mvVertexBones.empty() ? nullptr : mvVertexBones.data(); }

  /// The triangle data and the welded edges of the vertex buffer's triangles (four floats per
  /// position), and whether those edges leave the surface open; once the buffer holds its
  /// final positions. Nothing without a buffer.
  void CreateTriangleDataAndEdges();

  /// Called by the loaders once buffer, edges and triangles are set; nothing reads a result.
  void Compile() {}

  //------------------------------------------------------------------------------------
  // Plain data the loaders write

  const tString& GetName() const { return msName; }
  cMesh* GetParent() const { return mpParent; }

  const cMatrixf& GetLocalTransform() const { return m_mtxLocalTransform; }
  void SetLocalTransform(const cMatrixf& a_mtxTrans) { m_mtxLocalTransform = a_mtxTrans; }
  const tString& GetGroup() const { return msGroup; }
  void SetGroup(const tString& asGroup) { msGroup = asGroup; }
  const tString& GetNodeName() const { return msNodeName; }
  void SetNodeName(const tString& asNodeName) { msNodeName = asNodeName; }
  const cVector3f& GetModelScale() const { return mvModelScale; }
  void SetModelScale(const cVector3f& avScale) { mvModelScale = avScale; }
  bool HasOpenEdges() const { return mbHasOpenEdges; }

  tTriEdgeVec* GetEdgeVecPtr() { return &mvEdges; }
  tTriangleDataVec* GetTriangleVecPtr() { return &mvTriangles; }
  int GetTriangleNum() const { return static_cast<int>(mvTriangles.size()); }
  cTriangleData& GetTriangle(int alIndex) { return mvTriangles[alIndex]; }

 private:
  iMaterial* mpMaterial;
  iVertexBuffer* mpVtxBuffer;
  cMatrixf m_mtxLocalTransform;
  tVertexBonePairVec mvVtxBonePairs;
  tString msGroup;
  tString msNodeName;
  std::vector<float> mvVertexWeights;
  std::vector<unsigned char> mvVertexBones;
  tTriEdgeVec mvEdges;
  tTriangleDataVec mvTriangles;
  cVector3f mvModelScale;
  tString msName;
  bool mbHasOpenEdges;
  cMaterialManager* mpMaterialManager;
  cMesh* mpParent;
};

}  // namespace kes
