// The script variable's registration with the serializer.
#include <doctest/doctest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "game/ScriptVar.h"

// Looks the class up by name in the serializer's registry, walks the registered fields, then
// builds an instance through the stored factory. REQUIRE guards each pointer that later lines read
// through.
TEST_CASE("cScriptVar is registered without a parent, with its name and value") {
  kes::cSerializeSavedClass* pClass = kes::cSerializeClass::GetClass("cScriptVar");
  REQUIRE(pClass != nullptr);
  CHECK(std::string(pClass->msParentName) == "");
  CHECK(kes::cScriptVar::msSerialize_Name == "cScriptVar");
  CHECK(kes::cScriptVar::msSerialize_ParentName == "");

  struct cMember {
    const char* name;
    unsigned int type;
  };
  // The order matters: the iterator must yield msName before mlVal, and HasNext must be false
  // after them, so a further registered field fails the test.
  const cMember members[] = {{"msName", kes::eSerializeType_String}, {"mlVal", kes::eSerializeType_Int32}};
  kes::cSerializeMemberFieldIterator it(pClass);
  for (const cMember& m : members) {
    CAPTURE(m.name);
    REQUIRE(it.HasNext());
    kes::cSerializeMemberField* pField = it.GetNext();
    CHECK(pField->msName == m.name);
    CHECK(pField->mType == m.type);
    CHECK(pField->mlMainType == kes::eSerializeMainType_Variable);
  }
  CHECK_FALSE(it.HasNext());

  const bool bHasFactory = pClass->mpCreateFunc != nullptr;
  REQUIRE(bHasFactory);
  // The caller owns what the factory returns, so the unique_ptr deletes it through iSerializable.
  std::unique_ptr<kes::iSerializable> pNew(pClass->mpCreateFunc());
  CHECK(pNew->Serialize_GetTopClass() == "cScriptVar");
  auto* pVar = dynamic_cast<kes::cScriptVar*>(pNew.get());
  REQUIRE(pVar != nullptr);
  CHECK(pVar->msName == "");
  CHECK(pVar->mlVal == 0);
}

TEST_CASE("a script variable survives a save and a load") {
  const std::string sFile = kestest::MakeTempDir("script_var") + "/var.xml";
  kes::cScriptVar saved;
  saved.msName = "DoorOpened";
  saved.mlVal = -42;
  REQUIRE(kes::cSerializeClass::SaveToFile(&saved, kes::cString::To16Char(sFile), "ScriptVar"));

  // A second object starts without the saved values, so "DoorOpened" and -42 can only have come
  // from the file.
  kes::cScriptVar loaded;
  REQUIRE(kes::cSerializeClass::LoadFromFile(&loaded, kes::cString::To16Char(sFile)));
  CHECK(loaded.msName == "DoorOpened");
  CHECK(loaded.mlVal == -42);
}
