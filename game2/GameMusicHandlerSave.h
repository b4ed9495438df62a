#pragma once
// The game music handler's records in a save game: its priority levels and which automatic music
// plays. Filled by cGameMusicHandler::SaveToGlobal and read back by LoadFromGlobal.

#include "system/Container.h"
#include "system/Serializable.h"
#include "system/SerializeClass.h"
#include "system/String.h"

/// One priority level.
class cGameMusic_GlobalSave : public kes::iSerializable {
  kSerializableClassInit(cGameMusic_GlobalSave)
 public:
  /// Empty when the level held no request.
  kes::tString msFile;
  bool mbLoop = false;
  float mfVolume = 0;
};

class cGameMusicHandler_GlobalSave : public kes::iSerializable {
  kSerializableClassInit(cGameMusicHandler_GlobalSave)
 public:
  /// Where the record was read from, for the warnings about its values ("Save file '<path>'");
  /// empty for a record made in this run. Not saved.
  kes::tString msReadFrom;
  /// The level whose request played, -1 for none.
  int mlCurrentMaxPrio = 0;
  bool mbAttackPlaying = false;
  bool mbEnemyClosePlaying = false;
  /// One element per level, index = priority.
  kes::cContainerVec<cGameMusic_GlobalSave> mvGameMusic;
};
