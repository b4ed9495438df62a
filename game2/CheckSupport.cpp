/*
 * Decides at start-up whether the game can run and, if not, prepares the explanation for the
 * player. CheckSupport goes from the cheap capability queries to compiling a real vertex program,
 * and the first failure ends it. Each failure fills msErrorMessage and mStartFailure in the root
 * object, and a refused program also lowers the saved shader quality. The texts come from the
 * language file through TranslateLines, with built-in English ones behind them.
 */
#include "CheckSupport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>
#include <string>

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
#include "system/Platform.h"

namespace {

// The profiles reported at start-up, in the order the log lists them. Only those the GPU
// program layer knows and the current context runs are reported as supported.
const char* const kProfiles[] = {"VP20",   "FP20",   "VP30",  "FP30",  "VP40", "FP40",
                                 "ARBVP1", "ARBFP1", "GLSLV", "GLSLF", "GLSLC"};

bool IsProfileSupported(kes::iLowLevelGraphics* apLowLevelGraphics, const char* asProfile) {
  auto* pSDLGraphics = dynamic_cast<kes::cLowLevelGraphicsSDL*>(apLowLevelGraphics);
  // Any other back end, or one without a program context, reports no profile at all; this affects
  // the log and not the outcome of the check.
  if (pSDLGraphics == nullptr || pSDLGraphics->GetGpuProgramContext() == nullptr) return false;
  const kes::eGlslProfile profile = kes::cGlslContext::FindProfile(asProfile);
  return profile != kes::eGlslProfile_Unknown && pSDLGraphics->GetGpuProgramContext()->IsProfileAvailable(profile);
}

// Said when the language file lacks an entry: a box of newlines would tell the player nothing.
struct cStartUpText {
  const char* msEntry;
  const wchar_t* msText;
};
// Looked up by entry name, so the order is free. An entry used below but absent from both this
// table and the language file would come out as an empty line.
const cStartUpText kUntranslated[] = {
    {"Error_NoVertexShader", L"Your graphics card does not support the programs this game needs."},
    {"ErrorAdd01", L"Please check that the latest drivers for your graphics card are installed."},
    {"ErrorAdd02", L"The game will try to start with simpler graphics."},
    {"Error_FewTextureUnits", L"Your graphics card has too few texture units for this game."},
    {"Error_BadVertexShader", L"A graphics program could not be set up."},
    {"Error_BadVertexShader02", L"Lower the shader quality in the settings file and start again."},
    {"Error_BadVertexShader03", L"If that does not help, update the drivers of your graphics card."},
    {"Error_BadVertexShader04", L"The game will now close."},
};

kes::tWString TranslateLines(cInit* apInit, std::initializer_list<const char*> alstEntries) {
  kes::tWString sText;
  bool bFirst = true;
  for (const char* sEntry : alstEntries) {
    // The break goes before each line but the first, so three entries give two breaks and none at
    // the end.
    if (!bFirst) sText += L"\n";
    bFirst = false;
    kes::tWString sLine = apInit->mpGame->GetResources()->Translate("StartUp", sEntry);
    for (const cStartUpText& text : kUntranslated) {
      // Comparing as strings matters, because equal literals need not share an address. Once a
      // text is filled in, the line is no longer empty and the remaining table rows are passed
      // over.
      if (sLine.empty() && kes::tString(text.msEntry) == sEntry) sLine = text.msText;
    }
    sText += sLine;
  }
  return sText;
}

bool IsReadableFile(const char* asPath) {
  struct stat info;
  // A directory of that name does not count, and neither does a file the user has no right to
  // read.
  return stat(asPath, &info) == 0 && S_ISREG(info.st_mode) && access(asPath, R_OK) == 0;
}

}  // namespace

// A const at namespace scope would be local to this source file; the extern declaration in the
// header is what makes it visible to others.
const char* const kSupportTestProgramFile = "core/programs/Fallback01_Diffuse_Light_p1_vp.cg";

kes::tString FindMissingGameData() {
  for (const char* sFile : {"resources.cfg", kSupportTestProgramFile}) {
    // Stops at the first missing file, so when both are gone resources.cfg is the one named.
    if (!IsReadableFile(sFile)) return sFile;
  }
  return kes::tString();
}

kes::tWString MissingGameDataMessage(const kes::tString& asMissingFile) {
  return L"Gloamfen can't find its data in the folder '" + kes::cString::To16Char(kes::WorkingDirectory()) + L"' ('" +
         kes::cString::To16Char(asMissingFile) +
         L"' is missing there).\nStart the game from the folder that holds its data, or install it again.";
}

bool CheckSupport(cInit* apInit) { return CheckSupport(apInit, apInit->mpGame->GetGraphics()->GetLowLevel()); }

bool CheckSupport(cInit* apInit, kes::iLowLevelGraphics* apLowLevelGraphics) {
  if (apLowLevelGraphics->GetCaps(kes::eGraphicCaps_VertexProgram) == 0) {
    apInit->msErrorMessage = TranslateLines(apInit, {"Error_NoVertexShader", "ErrorAdd01", "ErrorAdd02"});
    apInit->mStartFailure = eStartFailure_Graphics;
    return false;
  }
  // One unit fails and two are enough.
  if (apLowLevelGraphics->GetCaps(kes::eGraphicCaps_MaxTextureImageUnits) <= 1) {
    apInit->msErrorMessage = TranslateLines(apInit, {"Error_FewTextureUnits", "ErrorAdd01", "ErrorAdd02"});
    apInit->mStartFailure = eStartFailure_Graphics;
    return false;
  }

  kes::Log("Checking Supported Profiles\n");
  // Purely for the log: an unsupported profile is left out silently and does not fail the check.
  for (const char* sProfile : kProfiles) {
    if (IsProfileSupported(apLowLevelGraphics, sProfile)) kes::Log("  Profile CG_PROFILE_%s is supported\n", sProfile);
  }

  kes::Log("Trying to load vertex program!\n");
  kes::iGpuProgram* pProgram = apLowLevelGraphics->CreateGpuProgram("Test", kes::eGpuProgramType_Vertex);
  const bool bLoaded = pProgram != nullptr && pProgram->CreateFromFile(kSupportTestProgramFile, "main");
  // Only the result of the compile matters, so the program goes at once in either case; deleting
  // null does nothing.
  delete pProgram;
  if (bLoaded) {
    kes::Log("Success!\n");
    return true;
  }

  kes::Log("Did not succeed!\n");
  // Not the driver's fault: a lower quality would not help, and the user's settings stay.
  if (!IsReadableFile(kSupportTestProgramFile)) {
    // Reached after a failed compile, this tells a missing file from a refusing driver, and it
    // returns before the settings are touched.
    apInit->msErrorMessage = MissingGameDataMessage(kSupportTestProgramFile);
    apInit->mStartFailure = eStartFailure_MissingData;
    kes::Error("%s\n", kes::cString::To8Char(apInit->msErrorMessage).c_str());
    return false;
  }
  // At the lowest quality there is nothing left to fall back to, so the failed compile is accepted
  // and the game starts.
  if (kes::iMaterial::mQuality == 0) {
    kes::Log("Success!\n");
    return true;
  }
  apInit->msErrorMessage = TranslateLines(apInit, {"Error_BadVertexShader", "Error_BadVertexShader02",
                                                   "Error_BadVertexShader03", "Error_BadVertexShader04", "ErrorAdd02"});
  apInit->mStartFailure = eStartFailure_Graphics;
  // The one failure that changes the user's settings, as the others have returned by now.
  SaveLoweredShaderQuality(apInit);
  return false;
}
