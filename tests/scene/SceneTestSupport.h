#pragma once
// Small concrete entities and matrix checks shared by the scene tests.

#include <doctest/doctest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "math/Math.h"
#include "scene/Entity3D.h"
#include "scene/Renderable.h"
#include "system/Log.h"
#include "system/String.h"

namespace scenetest {

class cTestEntity : public kes::iEntity3D {
 public:
  explicit cTestEntity(const kes::tString& asName) : kes::iEntity3D(asName) {}
  kes::tString GetEntityType() override { return "Test"; }
};

/// Appends "<tag>:<entity name>" to a shared log on every transform change.
class cRecordingCallback : public kes::iEntityCallback {
 public:
  // apDeleted is optional; when given, the destructor sets it to true, which lets a test see when
  // the callback is destroyed. The flag must outlive the callback.
  cRecordingCallback(std::vector<std::string>* apLog, const std::string& asTag, bool* apDeleted = nullptr)
      : mpLog(apLog), msTag(asTag), mpDeleted(apDeleted) {}
  ~cRecordingCallback() override {
    if (mpDeleted) *mpDeleted = true;
  }
  void OnTransformUpdate(kes::iEntity3D* apEntity) override { mpLog->push_back(msTag + ":" + apEntity->GetName()); }

 private:
  std::vector<std::string>* mpLog;
  std::string msTag;
  bool* mpDeleted;
};

/// A drawable box of a given size, placed by its position; counts its logic updates.
class cBoxRenderable : public kes::iRenderable {
 public:
  cBoxRenderable(const kes::tString& asName, const kes::cVector3f& avPos, const kes::cVector3f& avSize,
                 kes::eRenderableType aType = kes::eRenderableType_Normal)
      : kes::iRenderable(asName), mType(aType) {
    mBoundingVolume.SetSize(avSize);
    SetPosition(avPos);
  }
  /// A box from its corners.
  static cBoxRenderable* FromMinMax(const kes::tString& asName, const kes::cVector3f& avMin,
                                    const kes::cVector3f& avMax) {
    // The position is the midpoint and the size the difference: corners (0, 0, 0) and (2, 4, 6)
    // give a box of size (2, 4, 6) at (1, 2, 3). The caller receives a new object to own.
    return new cBoxRenderable(asName, (avMin + avMax) * 0.5f, avMax - avMin);
  }
  kes::tString GetEntityType() override { return "Box"; }
  kes::iMaterial* GetMaterial() override { return nullptr; }
  kes::iVertexBuffer* GetVertexBuffer() override { return nullptr; }
  bool IsShadowCaster() override { return true; }
  kes::cMatrixf* GetModelMatrix(kes::cCamera3D*) override { return nullptr; }
  kes::eRenderableType GetRenderType() override { return mType; }
  int GetMatrixUpdateCount() override { return GetTransformUpdateCount(); }
  void UpdateLogic(float) override {
    ++mlUpdates;
    // Updates are counted with or without a log; set mpLog and msLogTag to record their order too.
    if (mpLog) mpLog->push_back(msLogTag + ":" + GetName());
  }

  kes::eRenderableType mType;
  int mlUpdates = 0;
  std::vector<std::string>* mpLog = nullptr;
  std::string msLogTag;
};

using kestest::cLogCapture;

inline void CheckMatrix(const kes::cMatrixf& a, const kes::cMatrixf& b, float eps = 1e-5f) {
  INFO(a.ToFileString() << " vs " << b.ToFileString());
  // The tolerance is absolute and applies to each element. A NaN fails too, since its comparison
  // is false.
  for (int i = 0; i < 16; ++i) CHECK(std::fabs(a.GetArray()[i] - b.GetArray()[i]) <= eps);
}

inline void CheckVec(const kes::cVector3f& a, const kes::cVector3f& b, float eps = 1e-5f) {
  INFO(a.ToString() << " vs " << b.ToString());
  CHECK(std::fabs(a.x - b.x) <= eps);
  CHECK(std::fabs(a.y - b.y) <= eps);
  CHECK(std::fabs(a.z - b.z) <= eps);
}

/// A rotation about y followed by a translation: a matrix whose product order matters.
inline kes::cMatrixf Pose(float afAngle, const kes::cVector3f& avPos) {
  // The translation is written into the finished rotation, so a point is turned about the origin
  // first and then moved: the origin itself lands exactly on avPos, whatever the angle.
  kes::cMatrixf m = kes::cMath::MatrixRotateY(afAngle);
  m.SetTranslation(avPos);
  return m;
}

}  // namespace scenetest
