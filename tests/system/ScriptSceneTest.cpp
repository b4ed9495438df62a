// The scene, sector, mesh, particle, beam, light, sound-entity, sound and music script functions
// on a small map, and the renderer's ambient, sky box and fog settings.
#include "../graphics/GraphicsRig.h"
#include "ScriptRig.h"
#include "graphics/Beam.h"
#include "graphics/Billboard.h"
#include "graphics/Graphics.h"
#include "graphics/Mesh.h"
#include "graphics/ParticleSystem3D.h"
#include "graphics/Renderer3D.h"
#include "math/Math.h"
#include "scene/AreaEntity.h"
#include "scene/Camera3D.h"
#include "scene/Light3DPoint.h"
#include "scene/MeshEntity.h"
#include "scene/Portal.h"
#include "scene/PortalContainer.h"
#include "scene/Sector.h"
#include "sound/MusicHandler.h"
#include "sound/SoundEntity.h"
#include "sound/SoundEntityData.h"

using namespace kes;
using scriptrig::cScriptRig;

namespace {

/// A map with a sector "hall" with portal 2, a mesh "statue", an area "spot" turned a
/// quarter about y at (1, 2, 3), two particle systems "smoke", a beam "ray" and a light "lamp".
struct cSceneMap {
  cScriptRig rig;
  cWorld3D* world = nullptr;
  cPortal* portal = nullptr;
  cMeshEntity* statue = nullptr;
  cAreaEntity* spot = nullptr;

  cSceneMap() {
    world = rig.MakeMap("scene");
    cPortalContainer* pContainer = world->GetPortalContainer();
    REQUIRE(pContainer->AddSector("hall"));
    portal = new cPortal(2, pContainer);
    REQUIRE(pContainer->AddPortal(portal, "hall"));
    // A model without parts; the entity hands it back to the mesh manager, which frees it.
    statue = world->CreateMeshEntity("statue", new cMesh("statue", nullptr, nullptr), false);
    REQUIRE(statue != nullptr);
    spot = world->CreateAreaEntity("spot");
    spot->m_mtxTransform = cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(1, 2, 3)), cMath::MatrixRotateY(1.5f));
    world->CreateParticleSystem("smoke", "smoke_type", cVector3f(1, 1, 1), cMatrixf::Identity);
    world->CreateParticleSystem("smoke", "smoke_type", cVector3f(1, 1, 1), cMatrixf::Identity);
    world->CreateBeam("ray");
    // A light shows only with a colour and a range.
    iLight3D* pLamp = world->CreateLightPoint("lamp");
    pLamp->SetDiffuseColor(cColor(1, 1, 1, 1));
    pLamp->SetFarAttenuation(5);
    world->CreateBillboard("halo", cVector2f(1, 1));
  }

  std::vector<cParticleSystem3D*> Systems(const tString& asName) {
    std::vector<cParticleSystem3D*> vSystems;
    cParticleSystem3DIterator it = world->GetParticleSystemIterator();
    while (it.HasNext()) {
      cParticleSystem3D* pPS = it.Next();
      if (pPS->GetName() == asName) vSystems.push_back(pPS);
    }
    return vSystems;
  }
};

/// The sample files of the voices the back end is playing, in the order they were made.
std::vector<std::string> Playing(cScriptRig& aRig) {
  std::vector<std::string> vFiles;
  for (soundtest::cFakeChannel* pChannel : aRig.lowSound.mvChannels) {
    if (pChannel && pChannel->mbVoiceBusy)
      vFiles.push_back(cString::GetFileName(static_cast<soundtest::cFakeData*>(pChannel->GetData())->msPath));
  }
  return vFiles;
}

/// The sample files the back end was asked to load, in order.
std::vector<std::string> Loaded(cScriptRig& aRig) {
  std::vector<std::string> vFiles;
  for (const std::string& sPath : aRig.lowSound.mvLoads) vFiles.push_back(cString::GetFileName(sPath));
  return vFiles;
}

void CheckMatrix(const cMatrixf& a, const cMatrixf& b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) CHECK(a.m[r][c] == doctest::Approx(b.m[r][c]));
}

}  // namespace

TEST_CASE("sectors, portals and meshes by exact name") {
  cSceneMap map;
  cScriptRig& rig = map.rig;
  rig.Run("Sectors()");
  const cColor& ambient = map.world->GetPortalContainer()->GetSector("hall")->GetAmbientColor();
  CHECK(ambient.r == 0.25f);
  CHECK(ambient.g == 0.5f);
  CHECK(ambient.b == 0.75f);
  CHECK(ambient.a == 1);
  CHECK(rig.log.Has("WARNING: Could not find sector 'Hall'\n"));
  CHECK_FALSE(map.portal->GetActive());
  CHECK(rig.log.Has("WARNING: Could not find portal 7 in sector 'hall'\n"));
  CHECK(rig.log.Has("WARNING: Could not find sector 'cellar'\n"));

  rig.Run("Meshes(false)");
  CHECK_FALSE(map.statue->IsActive());
  CHECK_FALSE(map.statue->IsVisible());
  CHECK(rig.log.Has("WARNING: Didn't find mesh entity 'Statue'\n"));
  rig.Run("Meshes(true)");
  CHECK(map.statue->IsActive());
  CHECK(map.statue->IsVisible());
}

TEST_CASE("particle systems: the first of a name is switched, all of a name are killed, new ones are placed") {
  cSceneMap map;
  cScriptRig& rig = map.rig;
  cCamera3D* pCamera = rig.scene.CreateCamera3D(eCameraMoveMode_Walk);
  rig.scene.SetCamera(pCamera);

  rig.Run("Particles()");
  std::vector<cParticleSystem3D*> vSmoke = map.Systems("smoke");
  REQUIRE(vSmoke.size() == 2);
  CHECK_FALSE(vSmoke[0]->IsActive());
  CHECK_FALSE(vSmoke[0]->IsVisible());
  CHECK(vSmoke[1]->IsActive());

  // The area's whole transform, rotation included.
  std::vector<cParticleSystem3D*> vSparks = map.Systems("sparks");
  REQUIRE(vSparks.size() == 1);
  CHECK(vSparks[0]->GetDataName() == "sparks_type");
  CHECK(vSparks[0]->GetDataSize() == cVector3f(1, 2, 3));
  CHECK(vSparks[0]->GetEmitterNum() == 1);
  CheckMatrix(vSparks[0]->GetWorldMatrix(), map.spot->m_mtxTransform);
  CHECK(rig.log.Has("WARNING: Couldn't find area 'nowhere'\n"));

  // The camera carries the rain along.
  std::vector<cParticleSystem3D*> vRain = map.Systems("rain");
  REQUIRE(vRain.size() == 1);
  pCamera->SetPosition(cVector3f(4, 5, 6));
  CHECK(vRain[0]->GetWorldPosition() == cVector3f(4, 5, 6));
  pCamera->RemoveEntity(vRain[0]);

  rig.Run("Kill(\"smoke\")");
  CHECK(vSmoke[0]->IsDead());
  CHECK(vSmoke[1]->IsDead());
  CHECK_FALSE(vSparks[0]->IsDead());
  rig.Run("Kill(\"fog\")");
  CHECK(rig.log.Has("WARNING: Didn't find particle system 'fog'\n"));
}

TEST_CASE("beams and lights") {
  cSceneMap map;
  cScriptRig& rig = map.rig;
  rig.Run("Beams()");
  CHECK(map.world->GetBeam("ray") == nullptr);
  CHECK(rig.log.Count("WARNING: Couldn't find beam 'ray'\n") == 1);
  CHECK(rig.log.Has("WARNING: Couldn't find area 'nowhere'\n"));
  CHECK(map.world->GetBeam("laser") == nullptr);

  CHECK(rig.log.Has("ERROR: Couldn't create beam from file 'laser.beam'\n"));

  iLight3D* pLamp = map.world->GetLight("lamp");
  rig.Run("Lights()");
  CHECK_FALSE(pLamp->IsVisible());
  CHECK(rig.log.Has("WARNING: Couldn't find light 'Lamp'\n"));
  CHECK(rig.log.Count("WARNING: Couldn't find light 'nolamp'\n") == 5);
  CHECK(rig.log.Has("WARNING: Couldn't find billboard 'nohalo'\n"));
  CHECK(pLamp->GetBillboards().empty());
  CHECK_FALSE(pLamp->GetFlickerActive());
  CHECK_FALSE(pLamp->GetOnlyAffectInSector());
  rig.Run("SetLight3DVisible(\"lamp\", true)");
  CHECK(pLamp->IsVisible());
}

TEST_CASE("a light fades into view, carries its billboards' colour, flickers and keeps to its sector") {
  cSceneMap map;
  cScriptRig& rig = map.rig;
  iLight3D* pLamp = map.world->GetLight("lamp");
  cBillboard* pHalo = map.world->GetBillboard("halo");
  REQUIRE(pHalo != nullptr);

  // Attached, the billboard takes the light's colour with alpha 1 and follows it.
  rig.Run("Attach(true)");
  REQUIRE(pLamp->GetBillboards() == std::vector<cBillboard*>{pHalo});
  CHECK(pHalo->GetColor() == cColor(1, 1, 1, 1));

  // A hidden light is shown and its fade has run one 1/30 s step when the call returns.
  rig.Run("SetLight3DVisible(\"lamp\", false)");
  CHECK_FALSE(pHalo->IsVisible());
  rig.Run("Fade(1)");
  CHECK(pLamp->IsVisible());
  CHECK(pHalo->IsVisible());
  CHECK(pLamp->IsFading());
  CHECK(pLamp->GetDiffuseColor().g == doctest::Approx(1 - 1.0 / 30));
  CHECK(pLamp->GetFarAttenuation() == doctest::Approx(5 + 3.0 / 30));
  for (int i = 0; i < 30; ++i) pLamp->UpdateLight(1.0f / 30);
  CHECK_FALSE(pLamp->IsFading());
  CHECK(pLamp->GetDiffuseColor() == cColor(1, 0, 0.5f, 0.25f));
  CHECK(pLamp->GetFarAttenuation() == 8);
  CHECK(pHalo->GetColor() == cColor(1, 0, 0.5f, 1));

  // No time at all: the target is reached within the call.
  for (const char* sCall : {"Fade(0)", "Fade(-1)"}) {
    CAPTURE(sCall);
    pLamp->SetDiffuseColor(cColor(1, 1, 1, 1));
    rig.Run(sCall);
    CHECK_FALSE(pLamp->IsFading());
    CHECK(pLamp->GetDiffuseColor() == cColor(1, 0, 0.5f, 0.25f));
    CHECK(pLamp->GetFarAttenuation() == 8);
  }

  // Detached, the billboard keeps its colour when the light changes.
  rig.Run("Attach(false)");
  CHECK(pLamp->GetBillboards().empty());
  pLamp->SetDiffuseColor(cColor(0, 1, 0, 1));
  CHECK(pHalo->GetColor() == cColor(1, 0, 0.5f, 1));

  // Setting the flicker up shows nothing until it is switched on; the look at set-up is the on look.
  rig.Run("Flicker()");
  for (int i = 0; i < 10; ++i) pLamp->UpdateLight(0.1f);
  CHECK_FALSE(pLamp->GetFlickerActive());
  CHECK(pLamp->GetDiffuseColor() == cColor(0, 1, 0, 1));
  rig.Run("FlickerOn(true)");
  CHECK(pLamp->GetFlickerActive());
  bool bWentOff = false, bCameBack = false;
  for (int i = 0; i < 40; ++i) {
    pLamp->UpdateLight(0.05f);
    if (pLamp->GetDiffuseColor() == cColor(0, 0, 0.5f, 0.5f)) {
      CHECK(pLamp->GetFarAttenuation() == 1);
      bWentOff = true;
    } else if (bWentOff && pLamp->GetDiffuseColor() == cColor(0, 1, 0, 1)) {
      CHECK(pLamp->GetFarAttenuation() == 8);
      bCameBack = true;
    }
  }
  CHECK(bWentOff);
  CHECK(bCameBack);
  // Without sound names the flicker is silent.
  CHECK(map.world->GetSoundEntity("FlickerOff") == nullptr);
  CHECK(map.world->GetSoundEntity("FlickerOn") == nullptr);
  rig.Run("FlickerOn(false)");
  CHECK_FALSE(pLamp->GetFlickerActive());

  rig.Run("OnlyInSector(true)");
  CHECK(pLamp->GetOnlyAffectInSector());
  rig.Run("OnlyInSector(false)");
  CHECK_FALSE(pLamp->GetOnlyAffectInSector());
  CHECK_FALSE(rig.log.Has("does nothing in this build"));
}

TEST_CASE("sound entities are made at an area and really play, fade and stop") {
  cSceneMap map;
  cScriptRig& rig = map.rig;
  rig.Run("CreateSoundEntity(\"hum\", \"hum.snt\", \"spot\")");
  cSoundEntity* pHum = map.world->GetSoundEntity("hum");
  REQUIRE(pHum != nullptr);
  CHECK(pHum->GetData()->GetName() == "hum.snt");
  CHECK(pHum->GetRemoveWhenOver());
  CHECK(pHum->GetWorldPosition() == cVector3f(1, 2, 3));
  rig.Run("CreateSoundEntity(\"hum2\", \"hum.snt\", \"nowhere\")");
  CHECK(map.world->GetSoundEntity("hum2") == nullptr);
  CHECK(rig.log.Has("WARNING: Couldn't find area 'nowhere'\n"));
  // The file that can't be loaded is named, not the entity.
  rig.Run("CreateSoundEntity(\"hum3\", \"gone.snt\", \"spot\")");
  CHECK(map.world->GetSoundEntity("hum3") == nullptr);
  CHECK(rig.log.Has("WARNING: Couldn't create sound entity 'gone.snt'\n"));
  CHECK(Playing(rig).empty());

  // Fading in plays the main sound from silence, without the start sound.
  rig.Run("FadeInSoundEntity(\"hum\", -2)");
  CHECK(Playing(rig) == std::vector<std::string>{"hum_main1.wav"});
  cSoundEntry* pEntry = pHum->GetSoundEntry(eSoundEntityType_Main);
  REQUIRE(pEntry != nullptr);
  CHECK(pEntry->mfNormalVolumeMul == 0);
  CHECK(pEntry->mfNormalVolumeFadeSpeed == 2);
  rig.Run("FadeOutSoundEntity(\"hum\", 0.5)");
  CHECK(pHum->IsFadingOut());

  // Stopping with the stop sound: the main sound ends and the stop sound holds the entity.
  rig.Run("StopSoundEntity(\"hum\", true)");
  CHECK(Playing(rig) == std::vector<std::string>{"hum_stop1.wav"});
  CHECK_FALSE(pHum->IsStopped());

  // Playing with the start sound begins with it; the main sound follows once it is over.
  rig.Run("PlaySoundEntity(\"hum\", true)");
  CHECK(Playing(rig) == std::vector<std::string>{"hum_stop1.wav", "hum_start1.wav"});
  CHECK_FALSE(pHum->IsFadingOut());

  // Without the start and stop sounds.
  rig.Run("CreateSoundEntity(\"calm\", \"hum.snt\", \"spot\")");
  cSoundEntity* pCalm = map.world->GetSoundEntity("calm");
  REQUIRE(pCalm != nullptr);
  rig.Run("PlaySoundEntity(\"calm\", false)");
  CHECK(Playing(rig) == std::vector<std::string>{"hum_stop1.wav", "hum_start1.wav", "hum_main1.wav"});
  rig.Run("StopSoundEntity(\"calm\", false)");
  CHECK(Playing(rig) == std::vector<std::string>{"hum_stop1.wav", "hum_start1.wav"});
  CHECK(pCalm->IsStopped());

  for (const char* sCall : {"PlaySoundEntity(\"nohum\", true)", "StopSoundEntity(\"nohum\", true)",
                            "FadeInSoundEntity(\"nohum\", 1)", "FadeOutSoundEntity(\"nohum\", 1)"}) {
    CAPTURE(sCall);
    const int lBefore = rig.log.Count("WARNING: Couldn't find sound entity 'nohum'\n");
    rig.Run(sCall);
    CHECK(rig.log.Count("WARNING: Couldn't find sound entity 'nohum'\n") == lBefore + 1);
  }
}

TEST_CASE("sounds are preloaded by kind, music plays and stops, interface sounds play in front of the listener") {
  cSceneMap map;
  cScriptRig& rig = map.rig;
  // A sound entity file (the extension in any case) loads each of its sounds; others load themselves.
  rig.Run("PreloadSound(\"hum.SNT\")");
  CHECK(Loaded(rig) == std::vector<std::string>{"hum_main1.wav", "hum_start1.wav", "hum_stop1.wav"});
  rig.Run("PreloadSound(\"quiet.snt\")");
  rig.Run("PreloadSound(\"beep.wav\")");
  CHECK(Loaded(rig) ==
        std::vector<std::string>{"hum_main1.wav", "hum_start1.wav", "hum_stop1.wav", "quiet_main1.wav", "beep.wav"});
  CHECK(Playing(rig).empty());
  CHECK_FALSE(rig.log.Has("Couldn't preload"));
  rig.Run("PreloadSound(\"gone.snt\")");
  rig.Run("PreloadSound(\"gone.wav\")");
  CHECK(rig.log.Has("WARNING: Couldn't preload sound 'gone.snt'\n"));
  CHECK(rig.log.Has("WARNING: Couldn't preload sound 'gone.wav'\n"));

  cMusicHandler* pMusic = rig.sound.GetMusicHandler();
  rig.Run("PlayMusic(\"song.ogg\", 0.75, 0.5, true)");
  cMusicEntry* pSong = pMusic->GetCurrentSong();
  REQUIRE(pSong != nullptr);
  CHECK(pSong->msFileName == "song.ogg");
  CHECK(pSong->mfMaxVolume == 0.75f);
  CHECK(pSong->mbLoop);
  CHECK(Playing(rig).back() == "song.ogg");
  // A negative speed fades out as the positive one does.
  rig.Run("StopMusic(-2)");
  CHECK(pMusic->GetCurrentSong() == nullptr);
  CHECK(pSong->mfVolumeAdd == 2);

  rig.Run("PlayGuiSound(\"click\", 0.5)");
  soundtest::cFakeChannel* pClick = rig.lowSound.mvChannels.back();
  REQUIRE(pClick != nullptr);
  CHECK(Playing(rig).back() == "click1.ogg");
  CHECK(pClick->GetPositionRelative());
  CHECK(pClick->GetRelPosition() == cVector3f(0, 0, 1));
  CHECK(pClick->GetVolume() == 0.5f);
  CHECK_FALSE(pClick->GetLooping());
}

TEST_CASE("sound and music functions without a resources module or an initialised sound module do nothing") {
  cSceneMap map;
  cScriptRig& rig = map.rig;
  kes::cSound unready{&rig.lowSound};
  // The functions read the module pointers of the last Init; registering them with a second
  // script engine points them elsewhere and leaves the map's engine as it was.
  kes::cLowLevelSystemSDL otherLow;
  kes::cSystem other{&otherLow};
  REQUIRE(cScriptFuncs::Init(nullptr, nullptr, &other, nullptr, &rig.scene, &unready, nullptr));
  rig.Run("PreloadSound(\"beep.wav\")");
  rig.Run("PreloadSound(\"hum.snt\")");
  rig.Run("PlayMusic(\"song.ogg\", 1, 1, false)");
  rig.Run("StopMusic(1)");
  rig.Run("PlayGuiSound(\"click\", 1)");
  CHECK(rig.log.Has("WARNING: Couldn't preload sound 'beep.wav'\n"));
  CHECK(rig.log.Has("WARNING: Couldn't preload sound 'hum.snt'\n"));
  CHECK(rig.lowSound.mvLoads.empty());
  CHECK(Playing(rig).empty());
}

TEST_CASE("the renderer's ambient colour, sky box and fog are set from a script") {
  cSceneMap map;
  cScriptRig& rig = map.rig;
  // Without a graphics module each function warns and does nothing else.
  rig.Run("Renderer()");
  rig.Run("Skybox(\"sky\")");
  for (const char* sFunc : {"SetAmbientColor", "SetSkybox", "SetSkyboxActive", "SetSkyboxColor", "SetFogActive",
                            "SetFogCulling", "SetFogProperties"}) {
    CAPTURE(sFunc);
    CHECK(rig.log.Has(std::string("WARNING: ") + sFunc + ": no 3D renderer\n"));
  }

  kestest::cSDLVideo video;
  cLowLevelGraphicsSDL lowGraphics;
  // As in the test above: registering with a second script engine points the functions at
  // the modules given and leaves the map's engine as it was.
  kes::cLowLevelSystemSDL otherLow;
  kes::cSystem other{&otherLow};
  {
    cGraphics graphics(&lowGraphics, &rig.lowResources);
    REQUIRE(graphics.Init(64, 64, 32, 0, 0, "kes test", nullptr));
    REQUIRE(cScriptFuncs::Init(&graphics, &rig.resources, &other, nullptr, &rig.scene, &rig.sound, nullptr));
    cRenderer3D* pRenderer = graphics.GetRenderer3D();
    rig.Run("Renderer()");
    CHECK(pRenderer->GetAmbientColor() == cColor(0.25f, 0.5f, 0.75f, 1));
    CHECK(pRenderer->GetSkyBoxActive());
    CHECK(pRenderer->GetSkyBoxColor() == cColor(0.1f, 0.2f, 0.3f, 0.4f));
    CHECK(pRenderer->GetFogCulling());
    // Start and end are set while the fog stays off: this renderer has no fog program.
    CHECK_FALSE(pRenderer->GetFogActive());
    CHECK(pRenderer->GetFogStart() == 1);
    CHECK(pRenderer->GetFogEnd() == 20);
    CHECK(pRenderer->GetFogColor() == cColor(0.5f, 0.25f, 0.125f, 1));

    // A cube map that can't be loaded is handed on as no sky box; an empty name removes it.
    rig.Run("Skybox(\"nosky\")");
    CHECK(pRenderer->GetSkyBox() == nullptr);
    CHECK(rig.log.Has("nosky"));
    rig.Run("Skybox(\"\")");
    CHECK(pRenderer->GetSkyBox() == nullptr);
    CHECK_FALSE(rig.log.Has("does nothing in this build"));
    // The functions must not keep the module that is about to go; the second registration
    // with the same engine fails, but the module pointers are set first.
    (void)cScriptFuncs::Init(nullptr, &rig.resources, &other, nullptr, &rig.scene, &rig.sound, nullptr);
  }
}
