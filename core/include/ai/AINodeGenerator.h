#pragma once
// Places path nodes on a world's static geometry by casting a grid of rays downwards.
// Stand-in until the node generator is built: it places no node.

namespace kes {

class cWorld3D;
class cAINodeGeneratorParams;

class cAINodeGenerator {
 public:
  /// Fills the world's node list of the parameters' node type. Neither pointer is owned.
  void Generate(cWorld3D* apWorld, cAINodeGeneratorParams* apParams) {
    (void)apWorld;
    (void)apParams;
  }
};

}  // namespace kes
