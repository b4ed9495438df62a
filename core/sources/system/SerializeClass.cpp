// The serializable class registry and the XML serializer.

#include "system/SerializeClass.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

#include "system/Log.h"
#include "system/SafeFileWrite.h"
#include "system/XmlFile.h"

namespace kes {

// Zero-initialised before any static constructor runs, so registrations from any file
// may come in any order.
cSerializeSavedClass gvSerializeTempClasses[kSerializeTempClassesMax];
// Number of filled slots in gvSerializeTempClasses, and so the index the next registration takes.
int glSerializeTempClassesNum = 0;

// Turns on the trace lines of saving and loading; changed through SetLog.
bool gbLog = false;
// Indent level of the trace. LoadFromElement, LoadArray and LoadContainer raise and lower it in
// pairs, and SaveToFile and LoadFromText start it again from 0.
int glTabs = 0;
tString gsTabString;

// Registrations by class name, filled once by SetUpData. Registering constructors must not touch
// it, since it may not be constructed yet when they run.
tSerializeSavedClassMap cSerializeClass::m_mapSavedClasses;
bool cSerializeClass::mbDataSetup = false;
// Shared by every ValueToString call, so a text returned from it lasts only until the next call
// that formats a value.
char cSerializeClass::msTempCharArray[2048];
tString cSerializeClass::msTempString;

namespace {

// Registrations that found the table full: reported once the map is built, since they run
// during static construction, before the log can be written.
int glDroppedClassesNum = 0;
// Holds the caller's pointer and no copy, so the name must still exist when SetUpData reports it.
const char* gsFirstDroppedClass = nullptr;

// Real parent chains are at most 5 steps deep; a longer one is a registration mistake
// (a parent cycle) and must not hang the walk.
constexpr int kMaxParentSteps = 64;

// Saved objects nest a handful of levels deep. Each nested object adds at most two XML
// levels, so the object limit keeps every file we write within the document limit, and
// the document limit bounds the parser's recursion on hostile files.
constexpr int kMaxObjectDepth = 200;
// A container element and the class element inside it are the two levels one object can add. With
// 200 objects and 8 levels to spare, that makes 408, which kMaxXmlDepth must not fall below.
static_assert(2 * kMaxObjectDepth + 8 <= kMaxXmlDepth, "saved files must stay loadable");

// Raised while SaveToElement or LoadFromElement handles an object's members and lowered
// afterwards. Both return early only before raising it, so the count stays balanced.
int glObjectDepth = 0;

const char* NonNull(const char* asText) { return asText ? asText : ""; }

// A member table ends with a record of type eSerializeType_Last rather than having a stored
// length. A null record counts as the end too, which covers classes that have no table.
inline bool IsEndRecord(const cSerializeMemberField* apField) {
  return apField == nullptr || apField->mType == eSerializeType_Last;
}

// Relies on the value types having consecutive codes from Bool to WString. LoadVariable uses it to
// turn away members that hold objects instead of values.
inline bool IsValueType(unsigned int alType) {
  return alType >= eSerializeType_Bool && alType <= eSerializeType_WString;
}

// The index isn't checked, so callers must not go past the end record.
cSerializeMemberField* FieldAt(cSerializeSavedClass* apClass, int alIdx) {
  return apClass->mpMemberFields ? &apClass->mpMemberFields[alIdx] : nullptr;
}

// Object pointers are kept in members of their own class's pointer type. The serializer
// reads and writes them as iSerializable pointers, which is the same address because
// iSerializable starts every registered object (checked by IsLayoutSupported).
iSerializable* ReadPointer(const void* apAddress) {
  // Copies the bytes because the member is declared as a pointer to its own class; reading it
  // through an iSerializable pointer type would break the language's aliasing rules.
  iSerializable* pObject;
  std::memcpy(&pObject, apAddress, sizeof(pObject));
  return pObject;
}
void WritePointer(void* apAddress, iSerializable* apObject) { std::memcpy(apAddress, &apObject, sizeof(apObject)); }

// Offsets count from the start of the whole object, so the sum is right only when iSerializable
// sits at that start. That is why IsLayoutSupported is asked before members are reached.
char* MemberAddress(iSerializable* apData, const cSerializeMemberField* apField) {
  return reinterpret_cast<char*>(apData) + apField->mlOffset;
}

// What the load in progress skipped or kept out of the document (a member the class lacks, a bad
// value kept out), one note per kind (asKey) with how many more it stood for. The notes are told
// when the load ends, unless the document is refused, which is then all there is to tell. Null
// outside a load of a whole document: such things are then logged at once.
struct cLoadNote {
  // Problems with equal keys are merged into one note, and the text of the first one is kept.
  tString msKey;
  tString msText;
  int mlMore;
};
std::vector<cLoadNote>* gpvLoadNotes = nullptr;
// The name of the document being loaded, for messages.
tString gsLoadSource;
// How the load in progress names what it reads (null: by class and member), and the named records
// being read, outermost first; a record's kind is empty for an entity, else the word for its part.
const cSerializeLoadNaming* gpLoadNaming = nullptr;
struct cNamedRecord {
  tString msName;
  tString msKind;
};
std::vector<cNamedRecord> gvNamedRecords;

// How the lines name the document being loaded.
tString DocumentTitle() {
  // The naming's document title is used as it is; otherwise the source name is put in quotes, and
  // an empty one shows as '(document)'.
  if (gpLoadNaming != nullptr && !gpLoadNaming->msDocument.empty()) return gpLoadNaming->msDocument;
  return "'" + (gsLoadSource.empty() ? tString("(document)") : gsLoadSource) + "'";
}

// "entity 'E'[ <kind> 'P']" for the innermost named record being read (P when it is a part of the
// entity E around it); empty outside every named record.
tString NamedRecordText() {
  if (gvNamedRecords.empty()) return "";
  const cNamedRecord& inner = gvNamedRecords.back();
  if (inner.msKind.empty()) return "entity '" + inner.msName + "'";
  // The test lowers i before the first pass, so the search begins just outside the innermost
  // record. With three records i goes 1, 0 and then stops, which also keeps the unsigned index
  // from running below zero.
  for (size_t i = gvNamedRecords.size() - 1; i-- > 0;) {
    const cNamedRecord& outer = gvNamedRecords[i];
    if (outer.msKind.empty()) return "entity '" + outer.msName + "' " + inner.msKind + " '" + inner.msName + "'";
  }
  // A part with no entity around it is told as an entity itself.
  return "entity '" + inner.msName + "'";
}

// The value found for a class along its parent chain in one of the naming's maps; empty when none.
tString NamingFor(const std::map<tString, tString>& a_map, cSerializeSavedClass* apClass) {
  // An empty map is answered before the parent chain is walked.
  if (a_map.empty()) return "";
  tSerializeSavedClassList lstClasses;
  cSerializeClass::FillSaveClassMembersList(&lstClasses, apClass);
  // The list has the class itself first and then its ancestors, so an entry for the nearest class
  // wins over one for a more distant base.
  for (cSerializeSavedClass* pClass : lstClasses) {
    const auto it = a_map.find(pClass->msName);
    if (it != a_map.end()) return it->second;
  }
  return "";
}

// The name of the record an object element holds: its string member "msName", else the name its
// class goes by; empty when it has neither.
tString RecordName(TiXmlElement* apElement, cSerializeSavedClass* apClass) {
  // Looks ahead through the record's elements without loading them, because messages about earlier
  // members need the name as well. The first "msName" element settles the search: if its type
  // isn't string or its text is empty, the class's name is used.
  for (TiXmlElement* pChild = apElement->FirstChildElement("var"); pChild;
       pChild = pChild->NextSiblingElement("var")) {
    const char* sName = pChild->Attribute("name");
    if (sName == nullptr || std::strcmp(sName, "msName") != 0) continue;
    if (XmlInt(pChild, "type", 0) != eSerializeType_String) break;
    const char* sVal = pChild->Attribute("val");
    if (sVal != nullptr && sVal[0] != 0) return sVal;
    break;
  }
  return NamingFor(gpLoadNaming->m_mapClassNames, apClass);
}

// Keeps the record being read on the stack of named records while it is read, when it has a name.
class cNamedRecordScope {
 public:
  // Must be made before the record's members are read and live until they are done, as
  // LoadFromElement does, so that NamedRecordText can name the record in their messages.
  cNamedRecordScope(TiXmlElement* apElement, cSerializeSavedClass* apClass) {
    if (gpLoadNaming == nullptr) return;
    tString sName = RecordName(apElement, apClass);
    if (sName.empty()) return;
    // A class without an entry in the part kinds gets an empty kind and therefore counts as an
    // entity.
    gvNamedRecords.push_back({std::move(sName), NamingFor(gpLoadNaming->m_mapPartKinds, apClass)});
    mbPushed = true;
  }
  ~cNamedRecordScope() {
    // Pops only what this scope pushed; a nameless record added nothing, and popping for it would
    // take away the record around it.
    if (mbPushed) gvNamedRecords.pop_back();
  }
  // A copy would carry mbPushed along and pop the same record a second time.
  cNamedRecordScope(const cNamedRecordScope&) = delete;
  cNamedRecordScope& operator=(const cNamedRecordScope&) = delete;

 private:
  bool mbPushed = false;
};

// Outside a load the text is logged at once. During one, a known key just raises that note's
// count, so a mistake repeated across a large file gives one line.
void NoteLoadProblem(const tString& asKey, const tString& asText) {
  if (gpvLoadNotes == nullptr) {
    Warning("%s\n", asText.c_str());
    return;
  }
  for (cLoadNote& note : *gpvLoadNotes) {
    if (note.msKey == asKey) {
      ++note.mlMore;
      return;
    }
  }
  gpvLoadNotes->push_back({asKey, asText, 0});
}

// A printf-style note that names the document when a load is in progress.
__attribute__((format(printf, 1, 2))) void NoteLoadProblemF(const char* asFormat, ...) {
  // Longer texts are cut to 1023 characters by vsnprintf, which always ends the buffer with a
  // null.
  char vBuf[1024];
  va_list args;
  va_start(args, asFormat);
  vsnprintf(vBuf, sizeof(vBuf), asFormat, args);
  va_end(args);
  // The document is named only if a load is running and there is something to name it by. GetClass
  // and GetMemberField come through here too, and outside a load their text stands alone.
  const bool bNamed = gpvLoadNotes && (!gsLoadSource.empty() || gpLoadNaming != nullptr);
  const tString sText = bNamed ? DocumentTitle() + ": " + vBuf : tString(vBuf);
  // The full text is its own key, so only identical lines are merged.
  NoteLoadProblem(sText, sText);
}

tStringVec NoteLines(const std::vector<cLoadNote>& avNotes) {
  tStringVec vLines;
  // A note whose key came up four times has mlMore 3 and reads "... (and 3 more like it)"; one
  // that came up once is left as it is.
  for (const cLoadNote& note : avNotes) {
    vLines.push_back(note.mlMore == 0 ? note.msText
                                      : note.msText + " (and " + std::to_string(note.mlMore) + " more like it)");
  }
  return vLines;
}

void WarnMemberKind(const cSerializeMemberField* apField, cSerializeSavedClass* apClass, const char* asTag) {
  NoteLoadProblemF("Member field '%s' in class '%s' can't be loaded from a '%s' element", apField->msName.c_str(),
                   apClass->msName, asTag);
}

// The file's type code must be the member's registered one: values are parsed with the
// registered code, and an element of another code is not forced into the member.
bool CheckFileType(const cSerializeMemberField* apField, cSerializeSavedClass* apClass, int alFileType) {
  // Callers pass eSerializeType_Last when the element has no type attribute. That code marks the
  // end of a member table and belongs to no real member, so such an element is turned away here.
  if (static_cast<unsigned int>(alFileType) == apField->mType) return true;
  NoteLoadProblemF("Member field '%s' in class '%s' has type %d but the file gives type %d; skipped",
                   apField->msName.c_str(), apClass->msName, static_cast<int>(apField->mType), alFileType);
  return false;
}

// T must be the very type alType stands for, because StringToValue writes through a cast to that
// type. The value is a local and gone on return, so the container has to take a copy of it.
template <class T>
void AddParsedValue(iContainer* apCont, unsigned int alType, const char* asVal) {
  T value{};
  cSerializeClass::StringToValue(&value, 0, alType, asVal);
  apCont->AddVoidClass(&value);
}

// Turns the run-time type code into the matching C++ type for AddParsedValue. A code without a
// case adds nothing to the container.
void AddParsedValueOfType(iContainer* apCont, unsigned int alType, const char* asVal) {
  switch (alType) {
    case eSerializeType_Bool:
      AddParsedValue<bool>(apCont, alType, asVal);
      break;
    case eSerializeType_Int32:
      AddParsedValue<int>(apCont, alType, asVal);
      break;
    case eSerializeType_Float32:
      AddParsedValue<float>(apCont, alType, asVal);
      break;
    case eSerializeType_String:
      AddParsedValue<tString>(apCont, alType, asVal);
      break;
    case eSerializeType_Vector2l:
      AddParsedValue<cVector2l>(apCont, alType, asVal);
      break;
    case eSerializeType_Vector2f:
      AddParsedValue<cVector2f>(apCont, alType, asVal);
      break;
    case eSerializeType_Vector3l:
      AddParsedValue<cVector3l>(apCont, alType, asVal);
      break;
    case eSerializeType_Vector3f:
      AddParsedValue<cVector3f>(apCont, alType, asVal);
      break;
    case eSerializeType_Matrixf:
      AddParsedValue<cMatrixf>(apCont, alType, asVal);
      break;
    case eSerializeType_Color:
      AddParsedValue<cColor>(apCont, alType, asVal);
      break;
    case eSerializeType_Rect2l:
      AddParsedValue<cRect2l>(apCont, alType, asVal);
      break;
    case eSerializeType_Rect2f:
      AddParsedValue<cRect2f>(apCont, alType, asVal);
      break;
    case eSerializeType_Planef:
      AddParsedValue<cPlanef>(apCont, alType, asVal);
      break;
    case eSerializeType_WString:
      AddParsedValue<tWString>(apCont, alType, asVal);
      break;
    default:
      break;
  }
}

// The load in progress: whether a member refused the whole document (and why), how deep
// container elements nest and how many asked to be left out.
bool gbLoadRefused = false;
// Holds the reason of the first refusal: once gbLoadRefused is set, ValueAccepted returns before
// it can write another.
tString gsLoadRefusedWhy;
int glElementDepth = 0;
// Read as a before-and-after comparison by LoadContainerElement, not as a total.
int glDropRequests = 0;

// How many numbers a value of the type holds: 0 for types without numbers, -1 for any count.
int NumberCount(unsigned int alType) {
  // A count of 0 makes CheckValueText accept the text unchecked, so a new value type with numbers
  // needs its case here, and in HoldsIntegers if they are whole.
  switch (alType) {
    case eSerializeType_Int32:
    case eSerializeType_Float32:
      return 1;
    case eSerializeType_Vector2l:
    case eSerializeType_Vector2f:
      return 2;
    case eSerializeType_Vector3l:
    case eSerializeType_Vector3f:
      return 3;
    case eSerializeType_Color:
    case eSerializeType_Rect2l:
    case eSerializeType_Rect2f:
    case eSerializeType_Planef:
      return 4;
    case eSerializeType_Matrixf:
      return 16;
    case eSerializeType_WString:
      return -1;
    default:
      return 0;
  }
}

// A wide string belongs here because its text form is a list of character codes, as ValueToString
// writes it.
bool HoldsIntegers(unsigned int alType) {
  return alType == eSerializeType_Int32 || alType == eSerializeType_Vector2l || alType == eSerializeType_Vector3l ||
         alType == eSerializeType_Rect2l || alType == eSerializeType_WString;
}

tString NumberText(double afValue) {
  char vBuf[32];
  snprintf(vBuf, sizeof(vBuf), "%g", afValue);
  return vBuf;
}

// A value text as a message shows it: long texts are cut.
tString ShownValue(const char* asVal) {
  if (asVal == nullptr) return "(none)";
  tString sText = asVal;
  // 45 characters and three dots make 48, so a shortened text is no longer than the longest one
  // shown whole.
  if (sText.size() > 48) sText = sText.substr(0, 45) + "...";
  return "'" + sText + "'";
}

// Whether a value read for the member may be stored. A bad one is noted with the file, class
// and member, and the member's policy is carried out. Once the file is refused nothing more is
// noted: the refusal is the one thing to tell.
bool ValueAccepted(const char* asVal, unsigned int alType, const cSerializeMemberField* apField,
                   const cSerializeSavedClass* apClass) {
  // The order of the tests below matters: a good value passes whatever the policy, an earlier
  // refusal silences the rest, and a member left to its owner is turned away without a note,
  // because StoreReadValue then marks it as not given.
  const tString sWhy = cSerializeClass::CheckValueText(asVal, alType, apField->mfMin, apField->mfMax);
  if (sWhy.empty()) return true;
  if (gbLoadRefused) return false;
  eSerializeBadValue policy = apField->mBadValue;
  if (policy == eSerializeBadValue_LeftToOwner) return false;
  // Outside a container of objects there is no element to leave out, so the member keeps its value
  // instead.
  if (policy == eSerializeBadValue_DropElement && glElementDepth == 0) policy = eSerializeBadValue_KeepOld;
  const tString sMember = "member field '" + apField->msName + "' in class '" + apClass->msName + "'";
  // Within a named record the line names it, as the owners' lines about their values do.
  const tString sRecord = NamedRecordText();
  const tString sValue = (sRecord.empty() ? sMember : sRecord + ": saved '" + apField->msName + "'") + " holds " +
                         ShownValue(asVal) + ": " + sWhy;
  // The flag doesn't stop the walk through the document. LoadFromText looks at it once
  // LoadFromElement has returned.
  if (policy == eSerializeBadValue_RefuseFile) {
    gbLoadRefused = true;
    gsLoadRefusedWhy = sValue;
    return false;
  }
  const char* sAction = policy == eSerializeBadValue_KeepOld ? "it keeps its value" : "the element is left out";
  // One line for each member and policy, naming the first record it was met in.
  NoteLoadProblem(sMember + sAction, DocumentTitle() + ": " + sValue + "; " + sAction);
  // Only asks for the removal; LoadContainerElement around this object notices the raised count
  // and carries it out.
  if (policy == eSerializeBadValue_DropElement) ++glDropRequests;
  return false;
}

// Marks a value its owner checks as not given: every float number becomes a quiet NaN and every
// integer kSerializeIntNotGiven, which no owner can take for a value the file gave. Values without
// numbers (booleans, strings) keep what they hold.
void StoreNotGiven(void* apData, size_t alOffset, unsigned int alType) {
  char* pVal = static_cast<char*>(apData) + alOffset;
  const float fNaN = std::numeric_limits<float>::quiet_NaN();
  const int lNone = kSerializeIntNotGiven;
  switch (alType) {
    case eSerializeType_Int32:
      *reinterpret_cast<int*>(pVal) = lNone;
      break;
    case eSerializeType_Vector2l:
      *reinterpret_cast<cVector2l*>(pVal) = cVector2l(lNone, lNone);
      break;
    case eSerializeType_Vector3l:
      *reinterpret_cast<cVector3l*>(pVal) = cVector3l(lNone, lNone, lNone);
      break;
    case eSerializeType_Rect2l:
      *reinterpret_cast<cRect2l*>(pVal) = cRect2l(lNone, lNone, lNone, lNone);
      break;
    case eSerializeType_Float32:
      *reinterpret_cast<float*>(pVal) = fNaN;
      break;
    case eSerializeType_Vector2f:
      *reinterpret_cast<cVector2f*>(pVal) = cVector2f(fNaN, fNaN);
      break;
    case eSerializeType_Vector3f:
      *reinterpret_cast<cVector3f*>(pVal) = cVector3f(fNaN, fNaN, fNaN);
      break;
    case eSerializeType_Matrixf: {
      float fNumbers[16];
      // The matrix is built from an array of 16 numbers, so the array is filled with NaN first.
      std::fill(fNumbers, fNumbers + 16, fNaN);
      *reinterpret_cast<cMatrixf*>(pVal) = cMatrixf(fNumbers);
      break;
    }
    case eSerializeType_Color:
      *reinterpret_cast<cColor*>(pVal) = cColor(fNaN, fNaN, fNaN, fNaN);
      break;
    case eSerializeType_Rect2f:
      *reinterpret_cast<cRect2f*>(pVal) = cRect2f(fNaN, fNaN, fNaN, fNaN);
      break;
    case eSerializeType_Planef: {
      cPlanef& plane = *reinterpret_cast<cPlanef*>(pVal);
      plane.a = plane.b = plane.c = plane.d = fNaN;
      // The plane keeps its normal beside the four coefficients, so both are marked; otherwise an
      // owner reading the normal would still find the old one.
      plane.normal = cVector3f(fNaN, fNaN, fNaN);
      break;
    }
    default:
      break;
  }
}

// Stores a value read for the member when it may be stored; a value refused for a member left to
// its owner is stored as not given.
void StoreReadValue(void* apData, size_t alOffset, const char* asVal, const cSerializeMemberField* apField,
                    const cSerializeSavedClass* apClass) {
  // A value refused under any policy other than LeftToOwner changes nothing, so the member keeps
  // what it held before the load.
  if (ValueAccepted(asVal, apField->mType, apField, apClass)) {
    cSerializeClass::StringToValue(apData, alOffset, apField->mType, asVal);
  } else if (apField->mBadValue == eSerializeBadValue_LeftToOwner) {
    StoreNotGiven(apData, alOffset, apField->mType);
  }
}

// Loads one element of a container of objects; false when a member asked for it to be left out.
bool LoadContainerElement(iSerializable* apObject, TiXmlElement* apElement) {
  // The count is put back before returning so that a request reaches only the innermost element.
  // If an inner element raises it from 0 to 1, that element is dropped and the count returns to 0,
  // and the outer element's own comparison still finds 0 and keeps it.
  const int lDropsBefore = glDropRequests;
  // While this is above 0, ValueAccepted lets the DropElement policy stand.
  ++glElementDepth;
  cSerializeClass::LoadFromElement(apObject, apElement);
  --glElementDepth;
  const bool bKeep = glDropRequests == lDropsBefore;
  glDropRequests = lDropsBefore;
  return bKeep;
}

// Fills alCount components from the parsed numbers; the ones the text lacks become 0.
template <class T, class V>
void StoreComponents(T* apDest, const V& avValues, size_t alCount) {
  // Values beyond alCount are ignored. apDest needs room for alCount components, which the
  // callers' arrays of 4 and 16 have.
  for (size_t i = 0; i < alCount; ++i) apDest[i] = i < avValues.size() ? avValues[i] : T(0);
}

}  // namespace

// Builds the indent in one shared string, three blanks a level, and returns a reference to it, so
// the text changes with the next call.
tString& GetTabs() {
  gsTabString.clear();
  for (int i = 0; i < glTabs; ++i) gsTabString += "   ";
  return gsTabString;
}

//////////////////////////////////////////////////////////////////////////
// MEMBER FIELD ITERATOR
//////////////////////////////////////////////////////////////////////////

cSerializeMemberFieldIterator::cSerializeMemberFieldIterator(cSerializeSavedClass* apTopClass)
    : mpSavedClass(apTopClass), mlFieldNum(0), mlParentSteps(0) {
  // A class without members of its own may head a chain: start at its parent.
  if (mpSavedClass && IsEndRecord(FieldAt(mpSavedClass, 0)) && mpSavedClass->msParentName[0] != 0) {
    cSerializeSavedClass* pParent = cSerializeClass::GetClass(mpSavedClass->msParentName);
    if (pParent) {
      mpSavedClass = pParent;
      ++mlParentSteps;
    }
  }
}

// A null class, whether unknown from the start or cleared after too many parents, ends the walk as
// an end record does.
bool cSerializeMemberFieldIterator::HasNext() {
  return mpSavedClass != nullptr && !IsEndRecord(FieldAt(mpSavedClass, mlFieldNum));
}

// Call only after HasNext has returned true. It hands out the current member and moves on at once,
// going to the parent as soon as the end record is reached, so a class's own members come before
// its parent's.
cSerializeMemberField* cSerializeMemberFieldIterator::GetNext() {
  cSerializeMemberField* pField = FieldAt(mpSavedClass, mlFieldNum);
  ++mlFieldNum;
  StepToParentIfAtEnd();
  return pField;
}

void cSerializeMemberFieldIterator::StepToParentIfAtEnd() {
  if (!IsEndRecord(FieldAt(mpSavedClass, mlFieldNum)) || mpSavedClass->msParentName[0] == 0) return;
  cSerializeSavedClass* pParent = cSerializeClass::GetClass(mpSavedClass->msParentName);
  if (!pParent) return;  // stays at the end record, so the walk ends
  if (++mlParentSteps > kMaxParentSteps) {
    Error("Serialize class '%s' has more than %d ancestors; its parent names form a cycle\n", mpSavedClass->msName,
          kMaxParentSteps);
    // With no class left HasNext returns false, so a cycle ends the walk instead of repeating
    // members for ever.
    mpSavedClass = nullptr;
    return;
  }
  mpSavedClass = pParent;
  // The parent's table is read from its first member; the old index belonged to the child's table.
  mlFieldNum = 0;
}

//////////////////////////////////////////////////////////////////////////
// REGISTRY
//////////////////////////////////////////////////////////////////////////

cSerializeClass::cSerializeClass(const char* asName, const char* asParent, cSerializeMemberField* apMemberFields,
                                 size_t alSize, tCreateSerializeClassFunc apCreateFunc) {
  // Registering does no more than fill the next table slot; the map is built later by SetUpData.
  // When the table is full the first name is kept and the others are counted, and no message is
  // written yet.
  if (glSerializeTempClassesNum >= kSerializeTempClassesMax) {
    if (glDroppedClassesNum == 0) gsFirstDroppedClass = asName;
    ++glDroppedClassesNum;
    return;
  }
  cSerializeSavedClass& savedClass = gvSerializeTempClasses[glSerializeTempClassesNum];
  // Null names become empty strings because later code reads msParentName[0] without a null test,
  // and an empty parent name is what ends a chain.
  savedClass.msName = asName ? asName : "";
  savedClass.msParentName = asParent ? asParent : "";
  savedClass.mpMemberFields = apMemberFields;
  savedClass.mlSize = static_cast<unsigned int>(alSize);
  savedClass.mpCreateFunc = apCreateFunc;
  ++glSerializeTempClassesNum;
}

void cSerializeClass::SetUpData() {
  // Runs its work once, on the first use of the registry. A class registered after that stays in
  // the table and doesn't reach the map, so registrations have to be complete before the first
  // lookup, load or save.
  if (mbDataSetup) return;
  mbDataSetup = true;

  for (int i = 0; i < glSerializeTempClassesNum; ++i) {
    // insert keeps the first registration of a name
    m_mapSavedClasses.insert(
        tSerializeSavedClassMap::value_type(gvSerializeTempClasses[i].msName, gvSerializeTempClasses[i]));
  }
  // With three dropped registrations the message gives the first by name and counts 2 more.
  if (glDroppedClassesNum > 0) {
    Error("The serialize class table is full (%d classes): '%s' and %d more classes are not registered\n",
          kSerializeTempClassesMax, gsFirstDroppedClass, glDroppedClassesNum - 1);
  }
}

// Builds the map on first use, so callers needn't have called SetUpData. An unknown name is noted
// and gives null, which callers have to test for.
cSerializeSavedClass* cSerializeClass::GetClass(const tString& asName) {
  SetUpData();
  tSerializeSavedClassMap::iterator it = m_mapSavedClasses.find(asName);
  if (it == m_mapSavedClasses.end()) {
    NoteLoadProblemF("Serialize class '%s' not found!", asName.c_str());
    return nullptr;
  }
  return &it->second;
}

// An unregistered class gives an iterator that holds null and yields no members.
cSerializeMemberFieldIterator cSerializeClass::GetMemberFieldIterator(iSerializable* apData) {
  return cSerializeMemberFieldIterator(GetClass(apData->Serialize_GetTopClass()));
}

// Compares names one by one, from the object's own class up through its parents, so a member of a
// derived class hides one of the same name further up.
cSerializeMemberField* cSerializeClass::GetMemberField(const tString& asName, cSerializeSavedClass* apClass) {
  cSerializeMemberFieldIterator it(apClass);
  while (it.HasNext()) {
    cSerializeMemberField* pField = it.GetNext();
    if (pField->msName == asName) return pField;
  }
  NoteLoadProblemF("Couldn't find member field '%s' in class '%s'", asName.c_str(), apClass ? apClass->msName : "");
  return nullptr;
}

// Lists the class first and then its ancestors, nearest first; NamingFor depends on that order. An
// unknown parent ends the list, since GetClass then returns null.
void cSerializeClass::FillSaveClassMembersList(tSerializeSavedClassList* apList, cSerializeSavedClass* apClass) {
  int lSteps = 0;
  while (apClass) {
    apList->push_back(apClass);
    if (apClass->msParentName[0] == 0) return;
    // Stops a cycle with the class and 64 ancestors in the list; those 65 entries stay there for
    // the caller.
    if (++lSteps > kMaxParentSteps) {
      Error("Serialize class '%s' has more than %d ancestors; its parent names form a cycle\n", apClass->msName,
            kMaxParentSteps);
      return;
    }
    apClass = GetClass(apClass->msParentName);
  }
}

// A class counts as derived from itself, because it heads its own list. An unknown class gives an
// empty list and so false.
bool cSerializeClass::IsClassDerivedFrom(const tString& asClass, const tString& asBase) {
  tSerializeSavedClassList lstClasses;
  FillSaveClassMembersList(&lstClasses, GetClass(asClass));
  for (cSerializeSavedClass* pClass : lstClasses) {
    if (asBase == pClass->msName) return true;
  }
  return false;
}

bool cSerializeClass::IsLayoutSupported(iSerializable* apData, const tString& asClass) {
  // Casting to void pointer with dynamic_cast gives the start of the complete object. If that
  // equals apData, iSerializable lies at offset 0 and the registered member offsets can be added
  // to it.
  if (dynamic_cast<void*>(apData) == static_cast<void*>(apData)) return true;
  Error("Serialize class '%s' can't be saved or loaded: iSerializable is not its first base\n", asClass.c_str());
  return false;
}

// Makes an object by class name for the load functions. The caller owns the result and has to link
// it somewhere or delete it. Every failure gives null after a message, and an empty asExpectedBase
// leaves out the derivation test.
iSerializable* cSerializeClass::CreateObject(const tString& asClass, const tString& asExpectedBase,
                                             const char* asMember) {
  cSerializeSavedClass* pClass = GetClass(asClass);
  if (!pClass) return nullptr;
  // Without this test a file could put an object of an unrelated class behind a pointer of the
  // member's type.
  if (!asExpectedBase.empty() && !IsClassDerivedFrom(asClass, asExpectedBase)) {
    NoteLoadProblemF("Serialize class '%s' is not a '%s'; an element of member field '%s' is skipped", asClass.c_str(),
                     asExpectedBase.c_str(), asMember);
    return nullptr;
  }
  if (!pClass->mpCreateFunc) {
    NoteLoadProblemF("Serialize class '%s' can't be created (abstract); an element of member field '%s' is skipped",
                     asClass.c_str(), asMember);
    return nullptr;
  }
  iSerializable* pObject = pClass->mpCreateFunc();
  // The layout can be judged only on a real object, so it is created first and deleted again if it
  // doesn't fit.
  if (!IsLayoutSupported(pObject, asClass)) {
    delete pObject;
    return nullptr;
  }
  return pObject;
}

// Walks the object's own members and then its parents' and logs one line for each. Objects inside
// it show an empty value, as ValueToString has no text for their types, and their members aren't
// followed.
void cSerializeClass::PrintMembers(iSerializable* apData) {
  const tString sClass = apData->Serialize_GetTopClass();
  Log("Members of class '%s':\n", sClass.c_str());
  if (!IsLayoutSupported(apData, sClass)) return;
  cSerializeMemberFieldIterator it = GetMemberFieldIterator(apData);
  while (it.HasNext()) {
    cSerializeMemberField* pField = it.GetNext();
    // A container is not a value: it has no value text.
    const char* sValue = pField->mlMainType == eSerializeMainType_Container
                             ? ""
                             : ValueToString(apData, pField->mlOffset, pField->mType);
    Log(" '%s':'%s' type: %d offset: %d\n", pField->msName.c_str(), sValue, static_cast<int>(pField->mType),
        static_cast<int>(pField->mlOffset));
  }
}

void cSerializeClass::SetLog(bool abX) { gbLog = abX; }
bool cSerializeClass::GetLog() { return gbLog; }

//////////////////////////////////////////////////////////////////////////
// VALUE TEXT
//////////////////////////////////////////////////////////////////////////

const char* cSerializeClass::ValueToString(void* apData, size_t alOffset, unsigned int alType) {
  // Reads the address as the type alType stands for, so a wrong code would misread memory. The
  // result may point at the shared buffer, a literal or the member's own string; use it before the
  // next call and before the member changes. The save functions pass it straight to SetAttribute,
  // which copies it.
  char* pVal = static_cast<char*>(apData) + alOffset;
  char* sBuf = msTempCharArray;
  const size_t lBufSize = sizeof(msTempCharArray);
  switch (alType) {
    case eSerializeType_Bool:
      return *reinterpret_cast<bool*>(pVal) ? "true" : "false";
    case eSerializeType_Int32:
      snprintf(sBuf, lBufSize, "%d", *reinterpret_cast<int*>(pVal));
      return sBuf;
    case eSerializeType_Float32:
      // Fixed notation with six decimals: 0.1234567 is written as 0.123457.
      snprintf(sBuf, lBufSize, "%f", *reinterpret_cast<float*>(pVal));
      return sBuf;
    case eSerializeType_String:
      return reinterpret_cast<tString*>(pVal)->c_str();
    case eSerializeType_Vector2l: {
      const cVector2l& v = *reinterpret_cast<cVector2l*>(pVal);
      snprintf(sBuf, lBufSize, "%d %d", v.x, v.y);
      return sBuf;
    }
    case eSerializeType_Vector2f: {
      const cVector2f& v = *reinterpret_cast<cVector2f*>(pVal);
      snprintf(sBuf, lBufSize, "%f %f", v.x, v.y);
      return sBuf;
    }
    case eSerializeType_Vector3l: {
      const cVector3l& v = *reinterpret_cast<cVector3l*>(pVal);
      snprintf(sBuf, lBufSize, "%d %d %d", v.x, v.y, v.z);
      return sBuf;
    }
    case eSerializeType_Vector3f: {
      const cVector3f& v = *reinterpret_cast<cVector3f*>(pVal);
      snprintf(sBuf, lBufSize, "%f %f %f", v.x, v.y, v.z);
      return sBuf;
    }
    case eSerializeType_Matrixf: {
      // 16 values of at most 47 characters each ("%f" of the largest float) fit the buffer.
      const float* pM = reinterpret_cast<cMatrixf*>(pVal)->GetArray();
      size_t lPos = 0;
      for (int i = 0; i < 16 && lPos < lBufSize; ++i) {
        // Each number after the first brings its own leading blank. At 48 characters apiece, 16
        // numbers need at most 768 of the 2048 in the buffer.
        lPos += snprintf(sBuf + lPos, lBufSize - lPos, i == 0 ? "%f" : " %f", pM[i]);
      }
      return sBuf;
    }
    case eSerializeType_Color: {
      const cColor& c = *reinterpret_cast<cColor*>(pVal);
      snprintf(sBuf, lBufSize, "%f %f %f %f", c.r, c.g, c.b, c.a);
      return sBuf;
    }
    case eSerializeType_Rect2l: {
      const cRect2l& r = *reinterpret_cast<cRect2l*>(pVal);
      snprintf(sBuf, lBufSize, "%d %d %d %d", r.x, r.y, r.w, r.h);
      return sBuf;
    }
    case eSerializeType_Rect2f: {
      const cRect2f& r = *reinterpret_cast<cRect2f*>(pVal);
      snprintf(sBuf, lBufSize, "%f %f %f %f", r.x, r.y, r.w, r.h);
      return sBuf;
    }
    case eSerializeType_Planef: {
      const cPlanef& p = *reinterpret_cast<cPlanef*>(pVal);
      // The normal isn't written, because StringToValue works it out again from a, b and c.
      snprintf(sBuf, lBufSize, "%f %f %f %f", p.a, p.b, p.c, p.d);
      return sBuf;
    }
    case eSerializeType_WString: {
      const tWString& ws = *reinterpret_cast<tWString*>(pVal);
      msTempString.clear();
      char sNum[16];
      for (wchar_t c : ws) {
        // Characters are written as decimal codes, each followed by a blank: "Ab" becomes "65 98
        // ". CheckValueText and Get16BitFromArray take the same form back.
        snprintf(sNum, sizeof(sNum), "%d ", static_cast<int>(c));
        msTempString += sNum;
      }
      return msTempString.c_str();
    }
    default:
      return "";
  }
}

void cSerializeClass::StringToValue(void* apData, size_t alOffset, unsigned int alType, const char* asVal) {
  // Parses without judging: missing or short input is filled with defaults, and no range is
  // tested. The load functions therefore ask ValueAccepted first and call this only for a text
  // that passed.
  char* pVal = static_cast<char*>(apData) + alOffset;
  // Building a string from a null pointer is undefined, so a missing text becomes an empty one for
  // the vector parsers.
  const tString sVal = NonNull(asVal);
  switch (alType) {
    case eSerializeType_Bool:
      *reinterpret_cast<bool*>(pVal) = cString::ToBool(asVal, false);
      break;
    case eSerializeType_Int32:
      *reinterpret_cast<int*>(pVal) = cString::ToInt(asVal, 0);
      break;
    case eSerializeType_Float32:
      *reinterpret_cast<float*>(pVal) = cString::ToFloat(asVal, 0);
      break;
    case eSerializeType_String:
      *reinterpret_cast<tString*>(pVal) = cString::ToString(asVal, "");
      break;
    case eSerializeType_Vector2l:
    case eSerializeType_Vector3l:
    case eSerializeType_Rect2l: {
      tIntVec vValues;
      cString::GetIntVec(sVal, vValues);
      const size_t lCount = alType == eSerializeType_Vector2l ? 2 : alType == eSerializeType_Vector3l ? 3 : 4;
      int lComponents[4];
      // For a three-part type the text "5 7" gives 5, 7 and 0. On the load path CheckValueText has
      // already refused such a text, so the zeros matter to direct callers.
      StoreComponents(lComponents, vValues, lCount);
      if (alType == eSerializeType_Vector2l) {
        *reinterpret_cast<cVector2l*>(pVal) = cVector2l(lComponents[0], lComponents[1]);
      } else if (alType == eSerializeType_Vector3l) {
        *reinterpret_cast<cVector3l*>(pVal) = cVector3l(lComponents[0], lComponents[1], lComponents[2]);
      } else {
        *reinterpret_cast<cRect2l*>(pVal) = cRect2l(lComponents[0], lComponents[1], lComponents[2], lComponents[3]);
      }
      break;
    }
    case eSerializeType_Vector2f:
    case eSerializeType_Vector3f:
    case eSerializeType_Matrixf:
    case eSerializeType_Color:
    case eSerializeType_Rect2f:
    case eSerializeType_Planef: {
      tFloatVec vValues;
      cString::GetFloatVec(sVal, vValues);
      float fComponents[16];
      switch (alType) {
        case eSerializeType_Vector2f:
          StoreComponents(fComponents, vValues, 2);
          *reinterpret_cast<cVector2f*>(pVal) = cVector2f(fComponents[0], fComponents[1]);
          break;
        case eSerializeType_Vector3f:
          StoreComponents(fComponents, vValues, 3);
          *reinterpret_cast<cVector3f*>(pVal) = cVector3f(fComponents[0], fComponents[1], fComponents[2]);
          break;
        case eSerializeType_Matrixf:
          StoreComponents(fComponents, vValues, 16);
          *reinterpret_cast<cMatrixf*>(pVal) = cMatrixf(fComponents);
          break;
        case eSerializeType_Color:
          StoreComponents(fComponents, vValues, 4);
          reinterpret_cast<cColor*>(pVal)->FromVec(fComponents);
          break;
        case eSerializeType_Rect2f:
          StoreComponents(fComponents, vValues, 4);
          *reinterpret_cast<cRect2f*>(pVal) = cRect2f(fComponents[0], fComponents[1], fComponents[2], fComponents[3]);
          break;
        // The outer case lets six types in and five have their own case, so this one is the plane.
        default: {
          StoreComponents(fComponents, vValues, 4);
          cPlanef& plane = *reinterpret_cast<cPlanef*>(pVal);
          plane.a = fComponents[0];
          plane.b = fComponents[1];
          plane.c = fComponents[2];
          plane.d = fComponents[3];
          // The raw normal stays only when a, b and c are too close to zero to divide by their
          // length. For "0 3 4 10" the length is 5 and the normal becomes (0, 0.6, 0.8), while a
          // to d keep the numbers of the file.
          plane.normal = cVector3f(plane.a, plane.b, plane.c);
          // Computed in double because the squares of large floats would overflow a float.
          const double fLength =
              std::sqrt(static_cast<double>(plane.a) * plane.a + static_cast<double>(plane.b) * plane.b +
                        static_cast<double>(plane.c) * plane.c);
          if (fLength > 1e-8) {
            plane.normal = cVector3f(static_cast<float>(plane.a / fLength), static_cast<float>(plane.b / fLength),
                                     static_cast<float>(plane.c / fLength));
          }
          break;
        }
      }
      break;
    }
    case eSerializeType_WString:
      *reinterpret_cast<tWString*>(pVal) = cString::Get16BitFromArray(sVal);
      break;
    default:
      break;
  }
}

// An empty result means that the text may be stored; anything else is the reason as a phrase,
// which ValueAccepted puts at the end of its message.
tString cSerializeClass::CheckValueText(const char* asVal, unsigned int alType, double afMin, double afMax) {
  tString sWhy;
  if (alType == eSerializeType_Bool) {
    // A missing text reads as false, as a missing number reads as 0.
    bool bValue = false;
    if (asVal == nullptr || cString::ParseStrictBool(asVal, bValue, sWhy)) return "";
    return sWhy;
  }
  const int lCount = NumberCount(alType);
  // Strings have no numbers to check, so every text passes, a missing one included.
  if (lCount == 0) return "";
  // A single number that is missing reads as 0, as the value parsers give it.
  if (asVal == nullptr && lCount == 1) asVal = "0";
  if (asVal == nullptr) return "no value";
  tStringVec vWords;
  cString::GetStringVec(asVal, vWords);
  // A wide string has a count of -1 and skips this test, as it may be of any length. For a
  // three-part vector the text "1 2" gives "2 numbers where 3 belong".
  if (lCount > 0 && static_cast<int>(vWords.size()) != lCount) {
    return std::to_string(vWords.size()) + " numbers where " + std::to_string(lCount) + " belong";
  }
  const bool bIntegers = HoldsIntegers(alType);
  // Character codes are held to the Unicode range. Taking the larger minimum and the smaller
  // maximum means that the member's own limits can narrow that range but not widen it.
  if (alType == eSerializeType_WString) {
    afMin = std::max(afMin, 0.0);
    afMax = std::min(afMax, static_cast<double>(0x10FFFF));
  }
  for (const tString& sWord : vWords) {
    // A double holds every 32-bit integer and every float exactly, so one comparison serves both
    // kinds without rounding.
    double fValue = 0;
    if (bIntegers) {
      int lValue = 0;
      if (!cString::ParseStrictInt(sWord.c_str(), lValue, sWhy)) return "'" + sWord + "' is " + sWhy;
      fValue = lValue;
    } else {
      float fParsed = 0;
      if (!cString::ParseStrictFloat(sWord.c_str(), fParsed, sWhy)) return "'" + sWord + "' is " + sWhy;
      fValue = fParsed;
    }
    // Both limits are allowed values themselves, and the first word outside them ends the check.
    if (fValue < afMin || fValue > afMax)
      return sWord + " is outside " + NumberText(afMin) + " to " + NumberText(afMax);
  }
  return "";
}

//////////////////////////////////////////////////////////////////////////
// SAVING
//////////////////////////////////////////////////////////////////////////

bool cSerializeClass::SaveToFile(iSerializable* apData, const tWString& asFile, const tString& asRoot, tString* apWhy) {
  // Builds the complete document in memory before SaveFileSafely is called, so a failure to write
  // is the only one left by then.
  SetUpData();
  glTabs = 0;

  TiXmlDocument xmlDoc;
  TiXmlElement* pRoot = new TiXmlElement(asRoot.c_str());
  // The document owns the linked root and its children and deletes them, so the elements made with
  // new in the save functions are never deleted by hand.
  xmlDoc.LinkEndChild(pRoot);
  SaveToElement(apData, "", pRoot, false);

  const tString sFile = cString::To8Char(asFile);
  tString sWhy;
  const bool bSaved = SaveFileSafely(
      sFile,
      [&xmlDoc](FILE* apFile) {
        xmlDoc.Print(apFile);
        // Print returns nothing, so the stream's error flag is what shows that a write failed.
        return std::ferror(apFile) == 0;
      },
      sWhy);
  if (bSaved) return true;
  // The reason goes to one place only: to the caller if it gave a string for it, else to the log.
  if (apWhy != nullptr) {
    *apWhy = sWhy;
  } else {
    Error("Couldn't save class to '%s': %s\n", sFile.c_str(), sWhy.c_str());
  }
  return false;
}

void cSerializeClass::SaveToElement(iSerializable* apData, const tString& asName, TiXmlElement* apParent,
                                    bool abIsPointer) {
  // A null object writes no element at all. SaveArray, which has to keep its positions, writes
  // null entries itself before it gets here.
  if (apData == nullptr) return;
  SetUpData();

  const tString sClass = apData->Serialize_GetTopClass();
  TiXmlElement* pElement = new TiXmlElement(abIsPointer ? "class_ptr" : "class");
  pElement->SetAttribute("type", sClass.c_str());
  pElement->SetAttribute("name", asName.c_str());
  // Linked before the checks below, so an object whose class is unknown or nests too deep still
  // leaves an element with its type and name, but no members.
  apParent->LinkEndChild(pElement);

  if (gbLog) Log("---Saving class '%s'---\n", sClass.c_str());

  cSerializeSavedClass* pClass = GetClass(sClass);
  if (!pClass || !IsLayoutSupported(apData, sClass)) return;
  // Pointers are followed without remembering what was already saved, so this limit is what ends a
  // cycle of objects pointing at each other.
  if (glObjectDepth >= kMaxObjectDepth) {
    Error("Objects nest deeper than %d levels (a pointer cycle?); the members of '%s' are not saved\n", kMaxObjectDepth,
          sClass.c_str());
    return;
  }
  ++glObjectDepth;

  cSerializeMemberFieldIterator it(pClass);
  // Members are written class by class, the object's own first; unlisted main types are passed
  // over.
  while (it.HasNext()) {
    cSerializeMemberField* pField = it.GetNext();
    if (gbLog) Log(" Field : '%s'\n", pField->msName.c_str());
    switch (pField->mlMainType) {
      case eSerializeMainType_Variable:
        SaveVariable(pElement, pField, apData);
        break;
      case eSerializeMainType_Array:
        SaveArray(pElement, pField, apData);
        break;
      case eSerializeMainType_Container:
        SaveContainer(pElement, pField, apData);
        break;
      default:
        break;
    }
  }
  --glObjectDepth;
}

// Chooses by the member's type: a pointer is followed, an embedded object is saved from its place
// in the owner, and a plain value becomes a "var" element with its type code, name and text.
void cSerializeClass::SaveVariable(TiXmlElement* apElement, cSerializeMemberField* apField, iSerializable* apData) {
  char* pMember = MemberAddress(apData, apField);
  if (apField->mType == eSerializeType_ClassPointer) {
    SaveToElement(ReadPointer(pMember), apField->msName, apElement, true);
  } else if (apField->mType == eSerializeType_Class) {
    SaveToElement(reinterpret_cast<iSerializable*>(pMember), apField->msName, apElement, false);
  } else {
    TiXmlElement* pVar = new TiXmlElement("var");
    pVar->SetAttribute("type", static_cast<int>(apField->mType));
    pVar->SetAttribute("name", apField->msName.c_str());
    pVar->SetAttribute("val", ValueToString(pMember, 0, apField->mType));
    apElement->LinkEndChild(pVar);
  }
}

void cSerializeClass::SaveArray(TiXmlElement* apElement, cSerializeMemberField* apField, iSerializable* apData) {
  TiXmlElement* pArray = new TiXmlElement("array");
  pArray->SetAttribute("type", static_cast<int>(apField->mType));
  pArray->SetAttribute("name", apField->msName.c_str());
  // LoadArray doesn't read this size; it goes by the registered count.
  pArray->SetAttribute("size", static_cast<int>(apField->mlArraySize));
  apElement->LinkEndChild(pArray);

  char* pArrayStart = MemberAddress(apData, apField);
  const unsigned int lCount = apField->mlArraySize;
  // Needed before the first element is looked at below, which an array of size 0 doesn't have.
  if (lCount == 0) return;

  if (apField->mType == eSerializeType_Class) {
    iSerializable* pFirst = reinterpret_cast<iSerializable*>(pArrayStart);
    cSerializeSavedClass* pClass = GetClass(pFirst->Serialize_GetTopClass());
    if (!pClass) return;
    // The step between elements is the registered size of the first one's class, so all elements
    // have to be of that class.
    const size_t lStride = pClass->mlSize;
    // Four objects of 24 bytes need a member of 96. With any other size the steps would land
    // inside the wrong object, so nothing is written for the elements.
    if (lStride * lCount != apField->mlSize) {
      Error("Array '%s' of class '%s' doesn't hold %u objects of %u bytes; not saved\n", apField->msName.c_str(),
            pClass->msName, lCount, pClass->mlSize);
      return;
    }
    for (unsigned int i = 0; i < lCount; ++i) {
      SaveToElement(reinterpret_cast<iSerializable*>(pArrayStart + i * lStride), "", pArray, false);
    }
  } else if (apField->mType == eSerializeType_ClassPointer) {
    // One child per index, with null="true" for an empty slot, so indices survive a load.
    bool bClassTypeSet = false;
    for (unsigned int i = 0; i < lCount; ++i) {
      iSerializable* pObject = ReadPointer(pArrayStart + i * sizeof(iSerializable*));
      if (pObject == nullptr) {
        TiXmlElement* pNull = new TiXmlElement("class_ptr");
        pNull->SetAttribute("type", "");
        pNull->SetAttribute("name", "");
        pNull->SetAttribute("null", "true");
        pArray->LinkEndChild(pNull);
        continue;
      }
      if (!bClassTypeSet) {
        // Names the class of the first object found. Each element also has its own type attribute,
        // and that is the one LoadArray creates objects from.
        pArray->SetAttribute("class_type", pObject->Serialize_GetTopClass().c_str());
        bClassTypeSet = true;
      }
      SaveToElement(pObject, "", pArray, true);
    }
  } else {
    // The elements have neither type nor name, since the array element gives one type for all of
    // them.
    const size_t lStride = SizeOfType(apField->mType);
    for (unsigned int i = 0; i < lCount; ++i) {
      TiXmlElement* pVar = new TiXmlElement("var");
      pVar->SetAttribute("val", ValueToString(pArrayStart, i * lStride, apField->mType));
      pArray->LinkEndChild(pVar);
    }
  }
}

// Writes the elements in the iterator's order, which is the order LoadContainer adds them in
// again.
void cSerializeClass::SaveContainer(TiXmlElement* apElement, cSerializeMemberField* apField, iSerializable* apData) {
  TiXmlElement* pContElem = new TiXmlElement("container");
  pContElem->SetAttribute("type", static_cast<int>(apField->mType));
  pContElem->SetAttribute("name", apField->msName.c_str());
  // LoadContainer compares this name with the registered element class and leaves its container
  // alone if they differ.
  if (apField->mType == eSerializeType_Class) pContElem->SetAttribute("class_type", apField->msClassType.c_str());
  apElement->LinkEndChild(pContElem);

  iContainer* pCont = reinterpret_cast<iContainer*>(MemberAddress(apData, apField));
  iContainerIterator* pIt = pCont->CreateIteratorPtr();
  while (pIt->HasNext()) {
    void* pElement = pIt->NextPtr();
    if (apField->mType == eSerializeType_Class) {
      SaveToElement(static_cast<iSerializable*>(pElement), "", pContElem, false);
    } else if (apField->mType == eSerializeType_ClassPointer) {
      // A null pointer in the container writes nothing, so the elements after it move up by one
      // when the file is loaded.
      SaveToElement(ReadPointer(pElement), "", pContElem, true);
    } else {
      TiXmlElement* pVar = new TiXmlElement("var");
      pVar->SetAttribute("val", ValueToString(pElement, 0, apField->mType));
      pContElem->LinkEndChild(pVar);
    }
  }
  // CreateIteratorPtr hands over an iterator that the caller has to delete, here as in
  // LoadContainer.
  delete pIt;
}

//////////////////////////////////////////////////////////////////////////
// LOADING
//////////////////////////////////////////////////////////////////////////

bool cSerializeClass::LoadFromFile(iSerializable* apData, const tWString& asFile, const tString& asRoot) {
  // Handles only the reading of the file. It passes neither report nor naming on, so refusals and
  // notes of the load go to the log.
  const tString sFile = cString::To8Char(asFile);
  tString sText, sReason;
  if (!ReadWholeFile(sFile, sText, sReason)) {
    Error("Couldn't load saved class file '%s' from %s!\n", sFile.c_str(), sReason.c_str());
    return false;
  }
  return LoadFromText(apData, sText, sFile, asRoot);
}

// The objects that class-pointer members received from the load in progress. Nobody else can
// own one yet, so a later element of the same file that sets the member to null (a file naming
// the member twice) deletes it rather than losing it.
static std::set<iSerializable*>* gpsetLoadCreated = nullptr;

// Saves the state of any load around it, sets up its own, parses the text and reads the first
// class element into apData. A false return after reading has begun doesn't undo the members
// stored up to then, so callers shouldn't go on using apData as if it were unchanged.
bool cSerializeClass::LoadFromText(iSerializable* apData, const tString& asText, const tString& asSourceName,
                                   const tString& asRoot, cSerializeLoadReport* apReport,
                                   const cSerializeLoadNaming* apNaming) {
  SetUpData();
  glTabs = 0;
  std::set<iSerializable*> setCreated;
  std::vector<cLoadNote> vNotes;
  // Puts the outer load's state back on every way out, the early refusals included. It is declared
  // after setCreated and vNotes and so is destroyed before them, which keeps the globals from
  // pointing at locals that no longer exist.
  struct cRestore {
    std::set<iSerializable*>* mpOuter;
    std::vector<cLoadNote>* mpOuterNotes;
    tString msSource;
    bool mbRefused;
    tString msRefusedWhy;
    int mlElementDepth, mlDropRequests;
    const cSerializeLoadNaming* mpNaming;
    std::vector<cNamedRecord> mvNamedRecords;
    ~cRestore() {
      gpLoadNaming = mpNaming;
      gvNamedRecords = std::move(mvNamedRecords);
      gpsetLoadCreated = mpOuter;
      gpvLoadNotes = mpOuterNotes;
      gsLoadSource = msSource;
      gbLoadRefused = mbRefused;
      gsLoadRefusedWhy = msRefusedWhy;
      glElementDepth = mlElementDepth;
      glDropRequests = mlDropRequests;
    }
  } restore{gpsetLoadCreated, gpvLoadNotes,   gsLoadSource,   gbLoadRefused, gsLoadRefusedWhy,
            glElementDepth,   glDropRequests, gpLoadNaming,   gvNamedRecords};
  // The fresh state may be set only after restore has taken the old values, or the outer load
  // would get this one's back.
  gpLoadNaming = apNaming;
  gvNamedRecords.clear();
  gpsetLoadCreated = &setCreated;
  gpvLoadNotes = &vNotes;
  gsLoadSource = asSourceName;
  gbLoadRefused = false;
  gsLoadRefusedWhy.clear();
  glElementDepth = 0;
  glDropRequests = 0;

  // Always returns false so that a caller can refuse and return in one statement. Notes left in
  // the report from an earlier use are cleared, as the refusal is all there is to tell.
  const auto Refuse = [&asSourceName, apReport](const tString& asWhy) {
    if (apReport != nullptr) {
      apReport->msRefused = asWhy;
      apReport->mvNotes.clear();
    } else {
      Error("Couldn't load saved class file '%s' from %s!\n", asSourceName.c_str(), asWhy.c_str());
    }
    return false;
  };
  TiXmlDocument xmlDoc;
  tString sReason;
  if (!ParseXmlText(xmlDoc, asText, sReason)) return Refuse(sReason);
  TiXmlElement* pRoot = xmlDoc.RootElement();
  if (pRoot != nullptr && !asRoot.empty() && asRoot != pRoot->Value())
    return Refuse("Root element '" + tString(pRoot->Value()) + "' where '" + asRoot + "' belongs");
  // Only the first class element under the root is read; further ones are ignored.
  TiXmlElement* pClassElem = pRoot ? pRoot->FirstChildElement("class") : nullptr;
  if (pClassElem == nullptr) return Refuse(pRoot ? "No class element under the root" : "No root element");
  LoadFromElement(apData, pClassElem);
  // Comes before the notes are turned into lines, so the notes of a refused document are dropped
  // with vNotes.
  if (gbLoadRefused) return Refuse(gsLoadRefusedWhy);
  const tStringVec vLines = NoteLines(vNotes);
  if (apReport != nullptr) {
    // Clears a reason left from an earlier use of the same report, so an empty msRefused means
    // that this load went through.
    apReport->msRefused.clear();
    apReport->mvNotes = vLines;
  } else {
    for (const tString& sLine : vLines) Warning("%s\n", sLine.c_str());
  }
  return true;
}

// Reads an element's children into an object that already exists, choosing the function by tag.
// Children are taken in file order, so a member named twice ends with the later accepted value,
// and members the file doesn't name keep theirs. Unknown tags are passed over without a note.
void cSerializeClass::LoadFromElement(iSerializable* apData, TiXmlElement* apElement) {
  if (apData == nullptr || apElement == nullptr) return;
  SetUpData();

  const tString sClass = apData->Serialize_GetTopClass();
  // The class is the object's own; the element's type attribute isn't compared with it.
  cSerializeSavedClass* pClass = GetClass(sClass);
  if (!pClass || !IsLayoutSupported(apData, sClass)) return;
  if (glObjectDepth >= kMaxObjectDepth) {
    NoteLoadProblemF("Objects nest deeper than %d levels; the members of '%s' are not loaded", kMaxObjectDepth,
                     sClass.c_str());
    return;
  }
  ++glObjectDepth;
  // Placed ahead of the loop so that problems in the children are told with this record's name; it
  // drops the name when the function returns.
  const cNamedRecordScope named(apElement, pClass);

  if (gbLog) {
    Log("%sBegin class %s\n", GetTabs().c_str(), sClass.c_str());
    ++glTabs;
  }

  for (TiXmlElement* pChild = apElement->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
    const tString sTag = pChild->Value();
    if (gbLog) Log("%sMember field type %s\n", GetTabs().c_str(), sTag.c_str());
    if (sTag == "var") {
      LoadVariable(pChild, apData, pClass);
    } else if (sTag == "array") {
      LoadArray(pChild, apData, pClass);
    } else if (sTag == "class") {
      LoadClass(pChild, apData, pClass);
    } else if (sTag == "class_ptr") {
      LoadClassPointer(pChild, apData, pClass);
    } else if (sTag == "container") {
      LoadContainer(pChild, apData, pClass);
    }
  }

  if (gbLog) {
    --glTabs;
    Log("%sEnd class %s\n", GetTabs().c_str(), sClass.c_str());
  }
  --glObjectDepth;
}

void cSerializeClass::LoadVariable(TiXmlElement* apElement, iSerializable* apData, cSerializeSavedClass* apClass) {
  const tString sName = cString::ToString(apElement->Attribute("name"), "");
  const char* sVal = apElement->Attribute("val");
  const int lType = XmlInt(apElement, "type", eSerializeType_Last);
  if (gbLog) Log("%s Saving variable: %s val: %s type: %d\n", GetTabs().c_str(), sName.c_str(), NonNull(sVal), lType);

  // Each test narrows the next: the member has to exist, be a plain value and have the file's type
  // code before its text is looked at. Failing one skips the element and the load goes on.
  cSerializeMemberField* pField = GetMemberField(sName, apClass);
  if (!pField) return;
  if (pField->mlMainType != eSerializeMainType_Variable || !IsValueType(pField->mType)) {
    WarnMemberKind(pField, apClass, "var");
    return;
  }
  if (!CheckFileType(pField, apClass, lType)) return;
  StoreReadValue(apData, pField->mlOffset, sVal, pField, apClass);
}

void cSerializeClass::LoadClass(TiXmlElement* apElement, iSerializable* apData, cSerializeSavedClass* apClass) {
  const tString sName = cString::ToString(apElement->Attribute("name"), "");
  cSerializeMemberField* pField = GetMemberField(sName, apClass);
  if (!pField) return;
  if (pField->mlMainType != eSerializeMainType_Variable || pField->mType != eSerializeType_Class) {
    WarnMemberKind(pField, apClass, "class");
    return;
  }
  // An embedded object was constructed together with its owner, so it is loaded where it lies and
  // nothing is created.
  iSerializable* pNested = reinterpret_cast<iSerializable*>(MemberAddress(apData, pField));
  if (gbLog) {
    Log("%s Saving class name: '%s' top class: '%s'\n", GetTabs().c_str(), sName.c_str(),
        pNested->Serialize_GetTopClass().c_str());
  }
  LoadFromElement(pNested, apElement);
}

void cSerializeClass::LoadClassPointer(TiXmlElement* apElement, iSerializable* apData, cSerializeSavedClass* apClass) {
  const tString sName = cString::ToString(apElement->Attribute("name"), "");
  const tString sType = cString::ToString(apElement->Attribute("type"), "");
  const bool bNull = cString::ToBool(apElement->Attribute("null"), false);
  if (gbLog) {
    Log("%s Saving classpointer name: '%s' type: '%s' null: %d\n", GetTabs().c_str(), sName.c_str(), sType.c_str(),
        bNull ? 1 : 0);
  }

  cSerializeMemberField* pField = GetMemberField(sName, apClass);
  if (!pField) return;
  if (pField->mlMainType != eSerializeMainType_Variable || pField->mType != eSerializeType_ClassPointer) {
    WarnMemberKind(pField, apClass, "class_ptr");
    return;
  }
  char* pMember = MemberAddress(apData, pField);
  if (bNull) {
    // An object the member held before the load is not released: the member need not own it.
    iSerializable* pOld = ReadPointer(pMember);
    // Only an object this load created is deleted. Erasing it from the set at the same time means
    // that a further null for the member can't delete it again.
    if (pOld != nullptr && gpsetLoadCreated != nullptr && gpsetLoadCreated->erase(pOld) != 0) delete pOld;
    WritePointer(pMember, nullptr);
    return;
  }
  iSerializable* pObject = ReadPointer(pMember);
  // An object already in the member is kept and loaded over, whatever type the file names. A new
  // one is created only for an empty member, and then it must be of the registered class or
  // derived from it.
  if (pObject == nullptr) {
    pObject = CreateObject(sType, pField->msClassType, sName.c_str());
    if (pObject == nullptr) return;
    // Recorded when it is created, so that a later null for the same member can tell it from an
    // object that was there before the load.
    if (gpsetLoadCreated != nullptr) gpsetLoadCreated->insert(pObject);
    WritePointer(pMember, pObject);
  }
  LoadFromElement(pObject, apElement);
}

void cSerializeClass::LoadArray(TiXmlElement* apElement, iSerializable* apData, cSerializeSavedClass* apClass) {
  const tString sName = cString::ToString(apElement->Attribute("name"), "");
  const tString sClassType = cString::ToString(apElement->Attribute("class_type"), "");
  const int lType = XmlInt(apElement, "type", eSerializeType_Last);

  cSerializeMemberField* pField = GetMemberField(sName, apClass);
  if (!pField) return;
  if (pField->mlMainType != eSerializeMainType_Array) {
    WarnMemberKind(pField, apClass, "array");
    return;
  }
  if (!CheckFileType(pField, apClass, lType)) return;

  if (gbLog) {
    Log("%s Begin Saving array: '%s' classtype: %s type %d\n", GetTabs().c_str(), sName.c_str(), sClassType.c_str(),
        lType);
    ++glTabs;
  }

  char* pArrayStart = MemberAddress(apData, pField);
  const unsigned int lCount = pField->mlArraySize;
  size_t lStride = 0;
  // An array of size 0 has no first element, and the class lookup below would read one.
  bool bElementsOk = lCount > 0;
  if (bElementsOk && pField->mType == eSerializeType_Class) {
    cSerializeSavedClass* pElemClass = GetClass(reinterpret_cast<iSerializable*>(pArrayStart)->Serialize_GetTopClass());
    lStride = pElemClass ? pElemClass->mlSize : 0;
    if (pElemClass && lStride * lCount != pField->mlSize) {
      Error("Array '%s' of class '%s' doesn't hold %u objects of %u bytes; not loaded\n", sName.c_str(),
            pElemClass->msName, lCount, pElemClass->mlSize);
    }
    // Either failure, an unknown class or a size that doesn't match, leaves all elements as they
    // were.
    bElementsOk = pElemClass && lStride * lCount == pField->mlSize;
  } else if (pField->mType == eSerializeType_ClassPointer) {
    lStride = sizeof(iSerializable*);
  } else {
    lStride = SizeOfType(pField->mType);
    // A type without a known size would give steps of 0 and put every value in the first slot, so
    // nothing is loaded for it.
    bElementsOk = bElementsOk && lStride > 0;
  }

  unsigned int i = 0;
  // The index advances in the loop header, so an element skipped by continue still uses up its
  // slot. Children A, null, B go to slots 0, 1 and 2, as SaveArray wrote them. Slots beyond the
  // file's last child aren't touched.
  for (TiXmlElement* pChild = apElement->FirstChildElement(); pChild && bElementsOk;
       pChild = pChild->NextSiblingElement(), ++i) {
    if (i >= lCount) {
      NoteLoadProblemF("Array '%s' in class '%s' holds %u elements; the file's further ones are ignored", sName.c_str(),
                       apClass->msName, lCount);
      break;
    }
    char* pElement = pArrayStart + i * lStride;
    if (pField->mType == eSerializeType_ClassPointer) {
      iSerializable* pOld = ReadPointer(pElement);
      if (cString::ToBool(pChild->Attribute("null"), false)) {
        // The array owns its objects: what a slot held is deleted, even if it was there before the
        // load. LoadClassPointer treats single members differently.
        delete pOld;
        WritePointer(pElement, nullptr);
        continue;
      }
      const tString sElemClass = cString::ToString(pChild->Attribute("type"), "");
      if (!GetClass(sElemClass)) continue;
      if (gbLog) Log("%s Element Class pointer: %s\n", GetTabs().c_str(), sElemClass.c_str());
      // The new object is made before the old one is deleted, so a class that can't be created
      // leaves the slot with its old object instead of a dangling pointer.
      iSerializable* pObject = CreateObject(sElemClass, pField->msClassType, sName.c_str());
      if (pObject == nullptr) continue;
      delete pOld;
      WritePointer(pElement, pObject);
      LoadFromElement(pObject, pChild);
    } else if (pField->mType == eSerializeType_Class) {
      LoadFromElement(reinterpret_cast<iSerializable*>(pElement), pChild);
    } else {
      const char* sVal = pChild->Attribute("val");
      if (gbLog) Log("%s Element variable val '%s'\n", GetTabs().c_str(), NonNull(sVal));
      // A refused value leaves this slot as it was, or marks it as not given for a member left to
      // its owner; the other slots are read all the same.
      StoreReadValue(pElement, 0, sVal, pField, apClass);
    }
  }

  if (gbLog) {
    --glTabs;
    Log("%s End Saving array: %s\n", GetTabs().c_str(), sName.c_str());
  }
}

void cSerializeClass::LoadContainer(TiXmlElement* apElement, iSerializable* apData, cSerializeSavedClass* apClass) {
  const tString sName = cString::ToString(apElement->Attribute("name"), "");
  const int lType = XmlInt(apElement, "type", eSerializeType_Last);

  cSerializeMemberField* pField = GetMemberField(sName, apClass);
  if (!pField) return;
  if (pField->mlMainType != eSerializeMainType_Container) {
    WarnMemberKind(pField, apClass, "container");
    return;
  }
  if (!CheckFileType(pField, apClass, lType)) return;

  if (gbLog) {
    Log("%s Begin save container name: '%s' type %d\n", GetTabs().c_str(), sName.c_str(), lType);
    ++glTabs;
  }

  // The member is reached as an iContainer at its registered offset, and from here on elements are
  // handled only through that interface.
  iContainer* pCont = reinterpret_cast<iContainer*>(MemberAddress(apData, pField));
  bool bLogEnd = true;
  if (pField->mType == eSerializeType_ClassPointer) {
    if (gbLog) Log("%sClearing container and deleting elements\n", GetTabs().c_str());
    std::set<iSerializable*> setReleased;  // a pointer held twice is released once
    iContainerIterator* pIt = pCont->CreateIteratorPtr();
    while (pIt->HasNext()) {
      iSerializable* pObject = ReadPointer(pIt->NextPtr());
      // insert reports true only the first time a pointer is seen. The container must own its
      // objects, since they are deleted here before the file's elements are read.
      if (pObject && setReleased.insert(pObject).second) delete pObject;
    }
    delete pIt;
    pCont->Clear();

    for (TiXmlElement* pChild = apElement->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
      // Null entries are skipped, so unlike an array slot they don't hold a position.
      if (cString::ToBool(pChild->Attribute("null"), false)) continue;
      const tString sElemClass = cString::ToString(pChild->Attribute("type"), "");
      if (!GetClass(sElemClass)) continue;
      if (gbLog) Log("%s Container member class pointer '%s'\n", GetTabs().c_str(), sElemClass.c_str());
      iSerializable* pObject = CreateObject(sElemClass, pField->msClassType, sName.c_str());
      if (pObject == nullptr) continue;
      if (!LoadContainerElement(pObject, pChild)) {
        // The container hasn't been given the object yet, so a dropped element has to be deleted
        // here.
        delete pObject;
        continue;
      }
      // Passes the address of the pointer, matching how ReadPointer takes elements from the
      // iterator. From then on the object belongs to the container.
      pCont->AddVoidPtr(&pObject);
    }
  } else if (pField->mType == eSerializeType_Class) {
    // Elements are copied in as the registered element class; a file naming another class
    // leaves the container as it was.
    const char* sFileClass = apElement->Attribute("class_type");
    // A file without a class_type is accepted; only a differing name is turned away, and that
    // happens before Clear so that the old elements stay.
    if (sFileClass && pField->msClassType != sFileClass) {
      NoteLoadProblemF("Container '%s' in class '%s' holds '%s', not '%s' as in the file; skipped", sName.c_str(),
                       apClass->msName, pField->msClassType.c_str(), sFileClass);
      bLogEnd = false;
    } else {
      pCont->Clear();
      // Does two jobs: an unknown element class keeps the loop from starting and also holds back
      // the closing trace line.
      bLogEnd = GetClass(pField->msClassType) != nullptr;
      for (TiXmlElement* pChild = apElement->FirstChildElement(); pChild && bLogEnd;
           pChild = pChild->NextSiblingElement()) {
        if (gbLog) Log("%sCreating element class %s\n", GetTabs().c_str(), pField->msClassType.c_str());
        iSerializable* pTemp = CreateObject(pField->msClassType, "", sName.c_str());
        // The class is the same for all elements, so if one can't be created the rest can't either
        // and the loop ends.
        if (pTemp == nullptr) break;
        // The container takes a copy, which is why the temporary is deleted whether it was kept or
        // not.
        if (LoadContainerElement(pTemp, pChild)) pCont->AddVoidClass(pTemp);
        delete pTemp;
      }
    }
  } else {
    // The old values go first, even if the file has none to replace them. A refused value isn't
    // added, so if the second of three is refused the container ends with two.
    pCont->Clear();
    for (TiXmlElement* pChild = apElement->FirstChildElement(); pChild; pChild = pChild->NextSiblingElement()) {
      const char* sVal = pChild->Attribute("val");
      if (gbLog) Log("%s Element var val '%s' type: %d\n", GetTabs().c_str(), NonNull(sVal), lType);
      if (ValueAccepted(sVal, pField->mType, pField, apClass)) AddParsedValueOfType(pCont, pField->mType, sVal);
    }
  }

  if (gbLog) {
    --glTabs;
    if (bLogEnd) Log("%s End save container name: '%s'\n", GetTabs().c_str(), sName.c_str());
  }
}

}  // namespace kes
