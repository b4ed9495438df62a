#pragma once
// The manager of script resources: compiles a script file into a module on first use.
// Stand-in until the scripting module is built: a script is made for any file the file
// searcher finds, and compiles nothing.

#include "system/Log.h"
#include "system/Script.h"
#include "system/String.h"

namespace kes {

class cFileSearcher;

class cScriptManager {
 public:
  /// The searcher is not owned.
  explicit cScriptManager(cFileSearcher* apFileSearcher) : mpFileSearcher(apFileSearcher) {}

  /// A new script resource, or null after logging "Couldn't create script '%s'\n". Released
  /// through Destroy.
  iScript* CreateScript(const tString& asName);
  void Destroy(iScript* apScript) { delete apScript; }

 private:
  cFileSearcher* mpFileSearcher;
};

}  // namespace kes
