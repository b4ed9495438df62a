// The 2D grid map: which cells a rectangle spans, the global and outside lists, each entity
// returned once per query, removal, and entities that outlive or die before their map.
#include <doctest/doctest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "scene/Entity2D.h"
#include "scene/GridMap2D.h"

using namespace kes;

namespace {

/// An entity whose box is whatever the test gives it.
class cBoxEntity : public iEntity2D {
 public:
  cBoxEntity(const tString& asName, const cRect2f& aBox) : iEntity2D(asName), mNextBox(aBox) {}
  tString GetEntityType() override { return "Box"; }
  const cRect2f& GetBoundingBox() override { return mBoundingBox; }
  // The box given by the test takes effect only here, so GetBoundingBox returns the old one until
  // an update has run.
  bool UpdateBoundingBox() override {
    mBoundingBox = mNextBox;
    return true;
  }
  /// Re-places the entity with the new box, as a move would.
  void SetBox(const cRect2f& aBox) {
    // The position does not change, but setting it still runs the transform update, which fetches
    // the new box and lets the map place the entity again.
    mNextBox = aBox;
    SetPosition(GetPosition());
  }
  cRect2f mNextBox;
};

/// The names a query returns, in order.
std::vector<std::string> Query(cGridMap2D& aMap, const cRect2f& aRect) {
  std::vector<std::string> vNames;
  // The caller owns the iterator that the map hands out, hence the unique_ptr.
  std::unique_ptr<cGridMap2DRectIt> pIt(aMap.GetRectIterator(aRect));
  while (pIt->HasNext()) vNames.push_back(pIt->Next()->GetName());
  // Asking again after the end must give null and not an old entity.
  CHECK(pIt->Next() == nullptr);
  return vNames;
}

typedef std::vector<std::string> tNames;

}  // namespace

TEST_CASE("the cells a rectangle spans count the cell beyond an edge that lies on a border") {
  struct cCase {
    cRect2f mRect;
    cVector2l mvFirst, mvCount;
  };
  // The first cell is floor(start / 10) and the last is floor(end / 10), both included. For x from
  // 15 to 30 that is 1 to 3, three cells; for x from -5 to 5 it is -1 to 0, two cells. Truncating
  // instead would put -5 into cell 0.
  const cCase vCases[] = {
      {cRect2f(15, 0, 15, 5), cVector2l(1, 0), cVector2l(3, 1)},  // right edge x = 30 on a border
      {cRect2f(15, 0, 10, 5), cVector2l(1, 0), cVector2l(2, 1)},
      {cRect2f(10, 0, 0, 0), cVector2l(1, 0), cVector2l(1, 1)},  // a point on a border
      {cRect2f(-5, -15, 10, 10), cVector2l(-1, -2), cVector2l(2, 2)},
      {cRect2f(0, 0, 10, 10), cVector2l(0, 0), cVector2l(2, 2)},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.mRect.x);
    CAPTURE(c.mRect.w);
    cVector2l vFirst, vCount;
    cGridMap2D::GetCellSpan(c.mRect, cVector2f(10, 10), vFirst, vCount);
    CHECK(vFirst == c.mvFirst);
    CHECK(vCount == c.mvCount);
  }
}

TEST_CASE("entities go to cells, the outside list or the global list by their box") {
  // A 100 by 100 world in cells of 10: an 11 by 11 grid; at most 5 cells a side.
  struct cCase {
    const char* msName;
    cRect2f mBox;
    // An entity may be on the outside list and in cells at once, when its box crosses the grid's
    // edge; a global one is in no cell.
    bool mbOutside, mbGlobal;
    int mlCells;
  };
  // The limit itself is already too many: x from 0 to 40 covers columns 0 to 4, which makes 5, and
  // goes global, while 0 to 29 covers columns 0 to 2 and stays in cells.
  const cCase vCases[] = {
      {"inside", cRect2f(15, 12, 10, 5), false, false, 2},
      {"negative", cRect2f(-5, 5, 8, 2), true, false, 1},  // column -1 outside, column 0 inside
      {"far away", cRect2f(500, 500, 1, 1), true, false, 0},
      {"wide", cRect2f(0, 0, 40, 1), false, true, 0},  // spans 5 columns: as many as allowed
      {"negative size", cRect2f(20, 20, -1, 5), false, true, 0},
      {"not wide", cRect2f(0, 0, 29, 1), false, false, 3},
  };
  cGridMap2D map(cVector2l(100, 100), cVector2l(10, 10), cVector2l(5, 5));
  // One cell more than 100 / 10 on each side, so that a position of exactly 100 still falls into
  // the grid, in cell 10.
  CHECK(map.GetGridSize() == cVector2l(11, 11));
  // The entities stay alive through the whole loop, so the map fills up; the count below therefore
  // looks for one handle and not for the size of a cell.
  std::vector<std::unique_ptr<cBoxEntity>> vEntities;
  for (const cCase& c : vCases) {
    CAPTURE(c.msName);
    vEntities.emplace_back(new cBoxEntity(c.msName, c.mBox));
    REQUIRE(map.AddEntity(vEntities.back().get()));
    cGrid2DObject* pObject = vEntities.back()->GetGrid2DObject();
    REQUIRE(pObject != nullptr);
    CHECK(pObject->IsOutside() == c.mbOutside);
    CHECK(pObject->IsGlobal() == c.mbGlobal);
    int lCells = 0;
    for (int x = 0; x < 11; ++x)
      for (int y = 0; y < 11; ++y) lCells += static_cast<int>(map.GetAt(x, y)->count(pObject->GetHandle()));
    CHECK(lCells == c.mlCells);
  }
  CHECK(map.GetAt(11, 0) == nullptr);
  CHECK(map.GetAt(0, -1) == nullptr);
}

TEST_CASE("a query returns global objects everywhere, outside objects when it reaches out, each entity once") {
  cGridMap2D map(cVector2l(100, 100), cVector2l(10, 10), cVector2l(5, 5));
  cBoxEntity spanning("spanning", cRect2f(12, 12, 10, 10));  // four cells
  cBoxEntity global("global", cRect2f(0, 0, 60, 1));
  cBoxEntity outside("outside", cRect2f(-5, 50, 8, 2));
  cBoxEntity far("far", cRect2f(80, 80, 1, 1));
  for (cBoxEntity* p : {&spanning, &global, &outside, &far}) REQUIRE(map.AddEntity(p));

  struct cCase {
    const char* msWhat;
    cRect2f mRect;
    tNames mvNames;
  };
  // The order is part of the check: the global list first, then the outside list if the query
  // leaves the grid, then the cells row by row. In the last case the query stays inside, so
  // "outside" is met in its cell in row 5, after "spanning" in row 1 and before "far" in row 8.
  const cCase vCases[] = {
      {"all four cells of the spanning entity", cRect2f(10, 10, 15, 15), {"global", "spanning"}},
      {"far from everything", cRect2f(60, 10, 5, 5), {"global"}},
      {"reaching out on the left", cRect2f(-10, 0, 5, 5), {"global", "outside"}},
      {"right of the grid", cRect2f(200, 0, 5, 5), {"global", "outside"}},
      {"below the grid", cRect2f(0, 300, 5, 5), {"global", "outside"}},
      {"the whole grid and beyond", cRect2f(-1, -1, 120, 120), {"global", "outside", "spanning", "far"}},
      {"the whole grid", cRect2f(0, 0, 95, 95), {"global", "spanning", "outside", "far"}},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msWhat);
    CHECK(Query(map, c.mRect) == c.mvNames);
  }
  // Two queries one after the other each return the entity.
  CHECK(Query(map, cRect2f(10, 10, 15, 15)) == tNames{"global", "spanning"});
  CHECK(Query(map, cRect2f(10, 10, 15, 15)) == tNames{"global", "spanning"});
}

TEST_CASE("moving entities re-places them; removal leaves nothing behind") {
  cGridMap2D map(cVector2l(100, 100), cVector2l(10, 10), cVector2l(5, 5));
  // The box covers columns -1 and 0, so the entity starts both on the outside list and in cell (0,
  // 0).
  cBoxEntity e("e", cRect2f(-5, 5, 8, 2));
  REQUIRE(map.AddEntity(&e));
  REQUIRE(e.GetGrid2DObject()->IsOutside());

  SUBCASE("an outside entity that grows global leaves the outside list") {
    // From x = -5 to 75 the box covers columns -1 to 7, nine in all and over the limit of 5.
    e.SetBox(cRect2f(-5, 5, 80, 2));
    CHECK(e.GetGrid2DObject()->IsGlobal());
    CHECK_FALSE(e.GetGrid2DObject()->IsOutside());
    CHECK(map.GetOutsideMap()->empty());
    // Returned once, not once from each list.
    CHECK(Query(map, cRect2f(-10, 0, 5, 5)) == tNames{"e"});
    CHECK(map.RemoveEntity(&e));
    CHECK(map.GetGlobalMap()->empty());
    CHECK(map.GetOutsideMap()->empty());
    CHECK(Query(map, cRect2f(-10, 0, 5, 5)).empty());
  }
  SUBCASE("a global entity that shrinks back to its old cells leaves the global list") {
    // The box ends up on the same cells it had before it grew. The map must still place it again,
    // although the span matches the earlier one.
    e.SetBox(cRect2f(-5, 5, 80, 2));
    e.SetBox(cRect2f(-5, 5, 8, 2));
    CHECK_FALSE(e.GetGrid2DObject()->IsGlobal());
    CHECK(e.GetGrid2DObject()->IsOutside());
    CHECK(map.GetGlobalMap()->empty());
  }
  SUBCASE("a move inside the grid leaves the old cells") {
    e.SetBox(cRect2f(55, 55, 2, 2));
    CHECK_FALSE(e.GetGrid2DObject()->IsOutside());
    CHECK(map.GetAt(0, 0)->empty());
    CHECK(map.GetAt(5, 5)->size() == 1);
    // The query lies left of the grid and reads the outside list, so an entry left behind there
    // would be returned.
    CHECK(Query(map, cRect2f(-10, 0, 5, 5)).empty());
  }
  SUBCASE("removing twice") {
    // Removal also clears the entity's pointer to its grid object, and that leaves nothing for a
    // second removal to do.
    CHECK(map.RemoveEntity(&e));
    CHECK(e.GetGrid2DObject() == nullptr);
    CHECK_FALSE(map.RemoveEntity(&e));
    CHECK(map.GetAllMap()->empty());
  }
}

TEST_CASE("an entity and its grid map may be deleted in either order") {
  auto pMap = std::make_unique<cGridMap2D>(cVector2l(100, 100), cVector2l(10, 10), cVector2l(5, 5));
  // Its 80 units of width make this entity global, and each query reads the global list: an entry
  // left there after its deletion would turn up in the query below.
  auto pDying = std::make_unique<cBoxEntity>("dying", cRect2f(-5, 5, 80, 2));
  cBoxEntity survivor("survivor", cRect2f(5, 5, 1, 1));
  REQUIRE(pMap->AddEntity(pDying.get()));
  REQUIRE(pMap->AddEntity(&survivor));

  pDying.reset();
  CHECK(Query(*pMap, cRect2f(0, 0, 10, 10)) == tNames{"survivor"});

  // Now the other order: the map goes first and must clear the pointer held by the entity that
  // outlives it.
  pMap.reset();
  CHECK(survivor.GetGrid2DObject() == nullptr);
  survivor.SetBox(cRect2f(50, 50, 1, 1));  // must not touch the freed grid object
  // The box is still updated without a map.
  CHECK(survivor.GetBoundingBox().x == 50);
}

TEST_CASE("a grid map with sizes of zero or below still answers") {
  // Cell sizes of 0 and -3 cannot be used as divisors as they are. Which list the entity lands in
  // is left open; it must be found exactly once and be removable.
  cGridMap2D map(cVector2l(-10, 0), cVector2l(0, -3), cVector2l(0, 0));
  cBoxEntity e("e", cRect2f(1, 1, 1, 1));
  REQUIRE(map.AddEntity(&e));
  CHECK(Query(map, cRect2f(0, 0, 5, 5)) == tNames{"e"});
  CHECK(map.RemoveEntity(&e));
}
