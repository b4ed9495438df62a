// Tile sets loaded with real images: the kinds of a set share one atlas frame per texture
// slot, a set asked for twice is loaded once, and a kind that fails keeps its number.
#include <doctest/doctest.h>

#include "World2DRig.h"
#include "graphics/Material.h"
#include "scene/TileData.h"
#include "scene/TileSet.h"

using namespace kes;

TEST_CASE("the kinds of a tile set share an atlas frame per slot, and the set loads once") {
  kestest::cWorld2DRig rig;
  cTileSetManager* pSets = rig.mpResources->GetTileSetManager();
  cTileSet* pSet = pSets->CreateTileSet("blocks");
  REQUIRE(pSet != nullptr);
  REQUIRE(pSet->GetNum() == 3);
  CHECK(pSets->CreateTileSet("blocks.tsd") == pSet);
  CHECK(pSet->GetUserCount() == 2);

  // Three 32-unit tiles side by side fit a 128 by 32 frame.
  CHECK(pSet->GetFrameSize() == cVector2l(128, 32));
  CHECK(pSet->GetFrameHandle(eMaterialTexture_Diffuse) != -1);
  CHECK(pSet->GetFrameHandle(eMaterialTexture_NMap) != -1);
  CHECK(pSet->GetFrameHandle(eMaterialTexture_Diffuse) != pSet->GetFrameHandle(eMaterialTexture_NMap));
  iMaterial* vMaterials[3];
  for (int i = 0; i < 3; ++i) {
    cTileDataNormal* pData = dynamic_cast<cTileDataNormal*>(pSet->Get(i));
    REQUIRE(pData != nullptr);
    vMaterials[i] = pData->GetMaterial();
    REQUIRE(vMaterials[i] != nullptr);
  }
  for (eMaterialTexture slot : {eMaterialTexture_Diffuse, eMaterialTexture_NMap}) {
    REQUIRE(vMaterials[0]->GetTexture(slot) != nullptr);
    CHECK(vMaterials[1]->GetTexture(slot) == vMaterials[0]->GetTexture(slot));
    CHECK(vMaterials[2]->GetTexture(slot) == vMaterials[0]->GetTexture(slot));
  }
  // Each kind shows its own part of the frame.
  CHECK(vMaterials[0]->GetTextureOffset(eMaterialTexture_Diffuse).x !=
        vMaterials[2]->GetTextureOffset(eMaterialTexture_Diffuse).x);

  CHECK(pSet->Get(0)->IsSolid());
  CHECK_FALSE(pSet->Get(2)->IsSolid());
  CHECK(dynamic_cast<cTileDataNormal*>(pSet->Get(1))->GetCollideMesh() != nullptr);
  CHECK(dynamic_cast<cTileDataNormal*>(pSet->Get(2))->GetCollideMesh() == nullptr);

  pSets->Destroy(pSet);
  CHECK(pSets->GetByName("blocks.tsd") == pSet);
  pSets->Destroy(pSet);
  CHECK(pSets->GetByName("blocks.tsd") == nullptr);
  CHECK(rig.mLog.Count(" Deleting tileset.\n") == 1);
}

TEST_CASE("a tile kind that can't be made leaves its number empty, and the kinds after it keep theirs") {
  kestest::cWorld2DRig rig;
  cTileSetManager* pSets = rig.mpResources->GetTileSetManager();
  cTileSet* pSet = pSets->CreateTileSet("faulty");
  REQUIRE(pSet != nullptr);
  CHECK(rig.Logged("Error creating material 'NoSuchMaterial' for"));
  CHECK(pSet->GetNum() == 3);
  CHECK(pSet->Get(0) != nullptr);
  CHECK(pSet->Get(1) == nullptr);
  // Kind 2 is still "back": not solid, without collision.
  cTileDataNormal* pBack = dynamic_cast<cTileDataNormal*>(pSet->Get(2));
  REQUIRE(pBack != nullptr);
  CHECK_FALSE(pBack->IsSolid());
  CHECK(pBack->GetCollideMesh() == nullptr);
  pSets->Destroy(pSet);
}
