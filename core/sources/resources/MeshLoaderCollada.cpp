// The COLLADA mesh loader: its settings, lookups and the vertex buffer of a geometry.
#include "resources/MeshLoaderCollada.h"

#include "graphics/LowLevelGraphics.h"
#include "graphics/Mesh.h"
#include "math/Math.h"

namespace kes {

cMeshLoaderCollada::cMeshLoaderCollada(iLowLevelGraphics* apLowLevelGraphics)
    : iMeshLoader(apLowLevelGraphics) {}

bool cMeshLoaderCollada::SaveMesh(cMesh* apMesh, const tString& asFile) {
  (void)apMesh;
  (void)asFile;
  return false;
}

bool cMeshLoaderCollada::IsSupported(const tString asExtension) { return asExtension == "dae"; }

void cMeshLoaderCollada::AddSupportedTypes(std::vector<tString>* apExtensionVec) { apExtensionVec->push_back("dae"); }

cColladaGeometry* cMeshLoaderCollada::GetGeometry(const tString& asId, tColladaGeometryVec& avGeomVec) {
  for (cColladaGeometry& geom : avGeomVec) {
    if (geom.msId == asId) return &geom;
  }
  return nullptr;
}

cColladaLight* cMeshLoaderCollada::GetLight(const tString& asId, tColladaLightVec& avLightVec) {
  for (cColladaLight& light : avLightVec) {
    if (light.msId == asId) return &light;
  }
  return nullptr;
}

tString cMeshLoaderCollada::GetParentName(cColladaNode* apNode, tColladaGeometryVec* apColladaGeometries) {
  if (apNode->pParent == nullptr) return "";
  cColladaNode* pParent = apNode->pParent;
  if (!pParent->msSource.empty() && apColladaGeometries) {
    cColladaGeometry* pGeom = GetGeometry(pParent->msSource, *apColladaGeometries);
    if (pGeom) return pGeom->msName;
  }
  return pParent->msName;
}

cMatrixf cMeshLoaderCollada::RemoveScale(const cMatrixf& a_mtx, const cVector3f& avScale) {
  cMatrixf mtx = a_mtx;
  const float vScale[3] = {avScale.x, avScale.y, avScale.z};
  int lFlat = -1;
  for (int c = 0; c < 3; ++c) {
    if (vScale[c] == 0) {
      // Two flat axes leave nothing to build the third from: the matrix stays flat.
      lFlat = lFlat < 0 ? c : 3;
      continue;
    }
    for (int r = 0; r < 4; ++r) mtx.m[r][c] /= vScale[c];
  }
  if (lFlat < 0 || lFlat > 2) return mtx;
  const int lA = (lFlat + 1) % 3, lB = (lFlat + 2) % 3;
  const cVector3f vA(mtx.m[0][lA], mtx.m[1][lA], mtx.m[2][lA]);
  const cVector3f vB(mtx.m[0][lB], mtx.m[1][lB], mtx.m[2][lB]);
  cVector3f vAxis = cMath::Vector3Cross(vA, vB);
  vAxis.Normalise();
  mtx.m[0][lFlat] = vAxis.x;
  mtx.m[1][lFlat] = vAxis.y;
  mtx.m[2][lFlat] = vAxis.z;
  return mtx;
}

cVector3f cMeshLoaderCollada::BillboardAxis(const cMatrixf& a_mtxWorld) {
  const cMatrixf& m = a_mtxWorld;
  const cVector3f vX(m.m[0][0], m.m[1][0], m.m[2][0]);
  const cVector3f vY(m.m[0][1], m.m[1][1], m.m[2][1]);
  const cVector3f vZ(m.m[0][2], m.m[1][2], m.m[2][2]);
  // The inverse's second row is (z cross x) over the determinant, which is y dot (z cross x).
  cVector3f vAxis = cMath::Vector3Cross(vZ, vX);
  if (cMath::Vector3Dot(vY, vAxis) < 0) vAxis = vAxis * -1.0f;
  // Normalise leaves a vector of no length as it is: a flat node's plane has none.
  if (vAxis.Normalise() <= 1e-8f) {
    vAxis = vY;
    vAxis.Normalise();
  }
  return vAxis;
}

iVertexBuffer* cMeshLoaderCollada::CreateVertexBuffer(cColladaGeometry& aGeometry, eVertexBufferUsageType aUsageType) {
  iVertexBuffer* pVtxBuff = mpLowLevelGraphics->CreateVertexBuffer(
      eVertexFlag_Position | eVertexFlag_Normal | eVertexFlag_Texture0 | eVertexFlag_Color0, eVertexBufferDrawType_Tri,
      aUsageType, static_cast<int>(aGeometry.mvVertexVec.size()), static_cast<int>(aGeometry.mvIndexVec.size()));
  for (const cVertex& vtx : aGeometry.mvVertexVec) {
    pVtxBuff->AddVertex(eVertexFlag_Position, vtx.pos);
    pVtxBuff->AddVertex(eVertexFlag_Normal, vtx.norm);
    pVtxBuff->AddVertex(eVertexFlag_Texture0, vtx.tex);
    pVtxBuff->AddColor(eVertexFlag_Color0, cColor(1, 1));
  }
  // The engine's triangles turn the other way.
  for (size_t t = 0; t + 2 < aGeometry.mvIndexVec.size(); t += 3) {
    pVtxBuff->AddIndex(aGeometry.mvIndexVec[t + 2]);
    pVtxBuff->AddIndex(aGeometry.mvIndexVec[t + 1]);
    pVtxBuff->AddIndex(aGeometry.mvIndexVec[t]);
  }
  // The back end's tangents match the reader's (same rule); it marks the buffer as having them.
  pVtxBuff->Compile(eVertexCompileFlag_CreateTangents);
  return pVtxBuff;
}

}  // namespace kes
