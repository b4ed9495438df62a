// Loads save files into a running game on the warehouse map: the bytes are the file. A file
// that reads and checks out is started (the game reset and restored from it, its map loaded)
// and stepped once; any other must be refused with the running game left as it was. Never a
// crash.
//
// With KES_SAVE_SEED=<path> set, the target first writes the running game's own save there (how
// the committed seeds were made) and goes on as usual.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "GameFuzzRig.h"
#include "Init.h"
#include "SaveHandler.h"
#include "game/Game.h"
#include "game/Updater.h"
#include "system/String.h"

namespace {

cInit* gpGame = nullptr;
std::string gsDir;

bool CopyFile(const std::string& asFrom, const std::string& asTo) {
  FILE* pIn = fopen(asFrom.c_str(), "rb");
  if (pIn == nullptr) return false;
  FILE* pOut = fopen(asTo.c_str(), "wb");
  if (pOut == nullptr) {
    fclose(pIn);
    return false;
  }
  char vBuffer[4096];
  size_t lRead;
  while ((lRead = fread(vBuffer, 1, sizeof(vBuffer), pIn)) > 0) fwrite(vBuffer, 1, lRead, pOut);
  fclose(pIn);
  return fclose(pOut) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gpGame = gamefuzz::StartGame("kes_savefuzz", &gsDir);
  if (const char* sSeed = getenv("KES_SAVE_SEED")) {
    cSaveHandler* pSaves = gpGame->mpSaveHandler;
    if (!pSaves->SaveGameToFile(L"fuzz_seed.sav") ||
        !CopyFile(kes::cString::To8Char(pSaves->msSavePath) + "fuzz_seed.sav", sSeed)) {
      abort();
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* apData, size_t alSize) {
  cSaveHandler* pSaves = gpGame->mpSaveHandler;
  FILE* pFile = fopen((kes::cString::To8Char(pSaves->msSavePath) + "fuzz_input.sav").c_str(), "wb");
  if (pFile == nullptr) return 0;
  fwrite(apData, 1, alSize, pFile);
  fclose(pFile);
  // As the menus load a save: read and checked first, started only when it checks out.
  if (cSavedGame* pLoaded = pSaves->ReadGameFromFile(L"fuzz_input.sav")) {
    pSaves->StartSavedGame(pLoaded);
    gpGame->mpGame->GetUpdater()->Update(1.0f / 60.0f);
  }
  return 0;
}
