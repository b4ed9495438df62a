// A load with a naming: the lines about bad values name the document as asked and the named
// record they were found in (its entity, and its part when it is one), whichever of its members
// comes first; a record without a name anywhere up the chain is named by its class.
#include <doctest/doctest.h>

#include <string>

#include "TestSupport.h"
#include "system/Log.h"
#include "system/SerializeClass.h"

using namespace kes;

namespace snaming {

class cNamingPart : public iSerializable {
  kSerializableClassInit(cNamingPart)
 public:
  int mlCount = 3;
  tString msName;
};

class cNamingEntity : public iSerializable {
  kSerializableClassInit(cNamingEntity)
 public:
  int mlLevel = 5;
  cContainerList<cNamingPart> mlstParts;
  tString msName;
};

class cNamingDoc : public iSerializable {
  kSerializableClassInit(cNamingDoc)
 public:
  int mlTop = 7;
  int mlOwned = 9;
  cContainerList<cNamingEntity> mlstEntities;
};

kBeginSerializeBase(cNamingPart)
kSerializeVar(mlCount, eSerializeType_Int32)
kSerializeVar(msName, eSerializeType_String)
kEndSerialize()

kBeginSerializeBase(cNamingEntity)
kSerializeVar(mlLevel, eSerializeType_Int32)
kSerializeClassContainer(mlstParts, cNamingPart, eSerializeType_Class)
kSerializeVar(msName, eSerializeType_String)
kEndSerialize()

kBeginSerializeBase(cNamingDoc)
kSerializeVar(mlTop, eSerializeType_Int32)
kSerializeVarLeftToOwner(mlOwned, eSerializeType_Int32)
kSerializeClassContainer(mlstEntities, cNamingEntity, eSerializeType_Class)
kEndSerialize()

}  // namespace snaming

using snaming::cNamingDoc;

namespace {

std::string Var(const char* asName, int alType, const std::string& asVal) {
  return "<var type=\"" + std::to_string(alType) + "\" name=\"" + asName + "\" val=\"" + asVal + "\" />";
}

/// A document of one entity "Crane" (its value first, its name last) with one part, named or not.
std::string Doc(const std::string& asTop, const std::string& asLevel, const std::string& asCount,
                const std::string& asPartName) {
  return "<Doc><class type=\"cNamingDoc\" name=\"\">" + Var("mlTop", 2, asTop) + Var("mlOwned", 2, "x") +
         "<container type=\"100\" name=\"mlstEntities\" class_type=\"cNamingEntity\"><class type=\"cNamingEntity\" "
         "name=\"\">" +
         Var("mlLevel", 2, asLevel) +
         "<container type=\"100\" name=\"mlstParts\" class_type=\"cNamingPart\"><class type=\"cNamingPart\" name=\"\">" +
         Var("mlCount", 2, asCount) + Var("msName", 4, asPartName) + "</class></container>" +
         Var("msName", 4, "Crane") + "</class></container></class></Doc>";
}

}  // namespace

TEST_CASE("a load with a naming names the document and the nearest named record of a bad value") {
  cSerializeLoadNaming naming;
  naming.msDocument = "Save file 'crane.sav'";
  naming.m_mapPartKinds = {{"cNamingPart", "arm"}};
  cSerializeLoadNaming classNamed = naming;
  classNamed.m_mapClassNames = {{"cNamingDoc", "Yard"}};
  const std::string sTail = ": 'x' is not a decimal integer; it keeps its value";
  const struct {
    const char* msCase;
    std::string msDoc;
    const cSerializeLoadNaming* mpNaming;
    std::string msLine;
  } vCases[] = {
      {"entity, named after the value", Doc("1", "x", "1", "Hook"), &naming,
       "Save file 'crane.sav': entity 'Crane': saved 'mlLevel' holds 'x'" + sTail},
      {"part of an entity", Doc("1", "1", "x", "Hook"), &naming,
       "Save file 'crane.sav': entity 'Crane' arm 'Hook': saved 'mlCount' holds 'x'" + sTail},
      {"part without a name", Doc("1", "1", "x", ""), &naming,
       "Save file 'crane.sav': entity 'Crane': saved 'mlCount' holds 'x'" + sTail},
      {"no name up the chain", Doc("x", "1", "1", "Hook"), &naming,
       "Save file 'crane.sav': member field 'mlTop' in class 'cNamingDoc' holds 'x'" + sTail},
      {"a name of its class", Doc("x", "1", "1", "Hook"), &classNamed,
       "Save file 'crane.sav': entity 'Yard': saved 'mlTop' holds 'x'" + sTail},
      {"no naming", Doc("1", "x", "1", "Hook"), nullptr,
       "'crane': member field 'mlLevel' in class 'cNamingEntity' holds 'x'" + sTail},
  };
  for (const auto& c : vCases) {
    CAPTURE(c.msCase);
    cSerializeLoadReport report;
    cNamingDoc doc;
    REQUIRE(cSerializeClass::LoadFromText(&doc, c.msDoc, "crane", "Doc", &report, c.mpNaming));
    CHECK(report.mvNotes == tStringVec{c.msLine});
    // A bad value is never stored: the record keeps its own; one left to its owner is not given.
    REQUIRE(doc.mlstEntities.Size() == 1);
    const snaming::cNamingEntity& entity = doc.mlstEntities.GetIterator().Next();
    CHECK(entity.msName == "Crane");
    CHECK((entity.mlLevel == 5 || entity.mlLevel == 1));
    CHECK((doc.mlTop == 7 || doc.mlTop == 1));
    CHECK(doc.mlOwned == kSerializeIntNotGiven);
  }

  // A load without a naming after one with it names nothing from the earlier load.
  kestest::cLogCapture log;
  cNamingDoc doc;
  CHECK(cSerializeClass::LoadFromText(&doc, Doc("1", "1", "1", "Hook"), "crane", "Doc"));
  CHECK(log.Text().empty());
}
