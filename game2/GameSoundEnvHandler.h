#pragma once
// The per-sector sound environments, chosen by the sector that holds the camera.
// A map gives sectors a reverb environment with a priority and a fade time, plus a default for the places outside
// them; every step the audio back end is cross-faded to the environment of the camera's place. Without environment
// audio in the back end (OpenAL never has it) the lists are still kept, saved and restored, but nothing is applied.
// Main thread only.

#include <list>

#include "SectorSoundEnv.h"
#include "game/Updateable.h"
#include "math/MathTypes.h"
#include "system/String.h"

namespace kes {
class iLowLevelSound;
}

class cInit;
class cSavedWorld;

typedef std::list<cSectorSoundEnv> tSectorSoundEnvList;

class cGameSoundEnvHandler : public kes::iUpdateable {
 public:
  explicit cGameSoundEnvHandler(cInit* apInit);
  /// Runs Reset.
  virtual ~cGameSoundEnvHandler();

  cGameSoundEnvHandler(const cGameSoundEnvHandler&) = delete;
  cGameSoundEnvHandler& operator=(const cGameSoundEnvHandler&) = delete;

  //------------------------------------------------------------------------------------
  // Filled by the map scripts

  /// Gives apSector the environment apEnv (may be none), faded to in afFadeTime seconds, at priority alPriority. A
  /// sector that has an entry keeps its place in the list with the new values. Ignored without a sector or with a
  /// negative fade time.
  void AddSectorSoundEnv(kes::cSector* apSector, kes::iSoundEnvironment* apEnv, float afFadeTime, int alPriority);
  /// The environment outside every entry's sector (may be none), faded to in afFadeTime seconds.
  void SetDefaultSoundEnv(kes::iSoundEnvironment* apEnv, float afFadeTime);

  //------------------------------------------------------------------------------------
  // State, for the player's debug display

  bool IsFading() const { return mbFading; }
  /// The priority of the entry applied or faded to, -1 for the default.
  int GetPrio() const { return mlPrio; }
  /// Each "None" when there is none; an environment's name is the "Name" of its file.
  kes::tString GetCurrentSectorName() const;
  kes::tString GetCurrentEnvName() const;
  kes::tString GetNewEnvName() const;

  //------------------------------------------------------------------------------------
  // Maps

  /// After a map has loaded: applies the environment of the camera's place at once.
  void OnWorldLoad();
  /// When a map is left: finishes a running fade at once and forgets the map's entries, its default and its sector.
  void OnWorldExit();

  /// Stores the default environment and the entries, in list order, into a map's saved state (a cSavedWorld, or any
  /// record whose mDefaultSoundEnv and list mlstSoundEnvs hold records with msSector, msSoundEnvFile, mfFadeTime and
  /// mlPriority). Environments are saved by file name, sectors by name.
  template <class tSavedWorld>
  void AddSaveData(tSavedWorld* apSavedWorld);
  /// Restores the default from a map's saved state and appends its entries in their order; sectors are looked up
  /// in the current world by name (none when the map has no such sector).
  template <class tSavedWorld>
  void LoadSaveData(tSavedWorld* apSavedWorld);

  //------------------------------------------------------------------------------------
  // Updater

  void OnStart() override {}
  /// afTimeStep in seconds.
  void Update(float afTimeStep) override;
  /// Clears the back end's environment and forgets everything.
  void Reset() override;

 protected:
  /// The eye position of the player's camera; false while there is none.
  virtual bool GetCameraPosition(kes::cVector3f& avPos);

 private:
  kes::iLowLevelSound* GetLowLevelSound();
  /// Chooses the entry for the camera's place and starts a fade to it when it is not the current one.
  void ChooseSoundEnv();
  void StartFade(kes::cSector* apSector, kes::iSoundEnvironment* apEnv, float afFadeTime, int alPrio);
  /// Applies the environment being faded to in full.
  void FinishFade();

  static cSectorSoundEnv MakeEntry(kes::cSector* apSector, kes::iSoundEnvironment* apEnv, float afFadeTime,
                                   int alPriority);
  /// Updates the entry of aEntry's sector, or appends aEntry (always, when it has no sector).
  void SetEntry(const cSectorSoundEnv& aEntry);
  /// One saved entry back into the list; a sector that has an entry already updates it.
  void LoadFromSaveSoundEnv(const kes::tString& asSector, const kes::tString& asSoundEnvFile, float afFadeTime,
                            int alPriority);
  /// The back end's environment of that file, none for an empty name.
  kes::iSoundEnvironment* LoadSoundEnv(const kes::tString& asFile);
  /// The saved forms: empty for none.
  static kes::tString GetSectorName(kes::cSector* apSector);
  static kes::tString GetEnvFileName(kes::iSoundEnvironment* apEnv);
  template <class tSaveSoundEnv>
  static void AddToSaveSoundEnv(const cSectorSoundEnv& aEntry, tSaveSoundEnv* apRecord);

  cInit* mpInit;
  /// Seconds spent in the running fade, and its length.
  float mfFadeCount;
  float mfFadeTime;
  /// Seconds to fade to the default environment.
  float mfDefaultFadeTime;
  int mlPrio;
  bool mbFading;
  /// The sector of the entry last chosen, none for the default. Not owned.
  kes::cSector* mpCurrentSector;
  /// The environment applied in full, the one faded to, and the default; all owned by the back end.
  kes::iSoundEnvironment* mpCurrentEnv;
  kes::iSoundEnvironment* mpNewEnv;
  kes::iSoundEnvironment* mpDefaultEnv;
  /// In the order of adding, at most one entry per sector.
  tSectorSoundEnvList mlstSectorSoundEnvs;
};

//-----------------------------------------------------------------------

template <class tSaveSoundEnv>
void cGameSoundEnvHandler::AddToSaveSoundEnv(const cSectorSoundEnv& aEntry, tSaveSoundEnv* apRecord) {
  apRecord->msSector = GetSectorName(aEntry.mpSector);
  apRecord->msSoundEnvFile = GetEnvFileName(aEntry.mpSoundEnv);
  apRecord->mfFadeTime = aEntry.mfFadeTime;
  apRecord->mlPriority = aEntry.mlPriority;
}

template <class tSavedWorld>
void cGameSoundEnvHandler::AddSaveData(tSavedWorld* apSavedWorld) {
  // Only the default's file and fade time belong to it; its other fields are left alone.
  apSavedWorld->mDefaultSoundEnv.msSoundEnvFile = GetEnvFileName(mpDefaultEnv);
  apSavedWorld->mDefaultSoundEnv.mfFadeTime = mfDefaultFadeTime;

  apSavedWorld->mlstSoundEnvs.Clear();
  for (const cSectorSoundEnv& entry : mlstSectorSoundEnvs) {
    auto record = decltype(apSavedWorld->mDefaultSoundEnv)();
    AddToSaveSoundEnv(entry, &record);
    apSavedWorld->mlstSoundEnvs.Add(record);
  }
}

template <class tSavedWorld>
void cGameSoundEnvHandler::LoadSaveData(tSavedWorld* apSavedWorld) {
  mpDefaultEnv = LoadSoundEnv(apSavedWorld->mDefaultSoundEnv.msSoundEnvFile);
  mfDefaultFadeTime = apSavedWorld->mDefaultSoundEnv.mfFadeTime;

  auto it = apSavedWorld->mlstSoundEnvs.GetIterator();
  while (it.HasNext()) {
    const auto& record = it.Next();
    LoadFromSaveSoundEnv(record.msSector, record.msSoundEnvFile, record.mfFadeTime, record.mlPriority);
  }
}
