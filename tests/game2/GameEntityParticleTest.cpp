// A game entity's particle systems, which the world deletes on its own once they die (a system
// that does not respawn): the entity then leaves alone the next system the world makes at the
// same address. Run without the address checker's quarantine (see CMakeLists), so that freed
// memory is handed out again at once, as the program's own allocator does.
#include <doctest/doctest.h>

#include <cstdint>
#include <memory>

#include "EntityRig.h"
#include "GameEntity.h"
#include "TestSupport.h"
#include "graphics/ParticleSystem3D.h"
#include "scene/World3D.h"

using kes::cMatrixf;
using kes::cVector3f;

namespace {

/// An entity holding the systems given to it, as the entity loader hands over a model's systems.
class cHoldingEntity : public iGameEntity {
 public:
  cHoldingEntity(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {}
  iGameEntity_SaveData* CreateSaveData() override { return new iGameEntity_SaveData(); }
  void Hold(kes::cParticleSystem3D* apPS) { mvParticleSystems.push_back(apPS); }
};

}  // namespace

TEST_CASE("an entity leaves alone the particle system made where its dead one was") {
  entityrig::cEntityRig rig;
  kes::cWorld3D* pWorld = rig.mpWorld;
  auto Make = [&] { return pWorld->CreateParticleSystem("Burst", "dust", cVector3f(1, 1, 1), cMatrixf::Identity); };

  kes::cParticleSystem3D* pOwn = Make();
  REQUIRE(pOwn != nullptr);
  const uintptr_t lOwnAddress = reinterpret_cast<uintptr_t>(pOwn);
  std::unique_ptr<cHoldingEntity> pHolder(new cHoldingEntity(&rig.init, "Holder"));
  pHolder->Hold(pOwn);

  // The system dies, and the world deletes it in its next step.
  pOwn->KillInstantly();
  pWorld->Update(1.0f / 60);
  REQUIRE(pWorld->GetParticleSystem("Burst") == nullptr);

  // New systems until one lands where the held one was.
  kes::cParticleSystem3D* pOther = kestest::MakeAtAddress<kes::cParticleSystem3D>(lOwnAddress, [&] {
    kes::cParticleSystem3D* pNew = Make();
    REQUIRE(pNew != nullptr);
    return pNew;
  });
  REQUIRE_MESSAGE(pOther != nullptr, "no system was made at the deleted one's address");

  // Switching the entity off hides its own systems, not this one.
  pHolder->SetActive(false);
  CHECK(pOther->IsVisible());
  CHECK(pOther->IsActive());

  // The save has no record of it: the held system is gone.
  std::unique_ptr<iGameEntity_SaveData> pData(pHolder->CreateSaveData());
  pHolder->SaveToSaveData(pData.get());
  REQUIRE(pData->mvPS.Size() == 1);
  CHECK(pData->mvPS[0].msType.empty());
  CHECK(rig.log.Has("particle system 0 in Holder does not exist anymore!"));

  // Going, the entity kills its own systems, not this one.
  rig.init.mbDestroyWorldObjects = true;
  pHolder.reset();
  REQUIRE(pWorld->ParticleSystemExists(pOther));
  CHECK_FALSE(pOther->IsDying());
}
