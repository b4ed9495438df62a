// The GPU program manager: programs found through the resource folders, shared by name.
#include "resources/GpuProgramManager.h"

#include "graphics/GpuProgram.h"
#include "graphics/LowLevelGraphics.h"
#include "system/Log.h"

namespace kes {

// Loads GPU programs from files and shares them by name, counting users. CreateProgram looks the
// name up through the base class, creates and loads a program if a path but no program came back,
// then registers it and adds a user. Destroy hands the program to DestroyWithLastUser.
cGpuProgramManager::cGpuProgramManager(cFileSearcher* apFileSearcher, iLowLevelGraphics* apLowLevelGraphics,
                                       iLowLevelResources* apLowLevelResources, iLowLevelSystem* apLowLevelSystem)
    : iResourceManager(apFileSearcher, apLowLevelResources, apLowLevelSystem), mpLowLevelGraphics(apLowLevelGraphics) {}

cGpuProgramManager::~cGpuProgramManager() {
  DestroyAll();
  Log(" Done with Gpu programs\n");
}

// A name alone lacks the entry and type that CreateProgram needs, so this form returns null.
iResourceBase* cGpuProgramManager::Create(const tString& asName) {
  (void)asName;
  return nullptr;
}

// asEntry and aType are not part of the lookup, so a name already loaded gives the existing
// program whatever they are.
iGpuProgram* cGpuProgramManager::CreateProgram(const tString& asName, const tString& asEntry, eGpuProgramType aType) {
  tString sPath;
  iGpuProgram* pProgram = static_cast<iGpuProgram*>(FindLoadedResource(asName, sPath));

  BeginLoad(asName);
  if (pProgram == nullptr && !sPath.empty()) {
    pProgram = mpLowLevelGraphics ? mpLowLevelGraphics->CreateGpuProgram(asName, aType) : nullptr;
    // The null test must come first, as CreateFromFile is called on the object; the delete below
    // accepts null.
    if (pProgram == nullptr || !pProgram->CreateFromFile(sPath, asEntry)) {
      Error("Couldn't create program '%s'\n", asName.c_str());
      delete pProgram;
      EndLoad();
      return nullptr;
    }
    AddResource(pProgram);
    pProgram->IncUserCount();
  } else if (pProgram != nullptr) {
    pProgram->IncUserCount();
  } else {
    Error("Couldn't load program '%s'\n", asName.c_str());
  }
  EndLoad();
  return pProgram;
}

void cGpuProgramManager::Destroy(iResourceBase* apResource) { DestroyWithLastUser(apResource); }

void cGpuProgramManager::Unload(iResourceBase* apResource) { (void)apResource; }

}  // namespace kes
