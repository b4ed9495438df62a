#pragma once
// The AI module: owns the path-node generator; a global updateable with no work per step.
// Stand-in until the AI module is built: the updateable alone.

#include "ai/AINodeGenerator.h"
#include "game/Updateable.h"

namespace kes {

class cAI : public iUpdateable {
 public:
  cAI() : iUpdateable("KES_AI") {}
  virtual ~cAI() = default;

  /// Nothing to set up.
  void Init() {}

  /// The module's one node generator.
  cAINodeGenerator* GetNodeGenerator() { return &mNodeGenerator; }

 private:
  cAINodeGenerator mNodeGenerator;
};

}  // namespace kes
