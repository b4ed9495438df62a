// Positions along a shooter path.
#include "ShooterObjectPath.h"

#include <algorithm>

// Interpolates linearly between nodes kept in the order they were appended: GetPos takes the first
// node later than the asked time and the one before it, so nodes out of order would select a wrong
// segment.
cShooterObjectPath::cShooterObjectPath(int alNodeCount) {
  if (alNodeCount > 0) mvNodes.reserve(static_cast<size_t>(alNodeCount));
}

void cShooterObjectPath::AddPathNode(float afTime, const kes::cVector2f& avPos) { mvNodes.push_back({afTime, avPos}); }

kes::cVector2f cShooterObjectPath::GetPos(float afTime) const {
  if (mvNodes.empty()) return kes::cVector2f(0, 0);
  const float t = std::min(1.0f, std::max(0.0f, afTime));
  for (size_t i = 1; i < mvNodes.size(); ++i) {
    const cShooterObjectPathNode& next = mvNodes[i];
    if (next.mfTime <= t) continue;
    const cShooterObjectPathNode& prev = mvNodes[i - 1];
    const float fSpan = next.mfTime - prev.mfTime;
    // Two nodes at the same time make no segment to move along.
    if (fSpan == 0) return mvNodes.front().mvPosition;
    // Nodes at 0.2 and 0.6 asked for 0.3 give f = 0.25.
    const float f = (t - prev.mfTime) / fSpan;
    return next.mvPosition * f + prev.mvPosition * (1 - f);
  }
  return mvNodes.back().mvPosition;
}
