// The radio: messages queued, played in order with their texts cross-faded, faded by the
// player's distance from the entity they come from, skipped, stopped, dropped with their map
// and ended with their callback, over a sound back end whose voices end when a test says so.
#include <doctest/doctest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameEntity.h"
#include "OverlayRig.h"
#include "RadioHandler.h"
#include "TestSupport.h"
#include "sound/Sound.h"
#include "sound/SoundHandler.h"

namespace {

using overlayrig::cRecordingTargets;
using Calls = std::vector<std::string>;
// One frame at 60 per second. The fade tests count in it: the fade grows by 2 * kStep = 1/30 a
// step, so 30 steps make a whole fade.
constexpr float kStep = 1.0f / 60;

/// A game entity that is only a name, for messages that come from one.
class cNamedEntity : public iGameEntity {
 public:
  cNamedEntity(cInit* apInit, const kes::tString& asName) : iGameEntity(apInit, asName) {}
  iGameEntity_SaveData* CreateSaveData() override { return nullptr; }
};

// Everything a case needs, built anew for each one. mRig is declared before mpRadio so that it is
// destroyed after it, since the handler is built on the rig's cInit. mpTargets is a plain pointer
// for looking at the recorder; the fixture does not delete it after handing it to SetTargets.
struct cRadioFixture {
  overlayrig::cOverlayRig mRig{"radio"};
  std::unique_ptr<cRadioHandler> mpRadio;
  cRecordingTargets* mpTargets = nullptr;

  // The sound files are written before Index() so that the indexing covers them. broken.ogg gets
  // other content than the rest, because one case needs a voice that cannot play.
  cRadioFixture() {
    for (const char* sName : {"voice1.ogg", "voice2.ogg", "voice3.ogg"}) mRig.Write(sName, "wave");
    mRig.Write("broken.ogg", "bad");
    mRig.Index();
    mpRadio = std::make_unique<cRadioHandler>(mRig.Init());
    mpTargets = new cRecordingTargets(mRig.Init());
    mpRadio->SetTargets(mpTargets);
  }
  kes::cSoundHandler* Sounds() { return mRig.Game()->GetSound()->GetSoundHandler(); }
  /// The voice of the playing message as the sound back end holds it.
  soundtest::cFakeChannel* Voice() {
    // Needs a current message whose channel is set. After a skip this gives the next message's
    // voice, so a test that checks the old one must take its pointer beforehand.
    return static_cast<soundtest::cFakeChannel*>(mpRadio->GetCurrentMessage()->mChannel.Get(Sounds()));
  }
  kes::cSoundEntry* Entry() { return Sounds()->GetEntryFromSound(mpRadio->GetCurrentMessage()->mChannel.Get(Sounds())); }
  /// Ends the playing voice and lets the sound module drop it.
  void EndVoice() {
    // The fake channel only notes that its voice is over; the sound step then makes the sound
    // module let go of it. The radio itself notices at its next Update, so callers follow this
    // with Step().
    Voice()->EndVoice();
    mRig.rig.StepSound(kStep);
  }
  // Updates the radio alone, not the sound module. A voice therefore plays on through any number
  // of steps until EndVoice() or the radio ends it.
  void Step(int alSteps = 1) {
    for (int i = 0; i < alSteps; ++i) mpRadio->Update(kStep);
  }
  std::string Text() { return cRecordingTargets::Narrow(mpRadio->GetCurrentText()); }
  std::string Prev() { return cRecordingTargets::Narrow(mpRadio->GetPrevText()); }
};

}  // namespace

TEST_CASE("radio messages play in order, each text fading in over half a second as the last fades out") {
  cRadioFixture f;
  f.mpRadio->Add(L"one", "voice1.ogg");
  f.mpRadio->Add(L"two", "voice2.ogg");
  f.mpRadio->Add(L"three", "voice3.ogg");
  f.mpRadio->msOnEndCallback = "OnRadioEnd";
  CHECK(f.mpRadio->IsActive());
  CHECK(f.mpRadio->IsShowingText());

  // The first update both starts the message and moves its fade, so the fade is already at 1/30
  // here, not at 0.
  f.Step();
  CHECK(f.Text() == "one");
  CHECK(f.mpRadio->GetFade() == doctest::Approx(2 * kStep));
  // 1 + 29 steps of 1/30 reach the top. The check is exact, so the fade has to stop at 1 and not
  // merely come near it. Once it is full, the shown text also becomes the previous one, ready to
  // fade out when the next begins.
  f.Step(29);
  CHECK(f.mpRadio->GetFade() == 1);
  CHECK(f.Prev() == "one");

  for (const char* sNext : {"two", "three"}) {
    // A single update has to find the voice ended, start the next message and begin its fade. The
    // callback must stay silent while messages remain.
    f.EndVoice();
    f.Step();
    CHECK(f.Text() == sNext);
    CHECK(f.mpRadio->GetFade() == doctest::Approx(2 * kStep));
    CHECK(f.mpTargets->Take().empty());
  }
  f.EndVoice();
  f.Step();
  CHECK_FALSE(f.mpRadio->IsActive());
  CHECK(f.mpTargets->Take() == Calls{"run OnRadioEnd()"});
  // The callback ran when the last message ended; forty more idle updates must not run it again.
  f.Step(40);
  CHECK(f.mpTargets->Take().empty());
}

TEST_CASE("radio skipping stops the voice at once and ends with the callback once") {
  cRadioFixture f;
  f.mpRadio->Add(L"one", "voice1.ogg");
  f.mpRadio->Add(L"two", "voice2.ogg");
  f.mpRadio->msOnEndCallback = "@OnRadioEnd";
  f.Step(40);
  // Kept before the skip, as Voice() gives the second message's voice afterwards.
  soundtest::cFakeChannel* pFirst = f.Voice();
  f.mpRadio->NextMessage();
  CHECK_FALSE(pFirst->mbVoiceBusy);
  CHECK(f.Text() == "two");
  CHECK(f.mpTargets->Take().empty());
  // Skipping the last message needs no Step() to finish: the text is empty at once, "two" is left
  // as the text to fade out, and the callback runs inside the call with its '@' kept.
  f.mpRadio->NextMessage();
  CHECK(f.Text().empty());
  CHECK(f.Prev() == "two");
  CHECK(f.mpTargets->Take() == Calls{"run @OnRadioEnd()"});
  f.mpRadio->NextMessage();
  CHECK(f.mpTargets->Take().empty());
}

TEST_CASE("radio end callback meant for a screen GUI warns when none is open at the end") {
  cRadioFixture f;
  kestest::cLogCapture log("radio_gui_callback");
  f.mpRadio->Add(L"one", "voice1.ogg");
  f.mpRadio->msOnEndCallback = "OnRadioEnd";
  // Sends the callback to the screen GUI instead of the recorded targets. With no GUI open it is
  // dropped with one warning and does not fall back to the targets.
  f.mpRadio->mbOnEndCallbackInGui = true;
  f.Step(5);
  f.mpRadio->NextMessage();
  CHECK(f.mpTargets->Take().empty());
  CHECK(log.Count("No screen GUI is open when the radio messages end: end callback 'OnRadioEnd()' skipped") == 1);
}

TEST_CASE("radio message from an entity fades with distance and hides its text out of hearing") {
  cRadioFixture f;
  cNamedEntity speaker(f.mRig.Init(), "speaker");
  f.mpTargets->m_mapEntities["speaker"] = kes::cVector3f(0, 0, 0);
  f.mpRadio->Add(L"near", "voice1.ogg", &speaker, 2, 10);

  // Volume falls in a line from 1 at distance 2 to 0 at distance 10: at 6 it is (10 - 6) / (10 -
  // 2) = 0.5. Nearer or farther it is held at 1 or 0. The text is hidden only at volume 0, which
  // includes exactly 10. The order goes in and out of range, so hidden text has to come back.
  struct {
    float mfDist, mfVolume;
    bool mbText;
  } vCases[] = {{20, 0, false}, {6, 0.5f, true}, {1, 1, true}, {10, 0, false}, {2, 1, true}};
  for (const auto& c : vCases) {
    CAPTURE(c.mfDist);
    f.mpTargets->mvCamera = kes::cVector3f(c.mfDist, 0, 0);
    f.Step(2);
    CHECK(f.Entry()->mfNormalVolume == doctest::Approx(c.mfVolume));
    CHECK(f.mpRadio->IsShowingText() == c.mbText);
  }
  // The entity is removed during the map: the message no longer reads it.
  f.mpTargets->m_mapEntities.clear();
  // Far beyond the 10 where the voice was silent, yet the volume is full: without its entity the
  // message plays like one that has no place.
  f.mpTargets->mvCamera = kes::cVector3f(50, 0, 0);
  f.Step(2);
  CHECK(f.Entry()->mfNormalVolume == 1);
}

TEST_CASE("radio StopAll fades the voice out and forgets the queue and the callback") {
  cRadioFixture f;
  f.mpRadio->Add(L"one", "voice1.ogg");
  f.mpRadio->Add(L"two", "voice2.ogg");
  f.mpRadio->msOnEndCallback = "OnRadioEnd";
  f.Step();
  // Taken first, because Entry() needs a current message.
  kes::cSoundEntry* pEntry = f.Entry();
  // The voice is not cut: its entry gets 0 to fade to and a negative speed, for a fade downwards.
  f.mpRadio->StopAll(1);
  CHECK(pEntry->mfNormalVolumeFadeDest == 0);
  CHECK(pEntry->mfNormalVolumeFadeSpeed == -1);
  CHECK_FALSE(f.mpRadio->IsActive());
  CHECK(f.mpRadio->msOnEndCallback.empty());
  f.Step(10);
  CHECK(f.mpTargets->Take().empty());
}

TEST_CASE("radio leaving the map drops the messages of its entities, plain ones play on") {
  cRadioFixture f;
  cNamedEntity speaker(f.mRig.Init(), "speaker");
  f.mpTargets->m_mapEntities["speaker"] = kes::cVector3f(0, 0, 0);
  f.mpRadio->Add(L"placed", "voice1.ogg", &speaker, 2, 10);
  f.mpRadio->Add(L"plain", "voice2.ogg");
  f.mpRadio->Add(L"placed too", "voice3.ogg", &speaker, 2, 10);
  f.Step();
  // Taken before the exit, which leaves no current message to ask.
  soundtest::cFakeChannel* pVoice = f.Voice();
  f.mpRadio->OnWorldExit();
  CHECK_FALSE(pVoice->mbVoiceBusy);
  CHECK(f.mpRadio->GetCurrentMessage() == nullptr);
  // Of three messages one was playing and two waited; only "plain" stays. It does not start within
  // the exit itself but in the next step.
  CHECK(f.mpRadio->GetQueueSize() == 1);
  f.Step();
  CHECK(f.Text() == "plain");
}

TEST_CASE("radio while the player is dead, with subtitles off, and with a voice that cannot play") {
  cRadioFixture f;
  SUBCASE("dying empties the queue, the voice playing plays on") {
    f.mpRadio->Add(L"one", "voice1.ogg");
    f.mpRadio->Add(L"two", "voice2.ogg");
    f.Step();
    // The update after death drops "two" but leaves the current message and its voice alone.
    f.mpTargets->mbDead = true;
    f.Step();
    CHECK(f.mpRadio->GetQueueSize() == 0);
    CHECK(f.Text() == "one");
    CHECK(f.Voice()->mbVoiceBusy);
  }
  SUBCASE("subtitles off: the voice plays, no text is shown or drawn") {
    f.mRig.Init()->mbSubtitles = false;
    f.mpRadio->Add(L"one", "voice1.ogg");
    // More than the 30 steps of a fade, so a text missing here is not just one that has yet to
    // fade in.
    f.Step(40);
    CHECK(f.mpRadio->GetCurrentMessage()->mChannel.IsSet());
    CHECK_FALSE(f.mpRadio->IsShowingText());
    f.mpRadio->OnDraw();
    CHECK(f.mRig.Game()->GetGraphics()->GetDrawer()->GetQueueSize() == 0);
  }
  SUBCASE("a voice that cannot play counts as ended in the next step") {
    f.mpRadio->Add(L"broken", "broken.ogg");
    f.mpRadio->Add(L"next", "voice2.ogg");
    // The message still becomes current and shows its text for this step, though its channel was
    // never set. The next step moves on, so a bad file cannot hold up the queue.
    f.Step();
    CHECK(f.Text() == "broken");
    CHECK_FALSE(f.mpRadio->GetCurrentMessage()->mChannel.IsSet());
    f.Step();
    CHECK(f.Text() == "next");
  }
  SUBCASE("an end callback for the screen GUI runs nowhere without one") {
    f.mpRadio->Add(L"one", "voice1.ogg");
    f.mpRadio->msOnEndCallback = "OnGuiRadioEnd";
    f.mpRadio->mbOnEndCallbackInGui = true;
    f.Step();
    f.mpRadio->NextMessage();
    CHECK(f.mpTargets->Take().empty());
    // The callback is forgotten even though it could not run, so it cannot fire after later
    // messages.
    CHECK(f.mpRadio->msOnEndCallback.empty());
  }
}

TEST_CASE("radio text is drawn while it shows") {
  cRadioFixture f;
  f.mpRadio->Add(L"one", "voice1.ogg");
  f.Step(40);
  f.mpRadio->OnDraw();
  CHECK(f.mRig.Game()->GetGraphics()->GetDrawer()->GetQueueSize() > 0);
}
