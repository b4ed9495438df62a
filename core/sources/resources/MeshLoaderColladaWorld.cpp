// COLLADA world import: the map's physics world, rooms as sectors, portals, and the static
// meshes of the rooms.
#include "graphics/Mesh.h"
#include "math/Math.h"
#include "physics/Physics.h"
#include "physics/PhysicsWorld.h"
#include "resources/MaterialManager.h"
#include "resources/MeshLoaderCollada.h"
#include "scene/Portal.h"
#include "scene/PortalContainer.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"

namespace kes {

// Reads the file into local structures first and builds the world from them afterwards, so a file
// that can't be read returns null before any world exists. Problems with single nodes are logged
// and the load goes on without them.
cWorld3D* cMeshLoaderCollada::LoadWorld(const tString& asFile, cScene* apScene, int alFlags) {
  cReadingFileScope reading(asFile);
  // The flags and the file name are kept in members for the helpers to read, so one loader can't
  // build two worlds at the same time.
  mlLoadFlags = static_cast<unsigned int>(alFlags);
  msWorldFile = asFile;
  // The set holds node addresses. One left from an earlier load could match a new node and silence
  // its warning.
  msetRefusedNodes.clear();
  unsigned long lStart = GetApplicationTime();

  tColladaImageVec vImages;
  tColladaTextureVec vTextures;
  tColladaMaterialVec vMaterials;
  tColladaLightVec vLights;
  tColladaGeometryVec vGeometries;
  cColladaScene scene;
  bool bOk =
      FillStructures(asFile, &vImages, &vTextures, &vMaterials, &vLights, &vGeometries, nullptr, nullptr, &scene, true);
  Log("Loading collada for '%s' took: %d ms\n", asFile.c_str(), static_cast<int>(GetApplicationTime() - lStart));
  if (!bOk) return nullptr;

  cWorld3D* pWorld = apScene->CreateWorld3D(cString::SetFileExt(cString::GetFileName(asFile), ""));
  pWorld->SetFileName(cString::GetFileName(asFile));
  // The loader's own physics comes before the scene's. With neither, the load goes on, and the
  // helpers skip bodies when they find no physics world.
  cPhysics* pPhysics = mpPhysics ? mpPhysics : apScene->GetPhysics();
  if (pPhysics) {
    pWorld->SetPhysicsWorld(pPhysics->CreateWorld(true), true);
  } else {
    Error("No physics module for the world of '%s': it gets no bodies\n", asFile.c_str());
  }

  // The textures of the map's materials (each named after its image) are got on worker
  // threads while the rest loads; the rooms' meshes take them as they come to them.
  const bool bPrepare = mpMaterialManager && !UsesFastMaterial();
  if (bPrepare) {
    for (const cColladaImage& image : vImages) mpMaterialManager->PrepareTextures(cString::GetFileName(image.msSource));
  }

  // "_roomHall" becomes the sector "Hall". The sector is added before its children are walked,
  // because they are put into it by name.
  for (cColladaNode* pNode : scene.mlstNodes) {
    if (pNode->msName.size() < 5 || cString::ToLowerCase(pNode->msName.substr(0, 5)) != "_room") continue;
    if (RefuseNode(pNode, pWorld, vGeometries, vLights)) continue;
    tString sSector = pNode->msName.substr(5);
    pWorld->GetPortalContainer()->AddSector(sSector);
    for (cColladaNode* pChild : pNode->mlstChildren) {
      AddSectorChildren(pChild, sSector, pWorld, vGeometries, vLights, vMaterials, vTextures, vImages);
    }
  }
  // Starts and entities are checked against the map's bounds, taken from its geometry alone
  // before any of them is placed: the rooms' made above, or in a map without rooms the static
  // geometry outside them, made first.
  auto AddOutsideRooms = [&](eSceneObjects aWhich) {
    for (cColladaNode* pChild : scene.mRoot.mlstChildren) {
      AddSceneObjects(pChild, pWorld, vGeometries, vLights, vMaterials, vTextures, vImages, &scene, aWhich);
    }
  };
  // A refused room adds no sector, so a map whose rooms were all refused is handled as one without
  // rooms.
  if (!pWorld->GetPortalContainer()->GetSectorMap()->empty()) {
    pWorld->SetMapBounds();
    AddOutsideRooms(eSceneObjects::All);
  } else {
    AddOutsideRooms(eSceneObjects::Geometry);
    pWorld->SetMapBounds();
    AddOutsideRooms(eSceneObjects::Placed);
  }
  // This waits for the walks outside the rooms, whose static meshes create materials too.
  if (bPrepare) mpMaterialManager->DropPreparedTextures();
  msetRefusedNodes.clear();
  pWorld->SetUpData();
  return pWorld;
}

// Whatever is made at any depth under a room goes into that one sector. A marked node other than a
// portal makes nothing here, but its children are still walked.
void cMeshLoaderCollada::AddSectorChildren(cColladaNode* apNode, const tString& asSector, cWorld3D* apWorld,
                                           tColladaGeometryVec& avColladaGeom, tColladaLightVec& avColladaLights,
                                           tColladaMaterialVec& avColladaMaterials,
                                           tColladaTextureVec& avColladaTextures, tColladaImageVec& avColladaImages) {
  if (RefuseNode(apNode, apWorld, avColladaGeom, avColladaLights)) return;
  const tString& sName = apNode->msName;
  if (!sName.empty() && sName[0] == '_') {
    if (sName.size() >= 7 && cString::ToLowerCase(sName.substr(0, 7)) == "_portal") {
      // For "_portal3_roomHall_4_5" lEnd is 8 and the id "3"; the target starts at 13 and ends at
      // 17, which gives "Hall", and the rest, "_4_5", gives the portal ids 4 and 5.
      size_t lEnd = sName.find('_', 8);
      if (lEnd == tString::npos) lEnd = sName.size();
      tString sId = sName.substr(7, lEnd - 7);
      // An id that can't be read only warns, and the portal is made with -1. A missing room name
      // ends the node, children included.
      int lId = cString::ToInt(sId.c_str(), -1);
      if (lId == -1) Warning("Collada file '%s': Bad portal name: '%s'!\n", msWorldFile.c_str(), sName.c_str());
      // The length test must come first: without a second "_" lEnd is the name's size, and a
      // substr from one past that would throw.
      if (lEnd + 5 > sName.size() || cString::ToLowerCase(sName.substr(lEnd + 1, 4)) != "room") {
        Error("Collada file '%s': Portal node '%s' does not name the room it leads to!\n", msWorldFile.c_str(),
              sName.c_str());
        return;
      }
      size_t lTargetStart = lEnd + 5;
      size_t lTargetEnd = lTargetStart + 1 <= sName.size() ? sName.find('_', lTargetStart + 1) : tString::npos;
      if (lTargetEnd == tString::npos) lTargetEnd = sName.size();
      tString sTarget = sName.substr(lTargetStart, lTargetEnd - lTargetStart);
      tIntVec vIds;
      if (lTargetEnd < sName.size()) {
        tString sSep = "_";
        cString::GetIntVec(sName.substr(lTargetEnd), vIds, &sSep);
      }

      cColladaGeometry* pGeom = GetGeometry(apNode->msSource, avColladaGeom);
      // A portal node without geometry makes no portal and gives no message.
      if (pGeom) {
        cPortal* pPortal = new cPortal(lId, apWorld->GetPortalContainer());
        pPortal->SetTargetSector(sTarget);
        for (int lPortalId : vIds) pPortal->AddPortalId(lPortalId);
        // The normal is the sum of the vertex normals, turned by the node's rotation and brought
        // to length 1. If they cancel out, the sum is left as it is, to avoid dividing by almost
        // zero.
        cVector3f vNormal(0, 0, 0);
        for (const cVertex& vtx : pGeom->mvVertexVec) vNormal += vtx.norm;
        vNormal = cMath::MatrixMul(apNode->m_mtxWorldTransform.GetRotation(), vNormal);
        float fLength = std::sqrt(vNormal.x * vNormal.x + vNormal.y * vNormal.y + vNormal.z * vNormal.z);
        if (fLength > 1e-8f) vNormal = vNormal / fLength;
        pPortal->SetNormal(vNormal);
        // The points are stored in world space, so the portal's own transform stays Identity.
        for (const cVertex& vtx : pGeom->mvVertexVec) {
          pPortal->AddPoint(cMath::MatrixMul(apNode->m_mtxWorldTransform, vtx.pos));
        }
        pPortal->SetTransform(cMatrixf::Identity);
        pPortal->Compile();
        apWorld->GetPortalContainer()->AddPortal(pPortal, asSector);
      }
    }
  } else if (!apNode->msSource.empty()) {
    if (apNode->mbSourceIsFile) {
      Error("Collada file '%s': Entities are NOT allowed in the room tree! ('%s')\n", msWorldFile.c_str(),
            apNode->msName.c_str());
    } else if (cColladaGeometry* pGeom = GetGeometry(apNode->msSource, avColladaGeom)) {
      // The true says that the mesh belongs to a room, which makes its body block sound by
      // default.
      iEntity3D* pEntity =
          CreateStaticMeshEntity(apNode, apWorld, pGeom, true, avColladaMaterials, avColladaTextures, avColladaImages);
      if (pEntity) apWorld->GetPortalContainer()->AddToSector(static_cast<iRenderable*>(pEntity), asSector);
    } else if (GetLight(apNode->msSource, avColladaLights)) {
      Error("Collada file '%s': Lights are NOT allowed in the room tree! ('%s')\n", msWorldFile.c_str(),
            apNode->msName.c_str());
    } else {
      Warning("Collada file '%s': Source '%s' is not found!\n", msWorldFile.c_str(), apNode->msSource.c_str());
    }
  }
  for (cColladaNode* pChild : apNode->mlstChildren) {
    AddSectorChildren(pChild, asSector, apWorld, avColladaGeom, avColladaLights, avColladaMaterials, avColladaTextures,
                      avColladaImages);
  }
}

}  // namespace kes
