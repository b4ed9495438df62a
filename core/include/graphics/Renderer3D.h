#pragma once
// The 3D renderer: draws the current world through the camera, pass by pass.
// Stand-in: no world is drawn and no occlusion query is issued yet.

namespace kes {

class iLowLevelGraphics;
class cResources;

class cRenderer3D {
 public:
  /// Neither module is owned.
  cRenderer3D(iLowLevelGraphics* apLowLevelGraphics, cResources* apResources)
      : mpLowLevelGraphics(apLowLevelGraphics), mpResources(apResources) {}

  /// Collects the results of the occlusion queries issued in the frame just shown.
  void FetchOcclusionQueries() {}

 private:
  iLowLevelGraphics* mpLowLevelGraphics;
  cResources* mpResources;
};

}  // namespace kes
