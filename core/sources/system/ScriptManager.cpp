/*
 * Loads script files as shared resources. CreateScript reuses a script that is already loaded or
 * has the system back end make one, then adds a user; Destroy hands the script to
 * DestroyWithLastUser. Every way out of CreateScript has to pass EndLoad to match its BeginLoad.
 */
#include "system/ScriptManager.h"

#include "resources/Resources.h"
#include "system/Log.h"
#include "system/LowLevelSystem.h"
#include "system/System.h"

namespace kes {

cScriptManager::cScriptManager(cSystem* apSystem, cResources* apResources)
    : iResourceManager(apResources ? apResources->GetFileSearcher() : nullptr,
                       apResources ? apResources->GetLowLevel() : nullptr,
                       apSystem ? apSystem->GetLowLevel() : nullptr),
      mpSystem(apSystem),
      mpResources(apResources) {}

cScriptManager::~cScriptManager() {
  DestroyAll();
  Log(" Done with scripts\n");
}

iScript* cScriptManager::CreateScript(const tString& asName) {
  BeginLoad(asName);
  // The extension is set before the lookup, so "level" and "level.ksc" lead to the same resource.
  const tString sName = cString::SetFileExt(asName, "ksc");
  tString sPath;
  iScript* pScript = static_cast<iScript*>(FindLoadedResource(sName, sPath));

  // No script but a path means that the file was found and isn't loaded yet; an empty path falls
  // through to the error below.
  if (pScript == nullptr && !sPath.empty()) {
    // The resources module learns the system back end only at its Init, after making this
    // manager, so the back end is asked for here.
    iLowLevelSystem* pLowLevelSystem = mpSystem ? mpSystem->GetLowLevel() : mpResources->GetLowLevelSystem();
    pScript = pLowLevelSystem ? pLowLevelSystem->CreateScript(sName) : nullptr;
    if (pScript == nullptr || !pScript->CreateFromFile(sPath)) {
      if (pScript == nullptr) Error("Couldn't create script '%s'\n", sName.c_str());
      // Deletes a script whose file didn't load; when none was made, deleting null does nothing.
      delete pScript;
      EndLoad();
      return nullptr;
    }
    AddResource(pScript);
  }

  // Counted for reused and new scripts alike, so each successful call adds one user.
  if (pScript)
    pScript->IncUserCount();
  else
    Error("Couldn't create script '%s'\n", sName.c_str());

  EndLoad();
  return pScript;
}

iResourceBase* cScriptManager::Create(const tString& asName) { return CreateScript(asName); }

void cScriptManager::Destroy(iResourceBase* apResource) { DestroyWithLastUser(apResource); }

void cScriptManager::Unload(iResourceBase* apResource) { (void)apResource; }

}  // namespace kes
