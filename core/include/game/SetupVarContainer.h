#pragma once
// The start-up settings handed to the engine root: text values by name with typed adds
// and typed reads that fall back to a default.

#include <map>

#include "system/String.h"

namespace kes {

/// Every value is stored as text. The first value added under a name wins; later adds of
/// the same name are dropped.
class cSetupVarContainer {
 public:
  cSetupVarContainer() = default;

  void AddString(const tString& asName, const tString& asValue);
  /// Stored as "%d" text.
  void AddInt(const tString& asName, int alValue);
  /// Stored as "%f" text.
  void AddFloat(const tString& asName, float afValue);
  /// Stored as "true" or "false".
  void AddBool(const tString& asName, bool abValue);

  /// The stored text, or the empty string for a name that is not present.
  const tString& GetString(const tString& asName);

  // A missing name, or one whose text is empty, gives the default.
  int GetInt(const tString& asName, int alDefault);
  float GetFloat(const tString& asName, float afDefault);
  /// True only for "true" in any letter case.
  bool GetBool(const tString& asName, bool abDefault);

 private:
  std::map<tString, tString> m_mapVars;
  tString msBlank;
};

}  // namespace kes
