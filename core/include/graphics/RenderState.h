#pragma once
// One level of GPU state in a render-state tree of the render list: it orders the children
// of a tree node and applies itself through the render settings when the tree is walked.

#include "graphics/Material.h"
#include "math/MathTypes.h"

namespace kes {

class iGpuProgram;
class iTexture;
class iVertexBuffer;
class iLight3D;
class iRenderable;
class iMaterialProgramSetup;
class cRenderSettings;
class cSector;

/// The levels of a path from the root to a leaf, in descending order.
enum eRenderStateType : int {
  eRenderStateType_Sector = 0,  // only in the Z tree
  eRenderStateType_Pass = 1,
  eRenderStateType_DepthTest = 2,
  eRenderStateType_Depth = 3,  // only when an insert asks for depth sorting
  eRenderStateType_Alpha = 4,
  eRenderStateType_Blend = 5,
  eRenderStateType_VertexProgram = 6,
  eRenderStateType_FragmentProgram = 7,
  eRenderStateType_Texture = 8,
  eRenderStateType_VertexBuffer = 9,
  eRenderStateType_Matrix = 10,
  eRenderStateType_Render = 11,  // the leaf
  eRenderStateType_LastEnum
};

/// A plain record: a state uses only the fields of its level. States live in the render
/// list's pool and are rewritten with Set each time they are handed out.
class iRenderState {
 public:
  iRenderState() = default;

  /// Orders siblings: above 0 when this state comes before apState. Sectors ascend by their
  /// distance from the camera (then address, then own ambient light), Pass and DepthTest
  /// ascend, Depth ascends by Z, the other levels descend. 0 means equal.
  int Compare(const iRenderState* apState) const;
  /// Copies the type and the fields of that level only.
  void Set(const iRenderState* apSet);
  /// Applies the state, calling the back end only where it differs from the cache.
  void SetMode(cRenderSettings* apSettings);

  eRenderStateType mType = eRenderStateType_Sector;

  cSector* mpSector = nullptr;
  /// The camera's squared distance from the sector's box (0 inside it, -1 for no sector): the
  /// depth pass draws near sectors first, so that what lies behind their walls fails the depth
  /// test instead of being drawn and then covered.
  float mfSectorDistance = -1;
  /// When mbSeenRect is set, the depth pass draws the sector's objects scissored to the screen
  /// rectangle in which they can be seen (the doorways to them; see cRenderList::GetLightSeenRect):
  /// beside it they would only be covered by nearer walls.
  bool mbSeenRect = false;
  cRect2l mSeenRect;
  /// Objects with an ambient light of their own (iRenderable::SetOwnAmbient) are drawn under a
  /// sector node of that ambient, apart from the sector's other objects.
  bool mbOwnAmbient = false;
  cColor mOwnAmbient = cColor(0, 1);
  int mlPass = 0;
  bool mbDepthTest = false;
  float mfZ = 0;
  eMaterialAlphaMode mAlphaMode = eMaterialAlphaMode_Solid;
  eMaterialBlendMode mBlendMode = eMaterialBlendMode_None;
  eMaterialChannelMode mChannelMode = eMaterialChannelMode_RGBA;

  iGpuProgram* mpVtxProgram = nullptr;
  iMaterialProgramSetup* mpVtxProgramSetup = nullptr;
  bool mbUsesLight = false;
  bool mbUsesEye = false;
  iLight3D* mpLight = nullptr;

  iGpuProgram* mpFragProgram = nullptr;
  iMaterialProgramSetup* mpFragProgramSetup = nullptr;

  iTexture* mpTexture[8] = {};
  iVertexBuffer* mpVtxBuffer = nullptr;

  /// Null means identity.
  cMatrixf* mpModelMatrix = nullptr;
  cMatrixf* mpInvModelMatrix = nullptr;
  cVector3f mvScale = cVector3f(0, 0, 0);

  iRenderable* mpObject = nullptr;

 private:
  int CompareSector(const iRenderState* apState) const;
  int ComparePass(const iRenderState* apState) const;
  int CompareDepthTest(const iRenderState* apState) const;
  int CompareDepth(const iRenderState* apState) const;
  int CompareAlpha(const iRenderState* apState) const;
  int CompareBlend(const iRenderState* apState) const;
  int CompareVtxProg(const iRenderState* apState) const;
  int CompareFragProg(const iRenderState* apState) const;
  int CompareTexture(const iRenderState* apState) const;
  int CompareVtxBuff(const iRenderState* apState) const;
  int CompareMatrix(const iRenderState* apState) const;
  int CompareRender(const iRenderState* apState) const;

  void SetSectorMode(cRenderSettings* apSettings);
  void SetPassMode(cRenderSettings* apSettings);
  void SetDepthTestMode(cRenderSettings* apSettings);
  void SetDepthMode(cRenderSettings* apSettings);
  void SetAlphaMode(cRenderSettings* apSettings);
  void SetBlendMode(cRenderSettings* apSettings);
  void SetVtxProgMode(cRenderSettings* apSettings);
  void SetFragProgMode(cRenderSettings* apSettings);
  void SetTextureMode(cRenderSettings* apSettings);
  void SetVtxBuffMode(cRenderSettings* apSettings);
  void SetMatrixMode(cRenderSettings* apSettings);
  void SetRenderMode(cRenderSettings* apSettings);
};

/// Sets blending on and the function of a material blend mode (not None) on the back end;
/// returns the log word of the mode. Shared with the transparent pass.
const char* ApplyMaterialBlendFunc(iLowLevelGraphics* apLowLevel, eMaterialBlendMode aMode);

}  // namespace kes
