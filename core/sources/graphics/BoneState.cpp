// Bone states: a node with the links to its ragdoll and collider bodies.
#include "graphics/BoneState.h"

#include "math/Math.h"

namespace kes {

cBoneState::cBoneState(const tString& asName, bool abAutoDeleteChildren)
    : cNode3D(asName, abAutoDeleteChildren), mpBody(nullptr), mpColliderBody(nullptr) {}

cBoneState::~cBoneState() {}

void cBoneState::SetBodyMatrix(const cMatrixf& a_mtxBody) {
  m_mtxBody = a_mtxBody;
  m_mtxInvBody = cMath::MatrixInverse(a_mtxBody);
}

}  // namespace kes
