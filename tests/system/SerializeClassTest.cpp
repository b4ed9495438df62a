/*
 * Registers a small family of classes during static initialisation and checks what the registry
 * then reports: lookup by name, member order across ancestors, value sizes, printed members and
 * the limit of the registration table. The kSerialize macros and the two global cSerializeClass
 * objects fill a temporary table before main; SetUpData turns that table into the map that lookups
 * use. Several cases compare the captured log as exact text, so a reworded warning fails them too.
 * The last case changes the shared table and map and has to restore both for the cases that run
 * after it.
 */
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "system/Log.h"
#include "system/SerializeClass.h"

using namespace kes;

namespace sreg {

class cRegBase : public iSerializable {
  kSerializableClassInit(cRegBase)
 public:
  int mlA = 1;
  int mlShared = 2;
  float mfB = 3;
};

// Two own members, one hiding the parent's of the same name.
class cRegChild : public cRegBase {
  kSerializableClassInit(cRegChild)
 public:
  // Both members of this name exist in the object at different offsets. The defaults 20 here and 2
  // in the parent show which one was read.
  int mlShared = 20;
  bool mbC = true;
};

// Has an empty member table, so its member list must equal that of cRegChild: the walk has to go
// on past a class that adds nothing.
class cRegEmptyLeaf : public cRegChild {
  kSerializableClassInit(cRegEmptyLeaf)
};

// Has no kBeginSerialize block. Looking it up as the parent of cRegOrphan therefore fails, which
// ends the member walk there.
class cUnregisteredBase : public iSerializable {};

class cRegOrphan : public cUnregisteredBase {
  kSerializableClassInit(cRegOrphan)
 public:
  int mlOwn = 5;
};

// Members kept private are reachable by the registration.
class cRegPrivate : public iSerializable {
  kSerializableClassInit(cRegPrivate)
 public:
  int Value() const { return mlHidden; }

 private:
  int mlHidden = 8;
};

kBeginSerializeBase(cRegBase)
kSerializeVar(mlA, eSerializeType_Int32)
kSerializeVar(mlShared, eSerializeType_Int32)
kSerializeVar(mfB, eSerializeType_Float32)
kEndSerialize()

kBeginSerialize(cRegChild, cRegBase)
kSerializeVar(mlShared, eSerializeType_Int32)
kSerializeVar(mbC, eSerializeType_Bool)
kEndSerialize()

kBeginSerialize(cRegEmptyLeaf, cRegChild)
kEndSerialize()

kBeginSerialize(cRegOrphan, cUnregisteredBase)
kSerializeVar(mlOwn, eSerializeType_Int32)
kEndSerialize()

kBeginSerializeBase(cRegPrivate)
kSerializeVar(mlHidden, eSerializeType_Int32)
kEndSerialize()

// Two registrations of one name: the first is kept.
cSerializeMemberField gvDupFields[] = {cSerializeMemberField("", "", 0, 0, eSerializeType_Last, 0, 0)};
// The sizes 4 and 8 are the one difference between the two entries, so mlSize tells which was
// kept. Objects in one source file are initialised in the order they are written, which makes this
// one the first.
cSerializeClass gDupFirst("cRegDuplicate", "", gvDupFields, 4, nullptr);
cSerializeClass gDupSecond("cRegDuplicate", "", gvDupFields, 8, nullptr);

}  // namespace sreg

using namespace sreg;
using kestest::W;

namespace {

using kestest::cLogCapture;

// Returns the names in iterator order, without removing repeated ones. A null class gives an empty
// vector.
std::vector<std::string> MemberNames(cSerializeSavedClass* apClass) {
  std::vector<std::string> vNames;
  cSerializeMemberFieldIterator it(apClass);
  while (it.HasNext()) vNames.push_back(it.GetNext()->msName);
  return vNames;
}

typedef std::vector<std::string> tNames;

}  // namespace

TEST_CASE("the registry knows every registered class, whatever object file it is in") {
  cSerializeClass::SetUpData();
  // cRegDuplicate takes two rows of the table but has one entry in the map, so the count must be 1
  // for both rows.
  for (int i = 0; i < glSerializeTempClassesNum; ++i) {
    CAPTURE(gvSerializeTempClasses[i].msName);
    CHECK(cSerializeClass::m_mapSavedClasses.count(gvSerializeTempClasses[i].msName) == 1);
  }
  // The loop above can't notice a class that never reached the table, so the names expected are
  // also listed by hand.
  std::vector<std::string> vExpected = {"cRegBase",   "cRegChild",   "cRegEmptyLeaf",
                                        "cRegOrphan", "cRegPrivate", "iSaveData"};
#if __has_include("math/BoundingVolume.h")
  // Expected only where the header exists at compile time, so the test also builds without that
  // module.
  vExpected.push_back("cBoundingVolume");
#endif
#if __has_include("game/ScriptVar.h")
  vExpected.push_back("cScriptVar");
#endif
  for (const std::string& sName : vExpected) {
    CAPTURE(sName);
    cSerializeSavedClass* pClass = cSerializeClass::GetClass(sName);
    REQUIRE(pClass != nullptr);
    CHECK(sName == pClass->msName);
  }
}

TEST_CASE("class lookups") {
  cLogCapture log;
  CHECK(cSerializeClass::GetClass("cNoSuchClass") == nullptr);
  CHECK(log.Text() == "WARNING: Serialize class 'cNoSuchClass' not found!\n");

  cSerializeSavedClass* pDup = cSerializeClass::GetClass("cRegDuplicate");
  REQUIRE(pDup != nullptr);
  CHECK(pDup->mlSize == 4);

  cSerializeSavedClass* pChild = cSerializeClass::GetClass("cRegChild");
  REQUIRE(pChild != nullptr);
  CHECK(std::string(pChild->msParentName) == "cRegBase");
  CHECK(pChild->mlSize == sizeof(cRegChild));
  // The extra parentheses make the comparison a single bool, so doctest does not try to print a
  // function pointer.
  REQUIRE((pChild->mpCreateFunc != nullptr));
  // The create function hands over a new object that the caller must delete, here through the base
  // class.
  iSerializable* pMade = pChild->mpCreateFunc();
  CHECK(pMade->Serialize_GetTopClass() == "cRegChild");
  delete pMade;
  CHECK((cSerializeClass::GetClass("iSaveData")->mpCreateFunc == nullptr));
  CHECK(cRegChild::msSerialize_Name == "cRegChild");
  CHECK(cRegChild::msSerialize_ParentName == "cRegBase");
  // Compares addresses: the class must point at the very table its registration built, not at a
  // copy.
  CHECK(cRegChild::mpSerialize_MemberFields == SerializeNamespace_cRegChild::mvTempMemberFields);
}

TEST_CASE("members come own first, then each ancestor's, in table order") {
  // doctest runs the case again from the top for each subcase, so each one starts with an empty
  // capture.
  cLogCapture log;
  // mlShared appears twice, once for each class that declares it. Hiding applies to a lookup by
  // name, not to the walk.
  CHECK(MemberNames(cSerializeClass::GetClass("cRegChild")) == tNames{"mlShared", "mbC", "mlA", "mlShared", "mfB"});
  CHECK(MemberNames(cSerializeClass::GetClass("cRegEmptyLeaf")) == tNames{"mlShared", "mbC", "mlA", "mlShared", "mfB"});
  CHECK(MemberNames(nullptr).empty());
  CHECK(log.Text().empty());

  SUBCASE("an unregistered parent ends the walk after one warning") {
    CHECK(MemberNames(cSerializeClass::GetClass("cRegOrphan")) == tNames{"mlOwn"});
    CHECK(log.Text() == "WARNING: Serialize class 'cUnregisteredBase' not found!\n");
  }
  SUBCASE("a member of the class hides the parent's of the same name") {
    cSerializeMemberField* pField = cSerializeClass::GetMemberField("mlShared", cSerializeClass::GetClass("cRegChild"));
    REQUIRE(pField != nullptr);
    // The search meets the child's own members first and stops at the first match, so the offset
    // is the child's.
    CHECK(pField->mlOffset == offsetof(cRegChild, mlShared));
    CHECK(pField->mlSize == 4);
    CHECK(pField->mType == eSerializeType_Int32);
    CHECK(pField->mlMainType == eSerializeMainType_Variable);
    CHECK(cSerializeClass::GetMemberField("mlNone", cSerializeClass::GetClass("cRegChild")) == nullptr);
    CHECK(log.Text() == "WARNING: Couldn't find member field 'mlNone' in class 'cRegChild'\n");
  }
  SUBCASE("the ancestors list, nearest first") {
    tSerializeSavedClassList lstClasses;
    cSerializeClass::FillSaveClassMembersList(&lstClasses, cSerializeClass::GetClass("cRegEmptyLeaf"));
    tNames vNames;
    for (cSerializeSavedClass* pClass : lstClasses) vNames.push_back(pClass->msName);
    CHECK(vNames == tNames{"cRegEmptyLeaf", "cRegChild", "cRegBase"});
    // The list is added to and not cleared: a null class adds nothing and the three earlier
    // entries stay.
    cSerializeClass::FillSaveClassMembersList(&lstClasses, nullptr);
    CHECK(lstClasses.size() == 3);
    CHECK(log.Text().empty());
  }
}

TEST_CASE("private members are saved and loaded") {
  cRegPrivate obj;
  const std::string sPath = kestest::MakeTempDir("regpriv") + "/p.xml";
  // Shows that saving succeeds; the file is then overwritten with a document holding -3, so a load
  // that leaves the default 8 in place can't pass.
  REQUIRE(cSerializeClass::SaveToFile(&obj, W(sPath), "Root"));
  REQUIRE(kestest::WriteFile(sPath,
                             "<Root><class type=\"cRegPrivate\" name=\"\">"
                             "<var type=\"2\" name=\"mlHidden\" val=\"-3\" /></class></Root>"));
  REQUIRE(cSerializeClass::LoadFromFile(&obj, W(sPath)));
  CHECK(obj.Value() == -3);
}

TEST_CASE("sizes of the type codes are the real sizes in memory") {
  // The codes are written as numbers because documents store them as numbers. String sizes depend
  // on the standard library, hence sizeof. Codes with no value of fixed size, among them 100 and
  // 101 for classes and class pointers, give 0.
  const struct {
    unsigned int type;
    size_t size;
  } cases[] = {{0, 0},   {1, 1},   {2, 4},   {3, 4},    {4, sizeof(std::string)},
               {5, 8},   {6, 8},   {7, 12},  {8, 12},   {9, 64},
               {10, 16}, {11, 16}, {12, 16}, {13, 28},  {14, sizeof(std::wstring)},
               {15, 0},  {100, 0}, {101, 0}, {65535, 0}};
  for (const auto& c : cases) {
    CAPTURE(c.type);
    CHECK(cSerializeClass::SizeOfType(c.type) == c.size);
  }
}

TEST_CASE("PrintMembers and the trace flag") {
  cLogCapture log;
  cRegChild obj;
  cSerializeClass::PrintMembers(&obj);
  CHECK(log.Text() ==
        "Members of class 'cRegChild':\n"
        " 'mlShared':'20' type: 2 offset: " +
            std::to_string(offsetof(cRegChild, mlShared)) +
            "\n"
            " 'mbC':'true' type: 1 offset: " +
            std::to_string(offsetof(cRegChild, mbC)) +
            "\n"
            " 'mlA':'1' type: 2 offset: " +
            std::to_string(offsetof(cRegBase, mlA)) +
            "\n"
            " 'mlShared':'2' type: 2 offset: " +
            std::to_string(offsetof(cRegBase, mlShared)) +
            "\n"
            " 'mfB':'3.000000' type: 3 offset: " +
            std::to_string(offsetof(cRegBase, mfB)) + "\n");
  CHECK_FALSE(cSerializeClass::GetLog());
  // The flag is global. Left on, it would add trace lines to the exact logs that other cases
  // compare.
  cSerializeClass::SetLog(true);
  CHECK(cSerializeClass::GetLog());
  cSerializeClass::SetLog(false);
  glTabs = 2;
  CHECK(GetTabs() == "      ");
  glTabs = 0;
}

TEST_CASE("a full registration table refuses more classes and says so") {
  cSerializeClass::SetUpData();
  // Needed at the end to drop the rows added below.
  const int lBefore = glSerializeTempClassesNum;
  static cSerializeMemberField vNoFields[] = {cSerializeMemberField("", "", 0, 0, eSerializeType_Last, 0, 0)};
  // The temporary object is gone after the statement, but its constructor has added a row. The
  // loop relies on that count growing, even for a repeated name.
  while (glSerializeTempClassesNum < kSerializeTempClassesMax) {
    cSerializeClass("cRegFiller", "", vNoFields, 4, nullptr);
  }
  // Two registrations beyond the limit are needed: the error names the first and counts the rest,
  // here "1 more".
  cSerializeClass("cRegOverflowFirst", "", vNoFields, 4, nullptr);
  cSerializeClass("cRegOverflowSecond", "", vNoFields, 4, nullptr);
  CHECK(glSerializeTempClassesNum == kSerializeTempClassesMax);

  // A registration after the map was built is not seen; rebuilding reports the overflow.
  cLogCapture log;
  CHECK(cSerializeClass::m_mapSavedClasses.count("cRegFiller") == 0);
  cSerializeClass::m_mapSavedClasses.clear();
  // Clearing the map is not enough; the flag must be false too for SetUpData to build it again.
  cSerializeClass::mbDataSetup = false;
  cSerializeClass::SetUpData();
  CHECK(log.Text() ==
        "ERROR: The serialize class table is full (1000 classes): 'cRegOverflowFirst' and 1 more "
        "classes are not registered\n");
  CHECK(cSerializeClass::GetClass("cRegFiller") != nullptr);

  // Lowering the count drops the filler rows and the rebuild removes them from the map, so later
  // cases have room in the table again.
  glSerializeTempClassesNum = lBefore;
  cSerializeClass::m_mapSavedClasses.clear();
  cSerializeClass::mbDataSetup = false;
  cSerializeClass::SetUpData();
}
