// The script manager stand-in: scripts for files the searcher finds.
#include "system/ScriptManager.h"

#include "resources/FileSearcher.h"

namespace kes {

iScript* cScriptManager::CreateScript(const tString& asName) {
  if (mpFileSearcher == nullptr || mpFileSearcher->GetFilePath(asName).empty()) {
    Error("Couldn't create script '%s'\n", asName.c_str());
    return nullptr;
  }
  return new iScript(asName);
}

}  // namespace kes
