/*
 * Checks how save objects get their ids, how one handler finds and sets up objects by id, and how
 * another keeps save records by priority through an XML round trip. The test types are thin:
 * cTestObject logs its setup calls in gvSetupOrder, cTestRecord carries a priority, and
 * cTestHolder owns the records put in its handler. The id counter iSaveObject::_mlGlobalIdCount is
 * static, so test cases share it and must set it before relying on exact ids.
 */
#include <doctest/doctest.h>

#include <climits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "system/Log.h"
#include "system/SaveData.h"
#include "system/SaveDataHandler.h"
#include "system/SaveObject.h"
#include "system/SaveObjectHandler.h"

using namespace kes;

namespace ssave {

std::vector<int> gvSetupOrder;

class cTestObject : public iSaveObject {
 public:
  iSaveData* CreateSaveData() override { return nullptr; }
  // Runs the base step first, then logs the id, so gvSetupOrder shows the order in which the
  // handler visited its objects.
  void SaveDataSetup(cSaveObjectHandler* apHandler, cGame* apGame) override {
    iSaveObject::SaveDataSetup(apHandler, apGame);
    gvSetupOrder.push_back(GetSaveObjectId());
  }
  // Replaces the id taken at construction and leaves the global counter alone, which lets tests
  // make gaps and duplicates.
  void SetId(int alId) { mlSaveObjectId = alId; }
};

class cTestRecord : public iSaveData {
  kSerializableClassInit(cTestRecord)
 public:
  explicit cTestRecord(int alPrio = 0) : mlPrio(alPrio) {}
  iSaveObject* CreateSaveObject(cSaveObjectHandler*, cGame*) override { return nullptr; }
  int GetSaveCreatePrio() override { return mlPrio; }
  int mlPrio;
};

// Keeps its records in a save-data handler, the way a saved world would.
class cTestHolder : public iSerializable {
  kSerializableClassInit(cTestHolder)
 public:
  ~cTestHolder() override {
    // Clearing a handler leaves its records alive, so the holder deletes them itself. Records
    // added to mHandler must therefore come from new.
    for (cSaveDataIterator it = mHandler.GetIterator(); it.HasNext();) delete it.Next();
  }
  cSaveDataHandler mHandler;
};

kBeginSerialize(cTestRecord, iSaveData)
kSerializeVar(mlPrio, eSerializeType_Int32)
kEndSerialize()

kBeginSerializeBase(cTestHolder)
kSerializeClassContainer(mHandler, iSaveData, eSerializeType_ClassPointer)
kEndSerialize()

}  // namespace ssave

using namespace ssave;
using kestest::W;

namespace {

std::vector<int> Prios(cSaveDataHandler& aHandler) {
  std::vector<int> vPrios;
  for (cSaveDataIterator it = aHandler.GetIterator(); it.HasNext();) vPrios.push_back(it.Next()->GetSaveCreatePrio());
  return vPrios;
}

typedef std::vector<int> tInts;

}  // namespace

TEST_CASE("save objects take consecutive ids; the counter wraps to 0 past the largest int") {
  // Earlier test cases have already moved the static counter, so it is set back before exact ids
  // are expected.
  iSaveObject::_mlGlobalIdCount = 0;
  cTestObject a, b, c;
  CHECK(a.GetSaveObjectId() == 0);
  CHECK(b.GetSaveObjectId() == 1);
  CHECK(c.GetSaveObjectId() == 2);
  CHECK(a.IsSaved());
  CHECK(a.GetSaveData() == nullptr);

  iSaveObject::_mlGlobalIdCount = INT_MAX;
  cTestObject last;
  CHECK(last.GetSaveObjectId() == INT_MAX);
  CHECK(iSaveObject::_mlGlobalIdCount == 0);
}

TEST_CASE("the base save and load steps carry the id") {
  cTestObject obj;
  obj.SetId(12);
  cTestRecord record;
  // Saving copies the id 12 into the record; loading takes the record's 30 back and remembers
  // which record it came from.
  obj.SaveToSaveData(&record);
  CHECK(record.mlSaveDataId == 12);
  record.mlSaveDataId = 30;
  obj.LoadFromSaveData(&record);
  CHECK(obj.GetSaveObjectId() == 30);
  CHECK(obj.GetSaveData() == &record);
}

TEST_CASE("the object handler looks up by id and re-links in id order") {
  const std::string sLog = kestest::MakeTempDir("savelog") + "/kes.log";
  // The log goes to a fresh file, so its whole text can be compared: the one failed lookup must be
  // the one line in it.
  SetLogFile(W(sLog));
  cTestObject a, b, c, twin;
  a.SetId(4);
  b.SetId(9);
  c.SetId(2);
  twin.SetId(4);
  cSaveObjectHandler handler;
  handler.Add(&a);
  handler.Add(&b);
  handler.Add(&c);
  handler.Add(&twin);
  CHECK(handler.Size() == 4);
  CHECK(handler.Get(4) == &a);  // the first added of an id
  CHECK(handler.Get(5) == nullptr);
  CHECK(kestest::ReadFile(sLog) == "WARNING: Couldn't find save object with id 5\n");

  tInts vIds;
  for (cSaveObjectIterator it = handler.GetIterator(); it.HasNext();) vIds.push_back(it.Next()->GetSaveObjectId());
  CHECK(vIds == tInts{2, 4, 4, 9});

  gvSetupOrder.clear();
  handler.SetUpAll(nullptr);
  CHECK(gvSetupOrder == tInts{2, 4, 4, 9});
  // Setup leaves the counter one past the highest id, 9 + 1 = 10, so objects created later cannot
  // collide with loaded ones.
  CHECK(iSaveObject::_mlGlobalIdCount == 10);
  cTestObject next;
  CHECK(next.GetSaveObjectId() == 10);

  // doctest runs the case again from the top for each subcase, so both start with the same four
  // objects in the handler.
  SUBCASE("an id at the largest int wraps the counter to 0") {
    cTestObject top;
    top.SetId(INT_MAX);
    handler.Add(&top);
    handler.SetUpAll(nullptr);
    CHECK(iSaveObject::_mlGlobalIdCount == 0);
    handler.Clear();
  }
  SUBCASE("Clear forgets the objects without releasing them; an empty handler resets the counter") {
    handler.Clear();
    CHECK(handler.Size() == 0);
    CHECK(a.GetSaveObjectId() == 4);
    handler.SetUpAll(nullptr);
    CHECK(iSaveObject::_mlGlobalIdCount == 0);
  }
}

TEST_CASE("the data handler yields records lowest priority first, equal ones in the order added") {
  cTestRecord r3a(3), r0(0), r3b(3), r1(1);
  cSaveDataHandler handler;
  handler.Add(&r3a);
  iSaveData* pR0 = &r0;
  // AddVoidPtr takes the address of a pointer, AddVoidClass the record itself; both must end up
  // ordered like a plain Add.
  handler.AddVoidPtr(&pR0);
  handler.AddVoidClass(&r3b);
  handler.Add(&r1);
  CHECK(handler.Size() == 4);
  std::vector<iSaveData*> vOrder;
  // The caller owns this iterator, and NextPtr gives the address of a stored pointer, hence the
  // cast to iSaveData**.
  iContainerIterator* pIt = handler.CreateIteratorPtr();
  while (pIt->HasNext()) vOrder.push_back(*static_cast<iSaveData**>(pIt->NextPtr()));
  delete pIt;
  CHECK(vOrder == std::vector<iSaveData*>{&r0, &r1, &r3a, &r3b});
  handler.Clear();
  CHECK(handler.Size() == 0);
  CHECK(r3a.GetSaveCreatePrio() == 3);
}

TEST_CASE("records in a data handler save with their id and load back in priority order") {
  const std::string sPath = kestest::MakeTempDir("saveholder") + "/holder.xml";
  {
    cTestHolder holder;
    cTestRecord* pLate = new cTestRecord(3);
    pLate->mlSaveDataId = 77;
    // Priority 3 is added before priority 1, so the loaded order 1, 3 cannot be mistaken for the
    // order of adding.
    holder.mHandler.Add(pLate);
    holder.mHandler.Add(new cTestRecord(1));
    REQUIRE(cSerializeClass::SaveToFile(&holder, W(sPath), "SaveGame"));
  }
  const std::string sText = kestest::ReadFile(sPath);
  CHECK(sText.find("<var type=\"2\" name=\"mlSaveDataId\" val=\"77\" />") != std::string::npos);

  cTestHolder loaded;
  loaded.mHandler.Add(new cTestRecord(9));  // released by the load
  REQUIRE(cSerializeClass::LoadFromFile(&loaded, W(sPath)));
  CHECK(Prios(loaded.mHandler) == tInts{1, 3});
  cSaveDataIterator it = loaded.mHandler.GetIterator();
  // Steps over the priority 1 record; the next one has priority 3 and must still carry id 77.
  it.Next();
  CHECK(it.Next()->mlSaveDataId == 77);
}
