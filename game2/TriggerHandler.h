#pragma once
// Offers the short-lived perception triggers (heard sounds among them) to the enemies that listen for them.

#include <functional>
#include <map>

#include "GameTrigger.h"
#include "game/Updateable.h"
#include "math/MathTypes.h"
#include "system/String.h"

class cInit;
class cMapHandler;

/// By priority, highest first; equal priorities in the order added.
typedef std::multimap<int, cGameTrigger*, std::greater<int>> tGameTriggerMap;
typedef tGameTriggerMap::iterator tGameTriggerMapIt;

/// Made and owned by the root; an updateable named "TriggerHandler" in the container "Default".
class cTriggerHandler : public kes::iUpdateable {
 public:
  explicit cTriggerHandler(cInit* apInit);
  /// Deletes every trigger.
  ~cTriggerHandler();

  /// Takes over apTrigger and places it at avPos with the kind, priority, lifetime (seconds)
  /// and reach (half the side of its box); returns it.
  cGameTrigger* Add(cGameTrigger* apTrigger, eGameTriggerType aType, const kes::cVector3f& avPos, int alPriority,
                    float afTime, float afRadius);
  size_t GetTriggerNum() const { return m_mapTriggers.size(); }

  /// Keeps the root's map handler.
  void OnStart() override;
  /// Offers each listening enemy the first trigger it accepts, by priority, then lets the
  /// triggers age by afTimeStep seconds and removes those whose time is up.
  void Update(float afTimeStep) override;
  /// Triggers run out by their lifetime.
  void Reset() override {}

 private:
  cInit* mpInit;
  cMapHandler* mpMapHandler = nullptr;
  tGameTriggerMap m_mapTriggers;
};
