// 2D sound sources: a sound from the map file that starts at once or by chance after an
// interval, and follows the source's position while it plays.
#include "scene/SoundSource.h"

#include <tinyxml.h>

#include "math/Math.h"
#include "sound/Sound.h"
#include "sound/SoundChannel.h"
#include "sound/SoundHandler.h"
#include "system/XmlFile.h"

namespace kes {

// Drives one 2D sound from the map: LoadData fills in the settings, UpdateLogic decides on each
// tick whether to start, and Play asks the sound handler for a channel. The active and playing
// flags tie these together, since UpdateLogic does nothing unless the source is active and not yet
// playing. Without a handler the flags change in the same way and the channel is null.
cSoundSource::cSoundSource(const tString& asName, const tString& asSoundName, cSound* apSound, bool abAutoRemove)
    : iEntity2D(asName),
      mpSound(apSound),
      mbAutoRemove(abAutoRemove),
      mlInterval(0),
      mbLoop(true),
      mbRelative(false),
      mfMaxDist(1000),
      mfMinDist(1),
      mlRandom(0),
      msSoundName(asSoundName),
      mfVolume(1),
      mlCounter(0),
      mbIsPlaying(false),
      mpSoundChannel(nullptr) {}

cSoundSource::~cSoundSource() { Stop(); }

bool cSoundSource::LoadData(TiXmlElement* apRootElem) {
  // A missing element is not an error: the constructor's values stay.
  if (apRootElem == nullptr) return true;
  // The map file's defaults differ from a new source's on purpose.
  mlInterval = XmlInt(apRootElem, "Interval", 0);
  mbLoop = cString::ToBool(apRootElem->Attribute("Loop"), false);
  mbRelative = cString::ToBool(apRootElem->Attribute("Relative"), false);
  mfMaxDist = XmlFloat(apRootElem, "MaxDist", 100);
  mfMinDist = XmlFloat(apRootElem, "MinDist", 100);
  mlRandom = XmlInt(apRootElem, "Random", 100);
  mfVolume = XmlFloat(apRootElem, "Volume", 1);

  const char* vKeys[2][3] = {{"X", "Y", "Z"}, {"RelX", "RelY", "RelZ"}};
  // The flag picks which three attributes give the position, so it has to be read before this
  // line. A missing attribute counts as 0.
  const char* const* pKeys = vKeys[mbRelative ? 1 : 0];
  SetPosition(cVector3f(XmlFloat(apRootElem, pKeys[0], 0), XmlFloat(apRootElem, pKeys[1], 0),
                        XmlFloat(apRootElem, pKeys[2], 0)));
  return true;
}

void cSoundSource::UpdateLogic(float afTimeStep) {
  (void)afTimeStep;
  if (!mbIsActive || mbIsPlaying) return;

  if (mlRandom == 0) {
    Play();
  } else if (mlCounter < mlInterval) {
    // With an interval of 50, the first 50 updates only count, and the 51st is the first that may
    // start the sound, when the roll gives 0.
    ++mlCounter;
  } else if (cMath::RandRectl(0, mlRandom) == 0) {
    Play();
    mlCounter = 0;
  }

  cSoundHandler* pHandler = mpSound ? mpSound->GetSoundHandler() : nullptr;
  if (!mbRelative && pHandler && pHandler->IsValid(mpSoundChannel)) mpSoundChannel->SetPosition(GetWorldPosition());
}

void cSoundSource::Play() {
  cSoundHandler* pHandler = mpSound ? mpSound->GetSoundHandler() : nullptr;
  const cVector3f vPos = mbRelative ? GetWorldPosition() : mvPosition;
  mpSoundChannel = pHandler ? pHandler->Play(msSoundName, mbLoop, mfVolume, vPos, mfMinDist, mfMaxDist,
                                             eSoundDest_World, mbRelative, false, 0, eSoundDest_World)
                            : nullptr;
  // Set even when no handler gave a channel, so UpdateLogic does not try again on the next tick.
  mbIsPlaying = true;
  if (!mbLoop) mbIsActive = false;
}

void cSoundSource::Stop() {
  cSoundHandler* pHandler = mpSound ? mpSound->GetSoundHandler() : nullptr;
  // The handler is asked by sound name, not by this source's channel.
  if (pHandler) pHandler->Stop(msSoundName);
  mbIsActive = false;
  mbIsPlaying = false;
  mlCounter = 0;
}

bool cSoundSource::IsDead() { return mbAutoRemove && !mbIsActive && !mbIsPlaying; }

}  // namespace kes
