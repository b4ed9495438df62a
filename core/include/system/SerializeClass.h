#pragma once
// The registry of serializable classes and the XML serializer that saves and loads their
// objects member by member, keyed by member name.
//
// Registering a class (the header, then the class's own source file):
//
//   class cMyRecord : public iSaveData {
//     kSerializableClassInit(cMyRecord)
//    public:
//     int mlCount;
//     cContainerList<cMyItem> mlstItems;
//   };
//
//   // cMyRecord.cpp, inside the namespace the class is declared in:
//   kBeginSerialize(cMyRecord, iSaveData)
//   kSerializeVar(mlCount, eSerializeType_Int32)
//   kSerializeClassContainer(mlstItems, cMyItem, eSerializeType_Class)
//   kEndSerialize()
//
// The registration runs while static objects are constructed, before main. Only listed
// members are saved; their names are the keys in the files, so renaming a listed member
// breaks old saves. Listed members may be private: the registration is a friend of the
// class. Every member's C++ type is checked against its type code at compile time, so a
// file can never make the loader write a value of the wrong width.

#include <cstddef>
#include <limits>
#include <list>
#include <map>
#include <string>
#include <type_traits>

#include "math/MathTypes.h"
#include "system/Container.h"
#include "system/Serializable.h"
#include "system/String.h"

class TiXmlElement;

namespace kes {

/// Value type codes; they are also written to the files.
enum eSerializeType : int {
  eSerializeType_Bool = 1,
  eSerializeType_Int32 = 2,
  eSerializeType_Float32 = 3,
  eSerializeType_String = 4,
  eSerializeType_Vector2l = 5,
  eSerializeType_Vector2f = 6,
  eSerializeType_Vector3l = 7,
  eSerializeType_Vector3f = 8,
  eSerializeType_Matrixf = 9,
  eSerializeType_Color = 10,
  eSerializeType_Rect2l = 11,
  eSerializeType_Rect2f = 12,
  eSerializeType_Planef = 13,
  eSerializeType_WString = 14,
  eSerializeType_Class = 100,         // a registered object held by value
  eSerializeType_ClassPointer = 101,  // a pointer to a registered object
  eSerializeType_Last = 65535         // marks the end of a member table
};

/// Member kinds.
enum eSerializeMainType : int {
  eSerializeMainType_Null = 0,       // the end record
  eSerializeMainType_Variable = 1,   // one value, nested object or object pointer
  eSerializeMainType_Array = 2,      // a fixed C array
  eSerializeMainType_Container = 3,  // an iContainer
};

/// What loading does with a value that is not of its member's kind (a boolean neither true nor
/// false, a number that is not a decimal number or not finite) or is outside its member's range.
/// The value is never stored (a member left to its owner is marked not given instead); a warning
/// names the file, the class and the member (unless the member leaves that to its owner).
enum eSerializeBadValue : int {
  /// The member keeps the value it had (in a freshly made object, its default).
  eSerializeBadValue_KeepOld = 0,
  /// The object the member belongs to is left out of the container it was read for (the
  /// member keeps its value when the object is not a container element).
  eSerializeBadValue_DropElement = 1,
  /// The whole document is refused: LoadFromFile answers false.
  eSerializeBadValue_RefuseFile = 2,
  /// Nothing is noted, and the member is marked not given: every float number of its value becomes
  /// a quiet NaN, every integer kSerializeIntNotGiven (a value without numbers keeps what it had).
  /// For a member whose owner checks what it holds when it applies it and tells then, naming the
  /// object it belongs to.
  eSerializeBadValue_LeftToOwner = 3,
};

/// What each integer of a member left to its owner holds when the file gives no usable value for
/// it (see eSerializeBadValue_LeftToOwner): the least int, which no saved count, state or id is.
constexpr int kSerializeIntNotGiven = std::numeric_limits<int>::min();

/// The limit of a member without a range of its own.
constexpr double kSerializeNoLimit = 3.4028234663852886e38;  // the largest float

//---------------------------------------------------------------------------------------
/// One registered member. A table of these ends with the end record (type 65535, kind 0).
class cSerializeMemberField {
 public:
  cSerializeMemberField(const char* asName, const char* asClassType, size_t alOffset, size_t alSize,
                        unsigned int alType, unsigned int alMainType, unsigned int alArraySize,
                        double afMin = -kSerializeNoLimit, double afMax = kSerializeNoLimit,
                        eSerializeBadValue aBadValue = eSerializeBadValue_KeepOld)
      : msName(asName),
        msClassType(asClassType),
        mlOffset(static_cast<unsigned int>(alOffset)),
        mlSize(static_cast<unsigned int>(alSize)),
        mType(alType),
        mlMainType(alMainType),
        mlArraySize(alArraySize),
        mfMin(afMin),
        mfMax(afMax),
        mBadValue(aBadValue) {}

  /// The key in the files, matched exactly.
  tString msName;
  /// For type codes 100 and 101: the registered class of the object(s) the member holds
  /// (objects loaded into it must be of that class or derive from it). Empty otherwise.
  tString msClassType;
  /// Byte offset from the start of the object.
  unsigned int mlOffset;
  /// sizeof the member, for information.
  unsigned int mlSize;
  unsigned int mType;
  unsigned int mlMainType;
  /// Element count of an array member, 0 for the other kinds.
  unsigned int mlArraySize;
  /// The range of every number of the member's value (each component of a vector).
  double mfMin;
  double mfMax;
  eSerializeBadValue mBadValue;
};

typedef iSerializable* (*tCreateSerializeClassFunc)();

/// One registered class: plain data, so the registration table needs no construction.
struct cSerializeSavedClass {
  const char* msName;
  /// "" for a class without a registered parent.
  const char* msParentName;
  /// The class's own members; inherited ones are found through the parent.
  cSerializeMemberField* mpMemberFields;
  /// sizeof one instance.
  unsigned int mlSize;
  /// Makes a default-constructed instance; null for an abstract class.
  tCreateSerializeClassFunc mpCreateFunc;
};

typedef std::map<tString, cSerializeSavedClass> tSerializeSavedClassMap;
typedef std::list<cSerializeSavedClass*> tSerializeSavedClassList;

/// The registration table, written only by the registration objects during static
/// construction, then copied into the class map on first use.
constexpr int kSerializeTempClassesMax = 1000;
extern cSerializeSavedClass gvSerializeTempClasses[kSerializeTempClassesMax];
extern int glSerializeTempClassesNum;

//---------------------------------------------------------------------------------------
/// Walks a class's members: its own in table order, then its parent's, and so on up.
class cSerializeMemberFieldIterator {
 public:
  /// apTopClass may be null (an iterator without members).
  explicit cSerializeMemberFieldIterator(cSerializeSavedClass* apTopClass);

  bool HasNext();
  /// The current member; advances. Only after HasNext returned true.
  cSerializeMemberField* GetNext();

 private:
  // Moves to the parent class when the current table is used up. A chain longer than any
  // real one (a misregistered parent cycle) ends the walk with an error.
  void StepToParentIfAtEnd();

  cSerializeSavedClass* mpSavedClass;
  int mlFieldNum;
  int mlParentSteps;
};

/// What a load found, for a caller that tells it itself (cSerializeClass::LoadFromText).
struct cSerializeLoadReport {
  /// Why the document was refused; empty when it loaded.
  tString msRefused;
  /// The warnings of a document that loaded: one line for each kind of thing that was skipped
  /// or kept out, naming the document.
  tStringVec mvNotes;
};

/// How the lines of a load name what a bad value belongs to, for a document whose records carry
/// names (a save: an entity, its joint or light). A record's name is its member "msName" (a string),
/// looked up before its members are read. A line then reads "<document>: entity '<name>'[ <kind>
/// '<part>']: saved '<member>' holds '<text>': <why>; <what is kept>", naming the nearest named
/// record and, when that is a part, the entity around it. A value outside every named record is
/// named by its class and member.
struct cSerializeLoadNaming {
  /// How the lines name the document ("Save file '<path>'"); empty: the source name in quotes.
  tString msDocument;
  /// The name a record of the class goes by when it holds no name of its own ("Player").
  std::map<tString, tString> m_mapClassNames;
  /// The word for a named record of the class that is a part of the named record around it
  /// ("joint"); a named record of any other class is an entity of its own.
  std::map<tString, tString> m_mapPartKinds;
};

//---------------------------------------------------------------------------------------
/// A registration object (one static instance per class, made by kBeginSerialize) and the
/// static registry and XML serializer. Main thread only: the value-text buffers and the
/// trace indentation are shared.
///
/// Failure policy: bad input (missing or malformed file, unknown class or member, a value
/// of the wrong type) is logged with a warning or an error naming the file, class or
/// member; the element concerned is skipped and the rest loads. Nothing read from a file
/// can write outside the member it names. A value that is not of its member's kind (see
/// CheckValueText) or is outside the member's range is never stored: the member's
/// eSerializeBadValue decides what follows, with a warning naming the file, the class and the
/// member.
class cSerializeClass {
 public:
  /// Registers a class; the strings and the table are kept by pointer. A registration
  /// beyond the table's 1000 records is dropped and reported when the map is built.
  cSerializeClass(const char* asName, const char* asParent, cSerializeMemberField* apMemberFields, size_t alSize,
                  tCreateSerializeClassFunc apCreateFunc);

  ////////////////////////////////////////////////////////
  // Registry

  /// Builds the name map from the registrations, once; the first registration of a name
  /// wins. Every other operation calls it first.
  static void SetUpData();

  /// The class record, or null after the warning "Serialize class '...' not found!".
  static cSerializeSavedClass* GetClass(const tString& asName);
  static cSerializeMemberFieldIterator GetMemberFieldIterator(iSerializable* apData);
  /// The first member of that exact name among the class's own and inherited members, or
  /// null after a warning.
  static cSerializeMemberField* GetMemberField(const tString& asName, cSerializeSavedClass* apClass);
  /// Appends apClass, then its parent, grandparent and so on (nearest first).
  static void FillSaveClassMembersList(tSerializeSavedClassList* apList, cSerializeSavedClass* apClass);

  /// Bytes in memory of one value of a type code; 0 outside 1 to 14.
  static constexpr size_t SizeOfType(unsigned int alType) {
    switch (alType) {
      case eSerializeType_Bool:
        return sizeof(bool);
      case eSerializeType_Int32:
        return sizeof(int);
      case eSerializeType_Float32:
        return sizeof(float);
      case eSerializeType_String:
        return sizeof(tString);
      case eSerializeType_Vector2l:
        return sizeof(cVector2l);
      case eSerializeType_Vector2f:
        return sizeof(cVector2f);
      case eSerializeType_Vector3l:
        return sizeof(cVector3l);
      case eSerializeType_Vector3f:
        return sizeof(cVector3f);
      case eSerializeType_Matrixf:
        return sizeof(cMatrixf);
      case eSerializeType_Color:
        return sizeof(cColor);
      case eSerializeType_Rect2l:
        return sizeof(cRect2l);
      case eSerializeType_Rect2f:
        return sizeof(cRect2f);
      case eSerializeType_Planef:
        return sizeof(cPlanef);
      case eSerializeType_WString:
        return sizeof(tWString);
      default:
        return 0;
    }
  }

  /// Logs the object's class and each member with its value text, type code and offset.
  static void PrintMembers(iSerializable* apData);

  /// The trace flag: while set, saving and loading log every step.
  static void SetLog(bool abX);
  static bool GetLog();

  ////////////////////////////////////////////////////////
  // Saving

  /// Writes the object as a document with a root element asRoot. The file is replaced only
  /// once the whole document is on disk. False (with an error naming the file and the reason,
  /// or with the reason in apWhy and nothing logged) when it could not be written; an old file
  /// is then left as it was. Objects nested more than 200 levels deep (a pointer cycle) are
  /// written without their members, with an error.
  static bool SaveToFile(iSerializable* apData, const tWString& asFile, const tString& asRoot,
                         tString* apWhy = nullptr);
  /// Appends the object's element ("class_ptr" when abIsPointer, else "class") to apParent.
  /// A null object appends nothing.
  static void SaveToElement(iSerializable* apData, const tString& asName, TiXmlElement* apParent,
                            bool abIsPointer = false);
  static void SaveVariable(TiXmlElement* apElement, cSerializeMemberField* apField, iSerializable* apData);
  static void SaveArray(TiXmlElement* apElement, cSerializeMemberField* apField, iSerializable* apData);
  static void SaveContainer(TiXmlElement* apElement, cSerializeMemberField* apField, iSerializable* apData);

  ////////////////////////////////////////////////////////
  // Loading. Members are restored in document order; members absent from the document
  // keep their values. Objects created from the document belong to apData.

  /// Reads a document written by SaveToFile into the object. False (with an error naming
  /// the file) when the file is missing, larger than 64 MiB, not well-formed XML, nested more
  /// than 408 elements deep, has a root element other than asRoot (any root when asRoot is
  /// empty) or holds no object element; the object is then unchanged. Also false when a member
  /// refuses its value (eSerializeBadValue_RefuseFile); the object is then partly loaded and
  /// should be thrown away, and the first such value is the reason given.
  /// What was skipped or kept out of the document (members the class lacks, unknown classes,
  /// values kept or left out by their members' policies) is warned about once the load is done,
  /// naming the file, one line for each kind (with how many more it stands for), and not at all
  /// when the file is refused.
  /// Objects nest at most 200 levels (deeper ones are left empty, with a warning).
  static bool LoadFromFile(iSerializable* apData, const tWString& asFile, const tString& asRoot = "");
  /// LoadFromFile on a document held in memory; asSourceName names it in messages. With
  /// apReport nothing is logged: the refusal's reason or the notes go there, for a caller that
  /// tells them itself (and may still refuse the document on its own checks).
  /// With apNaming the lines about bad values name the record they were found in (see
  /// cSerializeLoadNaming), and every line names the document as it says.
  static bool LoadFromText(iSerializable* apData, const tString& asText, const tString& asSourceName,
                           const tString& asRoot = "", cSerializeLoadReport* apReport = nullptr,
                           const cSerializeLoadNaming* apNaming = nullptr);
  /// Restores the members found under an object element.
  static void LoadFromElement(iSerializable* apData, TiXmlElement* apElement);
  static void LoadVariable(TiXmlElement* apElement, iSerializable* apData, cSerializeSavedClass* apClass);
  static void LoadArray(TiXmlElement* apElement, iSerializable* apData, cSerializeSavedClass* apClass);
  static void LoadClass(TiXmlElement* apElement, iSerializable* apData, cSerializeSavedClass* apClass);
  static void LoadClassPointer(TiXmlElement* apElement, iSerializable* apData, cSerializeSavedClass* apClass);
  static void LoadContainer(TiXmlElement* apElement, iSerializable* apData, cSerializeSavedClass* apClass);

  ////////////////////////////////////////////////////////
  // Value text

  /// The text of the value of type alType at apData + alOffset ("" for codes outside 1 to
  /// 14). The text lives in a shared buffer, valid until the next call.
  static const char* ValueToString(void* apData, size_t alOffset, unsigned int alType);
  /// Parses asVal (may be null: a missing value) into the value of type alType at
  /// apData + alOffset, which must hold a value of exactly that type. Numbers missing from
  /// a vector, colour, rectangle, matrix or plane text read as 0.
  static void StringToValue(void* apData, size_t alOffset, unsigned int alType, const char* asVal);
  /// Why the text is not a sound value of type alType with every number within afMin to afMax,
  /// or empty when it is. A boolean is "true" or "false" (any case of letters). Each number must
  /// be whole text (no "8j0") in decimal (no "0x10", "inf" or "nan"), finite as a float, a
  /// 32-bit integer where the type holds integers, and there must be exactly as many as the type
  /// has components (wide strings: any count of character codes 0 to 0x10FFFF). Strings are
  /// always sound; a missing text (null) counts as false for a boolean and "0" for a single
  /// number, and is never sound for the other numeric types.
  static tString CheckValueText(const char* asVal, unsigned int alType, double afMin = -kSerializeNoLimit,
                                double afMax = kSerializeNoLimit);

  static tSerializeSavedClassMap m_mapSavedClasses;
  static bool mbDataSetup;
  static char msTempCharArray[2048];
  static tString msTempString;

 private:
  static bool IsClassDerivedFrom(const tString& asClass, const tString& asBase);
  static iSerializable* CreateObject(const tString& asClass, const tString& asExpectedBase, const char* asMember);
  static bool IsLayoutSupported(iSerializable* apData, const tString& asClass);
};

/// The trace flag, indentation depth and indentation text of the serializer.
extern bool gbLog;
extern int glTabs;
extern tString gsTabString;
/// Rebuilds gsTabString as glTabs copies of three blanks and returns it.
tString& GetTabs();

//---------------------------------------------------------------------------------------
// Compile-time checks used by the registration macros: a member's C++ type must be what
// its type code reads and writes, so that a value from a file always fits its member.
namespace serialize_detail {

template <class T, class = void>
struct cClassName {
  static const char* Get() { return ""; }
};
template <class T>
struct cClassName<T, std::void_t<decltype(T::Serialize_StaticClassName())>> {
  static const char* Get() { return T::Serialize_StaticClassName(); }
};

template <class T, unsigned int Type>
constexpr bool ValueMatches() {
  if constexpr (Type == eSerializeType_Bool) return std::is_same<T, bool>::value;
  // Enums are refused: a file could store a value outside the enumeration.
  else if constexpr (Type == eSerializeType_Int32)
    return std::is_integral<T>::value && !std::is_same<T, bool>::value && sizeof(T) == 4;
  else if constexpr (Type == eSerializeType_Float32)
    return std::is_same<T, float>::value;
  else if constexpr (Type == eSerializeType_String)
    return std::is_same<T, tString>::value;
  else if constexpr (Type == eSerializeType_Vector2l)
    return std::is_same<T, cVector2l>::value;
  else if constexpr (Type == eSerializeType_Vector2f)
    return std::is_same<T, cVector2f>::value;
  else if constexpr (Type == eSerializeType_Vector3l)
    return std::is_same<T, cVector3l>::value;
  else if constexpr (Type == eSerializeType_Vector3f)
    return std::is_same<T, cVector3f>::value;
  else if constexpr (Type == eSerializeType_Matrixf)
    return std::is_same<T, cMatrixf>::value;
  else if constexpr (Type == eSerializeType_Color)
    return std::is_same<T, cColor>::value;
  else if constexpr (Type == eSerializeType_Rect2l)
    return std::is_same<T, cRect2l>::value;
  else if constexpr (Type == eSerializeType_Rect2f)
    return std::is_same<T, cRect2f>::value;
  else if constexpr (Type == eSerializeType_Planef)
    return std::is_same<T, cPlanef>::value;
  else if constexpr (Type == eSerializeType_WString)
    return std::is_same<T, tWString>::value;
  else if constexpr (Type == eSerializeType_Class)
    return std::is_base_of<iSerializable, T>::value && !std::is_abstract<T>::value;
  else if constexpr (Type == eSerializeType_ClassPointer)
    return std::is_pointer<T>::value && std::is_base_of<iSerializable, std::remove_pointer_t<T>>::value;
  else
    return false;
}

template <class T, unsigned int Type>
const char* ValueClassName() {
  if constexpr (Type == eSerializeType_Class)
    return cClassName<T>::Get();
  else if constexpr (Type == eSerializeType_ClassPointer)
    return cClassName<std::remove_pointer_t<T>>::Get();
  else
    return "";
}

/// kSerializeVar: one value, nested object or object pointer.
template <class T, unsigned int Type>
const char* Variable() {
  static_assert(ValueMatches<T, Type>(),
                "kSerializeVar: the member's type does not match its type code (1 bool, 2 32-bit int, "
                "3 float, 4 tString, 5-13 the math types, 14 tWString, 100 registered class, 101 pointer to one)");
  return ValueClassName<T, Type>();
}

/// kSerializeVarArray: a C array of Size elements.
template <class T, unsigned int Type, unsigned int Size>
const char* Array() {
  static_assert(std::is_array<T>::value && std::rank<T>::value == 1 && std::extent<T>::value == Size,
                "kSerializeVarArray: the member must be a one-dimensional array of the given size");
  typedef std::remove_extent_t<T> tElement;
  static_assert(ValueMatches<tElement, Type>(), "kSerializeVarArray: the element type does not match the type code");
  return ValueClassName<tElement, Type>();
}

template <class T, class = void>
struct cContainerValue {
  typedef void tType;
};
template <class T>
struct cContainerValue<T, std::void_t<typename T::tValueType>> {
  typedef typename T::tValueType tType;
};

/// kSerializeVarContainer: a container of values (codes 1 to 14).
template <class T, unsigned int Type>
const char* ValueContainer() {
  static_assert(std::is_base_of<iContainer, T>::value, "kSerializeVarContainer: the member must be an iContainer");
  static_assert(Type >= eSerializeType_Bool && Type <= eSerializeType_WString,
                "kSerializeVarContainer: values have type codes 1 to 14");
  typedef typename cContainerValue<T>::tType tElement;
  static_assert(std::is_void<tElement>::value || ValueMatches<tElement, Type>(),
                "kSerializeVarContainer: the element type does not match the type code");
  return "";
}

/// kSerializeClassContainer: a container of objects of class C (100) or pointers to them (101).
template <class T, class C, unsigned int Type>
const char* ClassContainer(const char* asClass) {
  static_assert(std::is_base_of<iContainer, T>::value, "kSerializeClassContainer: the member must be an iContainer");
  static_assert(Type == eSerializeType_Class || Type == eSerializeType_ClassPointer,
                "kSerializeClassContainer: objects have type code 100 (by value) or 101 (pointers)");
  static_assert(std::is_base_of<iSerializable, C>::value, "kSerializeClassContainer: the class must be serializable");
  typedef typename cContainerValue<T>::tType tElement;
  typedef std::conditional_t<Type == eSerializeType_Class, C, C*> tExpected;
  static_assert(std::is_void<tElement>::value || std::is_same<tElement, tExpected>::value,
                "kSerializeClassContainer: the container must hold exactly the class (100) or pointers to it (101)");
  return asClass;
}

}  // namespace serialize_detail
}  // namespace kes

//---------------------------------------------------------------------------------------
// Registration macros.

/// In the class body of every registered class. Ends in public access.
#define kSerializableClassInit(aClass)                               \
 public:                                                             \
  static kes::tString msSerialize_Name;                              \
  static kes::tString msSerialize_ParentName;                        \
  static kes::cSerializeMemberField* mpSerialize_MemberFields;       \
  static const char* Serialize_StaticClassName() { return #aClass; } \
  kes::tString Serialize_GetTopClass() const override;               \
  friend struct SerializeNamespace_##aClass;                         \
                                                                     \
 public:

#define kSerialize_Begin_(aClass, aParentName, aCreateFunc)                                                       \
  static_assert(std::is_base_of<kes::iSerializable, aClass>::value, #aClass " must derive from iSerializable");   \
  struct SerializeNamespace_##aClass {                                                                            \
    typedef aClass tVType;                                                                                        \
    static kes::cSerializeMemberField mvTempMemberFields[];                                                       \
  };                                                                                                              \
  static kes::cSerializeClass gSerializedClass_##aClass(                                                          \
      #aClass, aParentName, SerializeNamespace_##aClass::mvTempMemberFields, sizeof(aClass), aCreateFunc);        \
  kes::tString aClass::msSerialize_Name = #aClass;                                                                \
  kes::tString aClass::msSerialize_ParentName = aParentName;                                                      \
  kes::cSerializeMemberField* aClass::mpSerialize_MemberFields = SerializeNamespace_##aClass::mvTempMemberFields; \
  kes::tString aClass::Serialize_GetTopClass() const { return #aClass; }                                          \
  kes::cSerializeMemberField SerializeNamespace_##aClass::mvTempMemberFields[] = {

#define kSerialize_Factory_(aClass) \
  static kes::iSerializable* _Create_##aClass() { return new aClass(); }

/// A class with a registered parent and a factory.
#define kBeginSerialize(aClass, aParent)                                                         \
  static_assert(std::is_base_of<aParent, aClass>::value, #aClass " must derive from " #aParent); \
  kSerialize_Factory_(aClass) kSerialize_Begin_(aClass, #aParent, _Create_##aClass)
/// A class without a registered parent, with a factory.
#define kBeginSerializeBase(aClass) kSerialize_Factory_(aClass) kSerialize_Begin_(aClass, "", _Create_##aClass)
/// An abstract class (no factory) with a registered parent.
#define kBeginSerializeVirtual(aClass, aParent)                                                  \
  static_assert(std::is_base_of<aParent, aClass>::value, #aClass " must derive from " #aParent); \
  kSerialize_Begin_(aClass, #aParent, nullptr)
/// An abstract class (no factory) without a registered parent.
#define kBeginSerializeBaseVirtual(aClass) kSerialize_Begin_(aClass, "", nullptr)

/// One value (codes 1 to 14), nested object (100) or object pointer (101).
#define kSerializeVar(aVar, aType)                                                                                  \
  kes::cSerializeMemberField(#aVar, kes::serialize_detail::Variable<decltype(tVType::aVar), aType>(),               \
                             offsetof(tVType, aVar), sizeof(tVType::aVar), aType, kes::eSerializeMainType_Variable, \
                             0),
/// One value (codes 1 to 14) whose every number must lie within aMin to aMax; aBadValue
/// (an eSerializeBadValue) says what a file giving another value gets.
#define kSerializeVarRange(aVar, aType, aMin, aMax, aBadValue)                                                      \
  kes::cSerializeMemberField(#aVar, kes::serialize_detail::Variable<decltype(tVType::aVar), aType>(),               \
                             offsetof(tVType, aVar), sizeof(tVType::aVar), aType, kes::eSerializeMainType_Variable, \
                             0, aMin, aMax, aBadValue),
/// One value (codes 1 to 14) that its owner checks where it applies it and tells about, naming
/// the object it belongs to (eSerializeBadValue_LeftToOwner): a value that is not a number reaches
/// the owner as not given (NaN in each float number, kSerializeIntNotGiven in each integer).
#define kSerializeVarLeftToOwner(aVar, aType) \
  kSerializeVarRange(aVar, aType, -kes::kSerializeNoLimit, kes::kSerializeNoLimit, kes::eSerializeBadValue_LeftToOwner)
/// A fixed array of aArraySize elements.
#define kSerializeVarArray(aVar, aType, aArraySize)                                                              \
  kes::cSerializeMemberField(#aVar, kes::serialize_detail::Array<decltype(tVType::aVar), aType, aArraySize>(),   \
                             offsetof(tVType, aVar), sizeof(tVType::aVar), aType, kes::eSerializeMainType_Array, \
                             aArraySize),
/// A container of values (codes 1 to 14).
#define kSerializeVarContainer(aVar, aType)                                                                          \
  kes::cSerializeMemberField(#aVar, kes::serialize_detail::ValueContainer<decltype(tVType::aVar), aType>(),          \
                             offsetof(tVType, aVar), sizeof(tVType::aVar), aType, kes::eSerializeMainType_Container, \
                             0),
/// A container of objects of class aClass, by value (100) or by pointer (101).
#define kSerializeClassContainer(aVar, aClass, aType)                                               \
  kes::cSerializeMemberField(                                                                       \
      #aVar, kes::serialize_detail::ClassContainer<decltype(tVType::aVar), aClass, aType>(#aClass), \
      offsetof(tVType, aVar), sizeof(tVType::aVar), aType, kes::eSerializeMainType_Container, 0),

#define kEndSerialize()                                                                               \
  kes::cSerializeMemberField("", "", 0, 0, kes::eSerializeType_Last, kes::eSerializeMainType_Null, 0) \
  }                                                                                                   \
  ;
