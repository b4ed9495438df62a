// A model's billboards, beams and references placed in a world: names after the instance,
// the records' settings with the files' on top, and the parts of the model they hang on.
#include <doctest/doctest.h>

#include <memory>

#include "../graphics/ParticleRig.h"
#include "graphics/Beam.h"
#include "graphics/Billboard.h"
#include "graphics/BoneState.h"
#include "resources/EntityLoader.h"
#include "scene/MeshEntity.h"
#include "scene/PortalContainer.h"
#include "scene/World3D.h"

using namespace kes;
using particlerig::CheckVec;

namespace {

/// Makes every "Crate" entity file into a billboard of the world at the given matrix.
class cCrateLoader : public iEntity3DLoader {
 public:
  // The name given to the base matches Type='Crate' in crate.ent, which is how loading that file
  // ends up in Load below.
  cCrateLoader() : iEntity3DLoader("Crate") {}
  iEntity3D* Load(const tString& asName, TiXmlElement*, const cMatrixf& a_mtxTransform, cWorld3D* apWorld,
                  const tString&, bool abLoadReferences) override {
    // Kept from the latest load, so the references test can see that nested references were asked
    // for.
    mbLoadReferences = abLoadReferences;
    // Creating it through the world makes it findable under asName; the bad-file case relies on
    // this when it looks up "robot_ghost" and expects nothing.
    cBillboard* pBillboard = apWorld->CreateBillboard(asName, cVector2f(1, 1));
    pBillboard->SetMatrix(a_mtxTransform);
    return pBillboard;
  }
  bool mbLoadReferences = false;
};

/// The bent bar (bones "root" and "tip" at (0, 1, 0)) as an entity "robot" in a world whose
/// resources read the files of the rig's folder.
struct cPlacement {
  // Member order matters: the world takes pointers into the rig and the entity takes the mesh, so
  // each is declared after what it uses and destroyed before it.
  particlerig::cRig rig{"mesh_world_objects"};
  cWorld3D world{"map", &rig.graphics, &rig.resources, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  std::unique_ptr<cMesh> mesh{meshrig::MakeBentBar(&rig.gfx)};
  cCrateLoader* mpLoader = new cCrateLoader();
  std::unique_ptr<cMeshEntity> entity;

  cPlacement() {
    // The two billboard files differ on purpose: this one sets a type and keeps the offset, while
    // flat.bnt gives neither and so shows the defaults.
    rig.Write("glow.bnt", "<Billboard><MAIN Type='Axis' UseOffset='true'/></Billboard>");
    rig.Write("flat.bnt", "<Billboard><MAIN/></Billboard>");
    rig.Write("ray.beam", "<Beam><MAIN Size='0.5 2' StartColor='1 0 0 1'/></Beam>");
    rig.Write("crate.ent", "<Entity><MAIN Type='Crate'/></Entity>");
    // The index is made after the last file is written and before a test looks one up by its bare
    // name.
    rig.Index();
    rig.resources.AddEntity3DLoader(mpLoader);
    entity.reset(new cMeshEntity("robot", mesh.get(), nullptr, nullptr, nullptr));
  }
  cBoneState* Tip() { return entity->GetBoneState(1); }
  /// Takes an object off the model before the model goes.
  void Detach(iEntity3D* apObject) {
    // An object may hang on the entity itself (empty parent name) or on a bone, so both links are
    // tried; an object with neither is left alone.
    if (apObject->GetEntityParent()) apObject->GetEntityParent()->RemoveChild(apObject);
    if (apObject->GetParentNode()) apObject->GetParentNode()->RemoveEntity(apObject);
  }
};

// The placement's world is given no sectors, so a dynamic object in its container is filed in the
// outside set.
bool InContainer(cWorld3D& aWorld, iRenderable* apObject) {
  return aWorld.GetPortalContainer()->GetDynamicOutsideSectors()->count(apObject) == 1;
}

}  // namespace

TEST_CASE("Billboards of a model: record settings, file settings, parent") {
  cPlacement place;
  cMeshBillboard* pRecord = place.mesh->CreateBillboard();
  pRecord->msName = "glow";
  pRecord->msFile = "glow";
  pRecord->msParent = "tip";
  pRecord->mvSize = cVector2f(2, 1);
  // Twice unit length on purpose: the check below expects (1, 0, 0), so the axis has to come out
  // normalised.
  pRecord->mvAxis = cVector3f(2, 0, 0);
  pRecord->mvPosition = cVector3f(0, 0.5f, 0);
  pRecord->mfOffset = 0.3f;
  cMeshBillboard* pFlat = place.mesh->CreateBillboard();
  *pFlat = *pRecord;
  // The copy keeps the record's 0.3 offset, so a zero offset on this second billboard can only be
  // the work of its file.
  pFlat->msName = "flat";
  // Written with its extension while "glow" has none; both spellings must find their file.
  pFlat->msFile = "flat.bnt";
  pFlat->msParent = "";

  cBillboard* pGlow = place.mesh->CreateBillboardInWorld("robot", pRecord, place.entity.get(), &place.world);
  REQUIRE(pGlow != nullptr);
  CHECK(pGlow->GetName() == "robot_glow");
  CHECK(place.world.GetBillboard("robot_glow") == pGlow);
  CHECK(InContainer(place.world, pGlow));
  CHECK(pGlow->GetSize() == cVector2f(2, 1));
  CheckVec(pGlow->GetAxis(), cVector3f(1, 0, 0));
  CheckVec(pGlow->GetLocalPosition(), cVector3f(0, 0.5f, 0));
  // The record sets no type, so this one has to come from glow.bnt.
  CHECK(pGlow->GetType() == eBillboardType_Axis);
  CHECK(pGlow->GetForwardOffset() == doctest::Approx(0.3f));  // the file keeps the offset
  CHECK(pGlow->GetParentNode() == place.Tip());

  // A file without "UseOffset" clears the record's offset; no parent name: on the model.
  cBillboard* pPlain = place.mesh->CreateBillboardInWorld("robot", pFlat, place.entity.get(), &place.world);
  CHECK(pPlain->GetName() == "robot_flat");
  CHECK(pPlain->GetType() == eBillboardType_Point);
  CHECK(pPlain->GetForwardOffset() == 0);
  CHECK(pPlain->GetEntityParent() == place.entity.get());

  place.Detach(pGlow);
  place.Detach(pPlain);
}

TEST_CASE("Beams of a model span from one part to another") {
  cPlacement place;
  cMeshBeam* pRecord = place.mesh->CreateBeam();
  pRecord->msName = "ray";
  pRecord->msFile = "ray";
  // An empty start parent puts the beam itself on the entity, while its end goes to the "tip"
  // bone, so the two ends have different parents.
  pRecord->msStartParent = "";
  pRecord->mvStartPosition = cVector3f(0.25f, 0, 0);
  pRecord->msEndParent = "tip";
  pRecord->mvEndPosition = cVector3f(0, 0.5f, 0);

  cBeam* pBeam = place.mesh->CreateBeamInWorld("robot", pRecord, place.entity.get(), &place.world);
  REQUIRE(pBeam != nullptr);
  CHECK(pBeam->GetName() == "robot_ray");
  CHECK(place.world.GetBeam("robot_ray") == pBeam);
  CHECK(InContainer(place.world, pBeam));
  // The beam keeps the file name as the record wrote it, unlike a reference, whose source file
  // reads "crate.ent" for "crate".
  CHECK(pBeam->GetFileName() == "ray");
  // Size and colour are not set in the record; both are read from ray.beam.
  CHECK(pBeam->GetSize() == cVector2f(0.5f, 2));
  CHECK(pBeam->GetColor() == cColor(1, 0, 0, 1));
  CheckVec(pBeam->GetLocalPosition(), cVector3f(0.25f, 0, 0));
  CheckVec(pBeam->GetEnd()->GetLocalPosition(), cVector3f(0, 0.5f, 0));
  CHECK(pBeam->GetEntityParent() == place.entity.get());
  CHECK(pBeam->GetEnd()->GetParentNode() == place.Tip());

  // Moving the model moves both ends; each follows its own part.
  place.entity->SetMatrix(cMath::MatrixTranslate(cVector3f(10, 0, 0)));
  CheckVec(pBeam->GetWorldPosition(), cVector3f(10.25f, 0, 0));
  // Measured from the bone, so the check holds wherever the bone stands; the model is shifted but
  // not turned, which leaves the offset at (0, 0.5, 0).
  CheckVec(pBeam->GetEnd()->GetWorldPosition() - place.Tip()->GetWorldPosition(), cVector3f(0, 0.5f, 0));

  place.Detach(pBeam);
  // The end is an entity with a parent of its own, so taking the beam off the model does not cover
  // it.
  place.Detach(pBeam->GetEnd());
}

TEST_CASE("References of a model: attached with a parent, placed in the world without, null for a bad file") {
  cPlacement place;
  cMeshReference* pLid = place.mesh->CreateReference();
  pLid->msName = "lid";
  pLid->msFile = "crate";
  pLid->msParent = "tip";
  pLid->m_mtxTransform = cMath::MatrixTranslate(cVector3f(0, 0, 1));
  cMeshReference* pLoose = place.mesh->CreateReference();
  *pLoose = *pLid;
  pLoose->msName = "box";
  pLoose->msParent = "";
  pLoose->m_mtxTransform = cMath::MatrixTranslate(cVector3f(1, 0, 0));
  cMeshReference* pGhost = place.mesh->CreateReference();
  *pGhost = *pLid;
  pGhost->msName = "ghost";
  pGhost->msFile = "ghost";

  // The product turns a point a quarter turn about y first and then shifts it by 10 along x.
  const cMatrixf mtxWorld =
      cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(10, 0, 0)), cMath::MatrixRotateY(1.57079633f));
  // mtxWorld is passed here too, but the checks below show that a reference with a parent takes
  // its place from the bone and the record's matrix.
  iEntity3D* pMade = place.mesh->CreateReferenceInWorld("robot", pLid, place.entity.get(), &place.world, mtxWorld);
  REQUIRE(pMade != nullptr);
  CHECK(pMade->GetName() == "robot_lid");
  CHECK(pMade->GetSourceFile() == "crate.ent");
  CHECK(place.mpLoader->mbLoadReferences);
  CHECK(pMade->GetParentNode() == place.Tip());
  CheckVec(pMade->GetLocalPosition(), cVector3f(0, 0, 1));  // local to the bone

  // Without a parent: the instance's world matrix times the record's, on nothing.
  iEntity3D* pPlaced = place.mesh->CreateReferenceInWorld("robot", pLoose, place.entity.get(), &place.world, mtxWorld);
  REQUIRE(pPlaced != nullptr);
  CHECK(pPlaced->GetName() == "robot_box");
  CHECK(pPlaced->GetParentNode() == nullptr);
  CHECK(pPlaced->GetEntityParent() == nullptr);
  // The record's (1, 0, 0) turns to (0, 0, -1) and is then shifted to (10, 0, -1); the factors in
  // the other order would give (11, 0, 0) turned about the instance's origin differently.
  CheckVec(pPlaced->GetWorldPosition(), cVector3f(10, 0, -1));

  // No ghost.ent was written, so the call must return null, log the full file name and leave no
  // object behind in the world.
  CHECK(place.mesh->CreateReferenceInWorld("robot", pGhost, place.entity.get(), &place.world, mtxWorld) == nullptr);
  CHECK(place.rig.log.Has("Entity file 'ghost.ent' was not found!\n"));
  CHECK(place.world.GetBillboard("robot_ghost") == nullptr);

  // The loose box has no parent of either kind, so the lid alone needs detaching.
  place.Detach(pMade);
}
