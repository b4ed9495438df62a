// Typed start-up settings over a map of texts.
#include "game/SetupVarContainer.h"

namespace kes {

// Keeps start-up settings as texts by name and converts them when read. The Add methods all store
// through AddString, where emplace keeps the first value of a name and ignores later ones. The
// typed getters read through GetString and fall back to the caller's default.
void cSetupVarContainer::AddString(const tString& asName, const tString& asValue) {
  m_mapVars.emplace(asName, asValue);
}

void cSetupVarContainer::AddInt(const tString& asName, int alValue) { AddString(asName, cString::ToString(alValue)); }

void cSetupVarContainer::AddFloat(const tString& asName, float afValue) {
  AddString(asName, cString::ToString(afValue));
}

void cSetupVarContainer::AddBool(const tString& asName, bool abValue) { AddString(asName, abValue ? "true" : "false"); }

const tString& cSetupVarContainer::GetString(const tString& asName) {
  auto it = m_mapVars.find(asName);
  // An unknown name yields the shared msBlank, so the typed getters cannot tell it from a stored
  // empty text; both give the default.
  if (it == m_mapVars.end()) return msBlank;
  return it->second;
}

int cSetupVarContainer::GetInt(const tString& asName, int alDefault) {
  const tString& sVal = GetString(asName);
  if (sVal.empty()) return alDefault;
  return cString::ToInt(sVal.c_str(), alDefault, asName.c_str());
}

float cSetupVarContainer::GetFloat(const tString& asName, float afDefault) {
  const tString& sVal = GetString(asName);
  if (sVal.empty()) return afDefault;
  return cString::ToFloat(sVal.c_str(), afDefault, asName.c_str());
}

bool cSetupVarContainer::GetBool(const tString& asName, bool abDefault) {
  const tString& sVal = GetString(asName);
  if (sVal.empty()) return abDefault;
  return cString::ToBool(sVal.c_str(), abDefault);
}

}  // namespace kes
