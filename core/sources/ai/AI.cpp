// The AI module.
#include "ai/AI.h"

#include "ai/AINodeGenerator.h"

namespace kes {

// Owns the node generator for the module's whole lifetime; updating and resetting do nothing here.
cAI::cAI() : iUpdateable("KES_AI"), mpAINodeGenerator(new cAINodeGenerator()) {}

cAI::~cAI() { delete mpAINodeGenerator; }

void cAI::Update(float afTimeStep) { (void)afTimeStep; }

void cAI::Reset() {}

}  // namespace kes
