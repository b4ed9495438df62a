// Particle update and vertex building against a plain loop, in the same run: one emitter of
// 20,000 live point particles with an acceleration, vector gravity, a speed factor and colour
// and size phases, turned into camera-facing quads each step. The plain side does the same
// integration, phases and view-space quad writes on a flat array of the same particles. Sides
// alternate; each run is timed in the calling thread's processor time (a shared machine's
// waits for a core are no side's work), and the median of the runs' ratios counts. Both sides'
// vertices, positions and colours, must agree at the end. The goal: the emitter at most 1.3
// times the plain loop; the program fails when it is missed or when the sides disagree.

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "RecordingGraphics.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/ParticleEmitter3D.h"
#include "graphics/ParticleEmitterData3D_UserData.h"
#include "graphics/RenderList.h"
#include "graphics/VertexBuffer.h"
#include "impl/VertexBufferOGL.h"
#include "math/Math.h"
#include "scene/Camera3D.h"

using benchsupport::Median;
using benchsupport::ThreadSeconds;

using namespace kes;

namespace {

constexpr int kParticles = 20000;
constexpr int kFrames = 40;
constexpr int kRuns = 21;
constexpr float kGoal = 1.3f;
constexpr float kStep = 1.0f / 60;

/// Buffers in main memory only, so both sides measure the arithmetic alone.
class cHeadlessGfx : public kestest::cRecordingGraphics {
 public:
  iVertexBuffer* CreateVertexBuffer(tVertexFlag aFlags, eVertexBufferDrawType aDrawType,
                                    eVertexBufferUsageType aUsageType, int alReserveVtxSize = 0,
                                    int alReserveIdxSize = 0) override {
    return new cVertexBufferOGL(this, aFlags, aDrawType, aUsageType, alReserveVtxSize, alReserveIdxSize);
  }
};

// Lives long enough that no particle dies during the measurement.
const char* kEmitter =
    "<ParticleEmitter MaxParticleNum='20000' Respawn='true' ParticlesPerSecond='100000000' MinLifeSpan='500' "
    "MaxLifeSpan='600' MinStartPos='-5 0 -5' MaxStartPos='5 1 5' MinStartVel='-1 2 -1' MaxStartVel='1 4 1' "
    "MinStartAcc='0 0.5 0' MaxStartAcc='0 1 0' GravityType='vector' GravityAcc='0 -1 0' MinSpeedMultiply='0.9' "
    "MaxSpeedMultiply='0.95' MinStartSize='0.1 0.1' MaxStartSize='0.3 0.3' StartRelSize='1' MiddleRelSize='2' "
    "EndRelSize='0' MiddleRelSizeTime='0.3' MiddleRelSizeLength='0.4' MinStartColor='0.5 0.5 0.5 1' "
    "MaxStartColor='1 1 1 1' MiddleRelColor='1 0.5 0.25 0.5' EndRelColor='0 0 0 0' MiddleRelColorTime='0.3' "
    "MiddleRelColorLength='0.4'/>";

/// The plain side's particle: the fields the step reads and writes, in one flat array.
struct sPlain {
  cVector3f pos, lastPos, vel, acc;
  float speedMul, life, startLife, colT1, colT2, sizeT1, sizeT2;
  cColor startColor, color;
  cVector2f startSize, size;
};

float Frac(float a, float b) { return b != 0 ? a / b : 0; }

void PlainStep(std::vector<sPlain>& avParticles, const cParticleEmitterSettings& s, const cMatrixf& m, float* apPos,
               float* apCol) {
  const float t = kStep;
  const cVector3f vGravity = s.mvGravityAcc * t;
  for (size_t i = 0; i < avParticles.size(); ++i) {
    sPlain& p = avParticles[i];
    p.lastPos = p.pos;
    p.pos += p.vel * t;
    p.vel += p.acc * t;
    p.vel += vGravity;
    p.vel *= std::pow(p.speedMul, t);
    p.life -= t;

    const float L = p.life;
    if (L > p.colT1) {
      const float f = Frac(L - p.colT1, p.startLife - p.colT1);
      p.color = p.startColor * s.mStartRelColor * f + p.startColor * s.mMiddleRelColor * (1 - f);
    } else if (L > p.colT2) {
      p.color = p.startColor * s.mMiddleRelColor;
    } else {
      const float f = Frac(L, p.colT2);
      p.color = p.startColor * s.mMiddleRelColor * f + p.startColor * s.mEndRelColor * (1 - f);
    }
    float fRel;
    if (L > p.sizeT1) {
      const float f = Frac(L - p.sizeT1, p.startLife - p.sizeT1);
      fRel = s.mfStartRelSize * f + s.mfMiddleRelSize * (1 - f);
    } else if (L > p.sizeT2) {
      fRel = s.mfMiddleRelSize;
    } else {
      const float f = Frac(L, p.sizeT2);
      fRel = s.mfMiddleRelSize * f + s.mfEndRelSize * (1 - f);
    }
    p.size = cVector2f(p.startSize.x * fRel, p.startSize.y * fRel);
  }

  for (size_t i = 0; i < avParticles.size(); ++i) {
    const sPlain& p = avParticles[i];
    const cVector3f v(m.m[0][0] * p.pos.x + m.m[0][1] * p.pos.y + m.m[0][2] * p.pos.z + m.m[0][3],
                      m.m[1][0] * p.pos.x + m.m[1][1] * p.pos.y + m.m[1][2] * p.pos.z + m.m[1][3],
                      m.m[2][0] * p.pos.x + m.m[2][1] * p.pos.y + m.m[2][2] * p.pos.z + m.m[2][3]);
    const float x = p.size.x, y = p.size.y;
    const float vCorners[4][2] = {{x, -y}, {-x, -y}, {-x, y}, {x, y}};
    float* pP = apPos + i * 16;
    float* pC = apCol + i * 16;
    for (int c = 0; c < 4; ++c) {
      pP[c * 4 + 0] = v.x + vCorners[c][0];
      pP[c * 4 + 1] = v.y + vCorners[c][1];
      pP[c * 4 + 2] = v.z;
      pP[c * 4 + 3] = 1;
      pC[c * 4 + 0] = p.color.r;
      pC[c * 4 + 1] = p.color.g;
      pC[c * 4 + 2] = p.color.b;
      pC[c * 4 + 3] = p.color.a;
    }
  }
}

}  // namespace

int main() {
  cHeadlessGfx gfx;
  cGraphics graphics(&gfx, nullptr);
  TiXmlDocument doc;
  doc.Parse(kEmitter);
  cParticleEmitterData3D_UserData data("bench", nullptr, &graphics);
  data.LoadFromElement(doc.RootElement());
  std::unique_ptr<iParticleEmitter3D> pEmitter(data.Create("bench", cVector3f(1, 1, 1)));
  cCamera3D camera;
  camera.SetPosition(cVector3f(0, 2, 10));

  // The first step fills the pool; the plain side starts from the same particles.
  pEmitter->UpdateLogic(kStep);
  if (pEmitter->GetParticleNum() != kParticles) {
    std::printf("the emitter has %u particles, not %d\n", pEmitter->GetParticleNum(), kParticles);
    return 1;
  }
  const cParticleEmitterSettings& s = data.GetSettings();
  std::vector<sPlain> vPlain(kParticles);
  for (int i = 0; i < kParticles; ++i) {
    const cParticle* p = pEmitter->GetParticle(static_cast<unsigned int>(i));
    vPlain[i] = {p->mvPos,
                 p->mvLastPos,
                 p->mvVel,
                 p->mvAcc,
                 p->mfSpeedMul,
                 p->mfLife,
                 p->mfStartLife,
                 p->mfLifeColorMiddleStart,
                 p->mfLifeColorMiddleEnd,
                 p->mfLifeSizeMiddleStart,
                 p->mfLifeSizeMiddleEnd,
                 p->mStartColor,
                 p->mColor,
                 p->mvStartSize,
                 p->mvSize};
  }
  std::vector<float> vPos(kParticles * 16), vCol(kParticles * 16);
  const cMatrixf mtxView = cMath::MatrixTranslate(camera.GetPosition() * -1.0f);

  auto runEmitter = [&]() {
    const double t0 = ThreadSeconds();
    for (int f = 0; f < kFrames; ++f) {
      // Drawn every frame, as an emitter on screen is.
      pEmitter->SetLastRenderCount(cRenderList::mlGlobalRenderCount);
      pEmitter->UpdateLogic(kStep);
      pEmitter->UpdateGraphics(&camera, kStep, nullptr);
    }
    return (ThreadSeconds() - t0) / kFrames;
  };
  auto runPlain = [&]() {
    const double t0 = ThreadSeconds();
    for (int f = 0; f < kFrames; ++f) PlainStep(vPlain, s, mtxView, vPos.data(), vCol.data());
    return (ThreadSeconds() - t0) / kFrames;
  };

  // The side that goes first alternates from run to run.
  std::vector<double> vEmitter, vPlainTimes;
  for (int r = 0; r < kRuns; ++r) {
    if (r % 2 == 0) {
      vEmitter.push_back(runEmitter());
      vPlainTimes.push_back(runPlain());
    } else {
      vPlainTimes.push_back(runPlain());
      vEmitter.push_back(runEmitter());
    }
  }

  // Both sides ran the same steps from the same start: their vertices must agree.
  const float* pVtx = pEmitter->GetVertexBuffer()->GetArray(eVertexFlag_Position);
  const float* pVtxCol = pEmitter->GetVertexBuffer()->GetArray(eVertexFlag_Color0);
  float fMaxDiff = 0, fMaxColorDiff = 0;
  for (int i = 0; i < kParticles * 16; ++i) {
    fMaxDiff = std::max(fMaxDiff, std::fabs(pVtx[i] - vPos[i]));
    fMaxColorDiff = std::max(fMaxColorDiff, std::fabs(pVtxCol[i] - vCol[i]));
  }

  const benchsupport::cSpread emitter = benchsupport::Spread(vEmitter), plain = benchsupport::Spread(vPlainTimes);
  const benchsupport::cSpread ratio = benchsupport::Spread(benchsupport::RoundRatios(vEmitter, vPlainTimes));
  std::printf("particles: %d live point particles, %d runs of %d steps, processor time of the thread\n", kParticles,
              kRuns, kFrames);
  std::printf("  emitter (update + vertices): min %.3f, median %.3f, max %.3f ms/step\n", emitter.mfMin * 1000,
              emitter.mfMedian * 1000, emitter.mfMax * 1000);
  std::printf("  plain loop:                  min %.3f, median %.3f, max %.3f ms/step\n", plain.mfMin * 1000,
              plain.mfMedian * 1000, plain.mfMax * 1000);
  std::printf("  ratio of the runs min %.2f, median %.2f, max %.2f (goal <= %.2f): %s\n", ratio.mfMin, ratio.mfMedian,
              ratio.mfMax, kGoal, ratio.mfMedian <= kGoal ? "met" : "MISSED");
  std::printf("  largest difference of the sides' vertices: position %g, colour %g\n", fMaxDiff, fMaxColorDiff);
  if (fMaxDiff > 1e-3f || fMaxColorDiff > 1e-5f) {
    std::printf("the two sides disagree\n");
    return 1;
  }
  return ratio.mfMedian <= kGoal ? 0 : 1;
}
