// Feeds arbitrary bytes to the serializer's document loader, into a record with a member of
// every kind and type code. Whatever loads must save, and the saved document must load into a
// fresh record and save to the same text again.

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "system/Log.h"
#include "system/SerializeClass.h"

namespace kes {

class cFuzzItem : public iSerializable {
  kSerializableClassInit(cFuzzItem)
 public:
  int mlId = 0;
  tString msLabel;
  tWString msWide;
};

class cFuzzNode : public iSerializable {
  kSerializableClassInit(cFuzzNode)
 public:
  ~cFuzzNode() override {
    delete mpNext;
    for (auto it = mlstChildren.GetIterator(); it.HasNext();) delete it.Next();
  }
  int mlValue = 0;
  cFuzzNode* mpNext = nullptr;
  cContainerList<cFuzzNode*> mlstChildren;
};

class cFuzzSpecialNode : public cFuzzNode {
  kSerializableClassInit(cFuzzSpecialNode)
 public:
  cPlanef mPlane;
};

class cFuzzAbstractNode : public cFuzzNode {
  kSerializableClassInit(cFuzzAbstractNode)
 public:
  virtual void Use() = 0;
};

class cFuzzRecord : public iSerializable {
  kSerializableClassInit(cFuzzRecord)
 public:
  ~cFuzzRecord() override {
    delete mpNode;
    for (cFuzzNode* pNode : mvNodes) delete pNode;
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
  cFuzzItem mItem;
  cFuzzNode* mpNode = nullptr;
  cFuzzItem mvItems[2];
  cFuzzNode* mvNodes[3] = {nullptr, nullptr, nullptr};
  cContainerList<int> mlstInts;
  cContainerVec<cVector3f> mvVectors;
  cContainerList<cFuzzItem> mlstItems;
  cContainerVec<cFuzzNode*> mvNodePtrs;
  // Left to their owner: a value that is not a number reaches it as not given.
  cVector3f mvOwned;
  cMatrixf mtxOwned;
  float mfOwned = 0;
};

kBeginSerializeBase(cFuzzItem)
kSerializeVar(mlId, eSerializeType_Int32)
kSerializeVar(msLabel, eSerializeType_String)
kSerializeVar(msWide, eSerializeType_WString)
kEndSerialize()

kBeginSerializeBase(cFuzzNode)
kSerializeVar(mlValue, eSerializeType_Int32)
kSerializeVar(mpNext, eSerializeType_ClassPointer)
kSerializeClassContainer(mlstChildren, cFuzzNode, eSerializeType_ClassPointer)
kEndSerialize()

kBeginSerialize(cFuzzSpecialNode, cFuzzNode)
kSerializeVar(mPlane, eSerializeType_Planef)
kEndSerialize()

kBeginSerializeVirtual(cFuzzAbstractNode, cFuzzNode)
kEndSerialize()

kBeginSerializeBase(cFuzzRecord)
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
kSerializeVarArray(mvItems, eSerializeType_Class, 2)
kSerializeVarArray(mvNodes, eSerializeType_ClassPointer, 3)
kSerializeVarContainer(mlstInts, eSerializeType_Int32)
kSerializeVarContainer(mvVectors, eSerializeType_Vector3f)
kSerializeClassContainer(mlstItems, cFuzzItem, eSerializeType_Class)
kSerializeClassContainer(mvNodePtrs, cFuzzNode, eSerializeType_ClassPointer)
kSerializeVarLeftToOwner(mvOwned, eSerializeType_Vector3f)
kSerializeVarLeftToOwner(mtxOwned, eSerializeType_Matrixf)
kSerializeVarLeftToOwner(mfOwned, eSerializeType_Float32)
kEndSerialize()

}  // namespace kes

namespace {

std::string SaveToText(kes::iSerializable* apData) {
  TiXmlDocument xmlDoc;
  TiXmlElement* pRoot = new TiXmlElement("SaveGame");
  xmlDoc.LinkEndChild(pRoot);
  kes::cSerializeClass::SaveToElement(apData, "", pRoot, false);
  TiXmlPrinter printer;
  xmlDoc.Accept(&printer);
  return printer.CStr();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Warnings are expected by the thousand; no log file keeps them off the disk and costs no
  // open call per message.
  kes::SetLogFile(L"");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::string sInput(reinterpret_cast<const char*>(apData), alSize);
  kes::cFuzzRecord record;
  // The first load names what it reads as a save's load does: records by their "msName" (which
  // the input may give any element), the record's class by a name of its own, nodes as parts.
  static const kes::cSerializeLoadNaming naming = {
      "Fuzz file 'fuzz input'", {{"cFuzzRecord", "Record"}}, {{"cFuzzNode", "node"}, {"cFuzzItem", "item"}}};
  if (!kes::cSerializeClass::LoadFromText(&record, sInput, "fuzz input", "", nullptr, &naming)) return 0;

  const std::string sSaved = SaveToText(&record);
  kes::cFuzzRecord reloaded;
  if (!kes::cSerializeClass::LoadFromText(&reloaded, sSaved, "saved fuzz input")) {
    fprintf(stderr, "A saved document did not load:\n%s\n", sSaved.c_str());
    abort();
  }
  const std::string sResaved = SaveToText(&reloaded);
  if (sResaved != sSaved) {
    fprintf(stderr, "Saving a loaded document changed it:\n%s\n---\n%s\n", sSaved.c_str(), sResaved.c_str());
    abort();
  }
  return 0;
}
