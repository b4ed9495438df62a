#pragma once
// The shadow volumes of a light's casters, gathered and drawn into the stencil buffer a few
// at a time instead of with a draw call each, and the stencil methods both ways of drawing share.

#include <vector>

#include "math/MathTypes.h"

namespace kes {

class iGpuProgram;
class iLowLevelGraphics;
class iVertexBuffer;
class cRenderSettings;

/// Draws a shadow volume from the bound vertex buffer into the stencil buffer with the Z-fail
/// or Z-pass method: once with two-sided stencil (whose state is set only when the method
/// changes, and left on), else twice with the winding reversed for the second. With null
/// indices the buffer's own are drawn.
void DrawShadowStencil(iVertexBuffer* apBuffer, unsigned int* apIndices, int alCount, bool abZFail,
                       cRenderSettings* apSettings, iLowLevelGraphics* apLowLevel);
/// Makes the buffer the bound one unless it already is.
void UseShadowBuffer(iVertexBuffer* apBuffer, cRenderSettings* apSettings);

/// Owned by the 3D renderer, used by the lights' passes (main thread). Each caster takes a slot
/// of the batch program's matrix array, set from the GL model-view-projection matrix of the
/// moment, exactly as the one-caster program's matrix is, so a caster's volume lands on the
/// depths it would alone. The vertices its volume uses are copied out once each, naming its slot,
/// with those sent to infinity already turned away from the light. The stencil sums of the methods do
/// not depend on the order volumes are drawn in, so all Z-pass volumes go in one draw and all
/// Z-fail ones in another.
class cShadowVolumeBatch {
 public:
  /// The batch program's array of caster matrices.
  static const char* const kMatrixArray;

  /// apProgram (not owned) is the batch extrusion program; without a matrix array in it the
  /// batch is not usable.
  cShadowVolumeBatch(iLowLevelGraphics* apLowLevel, iGpuProgram* apProgram);
  ~cShadowVolumeBatch();
  cShadowVolumeBatch(const cShadowVolumeBatch&) = delete;
  cShadowVolumeBatch& operator=(const cShadowVolumeBatch&) = delete;

  bool IsUsable() const { return mlSlots > 0; }
  iGpuProgram* GetProgram() const { return mpProgram; }
  /// Casters one draw can hold.
  int GetSlots() const { return mlSlots; }

  /// Adds one caster's volume: alCount indices into apPositions (4 floats a vertex; one with w
  /// below 0.5 goes to infinity away from avLightPos, the light in the caster's space). The GL
  /// model-view matrix must be the caster's. What is gathered is drawn first when every slot is
  /// taken.
  void Add(const float* apPositions, const unsigned int* apIndices, int alCount, const cVector3f& avLightPos,
           bool abZFail, cRenderSettings* apSettings, iLowLevelGraphics* apLowLevel);
  /// Draws what is gathered and starts empty.
  void Flush(cRenderSettings* apSettings, iLowLevelGraphics* apLowLevel);

  /// Draw calls made since the batch was made (Z-pass and Z-fail each count once).
  int GetDrawCount() const { return mlDraws; }

 private:
  /// The volumes of one stencil method.
  struct cMethod {
    iVertexBuffer* mpBuffer = nullptr;
    int mlVertices = 0;
    int mlIndices = 0;
  };

  iGpuProgram* mpProgram;
  int mlSlots = 0;
  int mlUsedSlots = 0;
  int mlDraws = 0;
  cMethod mvMethods[2];  // Z-pass, Z-fail
  // A caster's vertex index to its copy in the batch, -1 for none yet.
  std::vector<int> mvRemap;
};

}  // namespace kes
