// 2D sound sources and areas: when a source starts, what a played source becomes, the map
// file's settings and defaults, and an area's box from its settings.
#include <doctest/doctest.h>
#include <tinyxml.h>

#include "math/Math.h"
#include "scene/Area2D.h"
#include "scene/SoundSource.h"

using namespace kes;

namespace {

/// The first element of the XML text.
class cElement {
 public:
  // REQUIRE ends the test case when the text has no root element, so Get never hands a null
  // element to LoadData.
  explicit cElement(const char* asXml) {
    mDoc.Parse(asXml);
    REQUIRE(mDoc.RootElement() != nullptr);
  }
  // The element belongs to mDoc, so the pointer is good only while this cElement lives; the tests
  // keep it as a local beyond the LoadData call.
  TiXmlElement* Get() { return mDoc.RootElement(); }

 private:
  TiXmlDocument mDoc;
};

/// Updates until the source plays; the number of updates, or -1 after alMax.
int UpdatesUntilPlaying(cSoundSource& aSource, int alMax) {
  // Counting starts at 1 and the check follows the update, so a source that starts on its very
  // first update gives 1, not 0.
  for (int i = 1; i <= alMax; ++i) {
    aSource.UpdateLogic(1.0f / 60);
    if (aSource.IsPlaying()) return i;
  }
  return -1;
}

}  // namespace

TEST_CASE("a sound source plays at once with random 0, else by chance after its interval") {
  cSoundSource atOnce("s", "drip", nullptr, false);
  CHECK(UpdatesUntilPlaying(atOnce, 1) == 1);

  // A fixed seed makes the chance draws repeat, so the number of updates is the same on each run.
  cMath::Randomize(1234);
  cSoundSource later("s", "drip", nullptr, false);
  later.SetRandom(100);
  later.SetInterval(10);
  const int lUpdates = UpdatesUntilPlaying(later, 5000);
  CHECK(lUpdates > 10);  // the first ten updates only count
  CHECK(lUpdates != -1);

  // A playing source does nothing more until it is stopped.
  later.SetRandom(0);
  later.UpdateLogic(0);
  CHECK(later.IsPlaying());
  // Stop deactivates the source as well as ending the sound, and no update follows that could
  // start it again.
  later.Stop();
  CHECK_FALSE(later.IsPlaying());
  CHECK_FALSE(later.IsActive());
}

TEST_CASE("a source that played once is inactive; an auto-remove one is dead only once stopped") {
  struct cCase {
    bool mbLoop, mbAutoRemove;
    bool mbActiveAfterPlay, mbDeadAfterPlay, mbDeadAfterStop;
  };
  // Row 1 goes inactive on playing, but the sound still runs, so it is dead only after Stop. Row 2
  // loops and stays active until Stop deactivates it. Row 3 ends the same way as row 1 but is
  // never dead, since it lacks auto-remove.
  const cCase vCases[] = {
      {false, true, false, false, true},
      {true, true, true, false, true},
      {false, false, false, false, false},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.mbLoop);
    CAPTURE(c.mbAutoRemove);
    cSoundSource source("s", "drip", nullptr, c.mbAutoRemove);
    source.SetLoop(c.mbLoop);
    // A step of zero seconds is enough: with random at its initial 0, the update itself starts the
    // source.
    source.UpdateLogic(0);
    CHECK(source.IsPlaying());
    CHECK(source.IsActive() == c.mbActiveAfterPlay);
    CHECK(source.IsDead() == c.mbDeadAfterPlay);
    source.Stop();
    CHECK(source.IsDead() == c.mbDeadAfterStop);
  }
}

TEST_CASE("the map file's sound source settings have their own defaults") {
  struct cCase {
    const char* msXml;
    int mlInterval, mlRandom;
    bool mbLoop, mbRelative;
    float mfMinDist, mfMaxDist, mfVolume;
    cVector3f mvPos;
  };
  // Row 1 shows that loading an empty element replaces the constructor's values, for example
  // MaxDist 1000 becomes 100 and Random 0 becomes 100. Row 2 ignores RelX because Relative is not
  // set; row 3 ignores X because it is.
  const cCase vCases[] = {
      {"<S/>", 0, 100, false, false, 100, 100, 1, cVector3f(0, 0, 0)},
      {"<S Interval='5' Random='0' Loop='true' MinDist='2' MaxDist='30' Volume='0.5' X='1' Y='2' Z='3' RelX='9'/>", 5,
       0, true, false, 2, 30, 0.5f, cVector3f(1, 2, 3)},
      {"<S Relative='true' X='1' RelX='7' RelY='8' RelZ='9'/>", 0, 100, false, true, 100, 100, 1, cVector3f(7, 8, 9)},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msXml);
    cSoundSource source("s", "drip", nullptr, false);
    cElement elem(c.msXml);
    CHECK(source.LoadData(elem.Get()));
    CHECK(source.GetInterval() == c.mlInterval);
    CHECK(source.GetRandom() == c.mlRandom);
    CHECK(source.GetLoop() == c.mbLoop);
    CHECK(source.GetRelative() == c.mbRelative);
    CHECK(source.GetMinDist() == c.mfMinDist);
    CHECK(source.GetMaxDist() == c.mfMaxDist);
    CHECK(source.GetVolume() == c.mfVolume);
    CHECK(source.GetPosition() == c.mvPos);
  }
  // No element is loaded before these checks, so they show the constructor's own values, which
  // differ from the map file's defaults.
  cSoundSource fresh("s", "drip", nullptr, true);
  CHECK(fresh.GetLoop());
  CHECK(fresh.GetMinDist() == 1);
  CHECK(fresh.GetMaxDist() == 1000);
  CHECK(fresh.GetRandom() == 0);
  // A null element counts as success, not as a failed load.
  CHECK(fresh.LoadData(nullptr));
  CHECK(fresh.GetEntityType() == "SoundSource");
}

TEST_CASE("an area's box is its width and height around its position") {
  cArea2D area("door", "Script", nullptr);
  CHECK(area.GetEntityType() == "Area");
  CHECK(area.GetType() == "Script");
  area.SetPosition(cVector3f(100, 50, 0));
  cElement elem("<Area Width='40' Height='20' SizeX='1' SizeY='2' SizeZ='3' Active='false'/>");
  CHECK(area.LoadData(elem.Get()));
  CHECK_FALSE(area.IsActive());
  CHECK(area.GetSize() == cVector3f(1, 2, 3));
  // The position is the box's centre: x is 100 - 40 / 2 = 80 and y is 50 - 20 / 2 = 40. SizeX to
  // SizeZ go to GetSize and leave the box alone.
  const cRect2f& box = area.GetBoundingBox();
  CHECK(box.x == 80);
  CHECK(box.y == 40);
  CHECK(box.w == 40);
  CHECK(box.h == 20);
  // Without a world, nothing is hit.
  CHECK_FALSE(area.CheckWorldCollision(0xff));
  CHECK_FALSE(area.CheckBodyCollision(nullptr));
}
