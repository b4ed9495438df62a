// GPU programs on the engine's program layer: profile choice, loading with its log lines,
// typed parameters and the samplers of the texture units.
#include "impl/CGProgram.h"

#include "graphics/Texture.h"
#include "impl/gpuprogram/GlslContext.h"
#include "impl/gpuprogram/GlslParameter.h"
#include "impl/gpuprogram/GlslProgram.h"
#include "system/Log.h"

namespace kes {

// Runs one vertex or fragment program through a shared context. Construction settles the profile,
// CreateFromFile compiles and loads the source under that profile and fills a table of samplers by
// texture unit, and Bind makes the result current. The setters find a parameter by name and exact
// type and return false when there is none, so a program that failed to load can still be called
// and ignores the values. Textures take one of two ways in, by parameter name or by unit through
// the table. The context is borrowed, while the loaded program is owned and deleted here.
tString cCGProgram::msForceFP = "AUTO";
// Both settings hold "AUTO" or a profile name. ChooseProfile reads the one for its own stage while
// an object is being constructed, so a change affects programs created afterwards.
tString cCGProgram::msForceVP = "AUTO";

namespace {

// Printed before and after a compiler listing, to set it off from the other log lines.
const char* kListingFrame = " -----------------------------------\n";

// Log lines have a bounded length, so a long compiler listing goes out in pieces.
void LogListing(const tString& asListing) {
  // A listing of 2500 characters goes out as 1024, 1024 and 452. Each piece is passed as an
  // argument to "%s", so percent signs in the listing are not read as formats.
  const size_t kPiece = 1024;
  for (size_t i = 0; i < asListing.size(); i += kPiece) Log("%s", asListing.substr(i, kPiece).c_str());
}

// The sampler type must fit the texture's target, because GetParam compares types exactly. A
// target without a case here gives eGlslParamType_Other, which SetTexture refuses.
eGlslParamType SamplerTypeOf(eTextureTarget aTarget) {
  switch (aTarget) {
    case eTextureTarget_1D:
      return eGlslParamType_Sampler1D;
    case eTextureTarget_2D:
      return eGlslParamType_Sampler2D;
    case eTextureTarget_Rect:
      return eGlslParamType_SamplerRect;
    case eTextureTarget_CubeMap:
      return eGlslParamType_SamplerCube;
    default:
      return eGlslParamType_Other;
  }
}

// Checked before the casts to the context's own enumerations, since a cast would carry an
// out-of-range value through unnoticed.
bool ValidMatrix(eGpuProgramMatrix aType, eGpuProgramMatrixOp aOp) {
  return aType >= 0 && aType < eGpuProgramMatrix_LastEnum && aOp >= 0 && aOp < eGpuProgramMatrixOp_LastEnum;
}

// Points an enabled sampler at the texture's frame shown now, or disables it for null.
void SetSampler(cGlslParameter* apParam, iTexture* apTexture) {
  if (apTexture) {
    apParam->SetTexture(static_cast<unsigned int>(apTexture->GetCurrentLowlevelHandle()));
    apParam->EnableTexture();
  } else {
    apParam->DisableTexture();
  }
}

}  // namespace

// A null context is accepted: the profile then stays unknown, CreateFromFile fails with a log
// line, and the binding calls do nothing.
cCGProgram::cCGProgram(const tString& asName, cGlslContext* apContext, eGpuProgramType aType)
    : iGpuProgram(asName, aType), mpContext(apContext), mpProgram(nullptr), mProfile(eGlslProfile_Unknown) {
  for (cGlslParameter*& pSampler : mpSamplers) pSampler = nullptr;
  mProfile = ChooseProfile();

  if (mbDebugInfo) {
    if (mProfile == eGlslProfile_Unknown) {
      Log("CG: '%s' using profile: UKNOWN\n", msName.c_str());
    } else {
      Log("CG: '%s' using profile: '%s'\n", msName.c_str(), cGlslContext::GetProfileName(mProfile));
    }
  }
  if (mpContext) mpContext->ApplyProfileOptions(mProfile);
}

// The sampler table points at parameters that came from the program, so they are not deleted
// separately.
cCGProgram::~cCGProgram() { delete mpProgram; }

// Gives the context's best profile for "AUTO" and otherwise the forced one, provided it exists,
// belongs to this program's stage and is available. Anything else gives eGlslProfile_Unknown,
// which makes CreateFromFile fail later instead of falling back to an automatic choice.
eGlslProfile cCGProgram::ChooseProfile() const {
  const bool bFragment = mProgramType == eGpuProgramType_Fragment;
  const eGlslStage stage = bFragment ? eGlslStage_Fragment : eGlslStage_Vertex;
  const tString& sSetting = bFragment ? msForceFP : msForceVP;
  if (!mpContext) return eGlslProfile_Unknown;
  if (sSetting == "AUTO") return mpContext->GetBestProfile(stage);

  // Only the names of this program's stage count: a forced "GLSLV" means nothing to a
  // fragment program.
  const eGlslProfile profile = cGlslContext::FindProfile(sSetting);
  if (profile == eGlslProfile_Unknown || cGlslContext::GetProfileStage(profile) != stage) {
    if (bFragment) {
      Log("Forced FP %s unknown\n", sSetting.c_str());
    } else {
      Log("Forced VP %s unknown\n", sSetting.c_str());
    }
    return eGlslProfile_Unknown;
  }
  // A valid name that the context can't run is not logged at this point; the failure shows up when
  // a file is loaded.
  return mpContext->IsProfileAvailable(profile) ? profile : eGlslProfile_Unknown;
}

//-----------------------------------------------------------------------

bool cCGProgram::CreateFromFile(const tString& asFile, const tString& asEntry) {
  // The program becomes what this call makes of the file, nothing when it fails.
  delete mpProgram;
  // Cleared at once, because each failure below returns early and the setters and Bind use null to
  // tell that nothing is loaded.
  mpProgram = nullptr;
  // The old entries point at parameters of the program just deleted.
  for (cGlslParameter*& pSampler : mpSamplers) pSampler = nullptr;
  msFile.clear();
  msEntry.clear();

  if (mProfile == eGlslProfile_Unknown || !mpContext) {
    const eGlslError error = mpContext ? mpContext->TakeError() : eGlslError_None;
    Log("Could not find a working profile for cg file '%s'!\n", asFile.c_str());
    if (error != eGlslError_None) Log(" %s\n", cGlslContext::GetErrorText(error));
    return false;
  }

  // An error left over from an earlier call must not be taken for this compile's.
  mpContext->TakeError();
  cGlslProgram* pProgram = mpContext->CreateProgramFromFile(eGlslSourceKind_Text, asFile, mProfile, asEntry);
  const eGlslError error = mpContext->TakeError();
  // The error decides, even if a program object came back; deleting a null one is harmless.
  if (error != eGlslError_None) {
    Log(" %s\n", cGlslContext::GetErrorText(error));
    Log("%s", kListingFrame);
    LogListing(mpContext->GetCompilerLog());
    Log("%s", kListingFrame);
    Log("CG: Error loading: '%s'!\n", asFile.c_str());
    delete pProgram;
    return false;
  }
  // Covers a creation that gave no program and reported no error either.
  if (!pProgram) {
    Log("Error loading: '%s'!\n", asFile.c_str());
    return false;
  }
  // Loading is a second step after compiling and can fail by itself. Until it succeeds the program
  // is held by the local pointer alone, so it has to be deleted here.
  if (!pProgram->Load()) {
    Log(" %s\n", cGlslContext::GetErrorText(mpContext->TakeError()));
    delete pProgram;
    return false;
  }

  // From here on the call succeeds; the members are set together so that they describe the same
  // file.
  mpProgram = pProgram;
  msFile = asFile;
  msEntry = asEntry;
  SetFilePath(asFile);

  int lSamplersBefore = 0;
  for (int i = 0; i < mpProgram->GetParameterCount(); ++i) {
    cGlslParameter* pParam = mpProgram->GetParameter(i);
    if (!pParam->IsSampler()) continue;
    const char* sSemantic = pParam->GetSemantic();
    // A semantic such as TEXUNIT3 has its unit after seven characters. Without a semantic, the
    // unit is the number of samplers already passed, including those with a semantic: samplers
    // with none, TEXUNIT3 and none get units 0, 3 and 2.
    const int lUnit = sSemantic ? cString::ToInt(cString::Sub(sSemantic, 7).c_str(), 0) : lSamplersBefore;
    ++lSamplersBefore;
    // The table has a slot per unit; a sampler outside it can't be bound by unit.
    if (lUnit < 0 || lUnit >= kMaxTextureUnits) {
      Warning("Sampler '%s' in cg file '%s' reads texture unit %d, which is not in 0 to %d; ignored!\n",
              pParam->GetName().c_str(), asFile.c_str(), lUnit, kMaxTextureUnits - 1);
      // The sampler stays reachable by name through SetTexture, and the load still succeeds.
      continue;
    }
    // If two samplers name the same unit, the later one takes the slot.
    mpSamplers[lUnit] = pParam;
  }
  return true;
}

//-----------------------------------------------------------------------

void cCGProgram::Bind() {
  // A loaded program implies a context, since CreateFromFile refuses to load without one.
  if (!mpProgram) return;
  mpContext->SelectProgram(mpProgram);
  mpContext->ActivateStage(mpProgram->GetStage());
}

void cCGProgram::UnBind() {
  if (!mpContext) return;
  // The stage comes from the program type, so unbinding works even when nothing is loaded.
  mpContext->DeactivateStage(mProgramType == eGpuProgramType_Fragment ? eGlslStage_Fragment : eGlslStage_Vertex);
}

//-----------------------------------------------------------------------

cGlslParameter* cCGProgram::GetParam(const tString& asName, eGlslParamType aType) {
  if (!mpProgram) return nullptr;
  cGlslParameter* pParam = mpProgram->FindParameter(asName);
  return (pParam && pParam->GetType() == aType) ? pParam : nullptr;
}

bool cCGProgram::SetFloat(const tString& asName, float afX) {
  cGlslParameter* pParam = GetParam(asName, eGlslParamType_Float);
  return pParam && pParam->SetFloats(&afX, 1);
}

bool cCGProgram::SetVec2f(const tString& asName, float afX, float afY) {
  cGlslParameter* pParam = GetParam(asName, eGlslParamType_Float2);
  const float vValues[2] = {afX, afY};
  return pParam && pParam->SetFloats(vValues, 2);
}

bool cCGProgram::SetVec3f(const tString& asName, float afX, float afY, float afZ) {
  cGlslParameter* pParam = GetParam(asName, eGlslParamType_Float3);
  const float vValues[3] = {afX, afY, afZ};
  return pParam && pParam->SetFloats(vValues, 3);
}

bool cCGProgram::SetVec4f(const tString& asName, float afX, float afY, float afZ, float afW) {
  cGlslParameter* pParam = GetParam(asName, eGlslParamType_Float4);
  const float vValues[4] = {afX, afY, afZ, afW};
  return pParam && pParam->SetFloats(vValues, 4);
}

bool cCGProgram::SetMatrixf(const tString& asName, const cMatrixf& a_mtxA) {
  cGlslParameter* pParam = GetParam(asName, eGlslParamType_Float4x4);
  // cMatrixf is stored row by row.
  return pParam && pParam->SetMatrixRowMajor(a_mtxA.GetArray());
}

bool cCGProgram::SetMatrixf(const tString& asName, eGpuProgramMatrix aType, eGpuProgramMatrixOp aOp) {
  if (!ValidMatrix(aType, aOp)) return false;
  cGlslParameter* pParam = GetParam(asName, eGlslParamType_Float4x4);
  // The two enumerations list the matrices and operations in the same order.
  return pParam && pParam->SetFromStateMatrix(static_cast<eGlslStateMatrix>(aType), static_cast<eGlslMatrixOp>(aOp));
}

// An array has the type eGlslParamType_Other and shows its content through the element type, so a
// single matrix that is not an array gives 0.
int cCGProgram::GetMatrixArraySize(const tString& asName) {
  cGlslParameter* pParam = GetParam(asName, eGlslParamType_Other);
  return pParam && pParam->GetElementType() == eGlslParamType_Float4x4 ? pParam->GetArraySize() : 0;
}

// The index is handed to the parameter as it is; the array's length can be had from
// GetMatrixArraySize.
bool cCGProgram::SetMatrixfArrayElement(const tString& asName, int alIndex, eGpuProgramMatrix aType,
                                        eGpuProgramMatrixOp aOp) {
  if (!ValidMatrix(aType, aOp)) return false;
  cGlslParameter* pParam = GetParam(asName, eGlslParamType_Other);
  return pParam && pParam->SetElementFromStateMatrix(alIndex, static_cast<eGlslStateMatrix>(aType),
                                                     static_cast<eGlslMatrixOp>(aOp));
}

bool cCGProgram::SetTexture(const tString& asName, iTexture* apTexture, bool abAutoDisable) {
  (void)abAutoDisable;
  // Null has no target to read, so the name is looked up as a 2D sampler.
  const eGlslParamType type = apTexture ? SamplerTypeOf(apTexture->GetTarget()) : eGlslParamType_Sampler2D;
  if (type == eGlslParamType_Other) return false;
  cGlslParameter* pParam = GetParam(asName, type);
  if (!pParam) return false;
  SetSampler(pParam, apTexture);
  return true;
}

bool cCGProgram::SetTextureToUnit(int alUnit, iTexture* apTexture) {
  // A slot is null when the loaded program reads nothing from that unit, or when no program is
  // loaded.
  if (alUnit < 0 || alUnit >= kMaxTextureUnits || !mpSamplers[alUnit]) return false;
  SetSampler(mpSamplers[alUnit], apTexture);
  return true;
}

}  // namespace kes
