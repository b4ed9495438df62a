#pragma once
// Draws each light pass a world can need once, as an empty triangle, so that the driver builds
// the program variant of every light and material pairing when the world starts rather than in
// the frame where that light first comes into view (a first play would halt there for up to a
// tenth of a second).

#include <map>
#include <memory>

#include "graphics/VertexBuffer.h"

namespace kes {

class cRenderList;
class cRenderSettings;
class cWorld3D;
class iLowLevelGraphics;

class cLightPassWarmUp {
 public:
  /// The back end is not owned.
  explicit cLightPassWarmUp(iLowLevelGraphics* apLowLevelGraphics);
  ~cLightPassWarmUp();
  cLightPassWarmUp(const cLightPassWarmUp&) = delete;
  cLightPassWarmUp& operator=(const cLightPassWarmUp&) = delete;

  /// Within a frame, after its lights were drawn (the depth test set to equal): for the light
  /// at place alLight in apWorld's list, the light pass of each lit material of the meshes the
  /// light reaches, with the stencil test the light's shadows would set, through apList's spare
  /// tree. Draws no pixel and changes nothing the frame's other passes rely on. False when the
  /// list has no such light. One light a frame keeps the frames short, and no object is held
  /// from one frame to the next (a script may destroy any of them).
  bool Draw(cWorld3D* apWorld, size_t alLight, cRenderList* apList, cRenderSettings* apSettings);

 private:
  class cEmptyTriangle;
  /// An empty triangle with the arrays of aFlags (made once for each set of flags).
  iVertexBuffer* TriangleBuffer(tVertexFlag aFlags, bool abTangents);

  iLowLevelGraphics* mpLowLevelGraphics;
  std::unique_ptr<cEmptyTriangle> mpObject;
  std::map<std::pair<tVertexFlag, bool>, iVertexBuffer*> m_mapBuffers;
};

}  // namespace kes
