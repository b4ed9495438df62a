#pragma once
// The view matrix of a 3D camera for the camera-facing drawables (particles, billboards).
// A camera type that keeps no orientation of its own looks down -Z from its position.

#include <type_traits>
#include <utility>

#include "math/Math.h"
#include "scene/Camera3D.h"

namespace kes {
namespace camview_detail {

template <class tCamera, class = void>
struct tHasViewMatrix : std::false_type {};
template <class tCamera>
struct tHasViewMatrix<tCamera, std::void_t<decltype(std::declval<tCamera&>().GetViewMatrix())>> : std::true_type {};

}  // namespace camview_detail

/// World to view space for apCamera (which must not be null).
template <class tCamera>
inline cMatrixf GetCameraViewMatrix(tCamera* apCamera) {
  if constexpr (camview_detail::tHasViewMatrix<tCamera>::value) {
    return apCamera->GetViewMatrix();
  } else {
    return cMath::MatrixTranslate(apCamera->GetPosition() * -1.0f);
  }
}

}  // namespace kes
