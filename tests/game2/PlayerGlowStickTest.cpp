// The glow stick equips and puts away its model, and leaves another model in the hand alone.

#include "PlayerGlowStick.h"
#include "PlayerHelperRig.h"

namespace {
class cTestGlowStick : public cPlayerGlowStick {
 public:
  using cPlayerGlowStick::cPlayerGlowStick;
  // Public, so that a test can set what the hand reports without going through PutModelInHand.
  eHandModelHeld mHeld = eHandModelHeld::No;
  int mlPuts = 0;

 protected:
  eHandModelHeld ModelHeld() override { return mHeld; }
  void PutModelInHand(bool abX) override {
    ++mlPuts;
    mHeld = abX ? eHandModelHeld::Yes : eHandModelHeld::No;
  }
};
}  // namespace

TEST_CASE("the glow stick switches its model only on a change and only when it holds it") {
  helperrig::cPlayerRig rig;
  cTestGlowStick stick(&rig.init);
  stick.SetActive(true);
  // The repeated call is no change and must not ask for the model again.
  stick.SetActive(true);
  CHECK(stick.mlPuts == 1);
  CHECK(stick.mHeld == eHandModelHeld::Yes);

  struct cCase {
    eHandModelHeld mHeld;
    int mlPuts;  // put-aways asked for
  };
  // Only a model fully held is put away; one already on its way out, or not there, gets no
  // request.
  const cCase vCases[] = {{eHandModelHeld::Yes, 1}, {eHandModelHeld::PuttingAway, 0}, {eHandModelHeld::No, 0}};
  for (const cCase& c : vCases) {
    stick.SetActive(true);
    stick.mHeld = c.mHeld;
    // Cleared after switching on, which asks for the model itself, so that only put-aways are
    // counted.
    stick.mlPuts = 0;
    stick.SetActive(false);
    CHECK_FALSE(stick.IsActive());
    CHECK(stick.mlPuts == c.mlPuts);
  }
}
