// Feeds arbitrary bytes to the GUI skin file reader. Whatever it accepts reads the same twice,
// from text and from a file, and every entry's keywords resolve to a kind.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "gui/GuiSkinFile.h"
#include "system/Log.h"

namespace {

// Reads each input from memory and again from a file, then compares the two results: acceptance
// first, then the section sizes, then some fields of each gfx entry. The file lies in a temporary
// folder that the initializer makes before the first input, and each input replaces the one
// before. Any mismatch aborts the process.
std::string gsFolder;

bool WriteBytes(const std::string& asPath, const uint8_t* apData, size_t alSize) {
  FILE* pFile = fopen(asPath.c_str(), "wb");
  if (!pFile) return false;
  // An empty input passes, since 0 bytes written equals a size of 0, and leaves an empty file.
  const bool bOk = fwrite(apData, 1, alSize, pFile) == alSize;
  return fclose(pFile) == 0 && bOk;
}

}  // namespace

using fuzzsupport::SameFloat;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // No log file: messages are dropped without an open call each.
  kes::SetLogFile(L"");
  gsFolder = fuzzsupport::MakeTempFolder("kes_skinfuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  const std::string sText(reinterpret_cast<const char*>(apData), alSize);
  kes::cGuiSkinFileData data;
  const bool bRead = kes::cGuiSkinFile::ReadText(sText, data);

  const std::string sInput = gsFolder + "/input.skin";
  // Going on after a failed write would compare the text with a missing or incomplete file.
  if (!WriteBytes(sInput, apData, alSize)) abort();
  kes::cGuiSkinFileData fromFile;
  if (kes::cGuiSkinFile::ReadFile(sInput, fromFile) != bRead) {
    fprintf(stderr, "Reading the text and the file disagree\n");
    abort();
  }
  if (!bRead) {
    // A refused text must leave no partial entries in the three lists.
    if (!data.mvAttributes.empty() || !data.mvFonts.empty() || !data.mvGfx.empty()) abort();
    return 0;
  }
  if (fromFile.mvAttributes.size() != data.mvAttributes.size() || fromFile.mvFonts.size() != data.mvFonts.size() ||
      fromFile.mvGfx.size() != data.mvGfx.size()) {
    abort();
  }

  // The sizes were found equal above, so one index serves both lists.
  for (size_t i = 0; i < data.mvGfx.size(); ++i) {
    const kes::cGuiSkinFileGfx& entry = data.mvGfx[i];
    const kes::cGuiSkinFileGfx& other = fromFile.mvGfx[i];
    // The frame time goes through SameFloat because a NaN never equals itself under a plain
    // comparison.
    if (entry.msType != other.msType || entry.msFile != other.msFile || entry.mbAnimated != other.mbAnimated ||
        !SameFloat(entry.mfAnimFrameTime, other.mfAnimFrameTime)) {
      abort();
    }
    // An unknown keyword is no failure here; the value returned for it must still lie within the
    // enum's range.
    bool bKnown = false;
    const kes::eGuiMaterial material = kes::cGuiSkinFile::MaterialFromName(entry.msMaterial, bKnown);
    if (material < kes::eGuiMaterial_Diffuse || material >= kes::eGuiMaterial_LastEnum) abort();
    const kes::eGuiGfxAnimationType type = kes::cGuiSkinFile::AnimationTypeFromName(entry.msAnimMode, bKnown);
    if (type < kes::eGuiGfxAnimationType_Loop || type >= kes::eGuiGfxAnimationType_LastEnum) abort();
  }
  return 0;
}
