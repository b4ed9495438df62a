#pragma once
// Small 3D scenes built in code for the renderer's drawn tests: a floor and a box caster
// (closed box with its shadow double, triangle data and edges) as mesh entities in a world,
// a camera and a light, with the renderer's frame and pixel reads by world position.

#include <doctest/doctest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "LitMaterialRig.h"
#include "graphics/Mesh.h"
#include "graphics/MeshCreator.h"
#include "graphics/RenderList.h"
#include "graphics/Renderer3D.h"
#include "graphics/RendererPostEffects.h"
#include "graphics/SubMesh.h"
#include "graphics/Texture.h"
#include "graphics/VertexBuffer.h"
#include "math/Math.h"
#include "scene/Camera3D.h"
#include "scene/Light3DPoint.h"
#include "scene/Light3DSpot.h"
#include "scene/MeshEntity.h"
#include "scene/SubMeshEntity.h"
#include "scene/World3D.h"

namespace rendertest {

using namespace kes;

constexpr float kPi = 3.14159265f;

/// The lit-material rig (128 by 128 unless asked; the post effects' blur needs at least 256), a
/// world holding the scene, a camera looking straight down, and helpers to add boxes and lights.
struct cRenderScene {
  kestest::cLitMaterialRig rig;
  std::unique_ptr<cWorld3D> world;
  cCamera3D camera;
  std::vector<iMaterial*> mvMaterials;

  explicit cRenderScene(int alSize = 128) : rig(0, alSize, alSize) {
    world.reset(
        new cWorld3D("render", rig.mpGraphics, rig.mpResources, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
    camera.SetAspect(1);
    camera.SetFOV(kPi / 2);
    LookDownFrom(cVector3f(0, 10, 0));
  }
  ~cRenderScene() {
    Renderer()->GetRenderList()->Clear();
    world.reset();
    for (iMaterial* pMat : mvMaterials) delete pMat;
  }

  cRenderer3D* Renderer() { return rig.mpGraphics->GetRenderer3D(); }
  cRendererPostEffects* PostEffects() { return rig.mpGraphics->GetRendererPostEffects(); }

  void LookDownFrom(const cVector3f& avEye) {
    camera.SetPosition(avEye);
    camera.SetPitch(-kPi / 2);
  }

  /// A texture of one colour; the material it is given to owns it.
  iTexture* Plain(const cColor& aColor) {
    iTexture* pTex =
        rig.mpLowLevel->CreateTexture(cVector2l(4, 4), 32, aColor, false, eTextureType_Normal, eTextureTarget_2D);
    REQUIRE(pTex != nullptr);
    return pTex;
  }

  /// A material of the keyword with a diffuse texture of the colour (white by default), kept
  /// by the scene.
  iMaterial* Material(const std::string& asKeyword, const cColor& aColor = cColor(1, 1, 1, 1)) {
    iMaterial* pMat = rig.Create(asKeyword);
    pMat->SetTexture(Plain(aColor), eMaterialTexture_Diffuse);
    pMat->Compile();
    mvMaterials.push_back(pMat);
    return pMat;
  }

  /// A mesh entity of one box of size avSize centred on avPos. A caster gets its shadow double,
  /// triangle data and welded edges (a closed volume).
  cMeshEntity* Box(const std::string& asName, const cVector3f& avPos, const cVector3f& avSize, iMaterial* apMat,
                   bool abCaster) {
    // The entity hands the model back to the world's mesh manager, which frees it.
    cMesh* pMesh = new cMesh(asName, nullptr, nullptr);
    cSubMesh* pSub = pMesh->CreateSubMesh("Main");
    iVertexBuffer* pVb = rig.mpGraphics->GetMeshCreator()->CreateBoxVertexBuffer(avSize);
    REQUIRE(pVb != nullptr);
    pSub->SetVertexBuffer(pVb);
    pSub->SetMaterial(apMat);
    if (abCaster) {
      pSub->CreateTriangleDataAndEdges();
      pVb->CreateShadowDouble(true);
    }
    cMeshEntity* pEntity = world->CreateMeshEntity(asName, pMesh, true);
    REQUIRE(pEntity != nullptr);
    pEntity->SetCastsShadows(abCaster);
    pEntity->SetPosition(avPos);
    return pEntity;
  }

  /// The 10 by 10 floor whose top lies at y = 0.
  cMeshEntity* Floor(iMaterial* apMat) {
    return Box("floor", cVector3f(0, -0.1f, 0), cVector3f(10, 0.2f, 10), apMat, false);
  }

  cLight3DPoint* PointLight(const cVector3f& avPos, float afRange, bool abShadows) {
    cLight3DPoint* pLight = world->CreateLightPoint("lamp");
    pLight->SetDiffuseColor(cColor(1, 1, 1, 1));
    pLight->SetFarAttenuation(afRange);
    pLight->SetCastShadows(abShadows);
    pLight->SetPosition(avPos);
    return pLight;
  }

  /// One frame: the list, the world's passes and (when on) the post effects.
  void Frame(float afFrameTime = 1.0f / 60) {
    Renderer()->UpdateRenderList(world.get(), &camera, afFrameTime);
    Renderer()->RenderWorld(world.get(), &camera, afFrameTime);
    PostEffects()->Render();
  }

  /// The pixel (top-left origin) where a world point lands.
  cVector2l Project(const cVector3f& avPoint) {
    const cMatrixf mtx = cMath::MatrixMul(camera.GetProjectionMatrix(), camera.GetViewMatrix());
    const cVector3f vNdc = cMath::MatrixMulDivideW(mtx, avPoint);
    return cVector2l(static_cast<int>((vNdc.x + 1) * 0.5f * rig.mlWidth),
                     static_cast<int>((1 - vNdc.y) * 0.5f * rig.mlHeight));
  }
  kestest::tRGBA At(const cVector3f& avPoint) {
    const cVector2l v = Project(avPoint);
    return rig.Pixel(v.x, v.y);
  }
  int Red(const cVector3f& avPoint) { return At(avPoint)[0]; }
};

}  // namespace rendertest
