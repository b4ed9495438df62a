// Animation states: time stepping with both speeds, looping, clamping, fades, activation and
// the save record.
#include <doctest/doctest.h>

#include "graphics/Animation.h"
#include "scene/AnimationState.h"
#include "system/SerializeClass.h"

using namespace kes;

namespace {
// A length of 1 keeps the wrap easy to follow: 0.95 + 0.1 = 1.05, which wraps to 0.05.
struct cStateRig {
  cAnimation anim{"walk", "walk.dae"};
  cStateRig() { anim.SetLength(1); }
};
}  // namespace

TEST_CASE("Advancing time: speeds, looping by wrap and clamping at the end") {
  cStateRig rig;
  const struct {
    const char* msCase;
    float mfStart, mfSpeed, mfBaseSpeed, mfStep;
    bool mbLoop;
    float mfExpected;
    bool mbOver;
  } vCases[] = {
      {"speed 2 x base 0.5", 0, 2, 0.5f, 0.1f, false, 0.1f, false},
      {"loop wraps", 0.95f, 1, 1, 0.1f, true, 0.05f, false},
      {"no loop clamps", 0.95f, 1, 1, 0.1f, false, 1.0f, true},
      {"backwards clamps at 0", 0.05f, -1, 1, 0.1f, false, 0.0f, false},
      {"backwards loop wraps", 0.05f, -1, 1, 0.1f, true, 0.95f, false},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.msCase);
    // A new state for each row, so no time, speed or loop flag carries over from the row before.
    cAnimationState state(&rig.anim, "walk", nullptr);
    state.SetLoop(c.mbLoop);
    state.SetTimePosition(c.mfStart);
    state.SetSpeed(c.mfSpeed);
    state.SetBaseSpeed(c.mfBaseSpeed);
    // The step is multiplied by both speeds: 0.1 x 2 x 0.5 moves the time by 0.1. Backwards from
    // 0.05 it reaches -0.05, which becomes 0.95 with looping and 0 without.
    state.Update(c.mfStep);
    CHECK(state.GetTimePosition() == doctest::Approx(c.mfExpected));
    CHECK(state.GetPreviousTimePosition() == doctest::Approx(c.mfStart));
    // Being over belongs to the end of the animation: the state clamped at 1 is over, the one
    // clamped at 0 is not.
    CHECK(state.IsOver() == c.mbOver);
  }
}

TEST_CASE("Fades reach exactly 0 or 1, a fade-out deactivates, a paused state still fades") {
  cStateRig rig;
  cAnimationState state(&rig.anim, "walk", nullptr);
  state.SetActive(true);
  // A fade-out over 0.5 seconds takes 2 from the weight per second, so a step of 0.1 brings it
  // from 1 to 0.8.
  state.FadeOut(0.5f);
  state.Update(0.1f);
  CHECK(state.GetWeight() == doctest::Approx(0.8f));
  for (int i = 0; i < 3; ++i) state.Update(0.1f);
  CHECK(state.GetWeight() == doctest::Approx(0.2f));
  CHECK(state.IsActive());
  // This step would take 0.3 from the remaining 0.2. The weight stops at 0 instead of going
  // negative, and reaching it ends the fade and deactivates the state, hence the exact comparison.
  state.Update(0.15f);
  CHECK(state.GetWeight() == 0.0f);
  CHECK_FALSE(state.IsActive());
  CHECK_FALSE(state.IsFading());

  cAnimationState in(&rig.anim, "walk", nullptr);
  in.SetWeight(0);
  in.FadeIn(-2);  // the sign is ignored
  in.SetPaused(true);
  // The fade lasts 2 seconds, so 1.5 seconds give 1.5 / 2 = 0.75; the second such step would pass
  // 1 and is cut there.
  in.Update(1.5f);
  CHECK(in.GetWeight() == doctest::Approx(0.75f));
  CHECK(in.GetTimePosition() == 0);  // paused: the time stays
  in.Update(1.5f);
  CHECK(in.GetWeight() == 1.0f);
  CHECK_FALSE(in.IsFading());
}

TEST_CASE("SetActive acts only on a change, and then clears pause and fade") {
  cStateRig rig;
  cAnimationState state(&rig.anim, "walk", nullptr);
  state.SetActive(true);
  state.SetPaused(true);
  state.FadeIn(1);
  // The state is already active, so this call changes nothing and leaves both the pause and the
  // running fade in place.
  state.SetActive(true);
  CHECK(state.IsPaused());
  CHECK(state.IsFading());
  state.SetActive(false);
  CHECK_FALSE(state.IsActive());
  CHECK_FALSE(state.IsPaused());
  CHECK_FALSE(state.IsFading());
}

TEST_CASE("Relative positions, special event time and a zero length") {
  cStateRig rig;
  // With length 2 the relative and absolute positions differ: 0.25 of the length is time 0.5,
  // which lies after the event at 0.4.
  rig.anim.SetLength(2);
  cAnimationState state(&rig.anim, "walk", nullptr);
  state.SetRelativeTimePosition(0.25f);
  CHECK(state.GetTimePosition() == doctest::Approx(0.5f));
  CHECK(state.GetRelativeTimePosition() == doctest::Approx(0.25f));
  state.SetSpecialEventTime(0.4f);
  CHECK(state.IsAfterSpecialEvent());
  CHECK_FALSE(state.IsBeforeSpecialEvent());

  // The default length stays in place here. Wrapping and the relative position must cope with it
  // without dividing by zero, so both give 0.
  cAnimation empty("e", "");
  cAnimationState zero(&empty, "e", nullptr);
  zero.SetLoop(true);
  zero.Update(0.1f);
  CHECK(zero.GetTimePosition() == 0);
  CHECK(zero.GetRelativeTimePosition() == 0);
  CHECK(zero.IsOver() == false);
  // Without looping, time 0 already counts as the end of an animation of no length.
  zero.SetLoop(false);
  CHECK(zero.IsOver());
}

TEST_CASE("A saved state restores into a state of the same animation") {
  cStateRig rig;
  cAnimationState state(&rig.anim, "walk", nullptr);
  // The numbers all differ, so a value saved or restored into the wrong field shows up below.
  state.SetBaseSpeed(0.7f);
  state.SetWeight(0.4f);
  state.SetSpeed(1.5f);
  state.SetTimePosition(0.3f);
  // Activation comes before the pause and the fade-out, because a change of the active flag clears
  // both.
  state.SetActive(true);
  state.SetLoop(true);
  state.SetPaused(true);
  state.FadeOut(2);
  cAnimationEvent* pEvent = state.CreateEvent();
  CHECK(pEvent->mType == eAnimationEventType_None);
  CHECK(state.GetEventNum() == 1);

  // The record comes back through a base pointer, hence the cast, and belongs to the test, which
  // deletes it after restoring.
  cSaveData_cAnimationState* pData = static_cast<cSaveData_cAnimationState*>(state.CreateSaveData());
  state.SaveToSaveData(pData);
  // The record holds the second constructor argument of the animation, not its name "walk".
  CHECK(pData->msAnimationName == "walk.dae");
  CHECK(pData->mfDefaultSpeed == doctest::Approx(0.7f));
  CHECK(pData->GetSaveCreatePrio() == 2);
  // The record does not build a state by itself, so restoring needs an existing state made with
  // the animation.
  CHECK(pData->CreateSaveObject(nullptr, nullptr) == nullptr);

  // Built under another name, so "walk" below can come only from the record.
  cAnimationState restored(&rig.anim, "other", nullptr);
  restored.LoadFromSaveData(pData);
  CHECK(restored.GetName() == "walk");
  CHECK(restored.GetBaseSpeed() == doctest::Approx(0.7f));
  CHECK(restored.GetWeight() == doctest::Approx(0.4f));
  CHECK(restored.GetSpeed() == doctest::Approx(1.5f));
  CHECK(restored.GetTimePosition() == doctest::Approx(0.3f));
  CHECK(restored.IsActive());
  CHECK(restored.IsLooping());
  CHECK(restored.IsPaused());
  CHECK(restored.IsFading());
  CHECK(restored.GetAnimation() == &rig.anim);
  delete pData;

  // The record class must be registered by name, or the serializer could not find it when reading
  // a save.
  CHECK(cSerializeClass::GetClass("cSaveData_cAnimationState") != nullptr);
}
