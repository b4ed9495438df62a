#pragma once
// The resource manager of sound entity data: loads ".snt" files by name and shares them.

#include "resources/ResourceManager.h"

namespace kes {

class cSound;
class cResources;
class cSoundEntityData;

/// Every successful CreateSoundEntity adds a user. Main thread only.
class cSoundEntityManager : public iResourceManager {
 public:
  /// Neither is owned.
  cSoundEntityManager(cSound* apSound, cResources* apResources);
  /// Deletes every data, whatever its users, and logs " Done with sound entities\n".
  ~cSoundEntityManager() override;

  /// CreateSoundEntity(asName).
  iResourceBase* Create(const tString& asName) override;
  /// The data of the file asName with the extension "snt" (whatever extension was given), with
  /// one more user; null with "Couldn't create SoundEntity '%s'\n" when it is missing or damaged.
  cSoundEntityData* CreateSoundEntity(const tString& asName);
  /// With more than one user, one user less; otherwise removed and deleted.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override;

  /// Loads the data and the sound data of its sounds ahead of use.
  void Preload(const tString& asFile);

 private:
  cSound* mpSound;
  cResources* mpResources;
};

}  // namespace kes
