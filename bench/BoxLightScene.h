#pragma once
// The scene of the renderer benchmarks: a 40 by 40 floor and 200 boxes of four colours and
// several sizes on a jittered grid, lit by 8 shadow-casting point lights, and a camera high
// over one side of it. The boxes cast shadows; the floor does not.

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/MaterialHandler.h"
#include "graphics/Mesh.h"
#include "graphics/MeshCreator.h"
#include "graphics/RenderList.h"
#include "graphics/Renderer3D.h"
#include "graphics/SubMesh.h"
#include "graphics/VertexBuffer.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/LowLevelResourcesSDL.h"
#include "impl/ProcessHeap.h"
#include "math/Math.h"
#include "resources/Resources.h"
#include "scene/Camera3D.h"
#include "scene/Light3DPoint.h"
#include "scene/MeshEntity.h"
#include "scene/World3D.h"

namespace boxscene {

constexpr int kBoxes = 200;
constexpr int kLights = 8;
constexpr float kLightRange = 14;
constexpr int kWidth = 800, kHeight = 600;

struct cScene {
  /// The materials, each with a 4 by 4 texture of its colour; the caller deletes them.
  std::vector<kes::iMaterial*> mvMaterials;
  std::vector<kes::cColor> mvColors;
  /// The floor first, then the boxes; the material index of each.
  std::vector<kes::cMeshEntity*> mvEntities;
  std::vector<int> mvMaterialOf;
  std::vector<kes::cLight3DPoint*> mvLights;
};

/// Fills the world; false when the "diffuse" material is missing.
inline bool Build(kes::cGraphics* apGraphics, kes::cWorld3D* apWorld, cScene& aScene) {
  using namespace kes;
  iLowLevelGraphics* pGfx = apGraphics->GetLowLevel();
  auto Material = [&](const cColor& aColor) {
    iMaterial* pMat = apGraphics->GetMaterialHandler()->Create("diffuse", eMaterialPicture_Texture);
    if (pMat == nullptr) return -1;
    pMat->SetTexture(pGfx->CreateTexture(cVector2l(4, 4), 32, aColor, false, eTextureType_Normal, eTextureTarget_2D),
                     eMaterialTexture_Diffuse);
    pMat->Compile();
    aScene.mvMaterials.push_back(pMat);
    aScene.mvColors.push_back(aColor);
    return static_cast<int>(aScene.mvMaterials.size()) - 1;
  };
  auto Box = [&](const std::string& asName, const cVector3f& avPos, const cVector3f& avSize, int alMat, bool abCaster) {
    // The entity holds the mesh's one user: the world's end gives it back to the mesh manager,
    // which deletes it.
    cMesh* pMesh = new cMesh(asName, nullptr, nullptr);
    cSubMesh* pSub = pMesh->CreateSubMesh("Main");
    iVertexBuffer* pVb = apGraphics->GetMeshCreator()->CreateBoxVertexBuffer(avSize);
    pSub->SetVertexBuffer(pVb);
    pSub->SetMaterial(aScene.mvMaterials[alMat]);
    if (abCaster) {
      pSub->CreateTriangleDataAndEdges();
      pVb->CreateShadowDouble(true);
    }
    cMeshEntity* pEntity = apWorld->CreateMeshEntity(asName, pMesh, true);
    pEntity->SetCastsShadows(abCaster);
    pEntity->SetPosition(avPos);
    aScene.mvEntities.push_back(pEntity);
    aScene.mvMaterialOf.push_back(alMat);
  };

  const int lFloor = Material(cColor(0.8f, 0.8f, 0.8f, 1));
  if (lFloor < 0) return false;
  Box("floor", cVector3f(0, -0.1f, 0), cVector3f(40, 0.2f, 40), lFloor, false);
  const int vBoxMats[4] = {Material(cColor(1, 0.5f, 0.5f, 1)), Material(cColor(0.5f, 1, 0.5f, 1)),
                           Material(cColor(0.5f, 0.5f, 1, 1)), Material(cColor(1, 1, 0.5f, 1))};
  srand(7);
  for (int i = 0; i < kBoxes; ++i) {
    const float x = -17.0f + 34.0f * static_cast<float>(i % 20) / 19.0f + cMath::RandRectf(-0.4f, 0.4f);
    const float z = -17.0f + 34.0f * static_cast<float>(i / 20) / 9.0f + cMath::RandRectf(-0.4f, 0.4f);
    const float s = cMath::RandRectf(0.4f, 1.2f);
    Box("box" + std::to_string(i), cVector3f(x, s * 0.5f + cMath::RandRectf(0, 1.5f), z), cVector3f(s, s, s),
        vBoxMats[i % 4], true);
  }
  for (int i = 0; i < kLights; ++i) {
    cLight3DPoint* pLight = apWorld->CreateLightPoint("light" + std::to_string(i));
    pLight->SetDiffuseColor(cColor(0.6f, 0.6f, 0.6f, 1));
    pLight->SetFarAttenuation(kLightRange);
    pLight->SetCastShadows(true);
    pLight->SetPosition(cVector3f(-15.0f + 10.0f * static_cast<float>(i % 4), 5, i < 4 ? -8.0f : 8.0f));
    aScene.mvLights.push_back(pLight);
  }
  return true;
}

/// The camera over the scene, its yaw swinging slowly with the frame number.
inline void PlaceCamera(kes::cCamera3D& aCamera, int alFrame) {
  aCamera.SetAspect(static_cast<float>(kWidth) / kHeight);
  aCamera.SetPosition(kes::cVector3f(0, 22, 24));
  aCamera.SetPitch(-0.75f);
  aCamera.SetYaw(0.3f * std::sin(static_cast<float>(alFrame) * 0.02f));
}

/// The engine's graphics on a back end of the bench's choice, in a window of the scene's size,
/// with a world holding the scene; all of it ends with the object.
class cSceneBench {
 public:
  /// Takes the back end over. False, with a line printed, when there is no video or the scene
  /// cannot be made.
  bool Init(kes::cLowLevelGraphicsSDL* apGfx, const char* asTitle) {
    using namespace kes;
    // The heap as the game sets it up: the driver's per-frame memory is kept for reuse.
    PrepareProcessHeap();
    mpGfx = apGfx;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      printf("no video: %s\n", SDL_GetError());
      return false;
    }
    mpLowRes = new cLowLevelResourcesSDL(mpGfx);
    mpResources = new cResources(mpLowRes, mpGfx);
    mpGraphics = new cGraphics(mpGfx, mpLowRes);
    mpResources->Init(mpGraphics, nullptr, nullptr, nullptr, nullptr);
    mpResources->AddResourceDir("data/core/programs", "*.*");
    mpResources->AddResourceDir("data/core/textures", "*.*");
    mpGraphics->Init(kWidth, kHeight, 32, 0, 0, asTitle, mpResources);
    mpWorld.reset(new cWorld3D("bench", mpGraphics, mpResources, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    if (!Build(mpGraphics, mpWorld.get(), mScene)) {
      printf("no diffuse material\n");
      return false;
    }
    return true;
  }

  ~cSceneBench() {
    if (mpGraphics) mpGraphics->GetRenderer3D()->GetRenderList()->Clear();
    mpWorld.reset();
    for (kes::iMaterial* pMat : mScene.mvMaterials) delete pMat;
    delete mpGraphics;
    delete mpResources;
    delete mpLowRes;
    delete mpGfx;
  }

  kes::cRenderer3D* Renderer() { return mpGraphics->GetRenderer3D(); }

  kes::cLowLevelGraphicsSDL* mpGfx = nullptr;
  kes::cLowLevelResourcesSDL* mpLowRes = nullptr;
  kes::cResources* mpResources = nullptr;
  kes::cGraphics* mpGraphics = nullptr;
  std::unique_ptr<kes::cWorld3D> mpWorld;
  cScene mScene;
};

}  // namespace boxscene
