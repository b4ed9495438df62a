// The material handler: keywords in any case, ids by registry position, the first type that
// knows a keyword wins, and what it hands the types it asks.
#include <doctest/doctest.h>

#include <string>
#include <vector>

#include "MaterialTestRig.h"
#include "RecordingGraphics.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/MaterialHandler.h"
#include "graphics/MaterialType.h"
#include "graphics/Material_Additive.h"
#include "graphics/Material_Alpha.h"
#include "graphics/Material_Bump.h"
#include "graphics/Material_BumpColorSpec.h"
#include "graphics/Material_BumpSpec.h"
#include "graphics/Material_BumpSpec2D.h"
#include "graphics/Material_Diffuse.h"
#include "graphics/Material_Diffuse2D.h"
#include "graphics/Material_DiffuseAdditive2D.h"
#include "graphics/Material_DiffuseAlpha2D.h"
#include "graphics/Material_DiffuseSpec.h"
#include "graphics/Material_EnvMap_Reflect.h"
#include "graphics/Material_Flat.h"
#include "graphics/Material_FontNormal.h"
#include "graphics/Material_Modulative.h"
#include "graphics/Material_ModulativeX2.h"
#include "graphics/Material_Smoke2D.h"
#include "graphics/Material_Water.h"
#include "resources/GpuProgramManager.h"

using namespace kes;

namespace {

// A type that accepts one keyword and notes what it was asked to build.
class cRecordingType : public iMaterialType {
 public:
  cRecordingType(const std::string& asKeyword, std::vector<std::string>* apCalls)
      : msKeyword(asKeyword), mpCalls(apCalls) {}
  // Compares exactly and does no case folding of its own.
  bool IsCorrect(tString asName) override { return asName == msKeyword; }
  iMaterial* Create(const tString& asName, iLowLevelGraphics* apLowLevelGraphics, cImageManager* apImageManager,
                    cTextureManager* apTextureManager, cRenderer2D* apRenderer, cGpuProgramManager* apProgramManager,
                    eMaterialPicture aPicture, cRenderer3D* apRenderer3D) override {
    // Notes keyword and name joined by a colon, so one list shared by several types shows both who
    // was asked and in what order.
    mpCalls->push_back(msKeyword + ":" + asName);
    mpLastLowLevel = apLowLevelGraphics;
    mpLastImageManager = apImageManager;
    mpLastTextureManager = apTextureManager;
    mpLastRenderer = apRenderer;
    mpLastProgramManager = apProgramManager;
    mpLastRenderer3D = apRenderer3D;
    // Hands back a real material, because the handler sets the id on what it gets and the tests
    // read it. The caller has to delete it.
    return new cMaterial_Diffuse2D(asName, apLowLevelGraphics, apImageManager, apTextureManager, apRenderer,
                                   apProgramManager, aPicture, apRenderer3D);
  }
  std::string msKeyword;
  // Not owned. The vector must be alive whenever the type is asked to create something.
  std::vector<std::string>* mpCalls;
  // These pointers hold what the latest Create was given and are overwritten by the next one. They
  // start as null, so a check for null means something only once Create has run.
  iLowLevelGraphics* mpLastLowLevel = nullptr;
  cImageManager* mpLastImageManager = nullptr;
  cTextureManager* mpLastTextureManager = nullptr;
  cRenderer2D* mpLastRenderer = nullptr;
  cGpuProgramManager* mpLastProgramManager = nullptr;
  cRenderer3D* mpLastRenderer3D = nullptr;
};

// A plain function for each class, so that a table can hold the class test as a function pointer.
// A class derived from T passes too.
template <class T>
bool Is(iMaterial* apMat) {
  return dynamic_cast<T*>(apMat) != nullptr;
}

}  // namespace

// Builds a material for each keyword in three spellings and checks its class, id, name and
// picture.
TEST_CASE("the graphics module registers the engine's types; keywords match in any case") {
  kestest::cMaterialRig rig;
  cMaterialHandler* pHandler = rig.Handler();
  REQUIRE(pHandler != nullptr);
  // A card on which the lit keywords give their full classes.
  rig.mpLowLevel->m_mapCaps[eGraphicCaps_FragmentProgram] = 1;
  // The capabilities are set before anything is created, since the class a lit keyword gives
  // depends on them.
  rig.mpLowLevel->m_mapCaps[eGraphicCaps_VertexProgram] = 1;
  rig.mpLowLevel->m_mapCaps[eGraphicCaps_MaxTextureImageUnits] = 8;

  struct cCase {
    const char* msKeyword;
    bool (*mpIsClass)(iMaterial*);
  };
  // In the order of the engine's registry, which gives the ids 1 to 18.
  const cCase vCases[] = {
      {"bumpspec2d", Is<cMaterial_BumpSpec2D>},
      {"diffadditive2d", Is<cMaterial_DiffuseAdditive2D>},
      {"diffalpha2d", Is<cMaterial_DiffuseAlpha2D>},
      {"diff2d", Is<cMaterial_Diffuse2D>},
      {"smoke2d", Is<cMaterial_Smoke2D>},
      {"fontnormal", Is<cMaterial_FontNormal>},
      {"diffuse", Is<cMaterial_Diffuse>},
      {"bump", Is<cMaterial_Bump>},
      {"diffusespecular", Is<cMaterial_DiffuseSpec>},
      {"bumpspecular", Is<cMaterial_BumpSpec>},
      {"bumpcolorspecular", Is<cMaterial_BumpColorSpec>},
      {"additive", Is<cMaterial_Additive>},
      {"alpha", Is<cMaterial_Alpha>},
      {"flat", Is<cMaterial_Flat>},
      {"modulative", Is<cMaterial_Modulative>},
      {"modulativex2", Is<cMaterial_ModulativeX2>},
      {"environmentmapreflect", Is<cMaterial_EnvMap_Reflect>},
      {"water", Is<cMaterial_Water>},
  };
  // Equal sizes make sure that a type added to the registry cannot go unnoticed here, and that the
  // ids counted below cover the whole registry.
  REQUIRE(pHandler->GetTypes().size() == sizeof(vCases) / sizeof(vCases[0]));

  int lExpectedId = 0;
  for (const cCase& c : vCases) {
    // Ids start at 1, so the count goes up before the first use: bumpspec2d gets 1 and water, the
    // last, gets 18.
    ++lExpectedId;
    std::string sUpper = c.msKeyword;
    // toupper is undefined for negative values, which a plain char may have, hence the step
    // through unsigned char.
    for (char& ch : sUpper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    std::string sMixed = c.msKeyword;
    sMixed[0] = static_cast<char>(toupper(static_cast<unsigned char>(sMixed[0])));

    for (const std::string& sKeyword : {std::string(c.msKeyword), sUpper, sMixed}) {
      CAPTURE(sKeyword);
      iMaterial* pMat = pHandler->Create("mat_" + sKeyword, sKeyword, eMaterialPicture_Texture);
      REQUIRE(pMat != nullptr);
      CHECK(c.mpIsClass(pMat));
      CHECK(pMat->GetId() == lExpectedId);
      CHECK(pMat->GetName() == "mat_" + sKeyword);
      CHECK(pMat->GetPicture() == eMaterialPicture_Texture);
      // A material made by the handler directly belongs to the caller, so the test frees it
      // itself.
      delete pMat;
    }
  }
}

// Near misses count as unknown: a trailing space is not trimmed, and a longer word that begins
// with a keyword does not match it.
TEST_CASE("an unknown keyword gives null and logs nothing") {
  kestest::cMaterialRig rig;
  const std::string sBefore = rig.mLog.Text();
  for (const char* sKeyword : {"", "diff2d ", "diffuse2d", "additivex", "unknown"}) {
    CAPTURE(sKeyword);
    // This form takes the keyword first and has no name.
    CHECK(rig.Handler()->Create(sKeyword, eMaterialPicture_Image) == nullptr);
  }
  // Comparing the whole log shows that the handler stays silent and leaves any report to its
  // caller.
  CHECK(rig.mLog.Text() == sBefore);
}

// Builds a handler by hand with no resources module and a recording back end, so the registry
// holds just the types added here.
TEST_CASE("the first registered type that knows a keyword builds it with the modules' systems") {
  kestest::cRecordingGraphics lowLevel;
  cGraphics graphics(&lowLevel, nullptr);
  std::vector<std::string> vCalls;

  cMaterialHandler handler(&graphics, nullptr);
  // The pointer is kept so that what this type was handed can be read after the creates.
  cRecordingType* pFirst = new cRecordingType("a", &vCalls);
  handler.Add(pFirst);
  // A null type is dropped and takes no position: the registry ends with 3 entries and "b" still
  // gets id 2.
  handler.Add(nullptr);
  handler.Add(new cRecordingType("b", &vCalls));
  // A second type for "a" that must never be reached. If it were asked, the call list would hold
  // another entry.
  handler.Add(new cRecordingType("a", &vCalls));
  REQUIRE(handler.GetTypes().size() == 3);

  iMaterial* pA = handler.Create("first", "a", eMaterialPicture_Image);
  iMaterial* pB = handler.Create("b", eMaterialPicture_Texture);
  REQUIRE(pA != nullptr);
  REQUIRE(pB != nullptr);
  // The form of Create without a name passes on an empty one, hence "b:" with nothing after the
  // colon.
  CHECK(vCalls == std::vector<std::string>{"a:first", "b:"});
  CHECK(pA->GetId() == 1);
  CHECK(pB->GetId() == 2);
  CHECK(pA->GetPicture() == eMaterialPicture_Image);
  CHECK(pB->GetPicture() == eMaterialPicture_Texture);
  // Without a resources module there are no managers; the back end is the module's.
  CHECK(pFirst->mpLastLowLevel == &lowLevel);
  CHECK(pFirst->mpLastImageManager == nullptr);
  CHECK(pFirst->mpLastTextureManager == nullptr);
  CHECK(pFirst->mpLastProgramManager == nullptr);
  CHECK(pFirst->mpLastRenderer3D == nullptr);
  delete pA;
  delete pB;

  // A material made directly has no id.
  cMaterial_Diffuse2D direct("", &lowLevel, nullptr, nullptr, nullptr, nullptr, eMaterialPicture_Image, nullptr);
  // The id comes from the handler and not from the constructor, so -1 marks a material that no
  // handler made.
  CHECK(direct.GetId() == -1);
}

// The counterpart with a full rig: each pointer the type receives must be the very object the
// graphics or resources module returns.
TEST_CASE("the handler hands new materials the managers and renderers of both modules") {
  kestest::cMaterialRig rig;
  std::vector<std::string> vCalls;
  cRecordingType* pType = new cRecordingType("probe", &vCalls);
  // Added after the engine's own types, so it is the last one asked, and its id equals the size of
  // the registry.
  rig.Handler()->Add(pType);

  iMaterial* pMat = rig.Handler()->Create("probe", eMaterialPicture_Texture);
  REQUIRE(pMat != nullptr);
  CHECK(pMat->GetId() == static_cast<int>(rig.Handler()->GetTypes().size()));
  CHECK(pType->mpLastLowLevel == rig.mpLowLevel);
  CHECK(pType->mpLastImageManager == rig.mpResources->GetImageManager());
  CHECK(pType->mpLastTextureManager == rig.mpResources->GetTextureManager());
  CHECK(pType->mpLastRenderer == rig.mpGraphics->GetRenderer2D());
  // The comparison above would also hold if both sides were null, so this shows that a renderer
  // really was passed.
  CHECK(pType->mpLastRenderer != nullptr);
  CHECK(pType->mpLastProgramManager == rig.mpResources->GetGpuProgramManager());
  CHECK(pType->mpLastRenderer3D == rig.mpGraphics->GetRenderer3D());
  delete pMat;
}
