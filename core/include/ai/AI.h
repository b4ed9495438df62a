#pragma once
// The AI module: owns the path-node generator; a global updateable with no work per step.

#include "game/Updateable.h"

namespace kes {

class cAINodeGenerator;

class cAI : public iUpdateable {
 public:
  cAI();
  virtual ~cAI();

  cAI(const cAI&) = delete;
  cAI& operator=(const cAI&) = delete;

  /// Nothing to set up.
  void Init() {}
  void Update(float afTimeStep) override;
  void Reset() override;

  /// Owned by the module.
  cAINodeGenerator* GetNodeGenerator() const { return mpAINodeGenerator; }

 private:
  cAINodeGenerator* mpAINodeGenerator;
};

}  // namespace kes
