// The lights' own logic: fades and flicker, visibility and ranges, the point and spot
// volumes, the spot's lazy matrices and cone, light files (good, damaged and missing), and
// which objects a light takes as shadow casters.
#include <doctest/doctest.h>

#include <cmath>
#include <memory>

#include "MeshRig.h"
#include "SceneTestSupport.h"
#include "graphics/Material.h"
#include "graphics/Mesh.h"
#include "graphics/MeshRecords.h"
#include "graphics/RenderList.h"
#include "impl/LowLevelResourcesSDL.h"
#include "math/Frustum.h"
#include "math/Math.h"
#include "resources/Resources.h"
#include "scene/Camera3D.h"
#include "scene/Light3DPoint.h"
#include "scene/Light3DSpot.h"
#include "scene/MeshEntity.h"
#include "scene/Sector.h"
#include "scene/SubMeshEntity.h"
#include "scene/World3D.h"

using namespace kes;
using scenetest::cBoxRenderable;

namespace {

/// A material that is transparent or uses alpha as asked.
class cFlagMaterial : public iMaterial {
 public:
  // The base class gets null for all its helpers. The tests use this material only for its two
  // flags, so the rendering overrides below do nothing.
  cFlagMaterial(bool abTrans, bool abAlpha)
      : iMaterial("flag", nullptr, nullptr, nullptr, nullptr, nullptr, eMaterialPicture_Texture, nullptr) {
    mbIsTransperant = abTrans;
    SetHasAlpha(abAlpha);
  }
  void Compile() override {}
  bool StartRendering(eMaterialRenderType, iCamera*, iLight*) override { return false; }
  void EndRendering(eMaterialRenderType) override {}
  tVtxBatchFlag GetBatchFlags(eMaterialRenderType) override { return 0; }
  bool NextPass(eMaterialRenderType) override { return false; }
  bool HasMultiplePasses(eMaterialRenderType) override { return false; }
  int GetType(eMaterialRenderType) override { return 0; }
  void EditVertexes(eMaterialRenderType, iCamera*, iLight*, tVertexVec*, cVector3f*, unsigned int) override {}
};

// A box with a material of the test's choosing, which may be null and is not owned. The default
// position lies one unit from the origin, within the range of the light that the caster test
// places there.
class cCaster : public cBoxRenderable {
 public:
  cCaster(const std::string& asName, iMaterial* apMat, const cVector3f& avPos = cVector3f(1, 0, 0))
      : cBoxRenderable(asName, avPos, cVector3f(0.5f, 0.5f, 0.5f)), mpMat(apMat) {}
  iMaterial* GetMaterial() override { return mpMat; }
  iMaterial* mpMat;
};

// A temporary directory with a resource system to search it. The low-level resources are declared
// first because cResources is constructed with a pointer to them, and members are destroyed in
// reverse order.
struct cFileRig {
  std::string msDir;
  cLowLevelResourcesSDL lowLevel{nullptr};
  cResources resources{&lowLevel, nullptr};
  explicit cFileRig(const std::string& asTag) : msDir(kestest::MakeTempDir(asTag)) {}
  // A file that cannot be written ends the test here, so a later "not found" can only come from
  // the loader.
  void Write(const std::string& asName, const std::string& asText) {
    REQUIRE(kestest::WriteFile(msDir + "/" + asName, asText));
  }
  // Called once the test has written its files.
  void Index() { resources.AddResourceDir(msDir, "*"); }
};

}  // namespace

TEST_CASE("fades move colour and range linearly and end exactly at the destination") {
  cLight3DPoint light("lamp");
  light.SetFarAttenuation(4);
  // From 4 to 8 in two seconds is 2 per second, so each half-second step adds 1.
  light.FadeTo(cColor(1, 0.5f, 0, 1), 8, 2);
  CHECK(light.IsFading());
  for (float fExpected : {5.0f, 6.0f, 7.0f}) {
    light.UpdateLogic(0.5f);
    CHECK(light.GetFarAttenuation() == doctest::Approx(fExpected));
  }
  light.UpdateLogic(0.5f);
  // Compared exactly, unlike the steps before: the last step sets the destination instead of
  // adding to the sum.
  CHECK(light.GetFarAttenuation() == 8);
  CHECK(light.GetDiffuseColor() == cColor(1, 0.5f, 0, 1));
  CHECK_FALSE(light.IsFading());
  // The volume followed the range.
  CHECK(light.GetBoundingVolume()->GetSize().x == doctest::Approx(16));

  // A fade of no time arrives on the next step, whatever its length.
  light.FadeTo(cColor(0, 0, 0, 1), 2, 0);
  light.UpdateLogic(0.001f);
  CHECK(light.GetFarAttenuation() == 2);
}

TEST_CASE("the volume takes the end range of a fade that ends in one step, as a script's instant change") {
  // The world steps a light through UpdateLogic; the script functions run UpdateLight themselves.
  for (bool bWorldStep : {true, false}) {
    CAPTURE(bWorldStep);
    cLight3DPoint light("lamp");
    light.SetFarAttenuation(3);
    // Reading the volume before the fade matters: it has then been worked out for the old range,
    // and a stale one would show as 6 further down.
    CHECK(light.GetBoundingVolume()->GetSize().x == doctest::Approx(6));
    light.FadeTo(cColor(1, 1, 1, 1), 9, 0);
    if (bWorldStep)
      light.UpdateLogic(1.0f / 60);
    else
      light.UpdateLight(1.0f / 30);
    // Twice the new range of 9. Both ways of stepping the light must refresh the volume after the
    // range has changed, not before.
    CHECK(light.GetBoundingVolume()->GetSize().x == doctest::Approx(18));
  }

  // A spot's projection follows its range too.
  cLight3DSpot spot("spot");
  spot.SetFarAttenuation(10);
  // Taken as a copy, and it also makes the spot work out its projection once, so the later read
  // shows whether the change of range renews it.
  const cMatrixf mtxNear = spot.GetProjectionMatrix();
  spot.FadeTo(cColor(1, 1, 1, 1), 40, 0);
  spot.UpdateLight(1.0f / 30);
  CHECK(spot.GetFarAttenuation() == 40);
  // This element depends on the far plane, which is the light's range.
  CHECK(spot.GetProjectionMatrix().m[2][2] != doctest::Approx(mtxNear.m[2][2]));
}

TEST_CASE("flicker switches after its drawn lengths; a fade switch holds the clock; SetFlicker cancels a fade") {
  cLight3DPoint light("lamp");
  light.SetDiffuseColor(cColor(1, 1, 1, 1));
  light.SetFarAttenuation(5);
  // Minimum and maximum are both 1 for the on time and for the off time, so the drawn lengths are
  // known. The off look is black with a range of 1.
  light.SetFlicker(cColor(0, 0, 0, 1), 1, 1, 1, "", "", 1, 1, "", "", false, 0, 0);
  light.SetFlickerActive(true);
  std::vector<int> vOffSteps;
  for (int lStep = 1; lStep <= 13; ++lStep) {
    light.UpdateLogic(0.25f);
    // Range 1 belongs to the off look alone, as the light's own range is 5.
    if (light.GetFarAttenuation() == 1) vOffSteps.push_back(lStep);
  }
  // Off on the 5th step, on again on the 9th, off on the 13th.
  CHECK(vOffSteps == std::vector<int>{5, 6, 7, 8, 13});

  // With fading switches the off clock starts only after the 0.5 s fade.
  cLight3DPoint fader("fader");
  fader.SetDiffuseColor(cColor(1, 1, 1, 1));
  fader.SetFarAttenuation(5);
  fader.SetFlicker(cColor(0, 0, 0, 1), 1, 1, 1, "", "", 1, 1, "", "", true, 0.5f, 0.5f);
  fader.SetFlickerActive(true);
  // The switch comes on the fifth step as before, but it now starts a fade instead of jumping to
  // the off look.
  for (int i = 0; i < 5; ++i) fader.UpdateLogic(0.25f);
  CHECK(fader.IsFading());
  fader.UpdateLogic(0.25f);
  fader.UpdateLogic(0.25f);
  // Two steps of 0.25 s complete the fade of 0.5 s, which ends exactly on the off range.
  CHECK(fader.GetFarAttenuation() == 1);
  // The off clock stood still during the fade: it has 0.5 s now (the switching step and the
  // step the fade ended); two more steps stay off, the third switches back on.
  for (int i = 0; i < 2; ++i) fader.UpdateLogic(0.25f);
  // Not fading means the light is still off, since switching back on would start the other fade.
  CHECK_FALSE(fader.IsFading());
  fader.UpdateLogic(0.25f);
  CHECK(fader.IsFading());

  // SetFlicker during a fade stops it at its current look, which becomes the on look.
  cLight3DPoint other("other");
  other.SetFarAttenuation(2);
  other.FadeTo(cColor(1, 1, 1, 1), 4, 1);
  // Halfway from 2 to 4 the range is 3, and SetFlicker then has to take that value.
  other.UpdateLogic(0.5f);
  other.SetFlicker(cColor(0, 0, 0, 1), 0, 1, 1, "", "", 1, 1, "", "", false, 0, 0);
  CHECK_FALSE(other.IsFading());
  other.UpdateLogic(0.5f);
  // Had the fade gone on, this step would have finished it at 4.
  CHECK(other.GetFarAttenuation() == doctest::Approx(3));
}

TEST_CASE("setting a flicker again in any phase keeps the light's own colour as its on look") {
  // A map timer that sets the flicker each cycle, switching it off and on, as the warehouse's
  // hall does; each call lands in the on phase, the off phase, or a fade either way.
  const cColor own(0.9f, 0.8f, 0.6f, 1);
  for (bool bFade : {false, true}) {
    CAPTURE(bFade);
    cLight3DPoint light("hall");
    light.SetDiffuseColor(own);
    light.SetFarAttenuation(12);
    for (int lCycle = 0; lCycle < 40; ++lCycle) {
      // The on time is drawn from 0.1 to 0.6 s and the off time from 0.05 to 0.2 s, so the phase a
      // call meets differs from cycle to cycle.
      light.SetFlicker(cColor(0.15f, 0.12f, 0.1f, 1), 3, 0.1f, 0.6f, "", "", 0.05f, 0.2f, "", "", bFade, 0.1f, 0.1f);
      // If the call took the look of the moment while the flicker was off or fading, the hall
      // would darken from call to call. Only an ordinary fade, as in the test before, hands its
      // current look on.
      CHECK(light.GetFlickerOnColor() == own);
      CHECK(light.GetFlickerOnRadius() == 12);
      // Right after the call the light shows its on look.
      CHECK(light.GetDiffuseColor() == own);
      // Even cycles switch the flicker on and odd ones off, so SetFlicker also meets a flicker
      // that has been stopped.
      light.SetFlickerActive(lCycle % 2 == 0);
      // An uneven stretch, so that the calls fall in every phase.
      for (int i = 0; i < 7 + lCycle % 5; ++i) light.UpdateLogic(1.0f / 30);
    }
  }
}

TEST_CASE("visibility needs a colour channel, a range and the rendered flag; near attenuation raises the range") {
  cLight3DPoint light("lamp");
  light.SetDiffuseColor(cColor(0, 0, 0, 0));
  light.SetFarAttenuation(3);
  CHECK_FALSE(light.IsVisible());
  // Alpha counts as a channel here: with red, green and blue at 0 it is enough to make the light
  // visible.
  light.SetDiffuseColor(cColor(0, 0, 0, 0.5f));
  CHECK(light.IsVisible());
  light.SetVisible(false);
  CHECK_FALSE(light.IsVisible());
  light.SetVisible(true);
  light.SetFarAttenuation(0);
  CHECK_FALSE(light.IsVisible());
  // The range was just set to 0, and a near distance of 6 lifts it to 6, so near never exceeds
  // far.
  light.SetNearAttenuation(6);
  CHECK(light.GetFarAttenuation() == 6);
  CHECK(light.GetRenderType() == eRenderableType_Light);
  CHECK(light.GetEntityType() == "iLight3D");
}

TEST_CASE("the point light's volume is the cube around its range") {
  cLight3DPoint light("lamp");
  light.SetPosition(cVector3f(1, 2, 3));
  light.SetFarAttenuation(5);
  // Position minus range on each axis: 1 - 5, 2 - 5 and 3 - 5. The maximum adds the range instead.
  CHECK(light.GetBoundingVolume()->GetMin() == cVector3f(-4, -3, -2));
  CHECK(light.GetBoundingVolume()->GetMax() == cVector3f(6, 7, 8));
  // The volume was already read above, so this shows that a move alone renews it.
  light.SetPosition(cVector3f(0, 0, 0));
  CHECK(light.GetBoundingVolume()->GetMin() == cVector3f(-5, -5, -5));
}

TEST_CASE("a spot light's defaults, lazy matrices and cone") {
  cLight3DSpot spot("spot");
  CHECK(spot.GetFarAttenuation() == 100);
  CHECK(spot.GetFOV() == doctest::Approx(cMath::ToRad(60)));
  CHECK(spot.GetAspect() == 1);
  CHECK(spot.GetNearClipPlane() == doctest::Approx(0.1f));
  // The scale is 1 / tan(30 degrees), half of the 60 degree field of view. With an aspect of 1
  // both axes have the same value.
  CHECK(spot.GetProjectionMatrix().m[0][0] == doctest::Approx(1.7321f).epsilon(1e-3));
  CHECK(spot.GetProjectionMatrix().m[1][1] == doctest::Approx(1.7321f).epsilon(1e-3));

  // Moving changes the view, texture matrix and frustum on their next use.
  const cMatrixf mtxBefore = spot.GetViewProjMatrix();
  spot.SetPosition(cVector3f(0, 0, 5));
  // The view is the inverse of the light's placement, so moving to z = 5 shows as -5.
  CHECK(spot.GetViewMatrix().GetTranslation().z == doctest::Approx(-5));
  CHECK(spot.GetViewProjMatrix().m[2][3] != doctest::Approx(mtxBefore.m[2][3]));
  CHECK(spot.GetFrustum()->GetOrigin() == cVector3f(0, 0, 5));

  // Looking down -z from (0, 0, 5): a box ahead in the cone collides, one beside it inside
  // the spot's box does not.
  spot.SetFarAttenuation(10);
  cBoundingVolume ahead, beside;
  ahead.SetSize(cVector3f(0.5f, 0.5f, 0.5f));
  ahead.SetPosition(cVector3f(0, 0, 0));
  beside.SetSize(cVector3f(0.5f, 0.5f, 0.5f));
  // This box lies 1.5 ahead and 4.5 to the side. The cone is only about 0.87 wide to each side
  // there, though it reaches about 5.8 at its end, which is why the enclosing box still takes it
  // in.
  beside.SetPosition(cVector3f(4.5f, 0, 3.5f));
  CHECK(spot.CollidesWithBV(&ahead));
  // Confirms that the cheaper box test alone would accept this box, so the refusal below must come
  // from the cone.
  CHECK(cMath::CheckCollisionBV(*spot.GetBoundingVolume(), beside));
  CHECK_FALSE(spot.CollidesWithBV(&beside));
}

TEST_CASE("light files: values from MAIN; a missing, damaged or MAIN-less file is logged and changes nothing") {
  cFileRig rig("lightfiles");
  rig.Write("good.lnt",
            "<Light><MAIN CastsShadows=\"true\" Specular=\"0.3\" Aspect=\"2\" NearClipPlane=\"0.5\"/></Light>");
  rig.Write("nospec.lnt", "<Light><MAIN CastsShadows=\"false\"/></Light>");
  // The tag is never closed, so the text is not valid XML. The file after it is valid and merely
  // lacks MAIN, which gives a different log line.
  rig.Write("broken.lnt", "<Light><MAIN CastsShadows=\"true\"");
  rig.Write("nomain.lnt", "<Light><Other/></Light>");
  rig.Index();
  scenetest::cLogCapture log("lightfiles_log");

  cLight3DSpot spot("spot", &rig.resources);
  spot.SetDiffuseColor(cColor(0.2f, 0.4f, 0.6f, 1));
  CHECK(spot.LoadXMLProperties("good.lnt"));
  CHECK(spot.GetCastShadows());
  // Specular goes into the alpha of the diffuse colour, and the other three channels keep what was
  // set before.
  CHECK(spot.GetDiffuseColor() == cColor(0.2f, 0.4f, 0.6f, 0.3f));
  CHECK(spot.GetAspect() == 2);
  CHECK(spot.GetNearClipPlane() == doctest::Approx(0.5f));
  // Doubling the aspect halves the horizontal scale, so the projection was renewed by the load.
  CHECK(spot.GetProjectionMatrix().m[0][0] == doctest::Approx(1.7321f / 2).epsilon(1e-3));

  cLight3DPoint point("point", &rig.resources);
  point.SetDiffuseColor(cColor(1, 1, 1, 0.7f));
  point.SetCastShadows(true);
  CHECK(point.LoadXMLProperties("nospec.lnt"));
  // Without a Specular attribute the alpha is left alone rather than set to a default.
  CHECK(point.GetDiffuseColor().a == doctest::Approx(0.7f));
  CHECK_FALSE(point.GetCastShadows());

  // The broken file says CastsShadows="true", so starting from false would reveal a load that
  // applied part of it.
  point.SetCastShadows(false);
  CHECK_FALSE(point.LoadXMLProperties("missing.lnt"));
  CHECK(log.Has("ERROR: Couldn't find file 'missing.lnt'\n"));
  CHECK_FALSE(point.LoadXMLProperties("broken.lnt"));
  CHECK(log.Has("ERROR: Couldn't load file 'broken.lnt'\n"));
  CHECK_FALSE(point.LoadXMLProperties("nomain.lnt"));
  CHECK(log.Has("ERROR: Cannot find main element in nomain.lnt\n"));
  CHECK_FALSE(point.GetCastShadows());
  CHECK(point.GetDiffuseColor().a == doctest::Approx(0.7f));
}

TEST_CASE("shadow casters: visible opaque drawables the light touches, once; mesh parts instead of the mesh") {
  cRenderList list;
  cLight3DPoint light("lamp");
  light.SetDiffuseColor(cColor(1, 1, 1, 1));
  light.SetFarAttenuation(3);
  light.SetCastShadows(true);

  cFlagMaterial opaque(false, false), glass(true, false), alpha(false, true);
  // "bare" has no material at all and is still expected among the casters, while "trans" and
  // "alpha" are refused for one flag each.
  cCaster plain("plain", &opaque), bare("bare", nullptr), trans("trans", &glass), alphaCaster("alpha", &alpha);
  // "far" lies 10 away from a light with a range of 3.
  cCaster far("far", &opaque, cVector3f(10, 0, 0)), hidden("hidden", &opaque);
  hidden.SetVisible(false);
  cCaster flat("flat", &opaque);
  // The material is opaque and the box in range, so the type alone keeps this one out.
  flat.mType = eRenderableType_Flat;
  for (cCaster* p : {&plain, &bare, &trans, &alphaCaster, &far, &hidden, &flat}) {
    light.AddShadowCaster(p, nullptr, false, &list);
  }
  // A second offer in the same frame must not add the object again.
  light.AddShadowCaster(&plain, nullptr, false, &list);
  CHECK(light.GetDynamicCasters() == tCasterCacheSet{&plain, &bare});
  CHECK(plain.GetLastRenderCount() == cRenderList::mlGlobalRenderCount);
  // The third argument chooses the static set, which is kept apart from the dynamic one.
  light.AddShadowCaster(&plain, nullptr, true, &list);
  CHECK(light.GetStaticCasters().size() == 1);
  CHECK(light.HasStaticCasters());
  // Passing false empties only the dynamic casters. The static ones stay for later frames.
  light.ClearCasters(false);
  CHECK(light.GetDynamicCasters().empty());
  CHECK(light.HasStaticCasters());

  // Only in its own sector: an object of another sector is refused.
  cSector roomA("A", nullptr), roomB("B", nullptr);
  light.SetCurrentSector(&roomA);
  light.SetOnlyAffectInSector(true);
  // The object is listed in room B while the light stands in room A. It passed every other test
  // above, so only the sector can refuse it now.
  plain.GetRenderContainerDataList()->push_back(&roomB);
  light.AddShadowCaster(&plain, nullptr, false, &list);
  CHECK(light.GetDynamicCasters().empty());
  // The list holds a plain pointer to roomB, which goes out of scope before the object does.
  plain.GetRenderContainerDataList()->clear();
}

TEST_CASE("a mesh entity offered as a caster puts its visible sub mesh entities in, never itself") {
  meshrig::cHeadlessGfx gfx;
  // The mesh is declared before the entity that points to it, so it is destroyed after it.
  std::unique_ptr<cMesh> pMesh(meshrig::MakeBentBar(&gfx));
  cMeshEntity entity("bar", pMesh.get(), nullptr, nullptr, nullptr);
  entity.SetCastsShadows(true);
  cRenderList list;
  list.Clear();
  cLight3DPoint light("lamp");
  light.SetDiffuseColor(cColor(1, 1, 1, 1));
  light.SetFarAttenuation(3);
  light.SetPosition(cVector3f(0, 1, 1));
  light.SetCastShadows(true);
  light.AddShadowCaster(&entity, nullptr, false, &list);
  // Required before the check below, which asks for sub mesh entity 0.
  REQUIRE(entity.GetSubMeshEntityNum() == 1);
  CHECK(light.GetDynamicCasters() == tCasterCacheSet{entity.GetSubMeshEntity(0)});
  // The entity is stamped with the current frame although only its part went into the set.
  CHECK(entity.GetLastRenderCount() == cRenderList::mlGlobalRenderCount);

  // The render list adds the parts of a mesh entity, each once a frame.
  cCamera3D camera;
  list.SetCamera(&camera);
  // The light has stamped the entity already, yet the first Add still goes through. Only the
  // second one in the same frame is refused.
  CHECK(list.Add(&entity));
  CHECK_FALSE(list.Add(&entity));
  CHECK(list.GetObjectNum() == 1);
  CHECK(*list.GetObjects().begin() == entity.GetSubMeshEntity(0));
}

TEST_CASE("a spot light's save record carries its look, fade and flicker state and its cone") {
  cLight3DSpot spot("spot");
  spot.SetDiffuseColor(cColor(0.1f, 0.2f, 0.3f, 0.4f));
  spot.SetFarAttenuation(7);
  spot.SetFOV(1.2f);
  spot.SetAspect(1.5f);
  spot.SetFlicker(cColor(0, 0, 0, 1), 2, 0.5f, 0.5f, "on", "onps", 0.25f, 0.25f, "off", "offps", true, 0.1f, 0.2f);
  spot.SetFlickerActive(true);
  // The fade is started last because SetFlicker would cancel it, and the record is meant to carry
  // both.
  spot.FadeTo(cColor(1, 1, 1, 1), 9, 3);
  std::unique_ptr<iSaveData> pData(spot.CreateSaveData());
  // The kind of light decides the type of the record, and the point light below gets one of its
  // own.
  REQUIRE(dynamic_cast<cSaveData_cLight3DSpot*>(pData.get()) != nullptr);
  CHECK(pData->GetSaveCreatePrio() == 3);
  spot.SaveToSaveData(pData.get());

  cLight3DSpot copy("copy");
  copy.LoadFromSaveData(pData.get());
  // No update has run since the fade began, so the saved look is the starting one and not yet on
  // its way to white.
  CHECK(copy.GetDiffuseColor() == cColor(0.1f, 0.2f, 0.3f, 0.4f));
  CHECK(copy.GetFarAttenuation() == 7);
  CHECK(copy.GetFOV() == doctest::Approx(1.2f));
  CHECK(copy.GetAspect() == doctest::Approx(1.5f));
  CHECK(copy.IsFading());
  CHECK(copy.GetFlickerActive());
  // Both run the same fade from here on.
  spot.UpdateLogic(1);
  copy.UpdateLogic(1);
  // Comparing both lights after one step shows that the speed and the goal of the fade were saved,
  // not just that one was running.
  CHECK(copy.GetFarAttenuation() == doctest::Approx(spot.GetFarAttenuation()));

  cLight3DPoint point("point");
  std::unique_ptr<iSaveData> pPointData(point.CreateSaveData());
  REQUIRE(dynamic_cast<cSaveData_cLight3DPoint*>(pPointData.get()) != nullptr);
  CHECK(pPointData->CreateSaveObject(nullptr, nullptr) == nullptr);  // no current world
}

TEST_CASE("a model's light records become lights of the world, named after the entity") {
  cMesh mesh("lamp", nullptr, nullptr);  // outlives the world's entity
  cWorld3D world("w", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  cMeshEntity* pEntity = world.CreateMeshEntity("lamp1", &mesh);
  REQUIRE(pEntity != nullptr);

  cMeshLight point;
  point.msName = "bulb";
  point.mType = eLight3DType_Point;
  point.mDiffuseColor = cColor(1, 0.5f, 0.25f, 1);
  point.mfRadius = 6;
  point.mbCastShadows = true;
  // The record's transform is relative to the entity, so the light sits 2 above it.
  point.m_mtxTransform = cMath::MatrixTranslate(cVector3f(0, 2, 0));
  iLight3D* pPoint = mesh.CreateLightInWorld("lamp1", &point, pEntity, &world);
  REQUIRE(pPoint != nullptr);
  CHECK(pPoint->GetName() == "lamp1_bulb");
  CHECK(world.GetLight("lamp1_bulb") == pPoint);
  CHECK(pPoint->GetFarAttenuation() == 6);
  CHECK(pPoint->GetCastShadows());
  CHECK(pPoint->GetDiffuseColor() == cColor(1, 0.5f, 0.25f, 1));
  // The light is attached to the entity: moving it to x = 10 carries the light along, and the
  // offset of 2 in y remains.
  pEntity->SetPosition(cVector3f(10, 0, 0));
  CHECK(pPoint->GetWorldPosition().x == doctest::Approx(10));
  CHECK(pPoint->GetWorldPosition().y == doctest::Approx(2));

  // A copy of the point record, so its shadow flag is still true. That makes the shadow check on
  // the spot below a real one.
  cMeshLight spot = point;
  spot.msName = "beam";
  spot.mType = eLight3DType_Spot;
  spot.mfFOV = 0.5f;
  iLight3D* pSpot = mesh.CreateLightInWorld("lamp1", &spot, pEntity, &world);
  REQUIRE(pSpot != nullptr);
  CHECK(static_cast<cLight3DSpot*>(pSpot)->GetFOV() == doctest::Approx(0.5f));
  CHECK_FALSE(pSpot->GetCastShadows());  // the spot takes no shadow flag from the record

  cMeshLight other = point;
  // A type that is neither point nor spot gives no light, and the caller gets null.
  other.mType = static_cast<eLight3DType>(2);
  CHECK(mesh.CreateLightInWorld("lamp1", &other, pEntity, &world) == nullptr);
}
