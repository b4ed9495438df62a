// A world's billboards collected by the world's save collection, written through the serializer
// and restored the way a save is restored (CreateSaveObject per record in priority order, then
// SaveDataSetup for all): each comes back in the current world with its name, size, material,
// placement, look and halo settings, and finds its parent by the saved id; records that cannot
// be made again are reported and skipped.
#include <doctest/doctest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "WorldSaveRig.h"
#include "game/Game.h"
#include "game/SetupVarContainer.h"
#include "graphics/Billboard.h"
#include "graphics/Material.h"
#include "impl/SDLGameSetup.h"
#include "math/Math.h"
#include "resources/Resources.h"
#include "scene/PortalContainer.h"
#include "scene/Scene.h"
#include "scene/World3D.h"
#include "system/SaveDataHandler.h"
#include "system/SaveObject.h"
#include "system/SaveObjectHandler.h"
#include "system/SerializeClass.h"

using namespace kes;

namespace {

/// The file a test save goes through: every record of the world.
class cSavedBillboards : public iSerializable {
  kSerializableClassInit(cSavedBillboards)
 public:
  cSaveDataHandler mRecords;
};

}  // namespace

kBeginSerializeBase(cSavedBillboards)
kSerializeClassContainer(mRecords, iSaveData, eSerializeType_ClassPointer)
kEndSerialize()

namespace {

const char* const kMaterial = "<Material><Main Type=\"Modulative\"/><TextureUnits/></Material>";

/// The engine and world of the rig, reading the material "glow.mat".
struct cGameRig : worldsaverig::cWorldSaveRig {
  cGameRig() : cWorldSaveRig("billboard_save", {{"glow.mat", kMaterial}}, false) {}
};

bool InContainer(cWorld3D* apWorld, iRenderable* apObject) {
  return apWorld->GetPortalContainer()->GetDynamicOutsideSectors()->count(apObject) == 1;
}

void CheckVec(const cVector3f& avA, const cVector3f& avB) {
  CHECK(avA.x == doctest::Approx(avB.x));
  CHECK(avA.y == doctest::Approx(avB.y));
  CHECK(avA.z == doctest::Approx(avB.z));
}

}  // namespace

TEST_CASE("a world's billboards saved through the serializer come back as they were") {
  cGameRig rig;
  // A plain sign without a material, and a lit halo of the material "glow.mat" hanging on it.
  cMatrixf mtxPlace = cMath::MatrixRotateY(0.5f);
  mtxPlace.SetTranslation(cVector3f(1, 2, 3));
  cBillboard* pSign = rig.mpWorld3D->CreateBillboard("sign", cVector2f(1, 0.5f), "", true, &mtxPlace);
  cBillboard* pGlow = rig.mpWorld3D->CreateBillboard("glow", cVector2f(2, 1), "glow.mat");
  REQUIRE(pGlow->GetMaterial() != nullptr);
  pGlow->SetMatrix(cMath::MatrixTranslate(cVector3f(0, 1, 0)));
  pSign->AddChild(pGlow);
  pGlow->SetType(eBillboardType_Axis);
  pGlow->SetAxis(cVector3f(1, 0, 0));
  pGlow->SetForwardOffset(0.25f);
  pGlow->SetColor(cColor(1, 0.5f, 0.25f, 1));
  pGlow->SetIsHalo(true);
  pGlow->SetHaloAlpha(0.75f);
  pGlow->SetHaloSourceSize(cVector3f(0.5f, 0.25f, 0.5f));
  const int lSignId = pSign->GetSaveObjectId();
  const int lGlowId = pGlow->GetSaveObjectId();
  const cVector3f vGlowPos = pGlow->GetWorldPosition();
  const cVector3f vGlowVolume = pGlow->GetBoundingVolume()->GetSize();

  // The world's records go into one file; then the world is emptied.
  cSavedBillboards saved;
  rig.mpWorld3D->AddSaveData(&saved.mRecords);
  REQUIRE(saved.mRecords.Size() == 3);  // the two billboards, the world's own
  const std::string sPath = rig.msDir + "/world.sav";
  REQUIRE(cSerializeClass::SaveToFile(&saved, cString::To16Char(sPath), "SaveGame"));
  {
    cSaveDataIterator it = saved.mRecords.GetIterator();
    while (it.HasNext()) delete it.Next();
  }
  rig.mpWorld3D->DestroyBillboard(pGlow);
  rig.mpWorld3D->DestroyBillboard(pSign);
  REQUIRE(rig.mpWorld3D->GetBillboard("glow") == nullptr);

  cSavedBillboards loaded;
  REQUIRE(cSerializeClass::LoadFromFile(&loaded, cString::To16Char(sPath)));
  REQUIRE(loaded.mRecords.Size() == 3);
  cSaveObjectHandler objects;
  rig.Restore(loaded.mRecords, objects);

  cBillboard* pNewSign = rig.mpWorld3D->GetBillboard("sign");
  cBillboard* pNewGlow = rig.mpWorld3D->GetBillboard("glow");
  REQUIRE(pNewSign != nullptr);
  REQUIRE(pNewGlow != nullptr);
  CHECK(objects.Get(lSignId) == pNewSign);
  CHECK(objects.Get(lGlowId) == pNewGlow);
  CHECK(InContainer(rig.mpWorld3D, pNewSign));
  CHECK(InContainer(rig.mpWorld3D, pNewGlow));
  CHECK(pNewSign->GetMaterial() == nullptr);
  CHECK(pNewSign->GetSize().y == doctest::Approx(0.5f));

  // The halo finds its parent again by the saved id and sits where it was.
  CHECK(pNewGlow->GetEntityParent() == pNewSign);
  CheckVec(pNewGlow->GetWorldPosition(), vGlowPos);
  REQUIRE(pNewGlow->GetMaterial() != nullptr);
  CHECK(pNewGlow->GetMaterial()->GetName() == "glow.mat");
  CHECK(pNewGlow->GetSize().x == doctest::Approx(2));
  CHECK(pNewGlow->GetSize().y == doctest::Approx(1));
  CHECK(pNewGlow->GetType() == eBillboardType_Axis);
  CheckVec(pNewGlow->GetAxis(), cVector3f(1, 0, 0));
  CheckVec(pNewGlow->GetBoundingVolume()->GetSize(), vGlowVolume);
  CHECK(pNewGlow->GetForwardOffset() == doctest::Approx(0.25f));
  CHECK(pNewGlow->GetColor() == cColor(1, 0.5f, 0.25f, 1));
  CheckVec(pNewGlow->GetHaloSourceSize(), cVector3f(0.5f, 0.25f, 0.5f));
  // A loaded halo has its queries again and starts unlit.
  CHECK(pNewGlow->IsHalo());
  CHECK(pNewGlow->GetVisibleQuery()->mpQuery != nullptr);
  CHECK(pNewGlow->GetHaloAlpha() == doctest::Approx(0));

  rig.mpWorld3D->DestroyBillboard(pNewGlow);
  rig.mpWorld3D->DestroyBillboard(pNewSign);
}

TEST_CASE("billboard records that cannot be made again are skipped with a log line") {
  cGameRig rig;
  cBillboard* pGlow = rig.mpWorld3D->CreateBillboard("glow", cVector2f(2, 1), "glow.mat");
  std::unique_ptr<cSaveData_cBillboard> pRecord(static_cast<cSaveData_cBillboard*>(pGlow->CreateSaveData()));
  pGlow->SaveToSaveData(pRecord.get());
  rig.mpWorld3D->DestroyBillboard(pGlow);
  REQUIRE(pRecord->msMaterial == "glow.mat");

  // No current world.
  cSaveObjectHandler objects;
  rig.mpGame->GetScene()->SetWorld3D(nullptr);
  CHECK(pRecord->CreateSaveObject(&objects, rig.mpGame) == nullptr);
  CHECK(rig.log.Has("No world to recreate billboard 'glow' in!"));
  rig.mpGame->GetScene()->SetWorld3D(rig.mpWorld3D);
  CHECK(pRecord->CreateSaveObject(&objects, nullptr) == nullptr);

  // A material no folder holds: the billboard made for it is taken out of the world again.
  pRecord->msMaterial = "missing.mat";
  CHECK(pRecord->CreateSaveObject(&objects, rig.mpGame) == nullptr);
  CHECK(rig.log.Has("Couldn't create material 'missing.mat'"));
  CHECK(rig.log.Has("Couldn't recreate billboard 'glow' without its material 'missing.mat'"));
  CHECK(rig.mpWorld3D->GetBillboard("glow") == nullptr);
  CHECK(rig.mpWorld3D->GetPortalContainer()->GetDynamicOutsideSectors()->empty());
  CHECK(objects.Size() == 0);
}
