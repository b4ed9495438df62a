#pragma once
// Edits of a save game's text for tests: a member of an entity's own record, or of its first body
// record, given another value, as a modder or a damaged disk would leave it.
#include <doctest/doctest.h>

#include <functional>
#include <string>
#include <vector>

#include "system/String.h"

namespace saveedit {

/// The save text with the value of asKey in the first body record of asEntity given by afEdit,
/// which gets the value's numbers.
inline std::string WithSavedValue(const std::string& asSave, const std::string& asEntity, const std::string& asKey,
                                  const std::function<void(std::vector<std::string>&)>& afEdit) {
  const size_t lEntity = asSave.find("name=\"msName\" val=\"" + asEntity + "\"");
  REQUIRE(lEntity != std::string::npos);
  const size_t lBodies = asSave.find("name=\"mvBodies\"", lEntity);
  const size_t lKey = asSave.find("name=\"" + asKey + "\" val=\"", lBodies);
  REQUIRE(lKey != std::string::npos);
  const size_t lFrom = asSave.find("val=\"", lKey) + 5;
  const size_t lTo = asSave.find('"', lFrom);
  std::vector<std::string> vNumbers;
  kes::cString::GetStringVec(asSave.substr(lFrom, lTo - lFrom), vNumbers);
  afEdit(vNumbers);
  std::string sValue;
  for (const std::string& sNumber : vNumbers) sValue += (sValue.empty() ? "" : " ") + sNumber;
  return asSave.substr(0, lFrom) + sValue + asSave.substr(lTo);
}

/// The save text with the first value of asKey in the record that holds asAnchor given asValue:
/// the record starts at the last element named asRecord before the anchor.
inline std::string WithRecordValue(const std::string& asSave, const std::string& asAnchor, const std::string& asKey,
                                   const std::string& asValue, const std::string& asRecord = "<class") {
  const size_t lAnchor = asSave.find(asAnchor);
  REQUIRE_MESSAGE(lAnchor != std::string::npos, asAnchor);
  const size_t lRecord = asSave.rfind(asRecord, lAnchor);
  const size_t lKey = asSave.find("name=\"" + asKey + "\" val=\"", lRecord);
  REQUIRE_MESSAGE(lKey != std::string::npos, asKey);
  const size_t lFrom = asSave.find("val=\"", lKey) + 5;
  return asSave.substr(0, lFrom) + asValue + asSave.substr(asSave.find('"', lFrom));
}

/// What finds an entity's own record in a save.
inline std::string Named(const std::string& asName) { return "name=\"msName\" val=\"" + asName + "\""; }

/// The save text with asKey of asEntity's own record (not of its bodies) given asValue.
inline std::string WithEntityValue(const std::string& asSave, const std::string& asEntity, const std::string& asKey,
                                   const std::string& asValue) {
  // An entity's record lists its own kind's members before the entity's, and its bodies after.
  const std::string sEdited = WithRecordValue(asSave, Named(asEntity), asKey, asValue, "<class_ptr");
  const size_t lName = asSave.find(Named(asEntity));
  REQUIRE(asSave.find("name=\"" + asKey + "\" val=\"", asSave.rfind("<class_ptr", lName)) <
          asSave.find("name=\"mvBodies\"", lName));
  return sEdited;
}

}  // namespace saveedit
