#pragma once
// Containers the XML serializer can fill and walk without knowing their element type, and
// iterators that present standard containers through the same iterator interface.
//
// Elements travel through the interfaces as untyped addresses: the address of a T inside
// the container (for a container of pointers, the address of the stored pointer, never the
// object it points to).

#include <cstddef>
#include <list>
#include <vector>

namespace kes {

//---------------------------------------------------------------------------------------
/// Walks a container. Call HasNext before every NextPtr: NextPtr of the list and vector
/// iterators does not check for the end.
class iContainerIterator {
 public:
  virtual bool HasNext() = 0;
  /// The current element's address; advances by one.
  virtual void* NextPtr() = 0;

  virtual ~iContainerIterator() {}
};

//---------------------------------------------------------------------------------------
/// Type-erased container, the form in which the serializer sees container members. It must be
/// the first base of a container class: the serializer reaches it at the member's address.
class iContainer {
 public:
  virtual size_t Size() = 0;
  /// Removes every element. Objects that pointer elements point to are not released.
  virtual void Clear() = 0;
  /// Appends a copy of the T stored at apPtr (for a container of pointers: the pointer
  /// held at that address).
  virtual void AddVoidPtr(void* apPtr) = 0;
  /// Appends a copy of the T stored at apClass; the same effect as AddVoidPtr.
  virtual void AddVoidClass(void* apClass) = 0;
  /// A new iterator at the first element; the caller deletes it. It stays valid until the
  /// container changes.
  virtual iContainerIterator* CreateIteratorPtr() = 0;

  virtual ~iContainer() {}
};

//---------------------------------------------------------------------------------------
template <class T>
class cContainerListIterator : public iContainerIterator {
 public:
  explicit cContainerListIterator(std::list<T>* apList) : mpList(apList), mIt(apList->begin()) {}

  bool HasNext() override { return mIt != mpList->end(); }
  void* NextPtr() override {
    T* pElement = &*mIt;
    ++mIt;
    return pElement;
  }
  /// The current element; advances by one. Only after HasNext returned true.
  T& Next() { return *static_cast<T*>(NextPtr()); }

 private:
  std::list<T>* mpList;
  typename std::list<T>::iterator mIt;
};

/// A standard list of T (a value, a serializable record or a pointer to one) that owns its
/// elements; for pointers it owns the pointers, not the objects.
template <class T>
class cContainerList : public iContainer {
 public:
  typedef T tValueType;

  size_t Size() override { return mlstData.size(); }
  void Clear() override { mlstData.clear(); }
  void AddVoidPtr(void* apPtr) override { mlstData.push_back(*static_cast<T*>(apPtr)); }
  void AddVoidClass(void* apClass) override { mlstData.push_back(*static_cast<T*>(apClass)); }
  iContainerIterator* CreateIteratorPtr() override { return new cContainerListIterator<T>(&mlstData); }

  void Add(const T& aVal) { mlstData.push_back(aVal); }
  cContainerListIterator<T> GetIterator() { return cContainerListIterator<T>(&mlstData); }

 private:
  std::list<T> mlstData;
};

//---------------------------------------------------------------------------------------
template <class T>
class cContainerVecIterator : public iContainerIterator {
 public:
  explicit cContainerVecIterator(std::vector<T>* apVec) : mpVec(apVec), mlPos(0) {}

  bool HasNext() override { return mlPos < mpVec->size(); }
  void* NextPtr() override { return &(*mpVec)[mlPos++]; }
  /// The current element; advances by one. Only after HasNext returned true.
  T& Next() { return *static_cast<T*>(NextPtr()); }

 private:
  std::vector<T>* mpVec;
  size_t mlPos;
};

/// A standard vector of T with the ownership of cContainerList. Owners Resize it first and
/// then fill the elements by index.
template <class T>
class cContainerVec : public iContainer {
 public:
  typedef T tValueType;

  size_t Size() override { return mvData.size(); }
  void Clear() override { mvData.clear(); }
  void AddVoidPtr(void* apPtr) override { mvData.push_back(*static_cast<T*>(apPtr)); }
  void AddVoidClass(void* apClass) override { mvData.push_back(*static_cast<T*>(apClass)); }
  iContainerIterator* CreateIteratorPtr() override { return new cContainerVecIterator<T>(&mvData); }

  /// Exactly alSize elements: the tail is dropped, or default-constructed Ts are appended.
  void Resize(size_t alSize) { mvData.resize(alSize); }

  void Add(const T& aVal) { mvData.push_back(aVal); }
  cContainerVecIterator<T> GetIterator() { return cContainerVecIterator<T>(&mvData); }
  /// Element alX, which must be below Size().
  T& operator[](size_t alX) { return mvData[alX]; }
  const T& operator[](size_t alX) const { return mvData[alX]; }

 private:
  std::vector<T> mvData;
};

//---------------------------------------------------------------------------------------
/// Presents a standard sequence or set of T (usually object pointers) as an iterator,
/// handed out by value by the container's owner. It does not own the container, and the
/// end is read at every call.
template <class T, class CONT, class IT>
class cSTLIterator : public iContainerIterator {
 public:
  explicit cSTLIterator(CONT* apCont) : mIt(apCont->begin()), mpCont(apCont) {}

  bool HasNext() override { return mIt != mpCont->end(); }
  /// The address of the current element (for a list of pointers: of the stored pointer),
  /// or null at the end, where the iterator stays.
  void* NextPtr() override {
    if (mIt == mpCont->end()) return nullptr;
    void* pElement = const_cast<void*>(static_cast<const void*>(&*mIt));
    ++mIt;
    return pElement;
  }
  /// The current element itself (for a list of pointers: the pointer), or a
  /// default-constructed T (null) at the end, where the iterator stays.
  T Next() {
    if (mIt == mpCont->end()) return T();
    T val = *mIt;
    ++mIt;
    return val;
  }

 private:
  IT mIt;
  CONT* mpCont;
};

/// The same over the mapped values of a standard map or multimap, in key order (equal keys
/// in insertion order).
template <class T, class CONT, class IT>
class cSTLMapIterator : public iContainerIterator {
 public:
  explicit cSTLMapIterator(CONT* apCont) : mIt(apCont->begin()), mpCont(apCont) {}

  bool HasNext() override { return mIt != mpCont->end(); }
  /// The address of the current entry's mapped value, or null at the end.
  void* NextPtr() override {
    if (mIt == mpCont->end()) return nullptr;
    void* pValue = &mIt->second;
    ++mIt;
    return pValue;
  }
  /// The current entry's mapped value itself, or a default-constructed T (null) at the end.
  T Next() {
    if (mIt == mpCont->end()) return T();
    T val = mIt->second;
    ++mIt;
    return val;
  }

 private:
  IT mIt;
  CONT* mpCont;
};

//---------------------------------------------------------------------------------------
/// Deletes every non-null object that a standard list or vector of pointers points to, in
/// order, then empties the container.
template <class CONT>
void STLDeleteAll(CONT& aCont) {
  for (auto it = aCont.begin(); it != aCont.end(); ++it) {
    delete *it;
  }
  aCont.clear();
}

/// Deletes every non-null mapped object of a standard map or multimap, in key order, then
/// empties the map.
template <class CONT>
void STLMapDeleteAll(CONT& aCont) {
  for (auto it = aCont.begin(); it != aCont.end(); ++it) {
    delete it->second;
  }
  aCont.clear();
}

}  // namespace kes
