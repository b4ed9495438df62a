// Shape volumes, unit-mass inertia and buoyancy cells shared by both kits.
#include "KitGeometry.h"

#include <algorithm>
#include <cmath>

namespace kes {
namespace physkit {

namespace {

const float kPi = 3.14159265358979f;
/// Cells per axis for buoyancy: 6^3 keeps a floating body's cost near a hundred points per
/// step while the waterline moves smoothly (each cell counts in proportion to its wet height).
const int kCellsPerAxis = 6;
/// Share of a joint's overshoot past a limit that a stop takes back per update. Taking it all at
/// once would throw the joint back off the limit (a bounce) and let a pushed joint flicker
/// between "at the limit" and "free"; a fifth, like the solver's own error reduction, brings it
/// back within a few updates while the joint stays at the limit.
const float kStopCorrection = 0.2f;

/// Inertia of a primitive about its own centre and axes, mass 1.
cVector3f PrimitiveInertia(const cKitShapeInfo& aInfo) {
  const cVector3f& s = aInfo.mvSize;
  switch (aInfo.mType) {
    case eKitShape_Box:
      return cVector3f((s.y * s.y + s.z * s.z) / 12, (s.x * s.x + s.z * s.z) / 12, (s.x * s.x + s.y * s.y) / 12);
    case eKitShape_Sphere:
      return cVector3f((s.y * s.y + s.z * s.z) / 5, (s.x * s.x + s.z * s.z) / 5, (s.x * s.x + s.y * s.y) / 5);
    case eKitShape_Cylinder: {
      float r = s.x, h = s.y;
      float perp = r * r / 4 + h * h / 12;
      return cVector3f(r * r / 2, perp, perp);
    }
    case eKitShape_Capsule: {
      float r = s.x, l = std::max(s.y - 2 * r, 0.0f);
      float vc = kPi * r * r * l, vs = 4.0f / 3.0f * kPi * r * r * r;
      float total = vc + vs;
      if (total <= 0) return cVector3f();
      float mc = vc / total, ms = vs / total;
      // Two half spheres: each 83/320 m r^2 about its own centre, which lies 3r/8 from the cap's base.
      float d = l / 2 + 3 * r / 8;
      float perp = mc * (r * r / 4 + l * l / 12) + ms * (83.0f / 320.0f * r * r + d * d);
      return cVector3f(mc * r * r / 2 + ms * 0.4f * r * r, perp, perp);
    }
    default:
      return cVector3f();
  }
}

/// Full inertia tensor (row-major 3x3) of a primitive turned by its offset.
void TurnedTensor(const cKitShapeInfo& aInfo, float afTensor[9]) {
  cVector3f d = PrimitiveInertia(aInfo);
  float diag[3] = {d.x, d.y, d.z};
  const cKitMatrix& o = aInfo.m_mtxOffset;
  // Column k of the rotation is the offset's axis k (kit layout rows).
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      float v = 0;
      for (int k = 0; k < 3; ++k) v += o.m[k * 4 + r] * diag[k] * o.m[k * 4 + c];
      afTensor[r * 3 + c] = v;
    }
  }
}

}  // namespace

cKitMatrix KitMatrixMul(const cKitMatrix& a_mtxParent, const cKitMatrix& a_mtxLocal) {
  cKitMatrix mtx = cKitMatrix::Identity();
  for (int k = 0; k < 3; ++k) {
    cVector3f vAxis = a_mtxParent.RotateVector(a_mtxLocal.GetAxis(k));
    mtx.m[k * 4] = vAxis.x;
    mtx.m[k * 4 + 1] = vAxis.y;
    mtx.m[k * 4 + 2] = vAxis.z;
  }
  mtx.SetPosition(a_mtxParent.TransformPoint(a_mtxLocal.GetPosition()));
  return mtx;
}

float CalcStopAcceleration(float afValue, float afSpeed, float afTarget, float afTimeStep) {
  if (afTimeStep <= 0) return 0;
  return (kStopCorrection * (afTarget - afValue) / afTimeStep - afSpeed) / afTimeStep;
}

float ShapeVolume(const cKitShapeInfo& aInfo) {
  const cVector3f& s = aInfo.mvSize;
  switch (aInfo.mType) {
    case eKitShape_Box:
      return s.x * s.y * s.z;
    case eKitShape_Sphere:
      return 4.0f / 3.0f * kPi * s.x * s.y * s.z;
    case eKitShape_Cylinder:
      return kPi * s.x * s.x * s.y;
    case eKitShape_Capsule:
      return 4.0f / 3.0f * kPi * s.x * s.x * s.x + kPi * s.x * s.x * std::max(s.y - 2 * s.x, 0.0f);
    case eKitShape_Compound: {
      float v = 0;
      for (const cKitShapeInfo& part : aInfo.mvParts) v += ShapeVolume(part);
      return v;
    }
    default:
      return 0;
  }
}

void CalcUnitInertia(const cKitShapeInfo& aInfo, cVector3f& avInertia, cVector3f& avOrigin) {
  avInertia = cVector3f();
  avOrigin = cVector3f();
  if (aInfo.mType == eKitShape_Null || aInfo.mType == eKitShape_Tree) return;

  std::vector<const cKitShapeInfo*> vParts;
  if (aInfo.mType == eKitShape_Compound) {
    for (const cKitShapeInfo& part : aInfo.mvParts) vParts.push_back(&part);
  } else {
    vParts.push_back(&aInfo);
  }
  if (vParts.empty()) return;

  // Mass shares follow the volumes; parts without volume share equally when all are empty.
  std::vector<float> vShare(vParts.size());
  float fTotal = 0;
  for (size_t i = 0; i < vParts.size(); ++i) fTotal += (vShare[i] = ShapeVolume(*vParts[i]));
  for (size_t i = 0; i < vParts.size(); ++i) {
    vShare[i] = fTotal > 0 ? vShare[i] / fTotal : 1.0f / static_cast<float>(vParts.size());
    avOrigin += vParts[i]->m_mtxOffset.GetPosition() * vShare[i];
  }

  float tensor[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < vParts.size(); ++i) {
    float part[9];
    TurnedTensor(*vParts[i], part);
    cVector3f d = vParts[i]->m_mtxOffset.GetPosition() - avOrigin;
    float dv[3] = {d.x, d.y, d.z};
    float dd = d.SqrLength();
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        float shift = (r == c ? dd : 0.0f) - dv[r] * dv[c];
        tensor[r * 3 + c] += vShare[i] * (part[r * 3 + c] + shift);
      }
    }
  }
  avInertia = cVector3f(tensor[0], tensor[4], tensor[8]);
}

cVector3f PrimitiveHalfExtents(const cKitShapeInfo& aInfo) {
  const cVector3f& s = aInfo.mvSize;
  switch (aInfo.mType) {
    case eKitShape_Box:
      return s * 0.5f;
    case eKitShape_Sphere:
      return s;
    case eKitShape_Cylinder:
      return cVector3f(s.y * 0.5f, s.x, s.x);
    case eKitShape_Capsule:
      return cVector3f(std::max(s.y * 0.5f, s.x), s.x, s.x);
    default:
      return cVector3f();
  }
}

cKitVolumeSamples MakeVolumeSamples(const cKitShapeInfo& aPrimitive) {
  cKitVolumeSamples samples;
  float fVolume = ShapeVolume(aPrimitive);
  if (fVolume <= 0) return samples;

  cVector3f half = PrimitiveHalfExtents(aPrimitive);
  samples.mvHalfCell = half / static_cast<float>(kCellsPerAxis);
  const cVector3f& s = aPrimitive.mvSize;
  for (int i = 0; i < kCellsPerAxis; ++i) {
    for (int j = 0; j < kCellsPerAxis; ++j) {
      for (int k = 0; k < kCellsPerAxis; ++k) {
        cVector3f p(-half.x + samples.mvHalfCell.x * (2 * i + 1), -half.y + samples.mvHalfCell.y * (2 * j + 1),
                    -half.z + samples.mvHalfCell.z * (2 * k + 1));
        bool bInside = true;
        switch (aPrimitive.mType) {
          case eKitShape_Sphere:
            bInside = (p.x * p.x) / (s.x * s.x) + (p.y * p.y) / (s.y * s.y) + (p.z * p.z) / (s.z * s.z) <= 1;
            break;
          case eKitShape_Cylinder:
            bInside = p.y * p.y + p.z * p.z <= s.x * s.x;
            break;
          case eKitShape_Capsule: {
            float fHalfLine = std::max(s.y * 0.5f - s.x, 0.0f);
            float fX = std::max(std::fabs(p.x) - fHalfLine, 0.0f);
            bInside = fX * fX + p.y * p.y + p.z * p.z <= s.x * s.x;
            break;
          }
          default:
            break;
        }
        if (bInside) samples.mvCentres.push_back(p);
      }
    }
  }
  if (samples.mvCentres.empty()) samples.mvCentres.push_back(cVector3f());
  samples.mfCellVolume = fVolume / static_cast<float>(samples.mvCentres.size());
  return samples;
}

}  // namespace physkit
}  // namespace kes
