#include "CheckSupport.h"

#include <initializer_list>

#include "GameSettings.h"
#include "Init.h"
#include "game/Game.h"
#include "graphics/GpuProgram.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "impl/LowLevelGraphicsSDL.h"
#include "impl/gpuprogram/GlslContext.h"
#include "resources/Resources.h"
#include "system/Log.h"

namespace {

// The profiles reported at start-up, in the order the log lists them. Only those the GPU
// program layer knows and the current context runs are reported as supported.
const char* const kProfiles[] = {"VP20",   "FP20",   "VP30",  "FP30",  "VP40", "FP40",
                                 "ARBVP1", "ARBFP1", "GLSLV", "GLSLF", "GLSLC"};

const char* const kTestProgramFile = "core/programs/Fallback01_Diffuse_Light_p1_vp.cg";

bool IsProfileSupported(kes::iLowLevelGraphics* apLowLevelGraphics, const char* asProfile) {
  auto* pSDLGraphics = dynamic_cast<kes::cLowLevelGraphicsSDL*>(apLowLevelGraphics);
  if (pSDLGraphics == nullptr || pSDLGraphics->GetGpuProgramContext() == nullptr) return false;
  const kes::eGlslProfile profile = kes::cGlslContext::FindProfile(asProfile);
  return profile != kes::eGlslProfile_Unknown && pSDLGraphics->GetGpuProgramContext()->IsProfileAvailable(profile);
}

kes::tWString TranslateLines(cInit* apInit, std::initializer_list<const char*> alstEntries) {
  kes::tWString sText;
  bool bFirst = true;
  for (const char* sEntry : alstEntries) {
    if (!bFirst) sText += L"\n";
    bFirst = false;
    sText += apInit->mpGame->GetResources()->Translate("StartUp", sEntry);
  }
  return sText;
}

}  // namespace

bool CheckSupport(cInit* apInit) { return CheckSupport(apInit, apInit->mpGame->GetGraphics()->GetLowLevel()); }

bool CheckSupport(cInit* apInit, kes::iLowLevelGraphics* apLowLevelGraphics) {
  if (apLowLevelGraphics->GetCaps(kes::eGraphicCaps_VertexProgram) == 0) {
    apInit->msErrorMessage = TranslateLines(apInit, {"Error_NoVertexShader", "ErrorAdd01", "ErrorAdd02"});
    return false;
  }
  if (apLowLevelGraphics->GetCaps(kes::eGraphicCaps_MaxTextureImageUnits) <= 1) {
    apInit->msErrorMessage = TranslateLines(apInit, {"Error_FewTextureUnits", "ErrorAdd01", "ErrorAdd02"});
    return false;
  }

  kes::Log("Checking Supported Profiles\n");
  for (const char* sProfile : kProfiles) {
    if (IsProfileSupported(apLowLevelGraphics, sProfile)) kes::Log("  Profile CG_PROFILE_%s is supported\n", sProfile);
  }

  kes::Log("Trying to load vertex program!\n");
  kes::iGpuProgram* pProgram = apLowLevelGraphics->CreateGpuProgram("Test", kes::eGpuProgramType_Vertex);
  const bool bLoaded = pProgram != nullptr && pProgram->CreateFromFile(kTestProgramFile, "main");
  delete pProgram;
  if (bLoaded) {
    kes::Log("Success!\n");
    return true;
  }

  kes::Log("Did not succeed!\n");
  if (kes::iMaterial::mQuality == 0) {
    kes::Log("Success!\n");
    return true;
  }
  apInit->msErrorMessage = TranslateLines(apInit, {"Error_BadVertexShader", "Error_BadVertexShader02",
                                                   "Error_BadVertexShader03", "Error_BadVertexShader04", "ErrorAdd02"});
  SaveLoweredShaderQuality(apInit);
  return false;
}
