/*
 * Drives the XML writer and reader of cSerializeClass with whole documents. A record with many
 * kinds of member is filled, saved, compared with a golden file and loaded back; then hand-written
 * and damaged documents show what a load keeps, skips or refuses. SaveText and LoadText go through
 * real files in temporary folders, and RecordDoc wraps the member elements so that a case writes
 * just the part it tests. A load goes on past a bad member and still returns true, so the cases
 * check the values and the captured log as well as the result.
 */
#include <doctest/doctest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <csignal>
#include <functional>
#include <string>

#include "TestSupport.h"
#include "system/Log.h"
#include "system/SerializeClass.h"

using namespace kes;

namespace sxml {

class cXmlItem : public iSerializable {
  kSerializableClassInit(cXmlItem)
 public:
  // The constructor with arguments would otherwise suppress this one, and the arrays of items in
  // cXmlRecord need it.
  cXmlItem() = default;
  cXmlItem(int alId, const tString& asLabel) : mlId(alId), msLabel(asLabel) {}
  int mlId = 0;
  tString msLabel;
};

// Owns the node it points to.
class cXmlNode : public iSerializable {
  kSerializableClassInit(cXmlNode)
 public:
  // The default argument also makes this the default constructor, which cXmlSpecialNode relies on.
  explicit cXmlNode(int alValue = 0) : mlValue(alValue) {}
  // Deletes the rest of the chain one node inside the other. A node that points back to itself
  // must be cut loose first, or it would be deleted twice.
  ~cXmlNode() override { delete mpNext; }
  int mlValue;
  // Registered as a class pointer, so the next node is written inside this one's element: a chain
  // of nodes becomes nesting in the document.
  cXmlNode* mpNext = nullptr;
};

// Registered with cXmlNode as its parent, so the loader may create it where a member points to a
// cXmlNode.
class cXmlSpecialNode : public cXmlNode {
  kSerializableClassInit(cXmlSpecialNode)
 public:
  float mfExtra = 0;
};

// The pure virtual method means no object of this class can exist. It is registered with the
// virtual form of the macro, so the loader knows the name but has to refuse to create it.
class cXmlAbstractNode : public cXmlNode {
  kSerializableClassInit(cXmlAbstractNode)
 public:
  virtual void Use() = 0;
};

// Members inherited from here are written and read directly in the element of a cXmlRecord, with
// no element of their own for the base class.
class cXmlBase : public iSerializable {
  kSerializableClassInit(cXmlBase)
 public:
  int mlBaseA = 0;
  bool mbBaseB = false;
  tString msBaseC;
};

// One member of every kind and type code. Owns every object its pointers point to.
class cXmlRecord : public cXmlBase {
  kSerializableClassInit(cXmlRecord)
 public:
  // The containers and arrays hold plain pointers and do not delete the objects behind them, so
  // that is done here. Deleting a null pointer does nothing, which covers unset members.
  ~cXmlRecord() override {
    delete mpNode;
    // A test that points this member at an object on the stack must have it null again before the
    // record is destroyed.
    delete mpNullNode;
    for (cXmlNode* pNode : mvNodes) delete pNode;
    for (auto it = mvNodePtrs.GetIterator(); it.HasNext();) delete it.Next();
  }
  bool mbFlag = false;
  int mlInt = 0;
  float mfFloat = 0;
  tString msText;
  cVector2l mvV2l;
  cVector2f mvV2f;
  cVector3l mvV3l;
  cVector3f mvV3f;
  cMatrixf mtxM;
  cColor mColor;
  cRect2l mRectl;
  cRect2f mRectf;
  cPlanef mPlane;
  tWString msWide;
  int mvInts[3] = {0, 0, 0};
  tString mvNames[2];
  cXmlItem mItem;
  cXmlNode* mpNode = nullptr;
  // FillRecord leaves this null, so the golden document also covers a null object pointer.
  cXmlNode* mpNullNode = nullptr;
  cXmlItem mvItems[2];
  // Must start as null: the destructor deletes the three entries whether or not they were set.
  cXmlNode* mvNodes[3] = {nullptr, nullptr, nullptr};
  cContainerList<int> mlstInts;
  cContainerVec<tString> mvStrings;
  cContainerList<cXmlItem> mlstItems;
  cContainerVec<cXmlNode*> mvNodePtrs;
};

kBeginSerializeBase(cXmlItem)
kSerializeVar(mlId, eSerializeType_Int32)
kSerializeVar(msLabel, eSerializeType_String)
kEndSerialize()

kBeginSerializeBase(cXmlNode)
kSerializeVar(mlValue, eSerializeType_Int32)
kSerializeVar(mpNext, eSerializeType_ClassPointer)
kEndSerialize()

kBeginSerialize(cXmlSpecialNode, cXmlNode)
kSerializeVar(mfExtra, eSerializeType_Float32)
kEndSerialize()

kBeginSerializeVirtual(cXmlAbstractNode, cXmlNode)
kEndSerialize()

kBeginSerializeBase(cXmlBase)
kSerializeVar(mlBaseA, eSerializeType_Int32)
kSerializeVar(mbBaseB, eSerializeType_Bool)
kSerializeVar(msBaseC, eSerializeType_String)
kEndSerialize()

kBeginSerialize(cXmlRecord, cXmlBase)
kSerializeVar(mbFlag, eSerializeType_Bool)
kSerializeVar(mlInt, eSerializeType_Int32)
kSerializeVar(mfFloat, eSerializeType_Float32)
kSerializeVar(msText, eSerializeType_String)
kSerializeVar(mvV2l, eSerializeType_Vector2l)
kSerializeVar(mvV2f, eSerializeType_Vector2f)
kSerializeVar(mvV3l, eSerializeType_Vector3l)
kSerializeVar(mvV3f, eSerializeType_Vector3f)
kSerializeVar(mtxM, eSerializeType_Matrixf)
kSerializeVar(mColor, eSerializeType_Color)
kSerializeVar(mRectl, eSerializeType_Rect2l)
kSerializeVar(mRectf, eSerializeType_Rect2f)
kSerializeVar(mPlane, eSerializeType_Planef)
kSerializeVar(msWide, eSerializeType_WString)
kSerializeVarArray(mvInts, eSerializeType_Int32, 3)
kSerializeVarArray(mvNames, eSerializeType_String, 2)
kSerializeVar(mItem, eSerializeType_Class)
kSerializeVar(mpNode, eSerializeType_ClassPointer)
kSerializeVar(mpNullNode, eSerializeType_ClassPointer)
kSerializeVarArray(mvItems, eSerializeType_Class, 2)
kSerializeVarArray(mvNodes, eSerializeType_ClassPointer, 3)
kSerializeVarContainer(mlstInts, eSerializeType_Int32)
kSerializeVarContainer(mvStrings, eSerializeType_String)
kSerializeClassContainer(mlstItems, cXmlItem, eSerializeType_Class)
kSerializeClassContainer(mvNodePtrs, cXmlNode, eSerializeType_ClassPointer)
kEndSerialize()

}  // namespace sxml

using namespace sxml;
using kestest::W;

namespace {

using kestest::cLogCapture;

// Expects a newly made record: it overwrites the pointers without deleting what they held and adds
// to the containers without emptying them. mpNullNode and mvNodes[1] stay null on purpose, to
// cover a null member and a gap in an array.
void FillRecord(cXmlRecord& r) {
  r.mlBaseA = 7;
  r.mbBaseB = true;
  r.msBaseC = "base";
  r.mbFlag = true;
  r.mlInt = -5;
  r.mfFloat = 0.1f;
  // Holds the characters that XML has to escape inside an attribute.
  r.msText = "a <b> & \"c\"";
  r.mvV2l = cVector2l(1, -2);
  r.mvV2f = cVector2f(0.5f, 1.5f);
  r.mvV3l = cVector3l(1, 2, 3);
  r.mvV3f = cVector3f(1, 2.5f, -3);
  r.mtxM.SetTranslation(cVector3f(1, 2, 3));
  r.mColor = cColor(1, 0.5f, 0, 1);
  r.mRectl = cRect2l(1, 2, 3, 4);
  r.mRectf = cRect2f(0.5f, 1, 2, 4);
  // The normal has length 2, so loading has to scale it to (0, 1, 0). The four numbers are saved
  // as given.
  r.mPlane = cPlanef(0, 2, 0, 5);
  r.msWide = L"AB";
  r.mvInts[0] = 1;
  r.mvInts[1] = 2;
  r.mvInts[2] = 3;
  r.mvNames[0] = "x";
  r.mvNames[1] = "y";
  r.mItem = cXmlItem(11, "item");
  // A derived object behind a base pointer: the document must name the object's real class, or
  // mfExtra would be lost on loading.
  cXmlSpecialNode* pSpecial = new cXmlSpecialNode();
  pSpecial->mlValue = 5;
  pSpecial->mfExtra = 2.5f;
  r.mpNode = pSpecial;
  r.mvItems[0] = cXmlItem(1, "one");
  r.mvItems[1] = cXmlItem(2, "two");
  r.mvNodes[0] = new cXmlNode(1);
  r.mvNodes[2] = new cXmlNode(3);
  r.mlstInts.Add(3);
  r.mlstInts.Add(1);
  r.mlstInts.Add(2);
  r.mvStrings.Add("p");
  r.mvStrings.Add("q");
  r.mlstItems.Add(cXmlItem(5, "five"));
  r.mvNodePtrs.Add(new cXmlNode(8));
  r.mvNodePtrs.Add(new cXmlNode(9));
}

// Saves under the root SaveGame, the same one RecordDoc uses, and returns the whole text of the
// file. A failed save ends the test case here.
std::string SaveText(iSerializable* apData) {
  const std::string sPath = kestest::MakeTempDir("sersave") + "/save.xml";
  REQUIRE(cSerializeClass::SaveToFile(apData, W(sPath), "SaveGame"));
  return kestest::ReadFile(sPath);
}

// Returns the result of the load unchecked, because some cases expect it to fail. apPath, when
// given, receives the path so that the caller can look for it in the log.
bool LoadText(iSerializable* apData, const std::string& asText, std::string* apPath = nullptr) {
  const std::string sPath = kestest::MakeTempDir("serload") + "/load.xml";
  REQUIRE(kestest::WriteFile(sPath, asText));
  if (apPath) *apPath = sPath;
  return cSerializeClass::LoadFromFile(apData, W(sPath));
}

// A document holding one cXmlRecord with the given member elements.
std::string RecordDoc(const std::string& asMembers) {
  return "<SaveGame><class type=\"cXmlRecord\" name=\"\">" + asMembers + "</class></SaveGame>";
}

std::string Golden() { return kestest::ReadFile(kestest::DataPath("system/serialize/record.xml")); }

}  // namespace

TEST_CASE("a record saves to the golden document and loads back to the same values") {
  cXmlRecord record;
  FillRecord(record);
  const std::string sGolden = Golden();
  REQUIRE(!sGolden.empty());
  // Compares the text exactly, so the order of the members, the number format and the layout are
  // all fixed by the golden file.
  CHECK(SaveText(&record) == sGolden);

  cXmlRecord loaded;
  REQUIRE(LoadText(&loaded, sGolden));
  // Saving the loaded record again compares its saved members in one step. The checks after it
  // look at the values themselves.
  CHECK(SaveText(&loaded) == sGolden);
  // Values the golden text cannot show.
  CHECK(loaded.mPlane.normal == cVector3f(0, 1, 0));
  CHECK(loaded.mvV3f == cVector3f(1, 2.5f, -3));
  CHECK(loaded.msText == "a <b> & \"c\"");
  CHECK(loaded.msWide == L"AB");
  REQUIRE(loaded.mpNode != nullptr);
  CHECK(loaded.mpNode->Serialize_GetTopClass() == "cXmlSpecialNode");
  CHECK(static_cast<cXmlSpecialNode*>(loaded.mpNode)->mfExtra == 2.5f);
  CHECK(loaded.mpNullNode == nullptr);
  REQUIRE(loaded.mvNodes[0] != nullptr);
  CHECK(loaded.mvNodes[0]->mlValue == 1);
  // The null in the middle must keep its place, or node 3 would move from index 2 to index 1.
  CHECK(loaded.mvNodes[1] == nullptr);
  REQUIRE(loaded.mvNodes[2] != nullptr);
  CHECK(loaded.mvNodes[2]->mlValue == 3);
}

TEST_CASE("value texts") {
  cXmlRecord r;
  char* base = reinterpret_cast<char*>(&r);
  // The value functions take an object and a byte offset instead of a typed member. This turns the
  // address of a member of r into that offset; it must not be used with the address of another
  // object.
  auto offset = [&](const void* member) { return static_cast<size_t>(static_cast<const char*>(member) - base); };

  // One row: set writes the value into r, member tells where it lies, type chooses the format and
  // text is the expected result.
  struct cCase {
    const char* name;
    std::function<void()> set;
    const void* member;
    unsigned int type;
    const char* text;
  };
  // Floating-point numbers get six decimals, so 0.1f becomes "0.100000". A wide string becomes its
  // character codes, each followed by a space: "AB" gives "65 66 ". A type code without a format
  // gives an empty text.
  const cCase cases[] = {
      {"bool", [&] { r.mbFlag = true; }, &r.mbFlag, eSerializeType_Bool, "true"},
      {"int", [&] { r.mlInt = -5; }, &r.mlInt, eSerializeType_Int32, "-5"},
      {"float", [&] { r.mfFloat = 0.1f; }, &r.mfFloat, eSerializeType_Float32, "0.100000"},
      {"vector3f", [&] { r.mvV3f = cVector3f(1, 2.5f, -3); }, &r.mvV3f, eSerializeType_Vector3f,
       "1.000000 2.500000 -3.000000"},
      {"colour", [&] { r.mColor = cColor(1, 0.5f, 0, 1); }, &r.mColor, eSerializeType_Color,
       "1.000000 0.500000 0.000000 1.000000"},
      {"plane keeps no normal", [&] { r.mPlane = cPlanef(0, 2, 0, 5); }, &r.mPlane, eSerializeType_Planef,
       "0.000000 2.000000 0.000000 5.000000"},
      {"wide string as codes", [&] { r.msWide = L"AB"; }, &r.msWide, eSerializeType_WString, "65 66 "},
      {"empty wide string", [&] { r.msWide = L""; }, &r.msWide, eSerializeType_WString, ""},
      {"unknown code", [] {}, &r.mlInt, 15, ""},
  };
  for (const cCase& c : cases) {
    CAPTURE(c.name);
    c.set();
    CHECK(std::string(cSerializeClass::ValueToString(&r, offset(c.member), c.type)) == c.text);
  }

  SUBCASE("texts read back, missing numbers as 0") {
    cSerializeClass::StringToValue(&r, offset(&r.mColor), eSerializeType_Color, "1 0.5 0 1");
    CHECK(r.mColor == cColor(1, 0.5f, 0, 1));
    // The loop above left -3 in z. The missing third number sets it to 0 and does not keep the old
    // value.
    cSerializeClass::StringToValue(&r, offset(&r.mvV3f), eSerializeType_Vector3f, "4 5");
    CHECK(r.mvV3f == cVector3f(4, 5, 0));
    // A null text counts as one with no numbers, so both parts become 0.
    cSerializeClass::StringToValue(&r, offset(&r.mvV2l), eSerializeType_Vector2l, nullptr);
    CHECK(r.mvV2l == cVector2l(0, 0));
    cSerializeClass::StringToValue(&r, offset(&r.msWide), eSerializeType_WString, "65 66 ");
    CHECK(r.msWide == L"AB");
    // The normal (0, 2, 0) is divided by its length 2.
    cSerializeClass::StringToValue(&r, offset(&r.mPlane), eSerializeType_Planef, "0 2 0 5");
    CHECK(r.mPlane.normal == cVector3f(0, 1, 0));
    // A normal of length 0 can't be scaled and has to stay zero; dividing by the length would give
    // values that are not numbers.
    cSerializeClass::StringToValue(&r, offset(&r.mPlane), eSerializeType_Planef, "0 0 0 1");
    CHECK(r.mPlane.normal == cVector3f(0, 0, 0));
    // The numbers fill the matrix row by row, so the third lands in m[0][2]. The other thirteen
    // become 0, also on the diagonal, so a short text does not leave an identity matrix.
    cSerializeClass::StringToValue(&r, offset(&r.mtxM), eSerializeType_Matrixf, "1 2 3");
    CHECK(r.mtxM.m[0][2] == 3);
    CHECK(r.mtxM.m[3][3] == 0);
  }
}

TEST_CASE("text values read back exactly, whatever characters they hold") {
  // Some of these look like character references: "&#x41;" must come back as those six characters
  // and not as "A". The double spaces, line break, tab and control character check that the parser
  // neither tidies nor drops them, and the last text holds UTF-8 bytes.
  const std::string texts[] = {"&#x41;",         "&#x",        "a &#x < \"q\" 'r' > b", "&amp; &#65; &#X41;",
                               "  two  spaces ", "line\nnext", "tab\tand\x01",        "\xc3\xa9t\xc3\xa9"};
  for (const std::string& sText : texts) {
    CAPTURE(sText);
    cXmlItem item;
    item.msLabel = sText;
    cXmlItem loaded;
    REQUIRE(LoadText(&loaded, SaveText(&item)));
    CHECK(loaded.msLabel == sText);
  }
}

TEST_CASE("loading restores members in any order and skips what the class does not have") {
  cLogCapture log;
  cXmlRecord r;
  // Set to values other than the defaults, to tell a member that was left alone from one that was
  // reset.
  r.mlInt = 99;
  r.mfFloat = 9;
  // The members come in another order than in the registration, and mlBaseA belongs to the parent
  // class: elements are matched by name, not by position.
  REQUIRE(LoadText(&r, RecordDoc("<var type=\"3\" name=\"mfFloat\" val=\"1.5\" />"
                                 "<var type=\"2\" name=\"mlGone\" val=\"1\" />"
                                 "<var type=\"2\" name=\"mlBaseA\" val=\"4\" />"
                                 "<class_ptr type=\"cXmlNode\" name=\"mpOld\" />"
                                 "<unknown name=\"mlInt\" val=\"5\" />"
                                 "<var type=\"1\" name=\"mbFlag\" val=\"true\" />")));
  CHECK(r.mfFloat == 1.5f);
  CHECK(r.mlBaseA == 4);
  CHECK(r.mbFlag);
  CHECK(r.mlInt == 99);  // unknown tags pass silently; absent members keep their values
  CHECK(log.Count("Couldn't find member field 'mlGone' in class 'cXmlRecord'\n") == 1);
  CHECK(log.Count("Couldn't find member field 'mpOld' in class 'cXmlRecord'\n") == 1);
  // One warning for each of the two unknown members, and none for the unknown tag.
  CHECK(log.Count("WARNING") == 2);
}

TEST_CASE("object pointers: null=\"true\", reloading, and classes that do not fit the member") {
  cLogCapture log;
  SUBCASE("null=\"true\" empties the pointer without releasing the object") {
    cXmlRecord r;
    // Lives on the stack, so the loader must only let go of it. Deleting it would be an error in
    // itself.
    cXmlNode kept(4);
    r.mpNullNode = &kept;
    REQUIRE(LoadText(&r, RecordDoc("<class_ptr type=\"cXmlNode\" name=\"mpNullNode\" null=\"true\" />")));
    CHECK(r.mpNullNode == nullptr);
    CHECK(kept.mlValue == 4);
  }
  SUBCASE("a file that names a member twice, the second time null, loses nothing it made") {
    // Run under the leak checker: the object the first element made is released by the second.
    cXmlRecord r;
    // The loader treats an object it made during this load differently from one it found in the
    // member: nothing else refers to the new one, so the loader has to release it when the second
    // element sets the pointer to null.
    REQUIRE(LoadText(&r, RecordDoc("<class_ptr type=\"cXmlNode\" name=\"mpNullNode\" />"
                                   "<class_ptr type=\"cXmlNode\" name=\"mpNullNode\" null=\"true\" />")));
    CHECK(r.mpNullNode == nullptr);
  }
  SUBCASE("a missing element leaves the pointer as it was; an existing object keeps its class") {
    cXmlRecord r;
    r.mpNode = new cXmlNode(1);
    cXmlNode* pBefore = r.mpNode;
    // The file asks for a cXmlSpecialNode, but the member already has an object. That object is
    // filled in place, so pointers to it held elsewhere stay valid.
    REQUIRE(LoadText(&r, RecordDoc("<class_ptr type=\"cXmlSpecialNode\" name=\"mpNode\">"
                                   "<var type=\"2\" name=\"mlValue\" val=\"6\" /></class_ptr>")));
    CHECK(r.mpNode == pBefore);
    CHECK(r.mpNode->Serialize_GetTopClass() == "cXmlNode");
    CHECK(r.mpNode->mlValue == 6);
    CHECK(r.mpNullNode == nullptr);
  }
  SUBCASE("loading the same file twice gives the same contents; old container objects are released") {
    cXmlRecord r;
    // An object from before the load. The loader must delete it when it empties the container, as
    // nothing else points to it afterwards.
    r.mvNodePtrs.Add(new cXmlNode(100));
    REQUIRE(LoadText(&r, Golden()));
    const std::string sFirst = SaveText(&r);
    REQUIRE(LoadText(&r, Golden()));
    CHECK(SaveText(&r) == sFirst);
    // A load replaces the contents of a container. If it added to them, the second load would
    // leave 4 nodes and 6 numbers.
    CHECK(r.mvNodePtrs.Size() == 2);
    CHECK(r.mlstInts.Size() == 3);
  }
  SUBCASE("a class that is not the member's class, or is abstract, is not created") {
    cXmlRecord r;
    // Four elements are refused: a class unrelated to cXmlNode, once for the member and once in
    // the container, an abstract class and an unknown one. The load still succeeds, and the last
    // element of the container is created.
    REQUIRE(LoadText(&r, RecordDoc("<class_ptr type=\"cXmlItem\" name=\"mpNode\" />"
                                   "<class_ptr type=\"cXmlAbstractNode\" name=\"mpNullNode\" />"
                                   "<container type=\"101\" name=\"mvNodePtrs\">"
                                   "<class_ptr type=\"cXmlItem\" name=\"\" />"
                                   "<class_ptr type=\"cNoSuchClass\" name=\"\" />"
                                   "<class_ptr type=\"cXmlSpecialNode\" name=\"\" />"
                                   "</container>")));
    CHECK(r.mpNode == nullptr);
    CHECK(r.mpNullNode == nullptr);
    // Refused elements leave no gap in a container, so the one good node ends up at index 0.
    // Arrays differ: there a refused element still uses up its index.
    REQUIRE(r.mvNodePtrs.Size() == 1);
    CHECK(r.mvNodePtrs[0]->Serialize_GetTopClass() == "cXmlSpecialNode");
    CHECK(log.Count("Serialize class 'cXmlItem' is not a 'cXmlNode'") == 2);
    CHECK(log.Count("Serialize class 'cXmlAbstractNode' can't be created") == 1);
    CHECK(log.Count("Serialize class 'cNoSuchClass' not found!\n") == 1);
  }
}

TEST_CASE("arrays of object pointers keep their indices; arrays never grow past their size") {
  cLogCapture log;
  cXmlRecord r;
  // Lies where the file names an unknown class, to show that the old object survives.
  r.mvNodes[1] = new cXmlNode(50);
  // Both arrays get four elements for three places. The size attribute sets no bound: it says 3
  // for one and 2147483647 for the other, yet both stop at the three places the member has.
  REQUIRE(LoadText(&r, RecordDoc("<array type=\"101\" name=\"mvNodes\" size=\"3\">"
                                 "<class_ptr type=\"\" name=\"\" null=\"true\" />"
                                 "<class_ptr type=\"cNoSuchClass\" name=\"\" />"
                                 "<class_ptr type=\"cXmlNode\" name=\"\"><var type=\"2\" name=\"mlValue\" val=\"3\" />"
                                 "</class_ptr><class_ptr type=\"cXmlNode\" name=\"\" /></array>"
                                 "<array type=\"2\" name=\"mvInts\" size=\"2147483647\">"
                                 "<var val=\"1\" /><var val=\"2\" /><var val=\"3\" /><var val=\"4\" /></array>")));
  // Index 0 is emptied by the null element and index 1 is skipped, so the node with value 3 has to
  // land in index 2.
  CHECK(r.mvNodes[0] == nullptr);
  REQUIRE(r.mvNodes[1] != nullptr);  // an unknown class leaves the element as it was
  CHECK(r.mvNodes[1]->mlValue == 50);
  REQUIRE(r.mvNodes[2] != nullptr);
  CHECK(r.mvNodes[2]->mlValue == 3);
  CHECK(r.mvInts[0] == 1);
  CHECK(r.mvInts[2] == 3);
  // The fourth element is dropped with a warning that names the array and the number of places it
  // has.
  CHECK(log.Count("Array 'mvNodes' in class 'cXmlRecord' holds 3 elements") == 1);
  CHECK(log.Count("Array 'mvInts' in class 'cXmlRecord' holds 3 elements") == 1);
}

TEST_CASE("damaged files load what they can or fail naming the file, and never write outside a member") {
  const std::string sGolden = Golden();
  std::string sDeep, sDeepQuoted, sDeepBehindUtf8;
  // Nothing closes these tags. A parser that calls itself for each level could run out of stack
  // here, so the depth has to be checked before the text reaches it.
  for (int i = 0; i < 100000; ++i) {
    sDeep += "<a>";
    // The "/>" stands inside a quoted value. A depth check that ignored quotes would take each tag
    // as closed and count no depth at all.
    sDeepQuoted += "<a v=\"/>\">";
  }
  // In its UTF-8 mode the parser would take the quote after \xC3 into the value, end the
  // value at the next quote and then read the following tags as elements.
  sDeepBehindUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SaveGame><a v=\"\xC3\" u=\">" + sDeep;
  std::string sChain;  // 300 nodes, each inside the previous one's mpNext
  for (int i = 0; i < 300; ++i) sChain += "<class_ptr type=\"cXmlNode\" name=\"mpNext\">";
  for (int i = 0; i < 300; ++i) sChain += "</class_ptr>";
  // With the outer element this makes 301 objects inside one another, past the limit of 200 that
  // the log names.
  sChain = "<class_ptr type=\"cXmlNode\" name=\"mpNode\">" + sChain + "</class_ptr>";
  std::string sManyChildren;
  // Twenty thousand elements side by side must load: the limits are on nesting, not on the number
  // of elements.
  for (int i = 0; i < 20000; ++i) sManyChildren += "<var val=\"7\" />";

  // One damaged document: its text, whether the load as a whole succeeds, a piece of the message
  // it must log and a check of the record afterwards.
  struct cCase {
    const char* name;
    std::string text;
    // False when no class element can be read from the document. A bad member inside a readable
    // class is reported, but the load still returns true.
    bool loads;
    const char* log;  // expected in the log
    std::function<void(cXmlRecord&)> check;
  };
  // The loop below sets mlInt to 42 before the load, so finding 42 again means the document did
  // not write to it.
  const auto unchanged = [](cXmlRecord& r) { CHECK(r.mlInt == 42); };
  // The binary text is given its length of 6 because it starts with a null byte, which would
  // otherwise end it. An unknown top class still loads, since the object passed in decides which
  // members exist. A missing val reads as 0, so mlInt goes from 42 to 0, while a missing type is
  // taken as 65535, matches no member and leaves 42.
  const cCase cases[] = {
      {"empty file", "", false, "Couldn't load saved class file '", unchanged},
      {"not XML", "just some text\n", false, "Couldn't load saved class file '", unchanged},
      {"binary", std::string("\0\x01\xff<\xfe\x80", 6), false, "Couldn't load saved class file '", unchanged},
      {"truncated early", sGolden.substr(0, sGolden.size() / 3), false, "Couldn't load", unchanged},
      {"truncated at the end", sGolden.substr(0, sGolden.size() - 4), false, "Couldn't load", unchanged},
      {"no class under the root", "<SaveGame><other /></SaveGame>", false, "No class element under the root",
       unchanged},
      {"nested 100000 deep", sDeep, false, "Elements nested too deeply", unchanged},
      {"nested deep behind quoted \"/>\"", sDeepQuoted, false, "Elements nested too deeply", unchanged},
      {"nested deep behind a UTF-8 lead byte", sDeepBehindUtf8, false, "A '<' inside a tag", unchanged},
      {"byte order mark", "\xEF\xBB\xBF" + sGolden, true, "", [](cXmlRecord& r) { CHECK(r.mlInt == -5); }},
      {"unknown top class",
       "<SaveGame><class type=\"cNoSuchClass\" name=\"\">"
       "<var type=\"2\" name=\"mlInt\" val=\"1\" /></class></SaveGame>",
       true, "", [](cXmlRecord& r) { CHECK(r.mlInt == 1); }},
      {"wrong type code on a var",
       RecordDoc("<var type=\"9\" name=\"mlInt\" val=\"1 2 3 4 5 6 7 8 9 10 11 12 13 "
                 "14 15 16\" />"),
       true, "has type 2 but the file gives type 9", unchanged},
      {"string code on a float", RecordDoc("<var type=\"4\" name=\"mfFloat\" val=\"text\" />"), true,
       "has type 3 but the file gives type 4", [](cXmlRecord& r) { CHECK(r.mfFloat == 0); }},
      {"missing type", RecordDoc("<var name=\"mlInt\" val=\"1\" />"), true, "the file gives type 65535", unchanged},
      {"missing val", RecordDoc("<var type=\"2\" name=\"mlInt\" />"), true, "",
       [](cXmlRecord& r) { CHECK(r.mlInt == 0); }},
      {"missing name", RecordDoc("<var type=\"2\" val=\"1\" />"), true,
       "Couldn't find member field '' in class 'cXmlRecord'", unchanged},
      {"class element on an int", RecordDoc("<class type=\"cXmlItem\" name=\"mlInt\" />"), true,
       "Member field 'mlInt' in class 'cXmlRecord' can't be loaded from a 'class' element", unchanged},
      {"var on a container", RecordDoc("<var type=\"2\" name=\"mlstInts\" val=\"5\" />"), true,
       "can't be loaded from a 'var' element", [](cXmlRecord& r) { CHECK(r.mlstInts.Size() == 0); }},
      {"container on an array", RecordDoc("<container type=\"2\" name=\"mvInts\"><var val=\"5\" /></container>"), true,
       "can't be loaded from a 'container' element", [](cXmlRecord& r) { CHECK(r.mvInts[0] == 0); }},
      {"array of the wrong type", RecordDoc("<array type=\"9\" name=\"mvInts\" size=\"3\"><var val=\"1\" /></array>"),
       true, "has type 2 but the file gives type 9", [](cXmlRecord& r) { CHECK(r.mvInts[0] == 0); }},
      {"array of pointers on values",
       RecordDoc("<array type=\"101\" name=\"mvInts\" size=\"1\">"
                 "<class_ptr type=\"cXmlNode\" name=\"\" /></array>"),
       true, "has type 2 but the file gives type 101", [](cXmlRecord& r) { CHECK(r.mvInts[0] == 0); }},
      {"container of another class",
       RecordDoc("<container type=\"100\" name=\"mlstItems\" class_type=\"cXmlNode\">"
                 "<class type=\"cXmlNode\" name=\"\" /></container>"),
       true, "holds 'cXmlItem', not 'cXmlNode'", [](cXmlRecord& r) { CHECK(r.mlstItems.Size() == 0); }},
      {"container values of the wrong type",
       RecordDoc("<container type=\"4\" name=\"mlstInts\"><var val=\"x\" />"
                 "</container>"),
       true, "has type 2 but the file gives type 4", [](cXmlRecord& r) { CHECK(r.mlstInts.Size() == 0); }},
      {"many container values", RecordDoc("<container type=\"2\" name=\"mlstInts\">" + sManyChildren + "</container>"),
       true, "", [](cXmlRecord& r) { CHECK(r.mlstInts.Size() == 20000); }},
      {"huge numbers",
       RecordDoc("<var type=\"14\" name=\"msWide\" val=\"4294967295 -5 99999999999999999999\" />"
                 "<var type=\"3\" name=\"mfFloat\" val=\"1e999\" />"),
       true, "member field 'msWide' in class 'cXmlRecord' holds '4294967295 -5", [](cXmlRecord& r) {
         // One bad code refuses the whole text, so the string stays empty and does not take part
         // of it. The same holds for 1e999, which is too large for a float: the member keeps its
         // 0.
         CHECK(r.msWide.empty());
         CHECK(r.mfFloat == 0);
       }},
      {"pointer chain deeper than the object limit", RecordDoc(sChain), true, "Objects nest deeper than 200",
       [](cXmlRecord& r) { CHECK(r.mpNode != nullptr); }},
  };
  for (const cCase& c : cases) {
    CAPTURE(c.name);
    cLogCapture log;
    cXmlRecord r;
    // Neither the default 0 nor the golden -5, so the checks can tell a kept value from a loaded
    // one.
    r.mlInt = 42;
    std::string sPath;
    CHECK(LoadText(&r, c.text, &sPath) == c.loads);
    // A load that fails must name the file, so that a user can tell which one is damaged.
    if (!c.loads) CHECK(log.Count(sPath) >= 1);
    CHECK(log.Count(c.log) >= 1);
    c.check(r);
  }
}

TEST_CASE("files that cannot be written or read, and a pointer cycle") {
  cLogCapture log;
  cXmlRecord r;
  // The folder "missing" does not exist, so the save can't create its file and the load finds none
  // to open.
  const std::string sPath = kestest::MakeTempDir("sernofolder") + "/missing/save.xml";
  CHECK_FALSE(cSerializeClass::SaveToFile(&r, W(sPath), "SaveGame"));
  // One line for the one failure, with the reason.
  CHECK(log.Text() == "ERROR: Couldn't save class to '" + sPath + "': No such file or directory\n");
  CHECK_FALSE(kestest::FileExists(sPath));
  CHECK_FALSE(cSerializeClass::LoadFromFile(&r, W(sPath)));
  CHECK(log.Count("ERROR: Couldn't load saved class file '" + sPath + "' from Failed to open file!\n") == 1);

  // A node that is its own next one. The writer must stop by its depth limit, as the data has no
  // end. SaveText requires success, so reaching the limit logs a message but does not fail the
  // save.
  cXmlNode* pLoop = new cXmlNode(1);
  pLoop->mpNext = pLoop;
  const std::string sText = SaveText(pLoop);
  CHECK(log.Count("Objects nest deeper than 200 levels (a pointer cycle?)") == 1);
  CHECK(sText.find("<class_ptr type=\"cXmlNode\" name=\"mpNext\">") != std::string::npos);
  // Breaks the loop before the delete; otherwise the destructor of the node would delete the node
  // itself again.
  pLoop->mpNext = nullptr;
  delete pLoop;
}

TEST_CASE("a save replaces the file whole and a failed or killed save keeps the old one") {
  // A second hard link shows where the bytes went: a save that writes in place changes what
  // both names show, a replacing save leaves the link with the old content.
  const std::string sDir = kestest::MakeTempDir("serreplace");
  const std::string sPath = sDir + "/save.xml";
  const std::string sLink = sDir + "/link.xml";
  const std::string sOld = "<SaveGame>old</SaveGame>";
  REQUIRE(kestest::WriteFile(sPath, sOld));
  // Gives the old content a second name. This needs a temporary folder on a file system with hard
  // links.
  REQUIRE(link(sPath.c_str(), sLink.c_str()) == 0);
  cXmlRecord r;
  FillRecord(r);

  // A file size limit below the document's size fails the writes the way a full disk does
  // (with SIGXFSZ ignored) or kills the process in the middle of the save (its default).
  for (const bool bKilled : {false, true}) {
    CAPTURE(bKilled);
    // The size limit and the signal handling belong to a process, so they are set in a child and
    // the test runner itself stays unaffected.
    const pid_t pid = fork();
    REQUIRE(pid >= 0);
    if (pid == 0) {
      // The default action of SIGXFSZ writes a core file; this keeps the killed child from leaving
      // one behind.
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      // With the signal ignored, a write past the limit returns an error that SaveToFile has to
      // report. With the default action, the process ends at that write.
      std::signal(SIGXFSZ, bKilled ? SIG_DFL : SIG_IGN);
      // 256 bytes is well below the size of the filled record's document, so the limit is reached
      // during the save.
      const rlimit limit{256, RLIM_INFINITY};
      setrlimit(RLIMIT_FSIZE, &limit);
      // Ends the child at once, without the exit handlers or the buffered output copied from the
      // parent, and without going on to run the remaining tests. The exit code 1 reports a failed
      // save.
      _exit(cSerializeClass::SaveToFile(&r, W(sPath), "SaveGame") ? 0 : 1);
    }
    int status = 0;
    REQUIRE(waitpid(pid, &status, 0) == pid);
    if (bKilled) {
      // A killed child can report nothing, so the test looks at how it ended and then at the files
      // it left.
      CHECK(WIFSIGNALED(status));
    } else {
      REQUIRE(WIFEXITED(status));
      CHECK(WEXITSTATUS(status) == 1);
    }
    // The old text must be complete under both names: unfinished output may not appear under the
    // real name in either run.
    CHECK(kestest::ReadFile(sPath) == sOld);
    CHECK(kestest::ReadFile(sLink) == sOld);
  }

  REQUIRE(cSerializeClass::SaveToFile(&r, W(sPath), "SaveGame"));
  CHECK(kestest::ReadFile(sPath).find("cXmlRecord") != std::string::npos);
  // sPath now shows the new document and the link still the old one, so the name was moved to a
  // new file and the old file was not written to.
  CHECK(kestest::ReadFile(sLink) == sOld);
}

TEST_CASE("the trace logs every step, indented by depth") {
  cLogCapture log;
  cXmlItem item;
  // Global, and switched off again right after the load, so that other cases do not get trace
  // lines in their logs.
  cSerializeClass::SetLog(true);
  cSerializeClass::LoadFromText(&item,
                                "<r><class type=\"cXmlItem\" name=\"\"><var type=\"2\" name=\"mlId\" val=\"3\" />"
                                "</class></r>",
                                "trace");
  cSerializeClass::SetLog(false);
  CHECK(item.mlId == 3);
  // Fixes the whole trace: the class lines at the margin and the member's lines indented under
  // them.
  CHECK(log.Text() ==
        "Begin class cXmlItem\n"
        "   Member field type var\n"
        "    Saving variable: mlId val: 3 type: 2\n"
        "End class cXmlItem\n");
}

TEST_CASE("a value text is sound only when its every number is whole, finite and in range") {
  // Both limits are inclusive: "1 0.5 0 1" passes for 0 to 1. A null text for an integer counts as
  // 0, which passes without limits but not for 1 to 5. 2147483648 is one more than an int holds,
  // 1e39 is beyond a float, and 1114112 is one past the last Unicode code, 0x10FFFF. 1e-50 is too
  // small for a float yet accepted.
  const struct {
    unsigned int mlType;
    const char* msText;
    double mfMin, mfMax;
    bool mbSound;
  } cases[] = {
      {eSerializeType_Int32, "12", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_Int32, "-2147483648", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_Int32, nullptr, -kSerializeNoLimit, kSerializeNoLimit, true},  // reads as 0
      {eSerializeType_Int32, nullptr, 1, 5, false},
      {eSerializeType_Int32, "8j0", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Int32, "1.5", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Int32, "", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Int32, "1 2", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Int32, "2147483648", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Int32, "11", 0, 10, false},
      {eSerializeType_Float32, "-0.5", -1, 1, true},
      {eSerializeType_Float32, "1e-50", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_Float32, "nan", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Float32, "-inf", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Float32, "1e39", -kSerializeNoLimit, kSerializeNoLimit, false},  // beyond float
      {eSerializeType_Float32, "150", -kSerializeNoLimit, 100, false},
      {eSerializeType_Vector3f, "1 2.5 -3", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_Vector3f, "1,2,3", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_Vector3f, "0 nan 4", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Vector3f, "1 2", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Vector3f, "1 2 3 4", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Vector3f, nullptr, -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Vector2l, "3 -4", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_Vector2l, "3 4.0", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Color, "1 0.5 0 1", 0, 1, true},
      {eSerializeType_Matrixf, "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_Matrixf, "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_WString, "65 66 ", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_WString, "", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_WString, "65 -1 ", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_WString, "1114112 ", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Int32, "+7", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_Int32, "0x10", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Int32, "\v7", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Int32, "-", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Float32, "0x10", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Float32, "0x1p4", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Float32, "infinity", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Float32, "\v1", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Float32, "1.5e3", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_Float32, "-2E-2", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_Float32, ".5", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_Float32, "5.", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_Float32, ".", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Float32, "1e", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Float32, "1.2.3", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Vector3f, "1 0x10 3", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_WString, "0x41 ", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Bool, "true", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_Bool, "false", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_Bool, "TRUE", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_Bool, "False", -kSerializeNoLimit, kSerializeNoLimit, true},
      {eSerializeType_Bool, nullptr, -kSerializeNoLimit, kSerializeNoLimit, true},  // reads as false
      {eSerializeType_Bool, "maybe", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Bool, "1", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Bool, "-1", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Bool, "4294967296", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Bool, "-inf", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Bool, "", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_Bool, "true ", -kSerializeNoLimit, kSerializeNoLimit, false},
      {eSerializeType_String, "nan", -kSerializeNoLimit, kSerializeNoLimit, true},
  };
  for (const auto& c : cases) {
    CAPTURE(c.mlType);
    // A null pointer can't be printed as text, so a word stands for it in the failure message.
    CAPTURE(c.msText ? c.msText : "(null)");
    // CheckValueText returns a reason, or an empty string for a sound text. It is stricter than
    // StringToValue, which fills missing numbers with 0: "1 2" is refused here for a vector of
    // three.
    CHECK(cSerializeClass::CheckValueText(c.msText, c.mlType, c.mfMin, c.mfMax).empty() == c.mbSound);
  }
}

TEST_CASE("a value that is not of its member's kind is refused, naming the file and the member") {
  // Each row gives a member its right type code but a text that does not fit, so the refusal comes
  // from the value and not from the type check.
  const struct {
    const char* msMember;
    int mlType;
    const char* msVal;
  } cases[] = {
      {"mbFlag", eSerializeType_Bool, "abc"},         {"mbFlag", eSerializeType_Bool, "-1"},
      {"mbFlag", eSerializeType_Bool, "4294967296"},  {"mbFlag", eSerializeType_Bool, "-inf"},
      {"mbFlag", eSerializeType_Bool, "yes"},         {"mfFloat", eSerializeType_Float32, "0x10"},
      {"mfFloat", eSerializeType_Float32, "nan"},     {"mlInt", eSerializeType_Int32, "0x10"},
      {"mlInt", eSerializeType_Int32, "99999999999"}, {"mvV3f", eSerializeType_Vector3f, "1 0x10 3"},
      {"msWide", eSerializeType_WString, "0x41 "},
  };
  for (const auto& c : cases) {
    CAPTURE(c.msMember);
    CAPTURE(c.msVal);
    cLogCapture log;
    cXmlRecord r;
    // The members start with values that a careless conversion would not produce, so storing
    // false, 0 or an empty string in place of the bad value would show.
    r.mbFlag = true;
    r.mfFloat = 9;
    r.mlInt = 42;
    r.mvV3f = cVector3f(1, 2, 3);
    r.msWide = L"w";
    std::string sPath;
    // A refused value does not fail the load; it is the warning that tells the user.
    CHECK(LoadText(&r,
                   RecordDoc("<var type=\"" + std::to_string(c.mlType) + "\" name=\"" + c.msMember + "\" val=\"" +
                             c.msVal + "\" />"),
                   &sPath));
    CHECK(r.mbFlag);
    CHECK(r.mfFloat == 9);
    CHECK(r.mlInt == 42);
    CHECK(r.mvV3f == cVector3f(1, 2, 3));
    CHECK(r.msWide == L"w");
    // The warning must hold the path, the member, its class and the bad text, which together are
    // enough to find the place in the file.
    CHECK(log.Count("WARNING: '" + sPath + "': member field '" + c.msMember + "' in class 'cXmlRecord' holds '" +
                    c.msVal + "': ") == 1);
    CHECK(log.Count("; it keeps its value\n") == 1);
  }

  // The forms the writer writes, in any case of letters.
  const std::pair<const char*, bool> bools[] = {{"true", true}, {"false", false}, {"TRUE", true}, {"False", false}};
  for (const auto& b : bools) {
    CAPTURE(b.first);
    cLogCapture log;
    cXmlRecord r;
    // Starts as the opposite of the expected value, so the load has to change it for the check to
    // pass.
    r.mbFlag = !b.second;
    CHECK(LoadText(&r, RecordDoc(std::string("<var type=\"1\" name=\"mbFlag\" val=\"") + b.first + "\" />")));
    CHECK(r.mbFlag == b.second);
    CHECK(log.Text().empty());
  }
}

TEST_CASE("a document whose root element is not the one asked for is refused, naming the file") {
  const std::string sMembers = "<var type=\"2\" name=\"mlInt\" val=\"7\" />";
  const struct {
    const char* msRoot;  // the document's
    // An empty name turns the comparison off, and a document with another root then loads.
    const char* msAsked;
    bool mbLoads;
  } cases[] = {
      {"SaveGame", "SaveGame", true},
      {"Settings", "SaveGame", false},
      {"savegame", "SaveGame", false},
      {"Settings", "", true},  // no root asked for: any
  };
  for (const auto& c : cases) {
    CAPTURE(c.msRoot);
    CAPTURE(c.msAsked);
    cLogCapture log;
    const std::string sPath = kestest::MakeTempDir("serroot") + "/load.xml";
    REQUIRE(kestest::WriteFile(sPath, std::string("<") + c.msRoot + "><class type=\"cXmlRecord\" name=\"\">" +
                                          sMembers + "</class></" + c.msRoot + ">"));
    cXmlRecord r;
    r.mlInt = 42;
    // Upper and lower case count: "savegame" is refused where "SaveGame" is asked for.
    CHECK(cSerializeClass::LoadFromFile(&r, W(sPath), c.msAsked) == c.mbLoads);
    // The refusal comes before the members are read, so the record keeps 42 although the document
    // holds a good value, 7.
    CHECK(r.mlInt == (c.mbLoads ? 7 : 42));
    if (!c.mbLoads) {
      // 'SaveGame' can be written out here because both refused rows ask for it.
      CHECK(log.Count("ERROR: Couldn't load saved class file '" + sPath + "' from Root element '" + c.msRoot +
                      "' where 'SaveGame' belongs!\n") == 1);
    }
  }

  // What SaveToFile writes under a root loads back under that root.
  cXmlRecord saved;
  FillRecord(saved);
  const std::string sPath = kestest::MakeTempDir("serroot") + "/round.xml";
  REQUIRE(cSerializeClass::SaveToFile(&saved, W(sPath), "SaveGame"));
  cXmlRecord loaded;
  CHECK(cSerializeClass::LoadFromFile(&loaded, W(sPath), "SaveGame"));
  CHECK(loaded.mlInt == -5);
  CHECK_FALSE(cSerializeClass::LoadFromFile(&loaded, W(sPath), "Settings"));
}

TEST_CASE("every value the writer writes passes the reader's checks, extremes included") {
  cXmlRecord r;
  FillRecord(r);
  r.mbFlag = false;
  // The digits of INT_MIN are one more than INT_MAX, so a reader that took the number first and
  // the sign afterwards would overflow on it.
  r.mlInt = INT_MIN;
  r.mlBaseA = INT_MAX;
  r.mfFloat = -FLT_MAX;
  // FLT_MIN is written with six decimals and so reads back as 0. That is why this vector is not
  // compared as a whole below; x is a whole number and comes back exactly.
  r.mvV3f = cVector3f(FLT_MAX, -0.0f, FLT_MIN);
  r.mvV2l = cVector2l(INT_MIN, INT_MAX);
  // Holds the highest Unicode code and a lone surrogate, which is not a character by itself. The
  // reader must accept both, since the writer can write them.
  r.msWide = std::wstring(1, static_cast<wchar_t>(0x10FFFF)) + L"\xDCFF";  // a byte the locale could not decode
  // As a number or a bool this would be refused. A string member has to take it unchanged.
  r.msText = "0x10 nan true";
  cLogCapture log;
  cXmlRecord loaded;
  REQUIRE(LoadText(&loaded, SaveText(&r)));
  // An empty log means the reader refused none of the written values, including those that are not
  // compared one by one below.
  CHECK(log.Text().empty());
  CHECK_FALSE(loaded.mbFlag);
  CHECK(loaded.mlInt == INT_MIN);
  CHECK(loaded.mlBaseA == INT_MAX);
  CHECK(loaded.mfFloat == -FLT_MAX);
  CHECK(loaded.mvV3f.x == FLT_MAX);
  CHECK(loaded.mvV2l == cVector2l(INT_MIN, INT_MAX));
  CHECK(loaded.msWide == r.msWide);
  CHECK(loaded.msText == r.msText);
}
