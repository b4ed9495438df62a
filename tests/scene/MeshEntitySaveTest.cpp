// A world's mesh entities collected by the world's save collection, written through the
// serializer and restored the way a save is restored (CreateSaveObject per record in priority
// order, then SaveDataSetup for all): each comes back from its model's name in the current
// world with its placement, animation states, body, and sub meshes with their own materials,
// shadow flags and body links; records that cannot be made again are reported and skipped.
#include <doctest/doctest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "WorldSaveRig.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "graphics/Animation.h"
#include "graphics/Material.h"
#include "graphics/Mesh.h"
#include "impl/SDLGameSetup.h"
#include "math/Math.h"
#include "physics/Physics.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "resources/MaterialManager.h"
#include "resources/MeshManager.h"
#include "resources/Resources.h"
#include "scene/MeshEntity.h"
#include "scene/Node3D.h"
#include "scene/PortalContainer.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/SaveDataHandler.h"
#include "system/SaveObject.h"
#include "system/SaveObjectHandler.h"
#include "system/SerializeClass.h"

using namespace kes;

namespace {

/// The file a test save goes through: every record of the world and its physics.
class cSavedWorld : public iSerializable {
  kSerializableClassInit(cSavedWorld)
 public:
  cSaveDataHandler mRecords;
};

}  // namespace

kBeginSerializeBase(cSavedWorld)
kSerializeClassContainer(mRecords, iSaveData, eSerializeType_ClassPointer)
kEndSerialize()

namespace {

/// A chest of two sub meshes, "Box" and "Lid", both of the material "wood.mat".
const char* const kChest =
    "<KES_Mesh><SubMeshes>"
    "<SubMesh name=\"Box\" material=\"wood.mat\"><Vertices size=\"3\">"
    "<Position data=\"0 0 0 1 0 0 0 1 0\"/><Normal data=\"0 0 1 0 0 1 0 0 1\"/>"
    "<Texture data=\"0 0 0 1 0 0 0 1 0\"/></Vertices><Indices size=\"3\" data=\"0 1 2\"/></SubMesh>"
    "<SubMesh name=\"Lid\" material=\"wood.mat\"><Vertices size=\"3\">"
    "<Position data=\"0 1 0 1 1 0 0 1 1\"/><Normal data=\"0 1 0 0 1 0 0 1 0\"/>"
    "<Texture data=\"0 0 0 1 0 0 0 1 0\"/></Vertices><Indices size=\"3\" data=\"0 1 2\"/></SubMesh>"
    "</SubMeshes></KES_Mesh>";

const char* const kMaterial = "<Material><Main Type=\"Modulative\"/><TextureUnits/></Material>";

/// The engine and world of the rig, reading the chest and its materials.
struct cGameRig : worldsaverig::cWorldSaveRig {
  cGameRig()
      : cWorldSaveRig("mesh_entity_save", {{"chest.msh", kChest}, {"wood.mat", kMaterial}, {"paint.mat", kMaterial}},
                      true) {}
  cMeshManager* Meshes() { return mpGame->GetResources()->GetMeshManager(); }
};

bool InContainer(cWorld3D* apWorld, iRenderable* apObject) {
  return apWorld->GetPortalContainer()->GetDynamicOutsideSectors()->count(apObject) == 1;
}

}  // namespace

TEST_CASE("a world's mesh entity and its sub meshes saved through the serializer come back as they were") {
  cGameRig rig;
  // The model has no animations of its own; one is added in code, and the test holds a user
  // of the model so that the restore finds the same model with it.
  cMesh* pModel = rig.Meshes()->CreateMesh("chest");
  REQUIRE(pModel != nullptr);
  cAnimation* pOpen = new cAnimation("Open", "open.dae");
  pOpen->SetLength(2);
  pModel->AddAnimation(pOpen);

  cMatrixf mtxPlace = cMath::MatrixRotateY(0.5f);
  mtxPlace.SetTranslation(cVector3f(1, 2, 3));
  iPhysicsBody* pBody =
      rig.mpPhysics->CreateBody("chest_body", rig.mpPhysics->CreateBoxShape(cVector3f(1, 1, 1), nullptr));
  pBody->SetMatrix(mtxPlace);

  cMeshEntity* pChest = rig.mpWorld3D->CreateMeshEntity("chest", rig.Meshes()->CreateMesh("chest"));
  REQUIRE(pChest != nullptr);
  REQUIRE(pChest->GetSubMeshEntityNum() == 2);
  pChest->SetMatrix(mtxPlace);
  pChest->SetCastsShadows(true);
  pChest->SetBody(pBody);
  pChest->PlayName("Open", true, true);
  pChest->GetAnimationState(0)->SetTimePosition(0.75f);
  pChest->GetAnimationState(0)->SetSpeed(0.5f);
  cSubMeshEntity* pBox = pChest->GetSubMeshEntityName("Box");
  cSubMeshEntity* pLid = pChest->GetSubMeshEntityName("Lid");
  pBox->SetBody(pBody);
  pBox->SetUpdateBody(true);
  pLid->SetCustomMaterial(rig.mpGame->GetResources()->GetMaterialManager()->CreateMaterial("paint.mat"));
  REQUIRE(pLid->GetCustomMaterial() != nullptr);
  pLid->SetCastsShadows(false);
  pLid->SetVisible(false);
  const int lChestId = pChest->GetSaveObjectId();
  const int lBoxId = pBox->GetSaveObjectId();
  const int lLidId = pLid->GetSaveObjectId();
  const cVector3f vWorldPos = pChest->GetWorldPosition();

  // The world's records and its physics records go into one file; then the world is emptied.
  cSavedWorld saved;
  rig.mpPhysics->AddSaveData(&saved.mRecords);
  rig.mpWorld3D->AddSaveData(&saved.mRecords);
  REQUIRE(saved.mRecords.Size() == 3);  // the body, the chest, the world's own
  const std::string sPath = rig.msDir + "/world.sav";
  REQUIRE(cSerializeClass::SaveToFile(&saved, cString::To16Char(sPath), "SaveGame"));
  {
    cSaveDataIterator it = saved.mRecords.GetIterator();
    while (it.HasNext()) delete it.Next();
  }
  rig.mpWorld3D->DestroyMeshEntity(pChest);
  rig.mpPhysics->DestroyAll();
  REQUIRE(rig.mpWorld3D->GetMeshEntity("chest") == nullptr);
  REQUIRE(pModel->GetUserCount() == 1);

  cSavedWorld loaded;
  REQUIRE(cSerializeClass::LoadFromFile(&loaded, cString::To16Char(sPath)));
  REQUIRE(loaded.mRecords.Size() == 3);
  cSaveObjectHandler objects;
  rig.Restore(loaded.mRecords, objects);

  cMeshEntity* pNew = rig.mpWorld3D->GetMeshEntity("chest");
  REQUIRE(pNew != nullptr);
  CHECK(pNew->GetMesh() == pModel);
  CHECK(pModel->GetUserCount() == 2);
  CHECK(InContainer(rig.mpWorld3D, pNew));
  CHECK(pNew->GetWorldPosition().x == doctest::Approx(vWorldPos.x));
  CHECK(pNew->GetWorldPosition().z == doctest::Approx(vWorldPos.z));
  CHECK(pNew->GetLocalMatrix().m[0][2] == doctest::Approx(mtxPlace.m[0][2]));
  CHECK(pNew->IsShadowCaster());
  // The ids of the save are the restored objects' ids, and new objects get ids past them.
  CHECK(objects.Get(lChestId) == pNew);
  CHECK(iSaveObject::_mlGlobalIdCount > std::max(lChestId, std::max(lBoxId, lLidId)));

  REQUIRE(pNew->GetAnimationStateNum() == 1);
  cAnimationState* pState = pNew->GetAnimationState(0);
  CHECK(pState->IsActive());
  CHECK(pState->IsLooping());
  CHECK(pState->GetTimePosition() == doctest::Approx(0.75f));
  CHECK(pState->GetSpeed() == doctest::Approx(0.5f));

  // The body comes back first; the chest and the box find it by its saved id.
  iPhysicsBody* pNewBody = rig.mpPhysics->GetBody("chest_body");
  REQUIRE(pNewBody != nullptr);
  CHECK(pNew->GetBody() == pNewBody);
  REQUIRE(pNewBody->GetNode() != nullptr);
  CHECK(pNew->GetParentNode() == pNewBody->GetNode());

  REQUIRE(pNew->GetSubMeshEntityNum() == 2);
  cSubMeshEntity* pNewBox = pNew->GetSubMeshEntityName("Box");
  cSubMeshEntity* pNewLid = pNew->GetSubMeshEntityName("Lid");
  REQUIRE(pNewBox != nullptr);
  REQUIRE(pNewLid != nullptr);
  CHECK(objects.Get(lBoxId) == pNewBox);
  CHECK(objects.Get(lLidId) == pNewLid);
  CHECK(pNewBox->GetEntityParent() == pNew);
  CHECK(pNewLid->GetEntityParent() == pNew);
  CHECK(pNewBox->GetBody() == pNewBody);
  CHECK(pNewBox->GetUpdateBody());
  // A body the sub mesh drives does not carry it.
  CHECK(pNewBox->GetParentNode() == nullptr);
  CHECK(pNewBox->IsShadowCaster());
  CHECK(pNewBox->GetCustomMaterial() == nullptr);
  REQUIRE(pNewBox->GetMaterial() != nullptr);
  CHECK(pNewBox->GetMaterial()->GetName() == "wood.mat");
  CHECK(pNewLid->GetBody() == nullptr);
  CHECK_FALSE(pNewLid->IsShadowCaster());
  CHECK_FALSE(pNewLid->IsVisible());
  REQUIRE(pNewLid->GetCustomMaterial() != nullptr);
  CHECK(pNewLid->GetMaterial()->GetName() == "paint.mat");

  rig.mpGame->GetScene()->GetWorld3D()->DestroyMeshEntity(pNew);
  rig.Meshes()->Destroy(pModel);
}

TEST_CASE("mesh entity records that cannot be made again are skipped with a log line") {
  cGameRig rig;
  cMeshEntity* pChest = rig.mpWorld3D->CreateMeshEntity("chest", rig.Meshes()->CreateMesh("chest"));
  REQUIRE(pChest != nullptr);
  pChest->GetSubMeshEntityName("Lid")->SetCastsShadows(true);
  std::unique_ptr<cSaveData_cMeshEntity> pRecord(static_cast<cSaveData_cMeshEntity*>(pChest->CreateSaveData()));
  pChest->SaveToSaveData(pRecord.get());
  rig.mpWorld3D->DestroyMeshEntity(pChest);

  // A model no folder holds.
  cSaveObjectHandler objects;
  pRecord->msMeshName = "missing.msh";
  CHECK(pRecord->CreateSaveObject(&objects, rig.mpGame) == nullptr);
  CHECK(rig.log.Has("Couldn't create mesh 'missing.msh'"));
  CHECK(rig.mpWorld3D->GetMeshEntity("chest") == nullptr);
  CHECK(objects.Size() == 0);

  // No current world.
  pRecord->msMeshName = "chest.msh";
  rig.mpGame->GetScene()->SetWorld3D(nullptr);
  CHECK(pRecord->CreateSaveObject(&objects, rig.mpGame) == nullptr);
  CHECK(rig.log.Has("No world to recreate mesh entity 'chest' in!"));
  rig.mpGame->GetScene()->SetWorld3D(rig.mpWorld3D);

  // A record with fewer sub mesh records than the model has sub meshes (the model changed
  // since the save): the ones saved are loaded, the others keep the model's settings.
  pRecord->mvSubEntities.Resize(1);
  cMeshEntity* pNew = static_cast<cMeshEntity*>(pRecord->CreateSaveObject(&objects, rig.mpGame));
  REQUIRE(pNew != nullptr);
  CHECK(rig.log.Has("Mesh entity 'chest' was saved with 1 sub meshes but model 'chest.msh' has 2"));
  CHECK(objects.Size() == 2);
  CHECK_FALSE(pNew->GetSubMeshEntityName("Lid")->IsShadowCaster());
  rig.mpWorld3D->DestroyMeshEntity(pNew);
}
