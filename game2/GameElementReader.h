#pragma once
// Reading the GAME element of the game's entity files: every attribute is checked where it
// enters, so that a garbled file gives a warning naming the file, the entity and the attribute,
// and the entity its default.

#include <tinyxml.h>

#include "math/MathTypes.h"
#include "resources/EntityFileData.h"
#include "system/String.h"

/// Reads the attributes of an entity file's GAME element. A missing attribute gives the
/// default; one that is present but does not parse (a number that is no number, a bool that is
/// neither "true" nor "false", a vector or colour of the wrong count) gives the default and a
/// warning naming the file, the entity, the attribute and the text. A null element reads
/// every default.
class cGameElementReader {
 public:
  cGameElementReader(TiXmlElement* apElem, const kes::tString& asFile, const kes::tString& asEntity)
      : mpElem(apElem), msFile(asFile), msEntity(asEntity) {}

  float Float(const char* asName, float afDefault);
  /// As Float, and a number outside aRange (one that no body or interaction can use) gives the
  /// default with the same warning.
  float Float(const char* asName, float afDefault, const kes::cNumberRange& aRange);
  int Int(const char* asName, int alDefault);
  bool Bool(const char* asName, bool abDefault);
  kes::tString String(const char* asName, const kes::tString& asDefault = "");
  kes::cVector3f Vector3f(const char* asName, const kes::cVector3f& avDefault);
  kes::cColor Color(const char* asName, const kes::cColor& aDefault);
  /// Logs that the attribute's text is not one of the values it may take.
  void WarnValue(const char* asName, const char* asText, const char* asWhat);

 private:
  const char* Get(const char* asName) const;

  TiXmlElement* mpElem;
  kes::tString msFile;
  kes::tString msEntity;
};

/// An object's interact mode from its name, in any letter case: 0 static, 1 push, 2 move,
/// 3 grab. No text gives static; other text gives static after "Invalid object interact mode"
/// naming the text (and, with a reader, the file and the entity).
int ToObjectInteractMode(const char* asText, cGameElementReader* apReader);
