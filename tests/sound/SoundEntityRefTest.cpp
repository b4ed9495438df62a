// A hold on a sound entity that its world may delete: it gives the entity back while the world
// has it, and nothing once the world has deleted it, also when the world has since made another
// entity at the same address. Run without the address checker's quarantine (see CMakeLists), so
// that freed memory is handed out again at once, as the program's own allocator does.
#include <doctest/doctest.h>

#include <cstdint>

#include "SoundTestRig.h"

using namespace kes;
using namespace soundtest;

TEST_CASE("a hold on a sound entity ends with the entity, even when a new one is made at its address") {
  cSoundEntityRig rig("entity_ref");
  rig.Write("hum.snt", Snt("hum", "MaxDistance=\"50\""));
  rig.Ready();

  CHECK(cSoundEntityRef().Get(&rig.world) == nullptr);
  CHECK_FALSE(cSoundEntityRef().IsSet());

  cSoundEntity* pFirst = rig.Make("hum");
  REQUIRE(pFirst != nullptr);
  const cSoundEntityRef held(pFirst);
  CHECK(held.IsSet());
  CHECK(held.Get(&rig.world) == pFirst);
  CHECK(held.Get(nullptr) == nullptr);

  const uintptr_t lFirstAddress = reinterpret_cast<uintptr_t>(pFirst);
  rig.world.DestroySoundEntity(pFirst);
  CHECK(held.Get(&rig.world) == nullptr);
  CHECK(held.IsSet());

  // New entities until one lands where the first was.
  cSoundEntity* pSecond = kestest::MakeAtAddress<cSoundEntity>(lFirstAddress, [&] {
    cSoundEntity* pNew = rig.Make("hum");
    REQUIRE(pNew != nullptr);
    return pNew;
  });
  REQUIRE_MESSAGE(pSecond != nullptr, "no entity was made at the deleted one's address");
  CHECK(held.Get(&rig.world) == nullptr);
  CHECK(cSoundEntityRef(pSecond).Get(&rig.world) == pSecond);
}
