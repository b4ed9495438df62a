#pragma once
// Doubles for the particle, billboard and beam tests: a graphics back end whose buffers live
// in main memory and count their uploads, occlusion queries with scripted sample counts, a
// resources module over a temporary folder of data files, and a minimal emitter.

#include <doctest/doctest.h>

#include <memory>
#include <string>

#include "../scene/MeshRig.h"
#include "TestSupport.h"
#include "graphics/Graphics.h"
#include "graphics/OcclusionQuery.h"
#include "graphics/ParticleEmitter3D.h"
#include "impl/LowLevelResourcesSDL.h"
#include "impl/VertexBufferOGL.h"
#include "resources/Resources.h"

namespace particlerig {

using meshrig::CheckVec;
using meshrig::cLogCapture;
using meshrig::Pos;

/// A main-memory buffer that counts the uploads of each array.
class cCountingBuffer : public kes::cVertexBufferOGL {
 public:
  using kes::cVertexBufferOGL::cVertexBufferOGL;
  void UpdateData(kes::tVertexFlag aTypes, bool abIndices) override {
    for (int i = 0; i < kes::klNumOfVertexFlags; ++i) {
      if (aTypes & kes::kvVertexFlags[i]) ++mlUploads[i];
    }
    kes::cVertexBufferOGL::UpdateData(aTypes, abIndices);
  }
  /// Uploads of the array aFlag so far.
  int Uploads(kes::tVertexFlag aFlag) const {
    for (int i = 0; i < kes::klNumOfVertexFlags; ++i) {
      if (kes::kvVertexFlags[i] == aFlag) return mlUploads[i];
    }
    return 0;
  }

 private:
  int mlUploads[kes::klNumOfVertexFlags] = {};
};

/// A query whose count the test sets.
class cScriptedQuery : public kes::iOcclusionQuery {
 public:
  void Begin() override {}
  void End() override {}
  bool FetchResults() override { return true; }
  int GetSampleCount() override { return mlSamples; }
  int mlSamples = 0;
};

class cHeadlessGfx : public kestest::cRecordingGraphics {
 public:
  kes::iVertexBuffer* CreateVertexBuffer(kes::tVertexFlag aFlags, kes::eVertexBufferDrawType aDrawType,
                                         kes::eVertexBufferUsageType aUsageType, int alReserveVtxSize = 0,
                                         int alReserveIdxSize = 0) override {
    return new cCountingBuffer(this, aFlags, aDrawType, aUsageType, alReserveVtxSize, alReserveIdxSize);
  }
  kes::iOcclusionQuery* CreateOcclusionQuery() override {
    ++mlQueriesMade;
    return new cScriptedQuery();
  }
  void DestroyOcclusionQuery(kes::iOcclusionQuery* apQuery) override {
    ++mlQueriesDestroyed;
    delete apQuery;
  }
  int mlQueriesMade = 0;
  int mlQueriesDestroyed = 0;
};

/// The headless back end inside a graphics module (not initialised: only GetLowLevel is
/// used), and a resources module whose one folder is a fresh temporary folder.
struct cRig {
  cLogCapture log;
  cHeadlessGfx gfx;
  kes::cGraphics graphics{&gfx, nullptr};
  kes::cLowLevelResourcesSDL lowLevelResources{&gfx};
  kes::cResources resources{&lowLevelResources, &gfx};
  std::string msDir;

  explicit cRig(const std::string& asTag) : log(asTag) { msDir = kestest::MakeTempDir(asTag + "_data"); }

  /// Writes a data file into the folder; call Index once all are written.
  void Write(const std::string& asName, const std::string& asText) {
    REQUIRE(kestest::WriteFile(msDir + "/" + asName, asText));
  }
  void Index() { resources.AddResourceDir(msDir, "*.*"); }
};

/// An emitter that moves nothing itself: the tests place the particles.
class cPlainEmitter : public kes::iParticleEmitter3D {
 public:
  cPlainEmitter(unsigned int alMax, kes::cGraphics* apGraphics, int alDrawType = kes::ePEDrawType_Point)
      : kes::iParticleEmitter3D("plain", &mvNoMaterials, alMax, kes::cVector3f(1, 1, 1), apGraphics, nullptr) {
    mvDrawSize = kes::cVector2f(1, 1);
    mDrawType = alDrawType;
  }
  void SetDrawSize(const kes::cVector2f& avSize) { mvDrawSize = avSize; }
  void SetMaxDrawSize(const kes::cVector2f& avSize) { mvMaxDrawSize = avSize; }
  void SetSpin(bool abX) { mbUsePartSpin = abX; }
  void SetCoordSystem(int alX) { mCoordSystem = alX; }
  /// A live particle at avPos with the size and colour given.
  kes::cParticle* Add(const kes::cVector3f& avPos, const kes::cVector2f& avSize = kes::cVector2f(1, 1),
                      const kes::cColor& aColor = kes::cColor(1, 1, 1, 1)) {
    kes::cParticle* pParticle = CreateParticle();
    if (pParticle) {
      pParticle->mvPos = pParticle->mvLastPos = avPos;
      pParticle->mvSize = avSize;
      pParticle->mColor = aColor;
    }
    return pParticle;
  }
  int mlMotionSteps = 0;

 protected:
  void UpdateMotion(float) override { ++mlMotionSteps; }
  void SetParticleDefaults(kes::cParticle*) override {}

 private:
  kes::tMaterialVec mvNoMaterials;
};

}  // namespace particlerig
