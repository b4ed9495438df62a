// The 3D renderer's frame against a plain OpenGL program drawing the same image: the renderer
// benchmarks' scene (200 boxes on a floor, 8 shadow-casting point lights) at 800x600, one view.
// The plain side keeps the whole scene in one vertex buffer in world space and, per frame,
// draws a depth and ambient pass, then for each light whose volume is on screen: the scissor
// to the light's screen rectangle, as the renderer takes it (the outline of the light's sphere,
// else its box's), the stencil cleared there, the shadow volumes of the boxes
// in the light's range (silhouettes found on the CPU every frame, as the renderer does, drawn
// two-sided with the Z-pass method: the eye is outside every volume), and the lit boxes added
// where the stencil is 0; the passes are flushed to the driver as the renderer flushes its own
// (whenever they have lit cRenderer3D::kFlushLitObjects objects since the last flush). It runs
// the renderer's own program files for the light and the extrusion, so that both sides shade
// each pixel the same way. The process's heap is set up as the game's.
//
// The two sides alternate frame by frame in one process; each frame is timed from its first
// call to the end of glFinish. Printed: min / median / max per side, of the wall time and of the
// calling thread's processor time before the wait (the engine and the driver's front end), the
// draw calls each side's shadow volumes take a frame, and the ratio of the wall times' medians;
// for one view, the fragments shaded and the primitives each side gives the rasteriser (figures
// that no load on the machine changes), and how many pixels differ between the two images (the
// plain side's falloff is a linear ramp of its own). Both sides must shade the same fragments:
// equal counts, but for the few at triangle edges that round to the other side of a pixel's
// centre (the plain side's vertices are in world space, the renderer's moved by their model
// matrices), at most kFragmentTolerance of them. Goal: the renderer at most 1.2 times the plain
// program; the program fails when it is missed or when the sides' work differs.
// KES_BENCH_HANDICAP=0.3 makes each of the renderer's frames 30% longer (busy after its wait), so
// that the goal must be missed. Run from the project's folder (tools/bench.sh does).

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "BoxLightScene.h"
#include "graphics/RenderList.h"
#include "graphics/Renderer3D.h"
#include "graphics/ShadowVolumeBatch.h"
#include "graphics/SubMesh.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/LowLevelResourcesSDL.h"
#include "math/Frustum.h"
#include "math/ScreenRect.h"
#include "resources/Resources.h"
#include "scene/SubMeshEntity.h"

using benchsupport::Median;
using benchsupport::Seconds;
using benchsupport::ThreadSeconds;
using namespace kes;

namespace {

constexpr int kFrames = 200;
constexpr double kGoal = 1.2;
/// The share of fragments by which the sides' counts may differ: edge pixels only.
constexpr double kFragmentTolerance = 1e-5;
const char* const kPrograms = "data/core/programs/";

// One vertex of the plain side: position (w 0 for the copies sent to infinity), normal, and
// texture coordinates.
struct cVertex {
  float mvPos[4];
  float mvNormal[3];
  float mvUV[2];
};

// A box or the floor in the plain side's buffers.
struct cObject {
  int mlMaterial;
  int mlFirstIndex, mlIndexNum;   // its triangles in the static index buffer
  int mlBaseVertex, mlVertexNum;  // its vertices; the copies follow them when it casts
  cBoundingVolume* mpBV;
  cSubMesh* mpSubMesh;  // triangle normals and edges of a caster, else null
  std::vector<cVector3f> mvWorldPos;
};

GLuint Program(GLenum alStage, const std::string& asFile) {
  std::ifstream in(kPrograms + asFile);
  std::stringstream text;
  text << in.rdbuf();
  const std::string sText = text.str();
  const char* pText = sText.c_str();
  const GLuint lProgram = glCreateShaderProgramv(alStage, 1, &pText);
  GLint lLinked = GL_FALSE;
  glGetProgramiv(lProgram, GL_LINK_STATUS, &lLinked);
  if (!lLinked) fprintf(stderr, "LightingReferenceBench: %s does not build\n", asFile.c_str());
  return lLinked ? lProgram : 0;
}

/// The plain OpenGL side.
class cPlainScene {
 public:
  bool Init(const boxscene::cScene& aScene) {
    mpScene = &aScene;
    std::vector<cVertex> vVertices;
    std::vector<unsigned int> vIndices;
    for (size_t i = 0; i < aScene.mvEntities.size(); ++i) {
      cSubMeshEntity* pSub = aScene.mvEntities[i]->GetSubMeshEntity(0);
      iVertexBuffer* pVb = pSub->GetVertexBuffer();
      const cMatrixf& mtx = aScene.mvEntities[i]->GetWorldMatrix();
      cObject object;
      object.mlMaterial = aScene.mvMaterialOf[i];
      object.mlBaseVertex = static_cast<int>(vVertices.size());
      object.mlVertexNum = pVb->GetVertexNum();
      object.mpBV = aScene.mvEntities[i]->GetBoundingVolume();
      object.mpSubMesh = aScene.mvEntities[i]->IsShadowCaster() ? pSub->GetSubMesh() : nullptr;
      const float* pPos = pVb->GetArray(eVertexFlag_Position);
      const float* pNormal = pVb->GetArray(eVertexFlag_Normal);
      const float* pUV = pVb->GetArray(eVertexFlag_Texture0);
      const int lCopies = object.mpSubMesh ? 2 : 1;
      for (int lCopy = 0; lCopy < lCopies; ++lCopy) {
        for (int v = 0; v < object.mlVertexNum; ++v) {
          const cVector3f vWorld = cMath::MatrixMul(mtx, cVector3f(pPos[v * 4], pPos[v * 4 + 1], pPos[v * 4 + 2]));
          if (lCopy == 0) object.mvWorldPos.push_back(vWorld);
          vVertices.push_back({{vWorld.x, vWorld.y, vWorld.z, lCopy == 0 ? 1.0f : 0.0f},
                               {pNormal[v * 3], pNormal[v * 3 + 1], pNormal[v * 3 + 2]},
                               {pUV[v * 3], pUV[v * 3 + 1]}});
        }
      }
      object.mlFirstIndex = static_cast<int>(vIndices.size());
      object.mlIndexNum = pVb->GetIndexNum();
      for (int n = 0; n < object.mlIndexNum; ++n) {
        vIndices.push_back(pVb->GetIndices()[n] + static_cast<unsigned int>(object.mlBaseVertex));
      }
      mvObjects.push_back(std::move(object));
    }

    glGenBuffers(1, &mlVertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mlVertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vVertices.size() * sizeof(cVertex)), vVertices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &mlIndexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mlIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(vIndices.size() * sizeof(unsigned int)),
                 vIndices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mlShadowBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    for (const cColor& color : aScene.mvColors) {
      const unsigned char vTexel[4] = {static_cast<unsigned char>(color.r * 255),
                                       static_cast<unsigned char>(color.g * 255),
                                       static_cast<unsigned char>(color.b * 255), 255};
      std::vector<unsigned char> vImage;
      for (int i = 0; i < 16; ++i) vImage.insert(vImage.end(), vTexel, vTexel + 4);
      GLuint lTexture = 0;
      glGenTextures(1, &lTexture);
      glBindTexture(GL_TEXTURE_2D, lTexture);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, vImage.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      mvTextures.push_back(lTexture);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Full at the light, nothing at its range.
    std::vector<unsigned char> vRamp(256);
    for (int i = 0; i < 256; ++i) vRamp[i] = static_cast<unsigned char>(255 - i);
    glGenTextures(1, &mlFalloff);
    glBindTexture(GL_TEXTURE_1D, mlFalloff);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_LUMINANCE8, 256, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, vRamp.data());
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_1D, 0);

    mlColorVp = Program(GL_VERTEX_SHADER, "Diffuse_Color_vp.cg");
    mlAmbientFp = Program(GL_FRAGMENT_SHADER, "Ambient_Color_fp.cg");
    mlLightVp = Program(GL_VERTEX_SHADER, "Diffuse_Light_vp.cg");
    mlLightFp = Program(GL_FRAGMENT_SHADER, "Diffuse_Light_fp.cg");
    mlExtrudeVp = Program(GL_VERTEX_SHADER, "ShadowExtrude_vp.cg");
    mlExtrudeFp = Program(GL_FRAGMENT_SHADER, "ShadowExtrude_fp.cg");
    glGenProgramPipelines(1, &mlPipeline);
    return mlColorVp && mlAmbientFp && mlLightVp && mlLightFp && mlExtrudeVp && mlExtrudeFp;
  }

  ~cPlainScene() {
    for (GLuint lProgram : {mlColorVp, mlAmbientFp, mlLightVp, mlLightFp, mlExtrudeVp, mlExtrudeFp})
      glDeleteProgram(lProgram);
    glDeleteProgramPipelines(1, &mlPipeline);
    glDeleteTextures(static_cast<GLsizei>(mvTextures.size()), mvTextures.data());
    glDeleteTextures(1, &mlFalloff);
    for (GLuint lBuffer : {mlVertexBuffer, mlIndexBuffer, mlShadowBuffer}) glDeleteBuffers(1, &lBuffer);
  }

  /// Draws the view; answers the draw calls its shadow volumes took.
  int Frame(cCamera3D& aCamera) {
    int lShadowDraws = 0;
    const cMatrixf mtxViewProj = cMath::MatrixMul(aCamera.GetProjectionMatrix(), aCamera.GetViewMatrix());
    // Rows first: OpenGL transposes it.
    const float* pMatrix = mtxViewProj.GetArray();
    cFrustum* pFrustum = aCamera.GetFrustum();

    glViewport(0, 0, boxscene::kWidth, boxscene::kHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_CULL_FACE);
    // The scene's meshes wind their front faces clockwise.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glBindBuffer(GL_ARRAY_BUFFER, mlVertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mlIndexBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(4, GL_FLOAT, sizeof(cVertex), reinterpret_cast<void*>(offsetof(cVertex, mvPos)));
    glNormalPointer(GL_FLOAT, sizeof(cVertex), reinterpret_cast<void*>(offsetof(cVertex, mvNormal)));
    glTexCoordPointer(2, GL_FLOAT, sizeof(cVertex), reinterpret_cast<void*>(offsetof(cVertex, mvUV)));
    glColor4f(1, 1, 1, 1);
    glBindProgramPipeline(mlPipeline);

    // Depth and ambient: the visible objects.
    std::vector<const cObject*> vVisible;
    for (const cObject& object : mvObjects) {
      if (pFrustum->CollideBoundingVolume(object.mpBV) != eFrustumCollision_Outside) vVisible.push_back(&object);
    }
    Stages(mlColorVp, mlAmbientFp);
    glProgramUniformMatrix4fv(mlColorVp, glGetUniformLocation(mlColorVp, "worldViewProj"), 1, GL_TRUE, pMatrix);
    glProgramUniform3f(mlAmbientFp, glGetUniformLocation(mlAmbientFp, "ambientColor"), 0, 0, 0);
    glActiveTexture(GL_TEXTURE0);
    DrawObjects(vVisible);

    // The lights.
    glDepthMask(GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_STENCIL_TEST);
    glBlendFunc(GL_ONE, GL_ONE);
    glClearStencil(0);
    int lUnflushed = 0;
    for (cLight3DPoint* pLight : mpScene->mvLights) {
      cBoundingVolume* pLightBV = pLight->GetBoundingVolume();
      if (pFrustum->CollideBoundingVolume(pLightBV) == eFrustumCollision_Outside) continue;
      // The screen under the light's sphere, else under its box: a point light reaches no
      // further than its range.
      cRect2l rect;
      const cVector2l vScreen(boxscene::kWidth, boxscene::kHeight);
      if (!GetClipRectFromSphere(rect, cMath::MatrixMul(aCamera.GetViewMatrix(), pLight->GetWorldPosition()),
                                 pLight->GetFarAttenuation(), aCamera.GetProjectionMatrix(), aCamera.GetNearClipPlane(),
                                 vScreen) &&
          !cMath::GetClipRectFromBV(rect, *pLightBV, aCamera.GetViewMatrix(), aCamera.GetProjectionMatrix(),
                                    aCamera.GetNearClipPlane(), vScreen)) {
        GetNearClippedRectFromBV(rect, *pLightBV, aCamera.GetViewMatrix(), aCamera.GetProjectionMatrix(),
                                 aCamera.GetNearClipPlane(), vScreen);
      }
      if (rect.w <= 0 || rect.h <= 0) continue;
      glScissor(rect.x, boxscene::kHeight - rect.y - rect.h, rect.w, rect.h);
      glClear(GL_STENCIL_BUFFER_BIT);

      const cVector3f vLight = pLight->GetWorldPosition();
      std::vector<const cObject*> vLit;
      for (const cObject& object : mvObjects) {
        if (cMath::CheckCollisionBV(*pLightBV, *object.mpBV)) vLit.push_back(&object);
      }

      // Shadow volumes into the stencil buffer.
      ShadowIndices(vLit, vLight);
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      glDisable(GL_BLEND);
      glDisable(GL_CULL_FACE);
      glDepthFunc(GL_LESS);
      glStencilFunc(GL_ALWAYS, 0, 0xFF);
      glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
      glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
      Stages(mlExtrudeVp, mlExtrudeFp);
      glProgramUniformMatrix4fv(mlExtrudeVp, glGetUniformLocation(mlExtrudeVp, "worldViewProj"), 1, GL_TRUE, pMatrix);
      glProgramUniform3f(mlExtrudeVp, glGetUniformLocation(mlExtrudeVp, "lightPosition"), vLight.x, vLight.y, vLight.z);
      if (!mvShadowIndices.empty()) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mlShadowBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mvShadowIndices.size() * sizeof(unsigned int)),
                     mvShadowIndices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mvShadowIndices.size()), GL_UNSIGNED_INT, nullptr);
        ++lShadowDraws;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mlIndexBuffer);
      }

      // The lit objects, added where no shadow lies.
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glEnable(GL_CULL_FACE);
      glDepthFunc(GL_EQUAL);
      glStencilFunc(GL_EQUAL, 0, 0xFF);
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      glEnable(GL_BLEND);
      Stages(mlLightVp, mlLightFp);
      const cColor& color = pLight->GetDiffuseColor();
      const float fInvRange = 1.0f / pLight->GetFarAttenuation();
      glProgramUniformMatrix4fv(mlLightVp, glGetUniformLocation(mlLightVp, "worldViewProj"), 1, GL_TRUE, pMatrix);
      glProgramUniform3f(mlLightVp, glGetUniformLocation(mlLightVp, "LightPos"), vLight.x, vLight.y, vLight.z);
      glProgramUniform3f(mlLightVp, glGetUniformLocation(mlLightVp, "LightDirMul"), fInvRange, fInvRange, fInvRange);
      glProgramUniform4f(mlLightVp, glGetUniformLocation(mlLightVp, "LightColor"), color.r, color.g, color.b, color.a);
      glActiveTexture(GL_TEXTURE3);
      glBindTexture(GL_TEXTURE_1D, mlFalloff);
      glActiveTexture(GL_TEXTURE0);
      std::vector<const cObject*> vLitVisible;
      for (const cObject* pObject : vLit) {
        if (pFrustum->CollideBoundingVolume(pObject->mpBV) != eFrustumCollision_Outside) vLitVisible.push_back(pObject);
      }
      DrawObjects(vLitVisible);
      // Handed to the driver as the renderer hands its light passes over.
      lUnflushed += static_cast<int>(vLitVisible.size());
      if (lUnflushed >= cRenderer3D::kFlushLitObjects) {
        glFlush();
        lUnflushed = 0;
      }
    }

    // What the renderer's back end expects to find.
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_1D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindProgramPipeline(0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    return lShadowDraws;
  }

 private:
  void Stages(GLuint alVertex, GLuint alFragment) {
    glUseProgramStages(mlPipeline, GL_VERTEX_SHADER_BIT, alVertex);
    glUseProgramStages(mlPipeline, GL_FRAGMENT_SHADER_BIT, alFragment);
  }

  void DrawObjects(const std::vector<const cObject*>& avObjects) {
    int lBound = -1;
    for (const cObject* pObject : avObjects) {
      if (pObject->mlMaterial != lBound) {
        glBindTexture(GL_TEXTURE_2D, mvTextures[pObject->mlMaterial]);
        lBound = pObject->mlMaterial;
      }
      glDrawElements(GL_TRIANGLES, pObject->mlIndexNum, GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<size_t>(pObject->mlFirstIndex) * sizeof(unsigned int)));
    }
  }

  // The silhouette quads of every caster in the light's range, to infinity.
  void ShadowIndices(const std::vector<const cObject*>& avCasters, const cVector3f& avLight) {
    mvShadowIndices.clear();
    for (const cObject* pObject : avCasters) {
      if (pObject->mpSubMesh == nullptr) continue;
      tTriangleDataVec& vTriangles = *pObject->mpSubMesh->GetTriangleVecPtr();
      const unsigned int* pIndices = pObject->mpSubMesh->GetVertexBuffer()->GetIndices();
      mvFacing.resize(vTriangles.size());
      for (size_t t = 0; t < vTriangles.size(); ++t) {
        // Normals are the same in world space: the scene's boxes are only moved.
        const cVector3f& vCorner = pObject->mvWorldPos[pIndices[t * 3]];
        mvFacing[t] = cMath::Vector3Dot(vTriangles[t].normal, vCorner - avLight) < 0;
      }
      const unsigned int lBase = static_cast<unsigned int>(pObject->mlBaseVertex);
      const unsigned int n = static_cast<unsigned int>(pObject->mlVertexNum);
      for (const cTriEdge& edge : *pObject->mpSubMesh->GetEdgeVecPtr()) {
        const bool bFacing1 = mvFacing[edge.tri1];
        if (edge.tri2 >= 0 ? bFacing1 == mvFacing[edge.tri2] : !bFacing1) continue;
        unsigned int p1 = lBase + static_cast<unsigned int>(edge.point1);
        unsigned int p2 = lBase + static_cast<unsigned int>(edge.point2);
        if (!bFacing1) std::swap(p1, p2);
        mvShadowIndices.insert(mvShadowIndices.end(), {p1, p2, p2 + n, p1, p2 + n, p1 + n});
      }
    }
  }

  const boxscene::cScene* mpScene = nullptr;
  std::vector<cObject> mvObjects;
  std::vector<GLuint> mvTextures;
  std::vector<unsigned int> mvShadowIndices;
  std::vector<char> mvFacing;
  GLuint mlVertexBuffer = 0, mlIndexBuffer = 0, mlShadowBuffer = 0, mlFalloff = 0, mlPipeline = 0;
  GLuint mlColorVp = 0, mlAmbientFp = 0, mlLightVp = 0, mlLightFp = 0, mlExtrudeVp = 0, mlExtrudeFp = 0;
};

void PrintSide(const char* asName, const std::vector<double>& avTimes) {
  printf("  %-28s min %7.2f  median %7.2f  max %7.2f ms\n", asName,
         *std::min_element(avTimes.begin(), avTimes.end()) * 1000, Median(avTimes) * 1000,
         *std::max_element(avTimes.begin(), avTimes.end()) * 1000);
}

}  // namespace

int main() {
  cLowLevelGraphicsSDL* pGfx = new cLowLevelGraphicsSDL();
  boxscene::cSceneBench bench;
  if (!bench.Init(pGfx, "lighting reference bench")) return 1;
  cRenderer3D* pRenderer = bench.Renderer();
  cWorld3D* pWorld = bench.mpWorld.get();
  const boxscene::cScene& scene = bench.mScene;
  cCamera3D camera;
  boxscene::PlaceCamera(camera, 0);
  // One frame first, so that every entity has its world matrix and volume.
  pRenderer->UpdateRenderList(pWorld, &camera, 1.0f / 60);
  pRenderer->RenderWorld(pWorld, &camera, 1.0f / 60);
  pRenderer->FetchOcclusionQueries();
  for (int i = 0; i < kMaxRenderTextureUnits; ++i) pGfx->SetTexture(i, nullptr);
  std::unique_ptr<cPlainScene> pPlain(new cPlainScene());
  if (!pPlain->Init(scene)) return 1;

  std::vector<double> vRenderer, vPlain, vRendererThread, vPlainThread;
  const cShadowVolumeBatch* pBatch = pRenderer->GetRenderSettings()->mpShadowBatch;
  const int lBatchDrawsBefore = pBatch ? pBatch->GetDrawCount() : 0;
  int lPlainShadowDraws = 0;
  const double fHandicap = benchsupport::Handicap();
  if (fHandicap > 0) printf("  handicap: the renderer's frames made %.0f%% slower on purpose\n", fHandicap * 100);
  for (int lFrame = 0; lFrame < kFrames; ++lFrame) {
    boxscene::PlaceCamera(camera, lFrame);
    // Sides in turn, the first side changing each frame.
    for (int lSide = 0; lSide < 2; ++lSide) {
      const bool bRenderer = (lSide == 0) == (lFrame % 2 == 0);
      const double fStart = Seconds();
      const double fThreadStart = ThreadSeconds();
      if (bRenderer) {
        pRenderer->UpdateRenderList(pWorld, &camera, 1.0f / 60);
        pRenderer->RenderWorld(pWorld, &camera, 1.0f / 60);
      } else {
        lPlainShadowDraws += pPlain->Frame(camera);
      }
      // The calling thread's processor time before the wait: the engine's work and the driver's
      // front end (state, vertices, binning), not the rasteriser's threads.
      (bRenderer ? vRendererThread : vPlainThread).push_back(ThreadSeconds() - fThreadStart);
      glFinish();
      // With a handicap the renderer's frame takes that share of its own time longer.
      if (bRenderer && fHandicap > 0) benchsupport::Spin(fHandicap * (Seconds() - fStart));
      (bRenderer ? vRenderer : vPlain).push_back(Seconds() - fStart);
      pGfx->SwapBuffers();
      if (bRenderer) {
        pRenderer->FetchOcclusionQueries();
        // The plain side binds textures behind the back end's back: it must bind its own again.
        for (int i = 0; i < kMaxRenderTextureUnits; ++i) pGfx->SetTexture(i, nullptr);
      }
    }
  }

  // The two images of one view, to show that both sides draw the same picture.
  std::vector<unsigned char> vImages[2];
  for (int lSide = 0; lSide < 2; ++lSide) {
    if (lSide == 0) {
      pRenderer->UpdateRenderList(pWorld, &camera, 1.0f / 60);
      pRenderer->RenderWorld(pWorld, &camera, 1.0f / 60);
    } else {
      pPlain->Frame(camera);
    }
    vImages[lSide].resize(static_cast<size_t>(boxscene::kWidth) * boxscene::kHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, boxscene::kWidth, boxscene::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, vImages[lSide].data());
    if (lSide == 0) pRenderer->FetchOcclusionQueries();
  }
  // What each side gives the rasteriser for that view: fragments shaded and primitives sent
  // (figures that hold however loaded the machine is).
  GLuint vQueries[2][3];
  for (int lSide = 0; lSide < 2; ++lSide) {
    glGenQueries(3, vQueries[lSide]);
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS, vQueries[lSide][0]);
    glBeginQuery(GL_PRIMITIVES_SUBMITTED, vQueries[lSide][1]);
    glBeginQuery(GL_CLIPPING_OUTPUT_PRIMITIVES, vQueries[lSide][2]);
    if (lSide == 0) {
      pRenderer->UpdateRenderList(pWorld, &camera, 1.0f / 60);
      pRenderer->RenderWorld(pWorld, &camera, 1.0f / 60);
    } else {
      pPlain->Frame(camera);
    }
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS);
    glEndQuery(GL_PRIMITIVES_SUBMITTED);
    glEndQuery(GL_CLIPPING_OUTPUT_PRIMITIVES);
    pGfx->SwapBuffers();
    if (lSide == 0) {
      pRenderer->FetchOcclusionQueries();
      for (int i = 0; i < kMaxRenderTextureUnits; ++i) pGfx->SetTexture(i, nullptr);
    }
  }
  GLuint64 vCounts[2][3];
  for (int lSide = 0; lSide < 2; ++lSide) {
    for (int q = 0; q < 3; ++q) glGetQueryObjectui64v(vQueries[lSide][q], GL_QUERY_RESULT, &vCounts[lSide][q]);
    glDeleteQueries(3, vQueries[lSide]);
  }

  size_t lDiffering = 0, lLit = 0;
  for (size_t i = 0; i < vImages[0].size(); i += 4) {
    int lMost = 0;
    for (size_t c = 0; c < 3; ++c) lMost = std::max(lMost, std::abs(vImages[0][i + c] - vImages[1][i + c]));
    if (lMost > 16) ++lDiffering;
    if (vImages[0][i] + vImages[0][i + 1] + vImages[0][i + 2] > 0) ++lLit;
  }

  const double fRatio = Median(vRenderer) / Median(vPlain);
  printf("  %d boxes, %d shadow-casting point lights, %dx%d, %d frames per side, sides alternating\n", boxscene::kBoxes,
         boxscene::kLights, boxscene::kWidth, boxscene::kHeight, kFrames);
  PrintSide("renderer (render list + draw)", vRenderer);
  PrintSide("plain OpenGL", vPlain);
  PrintSide("renderer, calling thread", vRendererThread);
  PrintSide("plain OpenGL, calling thread", vPlainThread);
  printf("  same view: %.1f%% of the renderer's pixels lit, %.2f%% differ from the plain program's by more than 16\n",
         100.0 * static_cast<double>(lLit) / (boxscene::kWidth * boxscene::kHeight),
         100.0 * static_cast<double>(lDiffering) / (boxscene::kWidth * boxscene::kHeight));
  const double fFragmentRatio =
      static_cast<double>(vCounts[0][0]) / static_cast<double>(std::max<GLuint64>(1, vCounts[1][0]));
  // The same primitives, and the same fragments but for edge pixels.
  const bool bSameWork = vCounts[0][0] > 0 && std::abs(fFragmentRatio - 1) <= kFragmentTolerance &&
                         vCounts[0][1] == vCounts[1][1] && vCounts[0][2] == vCounts[1][2];
  printf(
      "  same view, renderer / plain: fragments shaded %llu / %llu (ratio %.6f), primitives %llu / %llu (%llu / %llu "
      "clipped): %s\n",
      static_cast<unsigned long long>(vCounts[0][0]), static_cast<unsigned long long>(vCounts[1][0]), fFragmentRatio,
      static_cast<unsigned long long>(vCounts[0][1]), static_cast<unsigned long long>(vCounts[1][1]),
      static_cast<unsigned long long>(vCounts[0][2]), static_cast<unsigned long long>(vCounts[1][2]),
      bSameWork ? "the same work" : "FAILED: the sides do different work");
  if (pBatch) {
    printf("  shadow volume draw calls per frame: renderer %.1f, plain %.1f\n",
           static_cast<double>(pBatch->GetDrawCount() - lBatchDrawsBefore) / kFrames,
           static_cast<double>(lPlainShadowDraws) / kFrames);
  }
  printf("  ratio of the medians %.2f; goal at most %.1f: %s\n", fRatio, kGoal, fRatio <= kGoal ? "MET" : "MISSED");

  pPlain.reset();
  return fRatio <= kGoal && bSameWork ? 0 : 1;
}
