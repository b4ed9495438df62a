#pragma once
// What the COLLADA fuzz targets share: the record lists a reader fills, and the invariants every
// record the readers hand out must keep, because the mesh and world builders index with them.

#include <cmath>
#include <cstddef>

#include "FuzzSupport.h"
#include "resources/ColladaReader.h"

namespace colladafuzz {

using fuzzsupport::Require;

struct cRecords {
  kes::tColladaImageVec mvImages;
  kes::tColladaTextureVec mvTextures;
  kes::tColladaMaterialVec mvMaterials;
  kes::tColladaLightVec mvLights;
  kes::tColladaGeometryVec mvGeometries;
  kes::tColladaControllerVec mvControllers;
  kes::tColladaAnimationVec mvAnimations;
  kes::cColladaScene mScene;
};

/// Indices, tangents, split vertices and skin pairs all stay inside the arrays they index.
inline void RequireIndicesInRange(const cRecords& aRecords) {
  using namespace kes;
  for (const cColladaGeometry& geom : aRecords.mvGeometries) {
    for (unsigned int lIdx : geom.mvIndexVec) Require(lIdx < geom.mvVertexVec.size(), "index past the vertices");
    Require(geom.mvTangents.size() == geom.mvVertexVec.size() * 4, "tangents do not match the vertices");
    for (const tColladaExtraVtxList& lst : geom.mlstExtraVertexVec) {
      for (const cColladaExtraVtx& extra : lst) {
        Require(extra.mlNewVt >= 0 && static_cast<size_t>(extra.mlNewVt) < geom.mvVertexVec.size(),
                "extra vertex past the vertices");
      }
    }
  }
  for (const cColladaController& ctrl : aRecords.mvControllers) {
    for (const tColladaJointPairList& lst : ctrl.mvPairs) {
      for (const cColladaJointPair& pair : lst) {
        Require(pair.mlJoint >= 0 && static_cast<size_t>(pair.mlJoint) < ctrl.mvJoints.size(), "joint out of range");
        Require(pair.mlWeight >= 0 && static_cast<size_t>(pair.mlWeight) < ctrl.mvWeights.size(),
                "weight out of range");
      }
    }
  }
}

/// Every node's matrices and scale hold finite numbers only: a number of the document that is
/// not finite is read as 0 and named in the node's reason instead.
inline void RequireNodesFinite(const cRecords& aRecords) {
  using namespace kes;
  for (const cColladaNode* pNode : aRecords.mScene.mlstNodes) {
    for (int i = 0; i < 16; ++i) {
      Require(std::isfinite(pNode->m_mtxTransform.GetArray()[i]), "a node's transform not finite");
      Require(std::isfinite(pNode->m_mtxWorldTransform.GetArray()[i]), "a node's world transform not finite");
    }
    Require(std::isfinite(pNode->mvScale.x) && std::isfinite(pNode->mvScale.y) && std::isfinite(pNode->mvScale.z),
            "a node's scale not finite");
  }
}

}  // namespace colladafuzz
