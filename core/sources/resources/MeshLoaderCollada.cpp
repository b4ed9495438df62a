// The COLLADA mesh loader: its settings, lookups and the vertex buffer of a geometry.
#include "resources/MeshLoaderCollada.h"

#include "graphics/LowLevelGraphics.h"
#include "graphics/Mesh.h"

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
