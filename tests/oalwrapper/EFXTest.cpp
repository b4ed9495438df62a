// EFX on request: slots, reverb effects with their clamped parameters, filters, slot updates and
// a source's filter and send routing; and every EFX function a no-op without EFX.
#include "OAL_EFX.h"
#include "OAL_EFXManager.h"
#include "OAL_EffectSlot.h"
#include "OAL_Effect_Reverb.h"
#include "OAL_Filter.h"
#include "OAL_Sample.h"
#include "OAL_Source.h"
#include "OAL_SourceManager.h"
#include "OalTestSupport.h"

using namespace oaltest;
using namespace oal_efx;

namespace {

// The pool has 4 sources and the thread is off unless a case asks for it, so that the case itself
// decides when slots are updated, by calling OAL_UpdateEffectSlots.
cOAL_Init_Params EFXParams(int slots = 4, bool thread = false) {
  cOAL_Init_Params params = TestParams(4, thread);
  params.mbUseEFX = true;
  params.mlNumSlotsHint = slots;
  return params;
}

// Looks the manager up on each call, so it needs a running Library. It gives null when EFX did not
// start, which is why the cases REQUIRE OAL_Info_IsEFXActive or a created effect before they go
// through it.
cOAL_EFXManager* Manager() { return gpDevice->GetEFXManager(); }

// Asks OpenAL instead of the wrapper object, so a check on the result covers what was really sent.
// A failed query leaves -1, which no case expects.
float EffectValue(cOAL_Effect* effect, ALenum param) {
  float value = -1;
  alGetEffectf(effect->GetEffectID(), param, &value);
  return value;
}

// Plays 11025 frames (0.5 s at 22050 Hz) of a 440 Hz tone. REQUIRE ends the calling case when
// loading or playing fails, so callers can use the handle without checking it.
int PlayTone() {
  const std::string wav = Wav(1, 22050, 16, Tone16(440, 22050, 0.5, 1, 0.5));
  cOAL_Sample* sample = OAL_Sample_LoadFromBuffer(wav.data(), wav.size());
  REQUIRE(sample != nullptr);
  const int handle = OAL_Sample_Play(-3, sample, 1, true, 10);
  REQUIRE(handle >= 0);
  return handle;
}

}  // namespace

TEST_CASE("EFX starts on request with the slots the device grants") {
  Library library(EFXParams(4));
  REQUIRE(OAL_Info_IsEFXActive());
  CHECK(Manager()->GetNumSlots() == 4);
  CHECK(LogText().find("[INFO] Starting EFX on request\n") != std::string::npos);
  CHECK(LogText().find("[INFO] Created 4 Low Level Effect Slots, 4 hinted\n") != std::string::npos);
  CHECK(LogText().find("[INFO] EFX succesfully initialized.\n") != std::string::npos);
  CHECK(gpDevice->GetEFXSends() > 0);
  cOAL_Source* source = gpDevice->GetSourceManager()->GetSource(0, true);
  // The sends and the source's own filter are there before any sound is played: one send for each
  // that the device grants.
  CHECK(source->GetSends().size() == static_cast<size_t>(gpDevice->GetEFXSends()));
  CHECK(source->GetFilter() != nullptr);
  // Four slots have the indexes 0 to 3, so 4 is the first one past the end. Both ends give null
  // instead of reaching outside the list.
  CHECK(Manager()->GetEffectSlot(4) == nullptr);
  CHECK(Manager()->GetEffectSlot(-1) == nullptr);
}

TEST_CASE("slot hints are bounded, and a hint of 0 leaves the library running without EFX") {
  {
    // The inner block closes this library before the second one starts, as both work through the
    // same global device and logger.
    Library library(EFXParams(300));
    REQUIRE(OAL_Info_IsEFXActive());
    const int slots = Manager()->GetNumSlots();
    // How many slots the device grants varies, so only the bounds 1 to 256 are fixed, and the log
    // must name the number that was really created.
    CHECK(slots > 0);
    CHECK(slots <= 256);
    CHECK(LogText().find("Created " + std::to_string(slots) + " Low Level Effect Slots, 300 hinted\n") !=
          std::string::npos);
  }
  // Failing to create slots drops the manager but not the device: OAL_Init still succeeds, which
  // Library requires, and all 4 sources are there.
  Library library(EFXParams(0));
  CHECK_FALSE(OAL_Info_IsEFXActive());
  CHECK(gpDevice->GetEFXManager() == nullptr);
  CHECK(LogText().find("[ERROR] Error creating Slots. Failed to initialize EFX.\n") != std::string::npos);
  CHECK(OAL_Info_GetNumSources() == 4);
}

TEST_CASE("reverb parameters are clamped to their ranges and reach the EAX reverb") {
  Library library(EFXParams());
  cOAL_Effect_Reverb* reverb = OAL_Effect_Reverb_Create();
  REQUIRE(reverb != nullptr);
  CHECK(reverb->IsEAXReverb());

  OAL_Effect_Reverb_SetGainLF(reverb, 0);  // equal to the stored default: nothing is sent
  // OpenAL's own default for this gain is 1, so reading 1 shows that the 0 stayed in the wrapper.
  CHECK(EffectValue(reverb, AL_EAXREVERB_GAINLF) == 1.0f);

  // One setter, the value passed to it, the value OpenAL must then hold, and the parameter under
  // which to read it.
  struct Row {
    void (*set)(cOAL_Effect_Reverb*, float);
    float value, stored;
    ALenum param;
  };
  // Decay time 5 is cut to the upper limit 2 and HF reference 50000 to 20000, while echo time 0 is
  // raised to the lower limit 0.075. Density 0.5 lies within its range and goes through unchanged.
  const Row rows[] = {{OAL_Effect_Reverb_SetDecayTime, 5.0f, 2.0f, AL_EAXREVERB_DECAY_TIME},
                      {OAL_Effect_Reverb_SetReflectionsGain, 0.0f, 0.1f, AL_EAXREVERB_REFLECTIONS_GAIN},
                      {OAL_Effect_Reverb_SetRoomRolloffFactor, 3.0f, 1.0f, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR},
                      {OAL_Effect_Reverb_SetDensity, 0.5f, 0.5f, AL_EAXREVERB_DENSITY},
                      {OAL_Effect_Reverb_SetEchoTime, 0.0f, 0.075f, AL_EAXREVERB_ECHO_TIME},
                      {OAL_Effect_Reverb_SetHFReference, 50000.0f, 20000.0f, AL_EAXREVERB_HFREFERENCE},
                      {OAL_Effect_Reverb_SetAirAbsorptionGainHF, 0.5f, 0.892f, AL_EAXREVERB_AIR_ABSORPTION_GAINHF}};
  for (const Row& row : rows) {
    CAPTURE(row.param);
    row.set(reverb, row.value);
    CHECK(EffectValue(reverb, row.param) == doctest::Approx(row.stored));
  }
  // The getters return the clamped value, not the 5 and 3 passed in, so the object and OpenAL
  // agree.
  CHECK(reverb->GetDecayTime() == 2.0f);
  CHECK(reverb->GetRoomRolloffFactor() == 1.0f);

  const float pan[3] = {2, -3, 0.5f};
  // Each component is clamped to -1..1 on its own: 2 becomes 1, -3 becomes -1 and 0.5 stays.
  OAL_Effect_Reverb_SetReflectionsPan(reverb, pan);
  float sent[3] = {};
  alGetEffectfv(reverb->GetEffectID(), AL_EAXREVERB_REFLECTIONS_PAN, sent);
  CHECK((sent[0] == 1 && sent[1] == -1 && sent[2] == 0.5f));
  OAL_Effect_Reverb_SetDecayHFLimit(reverb, 0);
  // Starts at -1 so that a failed query cannot pass for AL_FALSE, which is 0.
  ALint limit = -1;
  alGetEffecti(reverb->GetEffectID(), AL_EAXREVERB_DECAY_HFLIMIT, &limit);
  CHECK(limit == AL_FALSE);
  OAL_Effect_Reverb_SetDecayTime(nullptr, 1.0f);  // no reverb: nothing

  cOAL_Effect_Reverb standard(true);  // the standard reverb has no EAX-only parameters
  CHECK_FALSE(standard.IsEAXReverb());
  // The object still clamps and keeps these two values, so its getters work, but they must not be
  // sent: OpenAL would reject them for this effect type, and the log check at the end would find
  // the error.
  standard.SetEchoTime(0.1f);
  standard.SetLateReverbPan(pan);
  CHECK(standard.GetEchoTime() == 0.1f);
  CHECK(standard.GetLateReverbPan()[0] == 1);
  standard.SetDecayTime(1.0f);
  float decay = 0;
  // The decay time exists for both reverb types but under different parameter names, so the setter
  // has to choose the name by type.
  alGetEffectf(standard.GetEffectID(), AL_REVERB_DECAY_TIME, &decay);
  CHECK(decay == 1.0f);
  CHECK(LogText().find("[ERROR]") == std::string::npos);
}

TEST_CASE("filters take the gains their type has") {
  Library library(EFXParams());
  cOAL_Filter* filter = OAL_Filter_Create();
  REQUIRE(filter != nullptr);
  OAL_Filter_SetGain(filter, 0.5f);  // the null type takes no gain
  CHECK(filter->GetGain() == 1.0f);
  OAL_Filter_SetType(filter, eOALFilterType_LowPass);
  CHECK(filter->GetType() == eOALFilterType_LowPass);
  CHECK(filter->GetStatus());
  // The gain is clamped to 1, while the HF gain of 0.25 is within range and kept.
  OAL_Filter_SetGain(filter, 2.0f);
  OAL_Filter_SetGainHF(filter, 0.25f);
  filter->SetGainLF(0.5f);  // low pass has no LF gain
  CHECK(filter->GetGain() == 1.0f);
  CHECK(filter->GetGainHF() == 0.25f);
  CHECK(filter->GetGainLF() == 1.0f);
  float value = 0;
  alGetFilterf(filter->GetObjectID(), AL_LOWPASS_GAINHF, &value);
  CHECK(value == 0.25f);
  OAL_Filter_SetType(filter, eOALFilterType_HighPass);
  OAL_Filter_SetGainHF(filter, 0.5f);  // high pass has no HF gain
  filter->SetGainLF(0.5f);
  // The 0.25 set while the filter was low pass is still stored, so a change of type keeps the
  // gains and the 0.5 was ignored.
  CHECK(filter->GetGainHF() == 0.25f);
  CHECK(filter->GetGainLF() == 0.5f);
  OAL_Filter_Destroy(filter);
  // Destroying the filter also takes it out of the manager's list, which would otherwise hold a
  // dangling pointer.
  CHECK(Manager()->GetFilters()->empty());
}

TEST_CASE("effects go into slots by index, and slot updates push changed parameters") {
  // The same checks must hold whether the updater thread or the caller pushes the changes, so each
  // turn starts a library of its own.
  for (bool thread : {false, true}) {
    CAPTURE(thread);
    Library library(EFXParams(4, thread));
    cOAL_Effect_Reverb* first = OAL_Effect_Reverb_Create();
    cOAL_Effect_Reverb* second = OAL_Effect_Reverb_Create();
    REQUIRE((first && second));
    CHECK(OAL_EffectSlot_AttachEffect(0, first));
    CHECK_FALSE(OAL_EffectSlot_AttachEffect(-1, first));
    CHECK_FALSE(OAL_EffectSlot_AttachEffect(4, first));
    CHECK_FALSE(OAL_EffectSlot_AttachEffect(1, nullptr));
    // UseEffect takes the first free slot and returns its index. Getting 1 also shows that the
    // refused null effect left slot 1 free.
    CHECK(Manager()->UseEffect(second) == 1);  // slot 0 is taken
    CHECK(Manager()->GetEffectSlot(1)->GetEffect() == second);

    // A gain of 2 is clamped to 1 before it reaches OpenAL.
    OAL_EffectSlot_SetGain(0, 2.0f);
    float gain = 0;
    alGetAuxiliaryEffectSlotf(Manager()->GetEffectSlot(0)->GetObjectID(), AL_EFFECTSLOT_GAIN, &gain);
    CHECK(gain == 1.0f);
    OAL_EffectSlot_SetGain(4, 0.5f);
    OAL_EffectSlot_SetGain(-1, 0.5f);

    // The slot updater thread reads and clears the flag under the effect's lock, so the test does too.
    auto pending = [&] {
      first->Lock();
      const bool needsUpdate = first->GetNeedsUpdate();
      first->Unlock();
      return needsUpdate;
    };
    // Brings the flag down first, so that the true seen below can only come from the density
    // change.
    OAL_UpdateEffectSlots();
    CHECK_FALSE(pending());
    // Holding the (recursive) lock across the change keeps the updater from taking it before it is seen.
    first->Lock();
    OAL_Effect_Reverb_SetDensity(first, 0.3f);
    CHECK(first->GetNeedsUpdate());
    first->Unlock();
    // With the thread, the flag must fall without any call from here, within 5 seconds. Without
    // it, only the explicit update clears it.
    if (thread) {
      CHECK(WaitUntil([&] { return !pending(); }, 5));
    } else {
      OAL_UpdateEffectSlots();
      CHECK_FALSE(pending());
    }

    OAL_Effect_Destroy(first);  // detached from its slot first
    CHECK(Manager()->GetEffectSlot(0)->GetEffect() == nullptr);
    CHECK(Manager()->GetEffectSlot(1)->Reset());
    // The variable still holds 1 from the read above, so the 0 expected next must come from OpenAL
    // after the reset.
    alGetAuxiliaryEffectSlotf(Manager()->GetEffectSlot(1)->GetObjectID(), AL_EFFECTSLOT_GAIN, &gain);
    CHECK(gain == 0.0f);
    CHECK(Manager()->GetEffectSlot(1)->GetEffect() == nullptr);
  }
}

TEST_CASE("a source routes its direct path and sends through filters and slots") {
  Library library(EFXParams());
  const int handle = PlayTone();
  cOAL_Source* source = gpDevice->GetSource(handle);
  cOAL_Filter* filter = OAL_Filter_Create();
  REQUIRE(filter != nullptr);

  // The send and the slot are both given by index, and slot -1 detaches the send from its slot.
  OAL_Source_SetAuxSendSlot(handle, 0, 0);
  CHECK(source->GetSends()[0]->GetSlot() == Manager()->GetEffectSlot(0));
  OAL_Source_SetAuxSendSlot(handle, 0, -1);
  CHECK(source->GetSends()[0]->GetSlot() == nullptr);
  // Sets the slot and the filter of the send in one call.
  OAL_Source_SetAuxSend(handle, 0, 1, filter);
  CHECK(source->GetSends()[0]->GetSlot() == Manager()->GetEffectSlot(1));
  CHECK(source->GetSends()[0]->GetFilter() == filter);
  OAL_Source_SetAuxSendSlot(handle, 99, 0);  // no such send

  // The filter now sits in two places, the direct path and send 0, and destroying it has to clear
  // both pointers.
  OAL_Source_SetDirectFilter(handle, filter);
  CHECK(source->GetDirectFilter() == filter);
  OAL_Filter_Destroy(filter);  // taken off the source's direct path and send first
  CHECK(source->GetDirectFilter() == nullptr);
  CHECK(source->GetSends()[0]->GetFilter() == nullptr);

  // The type goes first, because a filter of the null type ignores gains.
  OAL_Source_SetFilterType(handle, eOALFilterType_LowPass);
  OAL_Source_SetFilterGainHF(handle, 0.3f);
  OAL_Source_SetFilterGain(handle, 0.6f);
  CHECK(source->GetFilter()->GetType() == eOALFilterType_LowPass);
  CHECK(source->GetFilter()->GetGainHF() == 0.3f);
  CHECK(source->GetFilter()->GetGain() == 0.6f);
  // Setting up the source's own filter also puts it on the direct path, which was empty after the
  // destroy above.
  CHECK(source->GetDirectFilter() == source->GetFilter());
  // Both 3 and 1 include the direct path: false with 3 takes the own filter off, true with 1 puts
  // it back.
  OAL_Source_SetFiltering(handle, false, 3);
  CHECK(source->GetDirectFilter() == nullptr);
  OAL_Source_SetFiltering(handle, true, 1);
  CHECK(source->GetDirectFilter() == source->GetFilter());

  OAL_Source_Stop(handle);  // stopping resets the routing and the source's own filter
  CHECK(source->GetDirectFilter() == nullptr);
  CHECK(source->GetFilter()->GetType() == eOALFilterType_Null);
  CHECK(source->GetFilter()->GetGainHF() == 1.0f);
  // The call for send 99 must not leave an error in the log either.
  CHECK(LogText().find("[ERROR]") == std::string::npos);
}

TEST_CASE("without EFX every EFX function does nothing") {
  Library library(TestParams(4));
  REQUIRE_FALSE(OAL_Info_IsEFXActive());
  // A valid handle lets the source calls below get as far as the EFX part, instead of ending at an
  // unknown handle.
  const int handle = PlayTone();
  CHECK(OAL_Filter_Create() == nullptr);
  CHECK(OAL_Effect_Reverb_Create() == nullptr);
  CHECK_FALSE(OAL_EffectSlot_AttachEffect(0, nullptr));
  // These calls return nothing, so the case checks that they survive a missing manager, and then
  // that the source has not changed.
  OAL_EffectSlot_SetGain(0, 1);
  OAL_UpdateEffectSlots();
  OAL_Source_SetFiltering(handle, true, 3);
  OAL_Source_SetFilterType(handle, eOALFilterType_LowPass);
  OAL_Source_SetFilterGain(handle, 0.5f);
  OAL_Source_SetFilterGainHF(handle, 0.5f);
  OAL_Source_SetAuxSendSlot(handle, 0, 0);
  cOAL_Source* source = gpDevice->GetSource(handle);
  CHECK(source->GetFilter() == nullptr);
  // There is not even a send 0, so the routing call above must not index the list.
  CHECK(source->GetSends().empty());
  CHECK(source->GetDirectFilter() == nullptr);
}
