// The 2D renderer against a plain OpenGL loop, in the same run: a 200 by 200 tile map with three
// layers of normal-mapped, lit tiles and eight point lights, seen through an 800 by 600 camera.
// The renderer side is the engine's path: the tile map hands its visible tiles to the renderer,
// which sorts them into its sets and draws the depth pass, a pass per light and the diffuse pass
// through the tiles' materials. The plain side walks the same visible cells itself, gathers the
// tiles into one vertex array per texture and draws the same passes with glDrawElements, setting
// the same states and the same light programs by hand. Both sides' frames are read back and must
// match; the sides take turns, a different one starting each round, and the median of the rounds'
// time ratios is the figure, printed with the smallest and largest. The goal: the renderer at most
// 1.5 times the plain loop's time; the program fails when it is missed or the pictures differ.
// Run with SDL_VIDEODRIVER=offscreen.

#include <epoxy/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Bench2D.h"
#include "graphics/GpuProgram.h"
#include "graphics/Material.h"
#include "graphics/MaterialHandler.h"
#include "graphics/MeshCreator.h"
#include "graphics/Renderer2D.h"
#include "math/Math.h"
#include "resources/GpuProgramManager.h"
#include "resources/TextureManager.h"
#include "scene/Camera2D.h"
#include "scene/GridMap2D.h"
#include "scene/Light2DPoint.h"
#include "scene/TileData.h"
#include "scene/TileMap.h"

using namespace kes;

namespace {

constexpr int kMapSize = 200;
constexpr float kTileSize = 32;
constexpr int kLayers = 3;
constexpr int kLights = 8;
constexpr int kFrames = 5;
constexpr int kRuns = 40;
// The renderer's time at most this many times the plain loop's, median of the rounds.
constexpr double kGoal = 1.5;
// The layers front first: their pictures' names and depths.
const char* const kLayerNames[kLayers] = {"bench2d_deco", "bench2d_wall", "bench2d_floor"};
const float kLayerZ[kLayers] = {3, 2, 1};
const cVector3f kCameraPos(3210, 3190, 0);

/// A 32 by 32 picture as a 32-bit BMP: pixel(x, y) gives r, g, b, a.
void WriteBmp(const std::string& asPath, const std::function<void(int, int, unsigned char*)>& aPixel) {
  const int lSize = 32;
  std::vector<unsigned char> vData;
  for (int y = lSize - 1; y >= 0; --y) {
    for (int x = 0; x < lSize; ++x) {
      unsigned char c[4];
      aPixel(x, y, c);
      vData.insert(vData.end(), {c[2], c[1], c[0], c[3]});
    }
  }
  unsigned char vHeader[54] = {'B', 'M'};
  auto Put32 = [&vHeader](int alAt, uint32_t alX) {
    for (int i = 0; i < 4; ++i) vHeader[alAt + i] = static_cast<unsigned char>(alX >> (8 * i));
  };
  Put32(2, static_cast<uint32_t>(54 + vData.size()));
  Put32(10, 54);
  Put32(14, 40);
  Put32(18, lSize);
  Put32(22, lSize);
  vHeader[26] = 1;
  vHeader[28] = 32;
  Put32(34, static_cast<uint32_t>(vData.size()));
  FILE* pFile = fopen(asPath.c_str(), "wb");
  if (pFile == nullptr) return;
  fwrite(vHeader, 1, sizeof(vHeader), pFile);
  fwrite(vData.data(), 1, vData.size(), pFile);
  fclose(pFile);
}

/// The pictures of the three tile kinds and their flat normal maps.
void WritePictures(const std::string& asDir) {
  const unsigned char vColors[kLayers][3] = {{220, 180, 60}, {120, 130, 150}, {90, 110, 70}};
  for (int l = 0; l < kLayers; ++l) {
    WriteBmp(asDir + "/" + kLayerNames[l] + ".bmp", [&](int x, int y, unsigned char* c) {
      const bool bEdge = x == 0 || y == 0 || x == 31 || y == 31;
      for (int i = 0; i < 3; ++i) c[i] = static_cast<unsigned char>(bEdge ? vColors[l][i] / 2 : vColors[l][i]);
      // The front layer is a ring: its middle lets the layers behind show through.
      const bool bHole = l == 0 && std::abs(x - 16) < 10 && std::abs(y - 16) < 10;
      c[3] = bHole ? 0 : 255;
    });
    WriteBmp(asDir + "/" + kLayerNames[l] + "_bump.bmp", [&](int x, int, unsigned char* c) {
      c[0] = static_cast<unsigned char>(128 + (x % 8) * 8);
      c[1] = 128;
      c[2] = 230;
      c[3] = 255;
    });
  }
}

/// Which cells of a layer hold a tile: the floor everywhere, walls and decorations scattered.
bool HasTile(int alLayer, int x, int y) {
  if (alLayer == 2) return true;
  if (alLayer == 1) return (x * 7 + y * 3) % 5 == 0;
  return (x + y * 11) % 9 == 0;
}

/// The cells from a world rectangle's first to its last, as the tile map counts them.
void CellSpan(const cRect2f& aRect, int& alX0, int& alY0, int& alX1, int& alY1) {
  alX0 = std::max(0, static_cast<int>(std::floor(aRect.x / kTileSize)));
  alY0 = std::max(0, static_cast<int>(std::floor(aRect.y / kTileSize)));
  alX1 = std::min(kMapSize - 1, static_cast<int>(std::floor((aRect.x + aRect.w) / kTileSize)));
  alY1 = std::min(kMapSize - 1, static_cast<int>(std::floor((aRect.y + aRect.h) / kTileSize)));
}

bool Overlaps(const cRect2f& a, const cRect2f& b) {
  return !(a.x > b.x + b.w || b.x > a.x + a.w) && !(a.y > b.y + b.h || b.y > a.y + a.h);
}

/// The plain side's geometry of one texture: translated vertices and their indices.
struct cPlainBatch {
  std::vector<cVertex> mvVtx;
  std::vector<unsigned int> mvIdx;
  void Clear() {
    mvVtx.clear();
    mvIdx.clear();
  }
  void Add(const tVertexVec& avVtx, const tUIntVec& avIdx, const cVector3f& avPos) {
    const unsigned int lFirst = static_cast<unsigned int>(mvVtx.size());
    for (cVertex vtx : avVtx) {
      vtx.pos += avPos;
      mvVtx.push_back(vtx);
    }
    for (unsigned int lIdx : avIdx) mvIdx.push_back(lFirst + lIdx);
  }
  void Draw(bool abNormals) const {
    if (mvIdx.empty()) return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (abNormals) glEnableClientState(GL_NORMAL_ARRAY);
    const GLsizei lStride = sizeof(cVertex);
    glVertexPointer(3, GL_FLOAT, lStride, &mvVtx[0].pos);
    glColorPointer(4, GL_FLOAT, lStride, &mvVtx[0].col);
    glTexCoordPointer(3, GL_FLOAT, lStride, &mvVtx[0].tex);
    if (abNormals) glNormalPointer(GL_FLOAT, lStride, &mvVtx[0].norm);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mvIdx.size()), GL_UNSIGNED_INT, mvIdx.data());
    glPopClientAttrib();
  }
};

}  // namespace

int main() {
  if (!bench2d::StartProgram()) return 1;
  char sTmpl[] = "/tmp/kes_renderer2d_bench_XXXXXX";
  const char* sTmp = mkdtemp(sTmpl);
  if (sTmp == nullptr) return 1;
  const std::string sPictures = sTmp;
  WritePictures(sPictures);

  int lResult = 0;
  {
    const std::string sProject = bench2d::ProjectDir("data/core/programs");
    bench2d::cEngine2D engine("Renderer2DBench",
                              {sProject + "/data/core/programs", sProject + "/data/core/textures", sPictures});
    cLowLevelGraphicsSDL& gfx = engine.gfx;
    cResources& resources = engine.resources;
    cGraphics& graphics = engine.graphics;
    cRenderer2D& renderer = *graphics.GetRenderer2D();
    if (renderer.GetLightTexture() == nullptr) {
      fprintf(stderr, "No point-light texture\n");
      return 1;
    }

    // The tile kinds: a normal-mapped lit material each, on the mesh creator's square.
    std::vector<std::unique_ptr<cTileDataNormal>> vData;
    for (const char* sName : kLayerNames) {
      iMaterial* pMat = graphics.GetMaterialHandler()->Create("bumpspec2d", eMaterialPicture_Texture);
      cTextureManager* pTextures = resources.GetTextureManager();
      iTexture* pDiffuse = pTextures->Create2D(std::string(sName) + ".bmp", false, false, eTextureType_Normal, 0);
      iTexture* pBump = pTextures->Create2D(std::string(sName) + "_bump.bmp", false, false, eTextureType_Normal, 0);
      if (pMat == nullptr || pDiffuse == nullptr || pBump == nullptr) {
        fprintf(stderr, "Couldn't make the tile kind '%s'\n", sName);
        return 1;
      }
      pMat->SetTexture(pDiffuse, eMaterialTexture_Diffuse);
      pMat->SetTexture(pBump, eMaterialTexture_NMap);
      vData.emplace_back(new cTileDataNormal(resources.GetImageManager(), cVector2f(kTileSize, kTileSize)));
      vData.back()->SetData(graphics.GetMeshCreator()->Create2D("square", cVector2f(kTileSize, kTileSize)), pMat);
    }

    // The map, built as the map loader builds it: layers inserted at the front, back one first.
    cTileMap tileMap(cVector2l(kMapSize, kMapSize), kTileSize, &graphics, &resources);
    for (int l = kLayers - 1; l >= 0; --l) {
      cTileLayer* pLayer = new cTileLayer(kMapSize, kMapSize, false, true, eTileLayerType_Normal, kLayerZ[l]);
      for (int y = 0; y < kMapSize; ++y) {
        for (int x = 0; x < kMapSize; ++x) {
          if (!HasTile(l, x, y)) continue;
          const eTileRotation rot = static_cast<eTileRotation>((x + y) % 4);
          pLayer->SetTile(
              x, y,
              new cTile(vData[static_cast<size_t>(l)].get(), rot, cVector3f(x * kTileSize, y * kTileSize, kLayerZ[l]),
                        cVector2f(kTileSize, kTileSize), nullptr));
        }
      }
      tileMap.AddTileLayerFront(pLayer);
    }

    // Eight lights around the view, some reaching past its edges.
    const cVector2f vWorld(kMapSize * kTileSize, kMapSize * kTileSize);
    cGridMap2D lightGrid(cVector2l(static_cast<int>(vWorld.x), static_cast<int>(vWorld.y)), cVector2l(200, 200),
                         cVector2l(5, 5));
    std::vector<std::unique_ptr<cLight2DPoint>> vLights;
    for (int i = 0; i < kLights; ++i) {
      vLights.emplace_back(new cLight2DPoint("light"));
      cLight2DPoint* pLight = vLights.back().get();
      const float fAngle = static_cast<float>(i) * 0.785f;
      pLight->SetPosition(cVector3f(kCameraPos.x + std::cos(fAngle) * 330, kCameraPos.y + std::sin(fAngle) * 240, 0));
      pLight->SetFarAttenuation(180 + 20 * static_cast<float>(i % 3));
      pLight->SetDiffuseColor(
          cColor(0.4f + 0.08f * static_cast<float>(i), 0.6f, 1.0f - 0.1f * static_cast<float>(i), 0.5f));
      lightGrid.AddEntity(pLight);
    }
    cCamera2D camera(800, 600);
    camera.SetPosition(kCameraPos);
    renderer.SetAmbientLight(cColor(0.15f, 0.12f, 0.2f, 0));

    auto RendererFrame = [&]() {
      tileMap.Render(&camera);
      renderer.RenderObjects(&camera, &lightGrid, nullptr);
      glFinish();
    };

    // The plain loop: the same cells and passes, its own arrays, the materials' states by hand.
    iGpuProgram* pLightVp =
        resources.GetGpuProgramManager()->CreateProgram("BumpSpec2D_Light_vp.cg", "main", eGpuProgramType_Vertex);
    iGpuProgram* pLightFp =
        resources.GetGpuProgramManager()->CreateProgram("BumpSpec2D_Light_fp.cg", "main", eGpuProgramType_Fragment);
    if (pLightVp == nullptr || pLightFp == nullptr) {
      fprintf(stderr, "Couldn't load the light programs\n");
      return 1;
    }
    struct cCellTile {
      cTile* mpTile;
      int mlLayer;
    };
    std::vector<cCellTile> vVisible;
    cPlainBatch vBatches[kLayers];
    auto DrawByTexture = [&](const std::vector<cCellTile>& avTiles, const cRect2f* apLightBox, bool abNormals,
                             const std::function<void(int)>& aStart, const std::function<void()>& aEnd) {
      for (cPlainBatch& batch : vBatches) batch.Clear();
      for (const cCellTile& t : avTiles) {
        const cVector3f& vPos = t.mpTile->GetPosition();
        if (apLightBox &&
            !Overlaps(cRect2f(vPos.x - kTileSize / 2, vPos.y - kTileSize / 2, kTileSize, kTileSize), *apLightBox))
          continue;
        cTileDataNormal* pData = vData[static_cast<size_t>(t.mlLayer)].get();
        vBatches[t.mlLayer].Add(*pData->GetVertexVec(t.mpTile->GetAngle()), *pData->GetIndexVec(t.mpTile->GetAngle()),
                                vPos);
      }
      for (int l = 0; l < kLayers; ++l) {
        if (vBatches[l].mvIdx.empty()) continue;
        aStart(l);
        vBatches[l].Draw(abNormals);
        aEnd();
      }
    };

    auto PlainFrame = [&]() {
      gfx.SetClearColor(renderer.GetAmbientLight());
      gfx.ClearScreen();
      camera.SetModelViewMatrix(&gfx);
      camera.SetProjectionMatrix(&gfx);

      // The visible tiles, front layer first in each cell.
      cRect2f clip;
      camera.GetClipRect(clip);
      int x0, y0, x1, y1;
      CellSpan(clip, x0, y0, x1, y1);
      vVisible.clear();
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
          for (int l = 0; l < kLayers; ++l)
            if (cTile* pTile = tileMap.GetTileLayer(l)->GetAt(x, y)) vVisible.push_back({pTile, l});

      // Depth pass: alpha-tested depth only.
      gfx.SetDepthTestActive(true);
      gfx.SetDepthWriteActive(true);
      gfx.SetColorWriteActive(false, false, false, false);
      gfx.SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
      DrawByTexture(
          vVisible, nullptr, false,
          [&](int l) {
            gfx.SetBlendActive(false);
            gfx.SetTexture(0, vData[static_cast<size_t>(l)]->GetMaterial()->GetTexture(eMaterialTexture_Diffuse));
            gfx.SetTextureEnv(eTextureParam_AlphaFunc, eTextureFunc_Replace);
            gfx.SetAlphaTestActive(true);
            gfx.SetAlphaTestFunc(eAlphaTestFunc_GreaterOrEqual, 0.6f);
          },
          [&]() {
            gfx.SetAlphaTestActive(false);
            gfx.SetTexture(0, nullptr);
            gfx.SetTextureEnv(eTextureParam_AlphaFunc, eTextureFunc_Modulate);
          });
      gfx.SetDepthWriteActive(false);
      gfx.SetColorWriteActive(true, true, true, true);

      // A pass per light over the tiles its box touches.
      gfx.SetDepthTestFunc(eDepthTestFunc_Equal);
      for (std::unique_ptr<cLight2DPoint>& pLight : vLights) {
        const cRect2f& box = pLight->GetBoundingBox();
        if (!Overlaps(box, clip)) continue;
        DrawByTexture(
            vVisible, &box, true,
            [&](int l) {
              gfx.SetBlendActive(true);
              gfx.SetBlendFunc(eBlendFunc_One, eBlendFunc_One);
              gfx.SetTexture(0, vData[static_cast<size_t>(l)]->GetMaterial()->GetTexture(eMaterialTexture_NMap));
              gfx.SetTexture(1, renderer.GetLightTexture());
              pLightVp->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection,
                                   eGpuProgramMatrixOp_Identity);
              const cVector3f vLightPos = pLight->GetLightPosition();
              pLightVp->SetVec3f("LightPos", vLightPos.x, vLightPos.y, vLightPos.z);
              const cVector3f vEye = camera.GetEyePosition();
              pLightVp->SetVec3f("EyePos", vEye.x, vEye.y, vEye.z);
              pLightVp->SetFloat("LightRadius", pLight->GetFarAttenuation());
              const cColor& col = pLight->GetDiffuseColor();
              pLightVp->SetVec4f("LightColor", col.r, col.g, col.b, col.a);
              pLightVp->Bind();
              pLightFp->Bind();
            },
            [&]() {
              gfx.SetTexture(0, nullptr);
              gfx.SetTexture(1, nullptr);
              pLightVp->UnBind();
              pLightFp->UnBind();
              gfx.SetBlendActive(false);
            });
      }

      // Diffuse pass: the lit colour times the pictures.
      gfx.SetBlendActive(false);
      DrawByTexture(
          vVisible, nullptr, false,
          [&](int l) {
            gfx.SetBlendActive(true);
            gfx.SetBlendFunc(eBlendFunc_DestColor, eBlendFunc_DestAlpha);
            gfx.SetTexture(0, vData[static_cast<size_t>(l)]->GetMaterial()->GetTexture(eMaterialTexture_Diffuse));
            gfx.SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Add);
            gfx.SetTextureEnv(eTextureParam_ColorOp1, eTextureOp_OneMinusAlpha);
          },
          [&]() {
            gfx.SetTexture(0, nullptr);
            gfx.SetBlendActive(false);
            gfx.SetTextureEnv(eTextureParam_ColorFunc, eTextureFunc_Modulate);
            gfx.SetTextureEnv(eTextureParam_ColorOp1, eTextureOp_Color);
          });
      gfx.SetDepthWriteActive(true);
      gfx.SetDepthTestFunc(eDepthTestFunc_LessOrEqual);
      glFinish();
    };

    bench2d::cContest contest;
    contest.msEngine = "renderer";
    contest.mEngineFrame = RendererFrame;
    contest.mPlainFrame = PlainFrame;
    contest.mLit = [](const unsigned char* apPx) { return apPx[0] > 60 || apPx[1] > 60 || apPx[2] > 60; };
    contest.msLit = "brightly lit pixels";
    contest.mlFrames = kFrames;
    contest.mlRounds = kRuns;
    contest.mfGoal = kGoal;
    contest.mWork = [&vVisible]() {
      return std::to_string(kMapSize) + " by " + std::to_string(kMapSize) + " tiles in " + std::to_string(kLayers) +
             " layers, " + std::to_string(kLights) + " lights, " + std::to_string(vVisible.size()) + " visible tiles";
    };
    lResult = bench2d::RunContest(contest);
    resources.GetGpuProgramManager()->Destroy(pLightVp);
    resources.GetGpuProgramManager()->Destroy(pLightFp);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  const std::string sClean = std::string("rm -rf '") + sPictures + "'";
  if (system(sClean.c_str()) != 0) return lResult ? lResult : 1;
  return lResult;
}
