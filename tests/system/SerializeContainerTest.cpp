/*
 * Checks the containers and iterators that let code handle elements without knowing their type: a
 * value goes in by its address and comes out as the address of the stored element. It also checks
 * the helpers that delete objects held by pointer in standard containers. cTracked counts its live
 * instances, which tells copying, releasing and leaving alone apart, and Walk turns a container
 * into a vector that can be compared in one step.
 */
#include <doctest/doctest.h>

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "system/Container.h"

using namespace kes;

namespace {

// Counts live instances, so tests can see which objects were released.
struct cTracked {
  // Shared by the cases, so a case that uses it sets it to 0 first.
  static int mlAlive;
  int mlValue;
  explicit cTracked(int alValue = 0) : mlValue(alValue) { ++mlAlive; }
  // Copies must be counted as well: the destructor takes one off for them too, and the count would
  // otherwise fall below zero.
  cTracked(const cTracked& aOther) : mlValue(aOther.mlValue) { ++mlAlive; }
  ~cTracked() { --mlAlive; }
};
int cTracked::mlAlive = 0;

// T must be exactly the element type, since the cast from a void pointer is not checked. The
// iterator belongs to the caller and is deleted here.
template <class T>
std::vector<T> Walk(iContainer& aCont) {
  std::vector<T> vOut;
  iContainerIterator* pIt = aCont.CreateIteratorPtr();
  while (pIt->HasNext()) vOut.push_back(*static_cast<T*>(pIt->NextPtr()));
  delete pIt;
  return vOut;
}

typedef std::vector<int> tInts;

}  // namespace

TEST_CASE("list and vector containers through the type-erased interface") {
  cContainerList<int> lst;
  cContainerVec<int> vec;
  for (iContainer* pCont : {static_cast<iContainer*>(&lst), static_cast<iContainer*>(&vec)}) {
    CHECK(pCont->Size() == 0);
    iContainerIterator* pEmpty = pCont->CreateIteratorPtr();
    CHECK_FALSE(pEmpty->HasNext());
    delete pEmpty;

    // One variable serves three additions. If the container kept its address, the walk would give
    // 2, 2, 2 instead of 3, 1, 2.
    int lValue = 3;
    pCont->AddVoidPtr(&lValue);
    lValue = 1;
    pCont->AddVoidClass(&lValue);
    lValue = 2;
    pCont->AddVoidClass(&lValue);
    CHECK(pCont->Size() == 3);
    CHECK(Walk<int>(*pCont) == tInts{3, 1, 2});  // insertion (index) order, copies
    pCont->Clear();
    CHECK(pCont->Size() == 0);
  }

  SUBCASE("typed access") {
    lst.Add(7);
    lst.Add(8);
    cContainerListIterator<int> it = lst.GetIterator();
    REQUIRE(it.HasNext());
    // Next returns a reference, so this writes into the list itself.
    it.Next() = 70;
    CHECK(Walk<int>(lst) == tInts{70, 8});
    vec.Add(1);
    vec.Add(2);
    vec[1] = 20;
    CHECK(Walk<int>(vec) == tInts{1, 20});
  }
}

TEST_CASE("Resize of a vector container") {
  cContainerVec<std::string> vec;
  vec.Add("a");
  vec.Add("b");
  vec.Add("c");
  vec.Resize(3);
  CHECK(vec.Size() == 3);
  CHECK(vec[2] == "c");
  vec.Resize(1);
  CHECK(vec.Size() == 1);
  CHECK(vec[0] == "a");
  // Growing again adds empty strings; the "b" and "c" cut off before do not come back.
  vec.Resize(3);
  CHECK(vec.Size() == 3);
  CHECK(vec[1].empty());
  CHECK(vec[2].empty());
}

TEST_CASE("containers of pointers own the pointers, not the objects") {
  cTracked::mlAlive = 0;
  {
    cContainerList<cTracked*> lst;
    cTracked* pA = new cTracked(1);
    // The element type is a pointer, so the address of the pointer is passed, not the pointer
    // itself.
    lst.AddVoidPtr(&pA);
    CHECK(Walk<cTracked*>(lst).front() == pA);  // the iterator yields the address of the stored pointer
    lst.Clear();
    CHECK(cTracked::mlAlive == 1);
    delete pA;
  }
  {
    cContainerList<cTracked> lst;  // values: Clear runs their destructors
    cTracked value(5);
    lst.AddVoidClass(&value);
    // The local value and the copy in the list make 2.
    CHECK(cTracked::mlAlive == 2);
    lst.Clear();
    CHECK(cTracked::mlAlive == 1);
  }
  CHECK(cTracked::mlAlive == 0);
}

TEST_CASE("STLDeleteAll and STLMapDeleteAll release the objects, skip nulls and empty the container") {
  cTracked::mlAlive = 0;
  std::list<cTracked*> lst = {new cTracked(1), nullptr, new cTracked(2)};
  std::vector<cTracked*> vec = {nullptr, new cTracked(3)};
  std::multimap<int, cTracked*> map = {{1, new cTracked(4)}, {1, nullptr}, {0, new cTracked(5)}};
  std::map<std::string, cTracked*> named = {{"a", new cTracked(6)}};
  // The null entries create nothing, so the six objects are the whole count.
  CHECK(cTracked::mlAlive == 6);
  STLDeleteAll(lst);
  STLDeleteAll(vec);
  STLMapDeleteAll(map);
  STLMapDeleteAll(named);
  CHECK(cTracked::mlAlive == 0);
  CHECK(lst.empty());
  CHECK(vec.empty());
  CHECK(map.empty());
  CHECK(named.empty());
}

TEST_CASE("iterators over standard containers") {
  typedef std::list<int> tIntList;
  tIntList lst = {4, 5};
  cSTLIterator<int, tIntList, tIntList::iterator> it(&lst);
  CHECK(it.HasNext());
  CHECK(*static_cast<int*>(it.NextPtr()) == 4);
  CHECK(it.Next() == 5);
  CHECK_FALSE(it.HasNext());
  CHECK(it.NextPtr() == nullptr);  // at the end: null, and the iterator stays there
  CHECK(it.Next() == 0);

  typedef std::set<int> tIntSet;
  tIntSet set = {3, 1, 2};
  cSTLIterator<int, tIntSet, tIntSet::iterator> setIt(&set);
  tInts vFromSet;
  while (setIt.HasNext()) vFromSet.push_back(setIt.Next());
  CHECK(vFromSet == tInts{1, 2, 3});

  typedef std::multimap<int, int> tIntMultimap;
  tIntMultimap mmap;
  mmap.insert({3, 30});
  mmap.insert({0, 0});
  mmap.insert({3, 31});
  mmap.insert({1, 10});
  cSTLMapIterator<int, tIntMultimap, tIntMultimap::iterator> mapIt(&mmap);
  // This call already uses up key 0, so the loop below collects the other three values.
  CHECK(*static_cast<int*>(mapIt.NextPtr()) == 0);  // the address of the mapped value
  tInts vFromMap;
  while (mapIt.HasNext()) vFromMap.push_back(mapIt.Next());
  CHECK(vFromMap == tInts{10, 30, 31});  // key order, equal keys in insertion order
  CHECK(mapIt.NextPtr() == nullptr);
}
