#pragma once
// The manager of script resources: compiles a script file into a module of its own on first
// use and shares it, counted by users, among everything that asks for it by name.

#include "resources/ResourceManager.h"
#include "system/Script.h"
#include "system/String.h"

namespace kes {

class cSystem;
class cResources;

class cScriptManager : public iResourceManager {
 public:
  /// Neither module is owned; the scripts are made by the system back end of apSystem.
  cScriptManager(cSystem* apSystem, cResources* apResources);
  /// Destroys every script, then logs " Done with scripts\n".
  ~cScriptManager() override;

  /// The script of the file asName with its extension made ".ksc": the loaded one with one
  /// more user, or a newly built one. Null, with an error line, when no resource folder holds
  /// the file or it doesn't build; a script that failed is not kept.
  iScript* CreateScript(const tString& asName);

  iResourceBase* Create(const tString& asName) override;
  /// Gives back one use; the last one deletes the script and discards its module.
  void Destroy(iResourceBase* apResource) override;
  void Unload(iResourceBase* apResource) override;

 private:
  cSystem* mpSystem;
  cResources* mpResources;
};

}  // namespace kes
