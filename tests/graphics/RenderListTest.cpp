// The render list and render states without a window: recording renderables, materials and
// programs show the tree shapes, the comparators per level (the depth pass's sectors near to far),
// the first-30-lights rule, a light bounded by the doorway to its objects, the
// pools, the sets, and what the states send to the back end.
#include <doctest/doctest.h>

#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "../scene/SceneTestSupport.h"
#include "RecordingGraphics.h"
#include "graphics/AmbProgramSetup.h"
#include "graphics/GpuProgram.h"
#include "graphics/Graphics.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/Material.h"
#include "graphics/RenderList.h"
#include "graphics/RenderSettings.h"
#include "graphics/RenderState.h"
#include "math/Math.h"
#include "scene/Camera3D.h"
#include "scene/Light3DPoint.h"
#include "scene/Portal.h"
#include "scene/PortalContainer.h"
#include "scene/Sector.h"

using namespace kes;

namespace {

/// A program that notes binds and parameters.
class cNoteProgram : public iGpuProgram {
 public:
  // The log is borrowed and must outlive the program. Several programs and setups write into one
  // string, so a test can check the order of their calls against each other.
  explicit cNoteProgram(const tString& asName, std::string* apLog)
      : iGpuProgram(asName, eGpuProgramType_Vertex), mpLog(apLog) {}
  bool Reload() override { return false; }
  void Unload() override {}
  void Destroy() override {}
  bool CreateFromFile(const tString&, const tString&) override { return false; }
  // The tests compare the log as a whole string, so the wording and the closing semicolon are part
  // of what they check.
  void Bind() override { *mpLog += "bind " + GetName() + ";"; }
  void UnBind() override { *mpLog += "unbind " + GetName() + ";"; }
  bool SetFloat(const tString& asName, float) override { return Note(asName); }
  bool SetVec2f(const tString& asName, float, float) override { return Note(asName); }
  // The one setter that keeps its value, since the light tests read back LightPos and LightDirMul;
  // the others note just the name.
  bool SetVec3f(const tString& asName, float afX, float afY, float afZ) override {
    mvLast[asName] = cVector3f(afX, afY, afZ);
    return Note(asName);
  }
  bool SetVec4f(const tString& asName, float, float, float, float) override { return Note(asName); }
  bool SetMatrixf(const tString& asName, const cMatrixf&) override { return Note(asName); }
  bool SetMatrixf(const tString& asName, eGpuProgramMatrix, eGpuProgramMatrixOp) override { return Note(asName); }
  bool SetTexture(const tString&, iTexture*, bool) override { return false; }
  bool SetTextureToUnit(int, iTexture*) override { return false; }
  // Returning true tells the caller that the parameter was set, whatever its name, so the states
  // behave as if the program declared it.
  bool Note(const tString& asName) {
    *mpLog += GetName() + "." + asName + ";";
    return true;
  }
  std::string* mpLog;
  // The last vector set under each name; a later call with the same name replaces it.
  std::map<std::string, cVector3f> mvLast;
};

/// A setup that notes its calls.
class cNoteSetup : public iMaterialProgramSetup {
 public:
  // Shares the log with the programs, so "bind F;setup;" shows that the setup ran after the bind.
  explicit cNoteSetup(std::string* apLog) : mpLog(apLog) {}
  void Setup(iGpuProgram*, cRenderSettings*) override { *mpLog += "setup;"; }
  void SetupMatrix(cMatrixf*, cRenderSettings*) override { *mpLog += "setupmatrix;"; }
  std::string* mpLog;
};

/// A material whose answers the test chooses; the passes and types are per render type.
class cTableMaterial : public iMaterial {
 public:
  // The null resources suffice because the overrides below answer from the public fields. A test
  // fills in those fields before it adds the object.
  cTableMaterial()
      : iMaterial("table", nullptr, nullptr, nullptr, nullptr, nullptr, eMaterialPicture_Texture, nullptr) {}
  void Compile() override {}
  bool StartRendering(eMaterialRenderType, iCamera*, iLight*) override { return false; }
  void EndRendering(eMaterialRenderType) override {}
  tVtxBatchFlag GetBatchFlags(eMaterialRenderType) override { return 0; }
  bool NextPass(eMaterialRenderType) override { return false; }
  bool HasMultiplePasses(eMaterialRenderType) override { return false; }
  int GetType(eMaterialRenderType) override { return 0; }
  void EditVertexes(eMaterialRenderType, iCamera*, iLight*, tVertexVec*, cVector3f*, unsigned int) override {}

  bool IsTransperant() override { return mbTrans; }
  // Looking up a type that has no entry inserts it with 0, so an unlisted render type counts as
  // unused. GetNumOfPasses reads the same map, which keeps the two answers in step.
  bool UsesType(eMaterialRenderType aType) override { return mvPasses[aType] > 0; }
  int GetNumOfPasses(eMaterialRenderType aType, iLight3D*) override { return mvPasses[aType]; }
  // Indexed by pass without a range check; mvVtx has room for three passes, 0 to 2.
  iGpuProgram* GetVertexProgram(eMaterialRenderType, int alPass, iLight3D*) override { return mvVtx[alPass]; }
  iMaterialProgramSetup* GetVertexProgramSetup(eMaterialRenderType, int, iLight3D*) override { return mpSetup; }
  // The light passes alone ask for the light's parameters.
  bool VertexProgramUsesLight(eMaterialRenderType aType, int, iLight3D*) override {
    return aType == eMaterialRenderType_Light;
  }
  eMaterialBlendMode GetBlendMode(eMaterialRenderType, int, iLight3D*) override { return mBlend; }
  iTexture* GetTexture(int alUnit, eMaterialRenderType, int, iLight3D*) override {
    return alUnit == 0 ? mpTexture0 : nullptr;
  }

  bool mbTrans = false;
  // By default the material takes part in the depth pass and the light pass; a test that wants a
  // diffuse tree through Compile has to raise that count.
  std::map<eMaterialRenderType, int> mvPasses{
      {eMaterialRenderType_Z, 1}, {eMaterialRenderType_Light, 1}, {eMaterialRenderType_Diffuse, 0}};
  iGpuProgram* mvVtx[3] = {nullptr, nullptr, nullptr};
  iMaterialProgramSetup* mpSetup = nullptr;
  eMaterialBlendMode mBlend = eMaterialBlendMode_Replace;
  iTexture* mpTexture0 = nullptr;
};

/// A drawable with a material, vertex buffer and model matrix of the test's choosing that
/// counts its graphics updates.
class cRecObject : public scenetest::cBoxRenderable {
 public:
  // The default position is five units down -z, in front of a camera left at the origin, with a
  // box one unit wide. The material is borrowed and has to outlive the object.
  cRecObject(const std::string& asName, iMaterial* apMat, const cVector3f& avPos = cVector3f(0, 0, -5))
      : cBoxRenderable(asName, avPos, cVector3f(1, 1, 1)), mpMat(apMat) {}
  iMaterial* GetMaterial() override { return mpMat; }
  iVertexBuffer* GetVertexBuffer() override { return mpVtx; }
  // Null means that the object has no model matrix. The pointer returned otherwise refers to the
  // member, so it is good for as long as the object lives.
  cMatrixf* GetModelMatrix(cCamera3D*) override { return mbMatrix ? &m_mtxModel : nullptr; }
  // Counting here lets a test see that a second Add of the same object does no further update.
  void UpdateGraphics(cCamera3D*, float, cRenderList*) override { ++mlGraphicsUpdates; }
  iMaterial* mpMat;
  iVertexBuffer* mpVtx = nullptr;
  bool mbMatrix = false;
  cMatrixf m_mtxModel = cMatrixf::Identity;
  int mlGraphicsUpdates = 0;
};

/// A visible point light of range 100 around the origin.
std::unique_ptr<cLight3DPoint> Lamp(const std::string& asName) {
  // No position is set here, so a test that needs the light elsewhere moves it. The long range
  // reaches the default object five units away; tests of the range shorten it.
  std::unique_ptr<cLight3DPoint> pLight(new cLight3DPoint(asName));
  pLight->SetDiffuseColor(cColor(1, 1, 1, 1));
  pLight->SetFarAttenuation(100);
  return pLight;
}

/// The path of states below a root, one level per entry, following the first child.
std::vector<eRenderStateType> FirstPath(cRenderNode* apRoot) {
  std::vector<eRenderStateType> vPath;
  // Looks at the first child of each node, so the root's own state is left out. The walk ends at a
  // node without children.
  for (cRenderNode* p = apRoot; !p->m_setNodes.empty(); p = *p->m_setNodes.begin()) {
    vPath.push_back((*p->m_setNodes.begin())->mpState->mType);
  }
  return vPath;
}

// Counts the drawn objects below a node. A childless node counts if it carries a Render state, so
// an empty root, with or without a state, gives 0; an inner node returns the sum over its
// children.
int CountLeaves(cRenderNode* apNode) {
  if (apNode->m_setNodes.empty()) return apNode->mpState && apNode->mpState->mType == eRenderStateType_Render;
  int lCount = 0;
  for (cRenderNode* p : apNode->m_setNodes) lCount += CountLeaves(p);
  return lCount;
}

// An address to compare, with no object behind it; the result must not be dereferenced. Chosen
// addresses give the buffers a known order.
iVertexBuffer* FakeBuffer(uintptr_t alAddress) { return reinterpret_cast<iVertexBuffer*>(alAddress); }

}  // namespace

TEST_CASE("the trees follow the level order; the Z tree alone starts with the sector") {
  cCamera3D camera;
  cRenderList list;
  list.Clear();
  list.SetCamera(&camera);
  cTableMaterial mat;
  // With the diffuse pass switched on, one object fills the depth, light and diffuse trees.
  mat.mvPasses[eMaterialRenderType_Diffuse] = 1;
  cRecObject object("a", &mat);
  std::unique_ptr<cLight3DPoint> pLamp = Lamp("lamp");
  CHECK(list.Add(&object));
  CHECK(list.Add(pLamp.get()));
  CHECK_FALSE(list.Add(&object));  // once per frame
  CHECK(object.mlGraphicsUpdates == 1);
  CHECK(list.GetLightNum() == 1);
  CHECK(list.GetObjectNum() == 1);
  // Both the object and the light have to be in the list by now: the trees and the light's object
  // count checked below come from this call.
  list.Compile();

  using T = std::vector<eRenderStateType>;
  const T vCommon = {eRenderStateType_Pass,    eRenderStateType_DepthTest,     eRenderStateType_Alpha,
                     eRenderStateType_Blend,   eRenderStateType_VertexProgram, eRenderStateType_FragmentProgram,
                     eRenderStateType_Texture, eRenderStateType_VertexBuffer,  eRenderStateType_Matrix,
                     eRenderStateType_Render};
  // The depth tree has the same levels as the others with one more on top, so the expected path is
  // the sector followed by vCommon.
  T vZ = {eRenderStateType_Sector};
  vZ.insert(vZ.end(), vCommon.begin(), vCommon.end());
  CHECK(FirstPath(list.GetRootNode(eRenderListDrawType_Normal, eMaterialRenderType_Z, 0)) == vZ);
  CHECK(FirstPath(list.GetRootNode(eRenderListDrawType_Normal, eMaterialRenderType_Light, 0)) == vCommon);
  CHECK(FirstPath(list.GetRootNode(eRenderListDrawType_Normal, eMaterialRenderType_Diffuse, 0)) == vCommon);
  // A root exists for transparent drawing although nothing is in it, whereas the render type past
  // the last one has no root and gives null.
  CHECK(list.GetRootNode(eRenderListDrawType_Trans, eMaterialRenderType_Z, 0)->m_setNodes.empty());
  CHECK(list.GetRootNode(eRenderListDrawType_Normal, eMaterialRenderType_LastEnum, 0) == nullptr);
  CHECK(list.GetLightObjects(0) == 1);

  // Every VtxProg node of a light tree carries that tree's light; the Z tree's carry none.
  cRenderNode* pNode = list.GetRootNode(eRenderListDrawType_Normal, eMaterialRenderType_Light, 0);
  // Five steps down the light tree pass the Pass, DepthTest, Alpha and Blend levels and stop at
  // VertexProgram, the fifth entry of vCommon.
  for (int i = 0; i < 5; ++i) pNode = *pNode->m_setNodes.begin();
  CHECK(pNode->mpState->mType == eRenderStateType_VertexProgram);
  CHECK(pNode->mpState->mpLight == pLamp.get());
}

TEST_CASE("the Z tree draws the sectors nearest the camera first, whatever their addresses") {
  cCamera3D camera;
  camera.SetPosition(cVector3f(5, 1, 0));
  cRenderList list;
  list.Clear();
  list.SetCamera(&camera);
  cTableMaterial mat;
  // Rooms 10 wide in a row along x, made out of their order along it; the camera stands in the
  // one from 0 to 10. Objects without a sector come first, as before.
  const float vRoomStart[] = {30, 0, 60, 10, -20};
  // Squared distances from the camera at x = 5 to the rooms' boxes. The room from 0 to 10 holds
  // the camera and gives 0; the one from 10 gives 5 * 5 = 25, the one ending at -10 gives 15 * 15
  // = 225, and those from 30 and 60 give 625 and 3025. An object without a sector gets -1, which
  // sorts before them.
  const std::vector<float> vExpected = {-1, 0, 25, 225, 625, 3025};
  std::vector<std::unique_ptr<cSector>> vRooms;
  std::vector<std::unique_ptr<iRenderable>> vWalls;
  std::vector<std::unique_ptr<cRecObject>> vObjects;
  for (float fStart : vRoomStart) {
    vRooms.emplace_back(new cSector("room" + std::to_string(static_cast<int>(fStart))));
    // The box spans the room, ten units along x and z and from 0 to 3 in y. The camera lies within
    // its y and z range, so the distance comes from x alone.
    vWalls.emplace_back(new scenetest::cBoxRenderable("walls", cVector3f(fStart + 5, 1.5f, 0), cVector3f(10, 3, 10)));
    vRooms.back()->AddStaticObject(vWalls.back().get());
    vObjects.emplace_back(new cRecObject("in room", &mat, cVector3f(fStart + 5, 1, 0)));
    vRooms.back()->AddStaticObject(vObjects.back().get());
  }
  vObjects.emplace_back(new cRecObject("no sector", &mat));
  for (auto& pObject : vObjects) {
    // Goes straight into the tree, past Add and Compile, so the result depends on the ordering of
    // the tree alone.
    list.AddToTree(pObject.get(), eRenderListDrawType_Normal, eMaterialRenderType_Z, 0, nullptr, false, 0);
  }
  std::vector<float> vDistances;
  // The children of the depth root are the sector nodes, in drawing order. The expected distances
  // are whole numbers, so comparing floats exactly works.
  for (cRenderNode* pNode : list.GetRootNode(eRenderListDrawType_Normal, eMaterialRenderType_Z, 0)->m_setNodes) {
    vDistances.push_back(pNode->mpState->mfSectorDistance);
  }
  CHECK(vDistances == vExpected);
}

TEST_CASE("a light and a sector whose objects lie in the next room are bounded by the doorway's rectangle") {
  // Room A: x 0..10, room B: x 10..20 (z 0..10, y 0..3); the doorway A->B in the wall x = 10.
  cPortalContainer container;
  std::vector<std::unique_ptr<iRenderable>> vOwned;
  for (const char* sName : {"A", "B"}) container.AddSector(sName);
  for (float fX : {0.0f, 10.0f}) {
    // The first round makes the floor of room A, the second that of room B; the boxes meet at x =
    // 10, where the doorway stands.
    vOwned.emplace_back(scenetest::cBoxRenderable::FromMinMax("floor", cVector3f(fX, 0, 0), cVector3f(fX + 10, 3, 10)));
    REQUIRE(container.AddToSector(vOwned.back().get(), fX == 0 ? "A" : "B"));
  }
  cPortal* pDoorway = new cPortal(1, &container);
  // Target, id, normal and points are given before Compile, and the portal joins room A after it.
  // The normal points along -x, into room A.
  pDoorway->SetTargetSector("B");
  pDoorway->AddPortalId(1);
  pDoorway->SetNormal(cVector3f(-1, 0, 0));
  // The four corners go around the opening in order: y from 0 to 3 and z from 4 to 6, in the plane
  // x = 10.
  for (const cVector3f& vPoint : {cVector3f(10, 0, 4), cVector3f(10, 3, 4), cVector3f(10, 3, 6), cVector3f(10, 0, 6)})
    pDoorway->AddPoint(vPoint);
  pDoorway->SetTransform(cMatrixf::Identity);
  pDoorway->Compile();
  REQUIRE(container.AddPortal(pDoorway, "A"));

  cTableMaterial mat;
  // One object in each room. The one in B stands straight behind the doorway as seen from the
  // camera, so the portal search finds it.
  cRecObject inA("in A", &mat, cVector3f(8, 1, 5)), inB("in B", &mat, cVector3f(15, 1.5f, 5));
  container.Add(&inA, false);
  container.Add(&inB, false);
  std::unique_ptr<cLight3DPoint> pLampA = Lamp("lamp A"), pLampB = Lamp("lamp B");
  pLampA->SetPosition(cVector3f(8, 1.5f, 5));
  pLampB->SetPosition(cVector3f(15, 1.5f, 5));
  // With range 3, lamp A at x = 8 reaches to 11 and lamp B at x = 15 reaches from 12 to 18. Lamp A
  // therefore lights the object in its own room, lamp B the one in the next, and neither reaches
  // both.
  for (cLight3DPoint* pLamp : {pLampA.get(), pLampB.get()}) pLamp->SetFarAttenuation(3);

  kestest::cRecordingGraphics lowLevel;
  cGraphics graphics(&lowLevel, nullptr);
  cCamera3D camera;
  camera.SetPosition(cVector3f(5, 1.5f, 5));
  camera.SetYaw(-3.14159265f / 2);  // along +x, through the doorway
  cRenderList list(&graphics);
  list.Clear();
  list.SetCamera(&camera);
  // The portal search fills the list and supplies the rectangles checked below. The lamps are not
  // in the container, so they are added by hand afterwards.
  container.GetVisible(camera.GetFrustum(), &list);
  // Without this object in the list lamp B would have nothing to light and the rectangles below
  // would prove nothing, so the test stops here if the search missed it.
  REQUIRE(list.GetObjects().count(&inB) == 1);
  CHECK(list.Add(pLampA.get()));
  CHECK(list.Add(pLampB.get()));
  list.Compile();

  cRect2l doorway;
  // The expected rectangle is computed from the portal's bounding volume with the camera's own
  // matrices, near plane and screen size, so the test needs no pixel numbers worked out by hand.
  REQUIRE(cMath::GetClipRectFromBV(doorway, *pDoorway->GetBV(), camera.GetViewMatrix(), camera.GetProjectionMatrix(),
                                   camera.GetNearClipPlane(), cVector2l(800, 600)));
  // A doorway that filled the screen could not be told from the full-screen rectangle. It has to
  // stay under a quarter of the 800 by 600 screen, 120000 pixels.
  CHECK(doorway.w * doorway.h < 800 * 600 / 4);
  int lIdx = 0;
  for (iLight3D* pLight : list.GetLights()) {
    CAPTURE(pLight->GetName());
    cRect2l seen;
    // The index follows the order of the light set, so lIdx counts along with the loop and the
    // lamp is recognised by its pointer.
    REQUIRE(list.GetLightSeenRect(lIdx, seen));
    // The camera stands in room A, so what lamp A lights is seen without passing a doorway and its
    // rectangle is the whole screen.
    const cRect2l expected = pLight == pLampB.get() ? doorway : cRect2l(0, 0, 800, 600);
    CHECK(seen.x == expected.x);
    CHECK(seen.y == expected.y);
    CHECK(seen.w == expected.w);
    CHECK(seen.h == expected.h);
    ++lIdx;
  }
  // The depth pass scissors each sector to the same rectangles.
  for (cRenderNode* pNode : list.GetRootNode(eRenderListDrawType_Normal, eMaterialRenderType_Z, 0)->m_setNodes) {
    const iRenderState* pState = pNode->mpState;
    CAPTURE(pState->mpSector->GetName());
    // The flag says that the state carries a rectangle; the four comparisons below depend on it.
    CHECK(pState->mbSeenRect);
    const cRect2l expected = pState->mpSector->GetName() == "B" ? doorway : cRect2l(0, 0, 800, 600);
    CHECK(pState->mSeenRect.x == expected.x);
    CHECK(pState->mSeenRect.y == expected.y);
    CHECK(pState->mSeenRect.w == expected.w);
    CHECK(pState->mSeenRect.h == expected.h);
  }
  // A list that no portal search filled knows no such rectangle.
  cRenderList bare(&graphics);
  // This list gets the same camera and graphics but no call to GetVisible, which leaves
  // GetLightSeenRect with nothing to report.
  bare.Clear();
  bare.SetCamera(&camera);
  bare.Compile();
  cRect2l unused;
  CHECK_FALSE(bare.GetLightSeenRect(0, unused));
}

TEST_CASE("equal siblings merge and keep the first insert's setup and light; others order per level") {
  std::string sLog;
  cNoteProgram progA("A", &sLog), progB("B", &sLog);
  cNoteSetup setup1(&sLog), setup2(&sLog);
  cCamera3D camera;
  cRenderList list;
  list.Clear();
  list.SetCamera(&camera);

  // Two passes share program A with different setups; a third uses B.
  cTableMaterial mat1, mat2, mat3;
  mat1.mvVtx[0] = &progA;
  mat1.mpSetup = &setup1;
  mat2.mvVtx[0] = &progA;
  mat2.mpSetup = &setup2;
  mat3.mvVtx[0] = &progB;
  cRecObject o1("1", &mat1), o2("2", &mat2), o3("3", &mat3);
  // Different buffers separate the three objects below the vertex program level, even where two of
  // them share a program.
  o1.mpVtx = FakeBuffer(0x1000);
  o2.mpVtx = FakeBuffer(0x2000);
  o3.mpVtx = FakeBuffer(0x3000);
  for (cRecObject* p : {&o1, &o2, &o3}) p->mpMat->GetNumOfPasses(eMaterialRenderType_Z, nullptr);
  for (cRecObject* p : {&o1, &o2, &o3}) {
    // Adds the objects to the diffuse tree directly, so the material's diffuse pass count of 0
    // does not keep them out.
    list.AddToTree(p, eRenderListDrawType_Normal, eMaterialRenderType_Diffuse, 0, nullptr, false, 0);
  }
  cRenderNode* pNode = list.GetRootNode(eRenderListDrawType_Normal, eMaterialRenderType_Diffuse, 0);
  // Pass, DepthTest, Alpha and Blend are equal for the three objects, so each of these levels
  // holds one merged node. The REQUIRE guards the dereference after it.
  for (int i = 0; i < 4; ++i) {
    REQUIRE(pNode->m_setNodes.size() == 1);
    pNode = *pNode->m_setNodes.begin();
  }
  // The VtxProg level: A and B, in descending address order; A's node kept the first setup.
  REQUIRE(pNode->m_setNodes.size() == 2);
  // Which of the two programs lies at the higher address is up to the compiler, so the order is
  // checked by address and A's node is then picked by its pointer.
  cRenderNode* pFirst = *pNode->m_setNodes.begin();
  cRenderNode* pSecond = *std::next(pNode->m_setNodes.begin());
  CHECK(reinterpret_cast<uintptr_t>(pFirst->mpState->mpVtxProgram) >
        reinterpret_cast<uintptr_t>(pSecond->mpState->mpVtxProgram));
  cRenderNode* pA = pFirst->mpState->mpVtxProgram == &progA ? pFirst : pSecond;
  CHECK(pA->mpState->mpVtxProgramSetup == &setup1);
  // Merging shares the upper nodes and loses no object: two program nodes still lead to three
  // leaves.
  CHECK(CountLeaves(list.GetRootNode(eRenderListDrawType_Normal, eMaterialRenderType_Diffuse, 0)) == 3);

  // Comparators: ascending for Sector, Pass, DepthTest and Depth, descending for the rest.
  iRenderState a, b;
  struct cRow {
    eRenderStateType mType;
    // Writes the value 1 or 2 into the field that this state type compares, leaving the others at
    // their defaults.
    std::function<void(iRenderState&, int)> mSet;
    bool mbAscending;
  };
  // The values are turned into whatever the field holds. The depth test becomes false for 1 and
  // true for 2, so false sorts first. Pointers are multiples of 16 that nobody may follow. The
  // texture row uses unit 3, which shows that units after the first count too. For sectors the
  // distances are equal here, which leaves the pointer to decide.
  const cRow vRows[] = {
      {eRenderStateType_Sector, [](iRenderState& s, int v) { s.mpSector = reinterpret_cast<cSector*>(v * 16); }, true},
      {eRenderStateType_Pass, [](iRenderState& s, int v) { s.mlPass = v; }, true},
      {eRenderStateType_DepthTest, [](iRenderState& s, int v) { s.mbDepthTest = v > 1; }, true},
      {eRenderStateType_Depth, [](iRenderState& s, int v) { s.mfZ = static_cast<float>(v); }, true},
      {eRenderStateType_Alpha, [](iRenderState& s, int v) { s.mAlphaMode = static_cast<eMaterialAlphaMode>(v - 1); },
       false},
      {eRenderStateType_Blend, [](iRenderState& s, int v) { s.mBlendMode = static_cast<eMaterialBlendMode>(v); },
       false},
      {eRenderStateType_Texture, [](iRenderState& s, int v) { s.mpTexture[3] = reinterpret_cast<iTexture*>(v * 16); },
       false},
      {eRenderStateType_VertexBuffer, [](iRenderState& s, int v) { s.mpVtxBuffer = FakeBuffer(v * 16); }, false},
      {eRenderStateType_Render, [](iRenderState& s, int v) { s.mpObject = reinterpret_cast<iRenderable*>(v * 16); },
       false},
  };
  for (const cRow& row : vRows) {
    CAPTURE(static_cast<int>(row.mType));
    // Starting from fresh states keeps fields set by an earlier row out of this comparison.
    a = iRenderState();
    b = iRenderState();
    a.mType = b.mType = row.mType;
    row.mSet(a, 1);
    row.mSet(b, 2);
    // A positive result puts the state it is called on first. With 1 in a and 2 in b that means
    // ascending order, and the reversed call has to give the opposite sign.
    CHECK((a.Compare(&b) > 0) == row.mbAscending);
    CHECK((b.Compare(&a) > 0) == !row.mbAscending);
    row.mSet(b, 1);
    // Equality matters as much as order: siblings that compare as 0 share one node in the tree.
    CHECK(a.Compare(&b) == 0);
  }
  // Blend compares the channel first.
  a = iRenderState();
  b = iRenderState();
  a.mType = b.mType = eRenderStateType_Blend;
  // One state sets the blend mode and the other the channel; the negative result shows that the
  // channel decides and b goes first.
  a.mBlendMode = eMaterialBlendMode_Add;
  b.mChannelMode = eMaterialChannelMode_Z;
  CHECK(a.Compare(&b) < 0);
  // Depth counts values closer than 1e-5 as equal.
  a.mType = b.mType = eRenderStateType_Depth;
  // The difference is 1e-6, below the threshold of 1e-5.
  a.mfZ = 1.0f;
  b.mfZ = 1.000001f;
  CHECK(a.Compare(&b) == 0);
}

TEST_CASE("only the first 30 lights of the light set light anything") {
  cCamera3D camera;
  cRenderList list;
  list.Clear();
  list.SetCamera(&camera);
  cTableMaterial mat;
  cRecObject object("a", &mat);
  list.Add(&object);
  std::vector<std::unique_ptr<cLight3DPoint>> vLights;
  // 34 lights that reach the object, four more than can light anything; the far light added below
  // makes 35.
  for (int i = 0; i < 34; ++i) {
    vLights.push_back(Lamp("l" + std::to_string(i)));
    list.Add(vLights.back().get());
  }
  // A light that does not reach the object takes a position but no tree.
  std::unique_ptr<cLight3DPoint> pFar = Lamp("far");
  // With range 1 at x = 1000 it stays far away from the object near the origin.
  pFar->SetPosition(cVector3f(1000, 0, 0));
  pFar->SetFarAttenuation(1);
  list.Add(pFar.get());
  REQUIRE(list.GetLightNum() == 35);
  list.Compile();

  // Positions follow the light set's order; the far one keeps its position but lights nothing.
  int lIdx = 0;
  // The order of the set is not known here, so the far light is recognised by its pointer. It may
  // stand at any position, even past the thirtieth, in which case the loop ends before reaching
  // it.
  for (iLight3D* pLight : list.GetLights()) {
    if (lIdx >= kMaxRenderListLights) break;
    CAPTURE(lIdx);
    const int lExpected = pLight == pFar.get() ? 0 : 1;
    CHECK(list.GetLightObjects(lIdx) == lExpected);
    // A light without objects still has a root, but an empty one. This ties the tree to the object
    // count checked before it.
    const bool bTree =
        !list.GetRootNode(eRenderListDrawType_Normal, eMaterialRenderType_Light, lIdx)->m_setNodes.empty();
    CHECK(bTree == (lExpected == 1));
    ++lIdx;
  }
  // Positions run from 0 to 29, so index 30 has no root at all.
  CHECK(list.GetRootNode(eRenderListDrawType_Normal, eMaterialRenderType_Light, 30) == nullptr);
}

TEST_CASE(
    "transparent objects go to the transparent set by view depth; solid ones to the motion-blur set only when needed") {
  cCamera3D camera;
  cRenderList list;
  list.Clear();
  list.SetCamera(&camera);
  cTableMaterial solid, glass;
  glass.mbTrans = true;
  // The two near ones stand at equal depth. The one made first sits at the higher address, so an
  // order that followed addresses would draw it second.
  struct cSlots {
    // Raw storage for two objects in one array, so that slot 1 is certain to have the higher
    // address. The size of a type is a multiple of its alignment, so aligning the array aligns
    // both slots.
    alignas(cRecObject) unsigned char mvBytes[2][sizeof(cRecObject)];
    // Null until an object has been built in the slot; the destructor goes by this.
    cRecObject* mvObjects[2] = {nullptr, nullptr};
    // Placement new takes no memory of its own, so the destructor is called by hand and there is
    // no delete.
    ~cSlots() {
      for (cRecObject* p : mvObjects)
        if (p) p->~cRecObject();
    }
  } slots;
  // Built first but in the upper slot, while near2 follows in the lower one. Order of creation and
  // order of address therefore disagree, and the expected list can tell them apart.
  cRecObject* pNear1 = slots.mvObjects[1] = new (slots.mvBytes[1]) cRecObject("near1", &glass, cVector3f(0, 0, -2));
  cRecObject far1("far", &glass, cVector3f(0, 0, -9));
  cRecObject* pNear2 = slots.mvObjects[0] = new (slots.mvBytes[0]) cRecObject("near2", &glass, cVector3f(0, 0, -2));
  cRecObject wall("wall", &solid);
  for (cRecObject* p : {pNear1, &far1, pNear2, &wall}) list.Add(p);
  list.Compile();
  std::vector<std::string> vOrder;
  for (iRenderable* p : list.GetTransperantObjects()) vOrder.push_back(p->GetName());
  // Far to near, as blending needs. The two at equal depth keep the order in which they were made,
  // which is also the order they were added in.
  CHECK(vOrder == std::vector<std::string>{"far", "near1", "near2"});
  // Depth is the view-space z, negative in front of the camera, so the farthest object has the
  // smallest value.
  CHECK(far1.GetZ() == doctest::Approx(-9));
  CHECK(list.GetObjectNum() == 4);
  // With fog, depth of field and motion blur off the motion-blur set stays empty, and the
  // transparent objects are in no tree.
  CHECK(list.GetMotionBlurObjects().empty());
  // The single leaf is the solid wall; the three glass objects add none.
  CHECK(CountLeaves(list.GetRootNode(eRenderListDrawType_Normal, eMaterialRenderType_Z, 0)) == 1);
}

TEST_CASE("the pools hand out and take back as stacks and double when full") {
  // Starts with three slots, so that the third Create shows the growth.
  cMemoryPool<iRenderState> pool(3, nullptr);
  iRenderState* p1 = pool.Create();
  iRenderState* p2 = pool.Create();
  CHECK(pool.GetSize() == 3);
  iRenderState* p3 = pool.Create();  // the last slot: the pool doubles first
  CHECK(pool.GetSize() == 6);
  // The index is the number of objects handed out, independent of the pool's size.
  CHECK(pool.GetCurrentIndex() == 3);
  pool.Release(p3);
  pool.Release(p2);
  // p3 went back first and p2 last, so the next Create returns p2: the latest one returned is the
  // first one reused.
  CHECK(pool.Create() == p2);
  pool.Release(p2);
  pool.Release(p1);
  CHECK(pool.GetCurrentIndex() == 0);
  pool.Release(p1);  // nothing handed out: not taken back
  CHECK(pool.GetCurrentIndex() == 0);

  // The list's pools come back to empty at every Clear.
  cCamera3D camera;
  cRenderList list;
  // Three rounds show that nothing piles up from frame to frame; nodes left behind by one would
  // raise the count found in the next.
  for (int lFrame = 0; lFrame < 3; ++lFrame) {
    list.Clear();
    CHECK(g_poolRenderNode->GetCurrentIndex() == 0);
    CHECK(g_poolRenderState->GetCurrentIndex() == 0);
    list.SetCamera(&camera);
    cTableMaterial mat;
    cRecObject object("a", &mat);
    list.Add(&object);
    list.Compile();
    // One solid object without lights makes a single path in the depth tree: the sector level plus
    // the ten levels of vCommon in the first test, 11 nodes.
    CHECK(g_poolRenderNode->GetCurrentIndex() == 11);
  }
  // The pools are global, so the nodes of the last frame are given back here instead of staying
  // counted in them.
  list.Clear();
}

TEST_CASE("a solid surface's depth pass under a black ambient light binds the black stand-in, without setup") {
  std::string sLog;
  cNoteProgram ambient("A", &sLog), black("B", &sLog), other("O", &sLog);
  cNoteSetup otherSetup(&sLog);
  kestest::cRecordingGraphics lowLevel;
  cRenderSettings settings;
  settings.mpLowLevel = &lowLevel;
  cSector room("room");
  // Builds a fragment program state by value. Just the program and its setup differ between the
  // cases; the setup is what marks the ambient program, as the second half of the test shows.
  auto FragmentState = [](iGpuProgram* apProgram, iMaterialProgramSetup* apSetup) {
    iRenderState state;
    state.mType = eRenderStateType_FragmentProgram;
    state.mpFragProgram = apProgram;
    state.mpFragProgramSetup = apSetup;
    return state;
  };

  struct cCase {
    const char* msName;
    cColor mAmbient;
    // Null stands for a surface outside any sector; mSectorAmbient then has no part in the result.
    cSector* mpSector;
    cColor mSectorAmbient;
    int mAlphaMode;
    bool mbStandIn;
    const char* msLog;
  };
  const cColor kBlack(0, 0, 0, 1), kGrey(0.2f, 0.2f, 0.2f, 1);
  const cCase vCases[] = {
      {"black", kBlack, nullptr, kBlack, eMaterialAlphaMode_Solid, true, "bind B;"},
      {"black, alpha tested", kBlack, nullptr, kBlack, eMaterialAlphaMode_Trans, true, "bind A;A.ambientColor;"},
      {"grey", kGrey, nullptr, kBlack, eMaterialAlphaMode_Solid, true, "bind A;A.ambientColor;"},
      {"grey in a black sector", kGrey, &room, cColor(0, 0, 0, 1), eMaterialAlphaMode_Solid, true, "bind B;"},
      {"grey in a blue sector", kGrey, &room, cColor(0, 0, 1, 1), eMaterialAlphaMode_Solid, true,
       "bind A;A.ambientColor;"},
      {"black, no stand-in", kBlack, nullptr, kBlack, eMaterialAlphaMode_Solid, false, "bind A;A.ambientColor;"},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msName);
    // Clearing first drops the program that the previous case left bound, so each log begins with
    // a bind and contains no unbind.
    settings.Clear();
    settings.mAmbientColor = c.mAmbient;
    room.SetAmbientColor(c.mSectorAmbient);
    settings.mpSector = c.mpSector;
    settings.mAlphaMode = c.mAlphaMode;
    settings.mpBlackAmbientFragmentProgram = c.mbStandIn ? &black : nullptr;
    // Emptied just before the call under test, so the log holds nothing from the preparation.
    sLog.clear();
    FragmentState(&ambient, &gAmbProgramSetup).SetMode(&settings);
    CHECK(sLog == c.msLog);
  }

  // Another program setup under the black light keeps its program, and the stand-in stays bound
  // from one solid surface to the next.
  settings.Clear();
  settings.mAmbientColor = kBlack;
  settings.mpBlackAmbientFragmentProgram = &black;
  iRenderState otherState = FragmentState(&other, &otherSetup);
  iRenderState ambientState = FragmentState(&ambient, &gAmbProgramSetup);
  sLog.clear();
  otherState.SetMode(&settings);
  ambientState.SetMode(&settings);
  ambientState.SetMode(&settings);
  CHECK(sLog == "bind O;setup;unbind O;bind B;");
}

TEST_CASE("render states skip unchanged state, and a sector forces the next fragment program to rebind") {
  std::string sLog;
  cNoteProgram vtx("V", &sLog), frag("F", &sLog);
  cNoteSetup setup(&sLog);
  kestest::cRecordingGraphics lowLevel;
  cCamera3D camera;
  cRenderSettings settings;
  settings.mpLowLevel = &lowLevel;
  settings.mpCamera = &camera;

  iRenderState fragState;
  fragState.mType = eRenderStateType_FragmentProgram;
  fragState.mpFragProgram = &frag;
  fragState.mpFragProgramSetup = &setup;
  fragState.SetMode(&settings);
  // The second call finds its program in the settings and does nothing; the log checked next holds
  // a single bind and a single setup.
  fragState.SetMode(&settings);
  CHECK(sLog == "bind F;setup;");
  iRenderState sector;
  sector.mType = eRenderStateType_Sector;
  // The ambient light can depend on the sector, as the test before this one shows, so a fragment
  // program set up earlier may hold old values. The Sector state makes the next fragment state
  // bind and set up anew, even for the same program.
  sector.SetMode(&settings);
  sLog.clear();
  fragState.SetMode(&settings);
  CHECK(sLog == "bind F;setup;");

  // A Matrix state without a model matrix under matrix-is-view changes nothing; binding a new
  // vertex program clears the flag so the next one uploads again.
  iRenderState vtxState;
  vtxState.mType = eRenderStateType_VertexProgram;
  vtxState.mpVtxProgram = &vtx;
  // Binding the program also clears the matrix-is-view flag, so the first Matrix state after it
  // uploads and the second finds nothing to do.
  vtxState.SetMode(&settings);
  iRenderState matrix;
  matrix.mType = eRenderStateType_Matrix;
  sLog.clear();
  matrix.SetMode(&settings);
  CHECK(sLog == "V.worldViewProj;");
  sLog.clear();
  matrix.SetMode(&settings);
  CHECK(sLog.empty());

  // The light's position goes to object space; LightDirMul is the scale over the range.
  std::unique_ptr<cLight3DPoint> pLamp = Lamp("lamp");
  pLamp->SetPosition(cVector3f(4, 0, 0));
  pLamp->SetFarAttenuation(2);
  iRenderState lit;
  lit.mType = eRenderStateType_VertexProgram;
  // The note program from above serves as a new vertex program here. Being different from the
  // bound one it gets bound, and its mvLast then holds the light's values.
  lit.mpVtxProgram = &frag;
  lit.mbUsesLight = true;
  lit.mpLight = pLamp.get();
  lit.SetMode(&settings);
  // Scales by 2 and then moves by 1 along x, so a point p ends at 2p + 1.
  cMatrixf mtxModel =
      cMath::MatrixMul(cMath::MatrixTranslate(cVector3f(1, 0, 0)), cMath::MatrixScale(cVector3f(2, 2, 2)));
  cMatrixf mtxInv = cMath::MatrixInverse(mtxModel);
  // The state holds pointers to these two local matrices, so they have to live until SetMode has
  // run.
  matrix.mpModelMatrix = &mtxModel;
  matrix.mpInvModelMatrix = &mtxInv;
  matrix.mvScale = cVector3f(2, 2, 2);
  matrix.SetMode(&settings);
  // The light at x = 4 becomes (4 - 1) / 2 = 1.5 in object space.
  CHECK(frag.mvLast["LightPos"].x == doctest::Approx(1.5f));
  // The scale of 2 over the range of 2 gives 1.
  CHECK(frag.mvLast["LightDirMul"].x == doctest::Approx(1.0f));

  // Reset with nothing cached makes no call.
  settings.Clear();
  // Clear makes the settings forget the programs bound above, so Reset finds nothing to unbind and
  // the log stays empty.
  sLog.clear();
  settings.Reset(&lowLevel);
  CHECK(sLog.empty());
}
