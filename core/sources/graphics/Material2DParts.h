#pragma once
// The back-end state the 2D materials share: the vertex arrays of their batches, a blended start
// with the diffuse texture on unit 0, and unit 0's colour combiner back to its default.

#include "graphics/GraphicsTypes.h"

namespace kes {

class iLowLevelGraphics;
class iTexture;

namespace mat2d {

/// Positions, colours and unit-0 texture coordinates: every 2D material's batches, one pass.
const tVtxBatchFlag kBatchFlags = eVtxBatchFlag_Position | eVtxBatchFlag_Color0 | eVtxBatchFlag_Texture0;

/// Blending on with the two factors, then apTexture on unit 0.
void StartBlended(iLowLevelGraphics* apLowGfx, eBlendFunc aSrc, eBlendFunc aDest, iTexture* apTexture);
/// Unit 0 active, its colour operand 1 the colour and its colour function modulate.
void ResetUnit0Color(iLowLevelGraphics* apLowGfx);

}  // namespace mat2d
}  // namespace kes
