// The GPU program manager inside the resources module: programs found by bare name in a
// resource folder, shared by name and counted by their users, and failures that leave
// nothing behind.
#include <doctest/doctest.h>

#include <string>

#include "GraphicsRig.h"
#include "RecordingGraphics.h"
#include "graphics/Texture.h"
#include "impl/CGProgram.h"
#include "impl/LowLevelResourcesSDL.h"
#include "impl/gpuprogram/GlslContext.h"
#include "resources/FileSearcher.h"
#include "resources/GpuProgramManager.h"
#include "resources/ResourceBase.h"
#include "resources/Resources.h"

using namespace kes;
using kestest::Near;
using kestest::Str;
using kestest::tRGBA;

namespace {

// The part of a graphics back end the manager uses: it makes the programs.
class cProgramMaker : public kestest::cRecordingGraphics {
 public:
  explicit cProgramMaker(cGlslContext* apContext) : mpContext(apContext) {}
  // The base class records the call and its result is dropped. The caller gets a real cCGProgram,
  // so the manager under test loads and compiles actual files.
  iGpuProgram* CreateGpuProgram(const tString& asName, eGpuProgramType aType) override {
    cRecordingGraphics::CreateGpuProgram(asName, aType);
    return new cCGProgram(asName, mpContext, aType);
  }

 private:
  // Held but not deleted here. cProgramRig declares its context before its maker, so the context
  // outlives it.
  cGlslContext* mpContext;
};

// A window, the resources module with its managers, the test programs' folder registered and
// resource logging on.
struct cProgramRig {
  // Comes first so that the window and its GL context exist before any other member and are
  // destroyed after them.
  kestest::cGfxRig mRig;
  kestest::cLogCapture mLog{"programmanager"};
  cGlslContext mContext;
  cProgramMaker mMaker{&mContext};
  cLowLevelResourcesSDL mLowLevelResources{nullptr};
  cResources* mpResources = nullptr;
  cGpuProgramManager* mpManager = nullptr;

  cProgramRig() {
    // This flag and msForceFP are static, so they outlive the rig. The destructor puts both back,
    // or the next test would start with them changed.
    iResourceBase::mbLogCreateAndDelete = true;
    // Made on the heap so that a test can delete the module early and read what it logged.
    mpResources = new cResources(&mLowLevelResources, &mMaker);
    mpResources->Init(nullptr, nullptr, nullptr, nullptr, nullptr);
    mpManager = mpResources->GetGpuProgramManager();
    REQUIRE(mpManager != nullptr);
    mpResources->AddResourceDir(kestest::DataPath("graphics/programs"), "*.*");
  }
  ~cProgramRig() {
    // Runs before any member is destroyed, while the context, maker and log the module uses still
    // exist. A test that has deleted the module itself must set the pointer to null first.
    delete mpResources;
    iResourceBase::mbLogCreateAndDelete = false;
    cCGProgram::msForceFP = "AUTO";
  }

  // Searches everything captured since the rig was made, so a negative check means the text has
  // not been logged so far in this test.
  bool Logged(const std::string& asText) const { return mLog.Text().find(asText) != std::string::npos; }
};

}  // namespace

TEST_CASE("programs load by bare name from a resource folder and draw") {
  cProgramRig rig;
  CHECK(rig.Logged(" Added resource directory '" + kestest::DataPath("graphics/programs") + "'\n"));

  iGpuProgram* pVtx = rig.mpManager->CreateProgram("color_vp.cg", "main", eGpuProgramType_Vertex);
  // The file on disk is Units_fp.cg. The lookup ignores case, the path checked below has the
  // spelling on disk, and the log has the spelling asked for.
  iGpuProgram* pFrag = rig.mpManager->CreateProgram("UNITS_FP.CG", "main", eGpuProgramType_Fragment);
  REQUIRE(pVtx != nullptr);
  REQUIRE(pFrag != nullptr);
  // The cast holds because cProgramMaker makes nothing but cCGProgram objects.
  CHECK(static_cast<cCGProgram*>(pVtx)->GetFile() == kestest::DataPath("graphics/programs/Color_Vp.cg"));
  CHECK(pFrag->GetFilePath() == kestest::DataPath("graphics/programs/Units_fp.cg"));
  CHECK(pVtx->GetProgramType() == eGpuProgramType_Vertex);
  CHECK(rig.Logged("  Loaded resource color_vp.cg in "));
  CHECK(rig.Logged("  Loaded resource UNITS_FP.CG in "));
  // The plain Create gives null even for a name that is already loaded; programs come only through
  // CreateProgram, which also takes an entry and a type.
  CHECK(rig.mpManager->Create("color_vp.cg") == nullptr);

  // Both stages: the vertex colour, halved by the tint, plus nothing on unit 2.
  rig.mRig->SetIdentityMatrix(eMatrix_Projection);
  rig.mRig->SetIdentityMatrix(eMatrix_ModelView);
  rig.mRig->SetDepthTestActive(false);
  REQUIRE(pVtx->SetMatrixf("worldViewProj", eGpuProgramMatrix_ModelViewProjection, eGpuProgramMatrixOp_Identity));
  REQUIRE(pVtx->SetVec3f("vertexColor", 1, 1, 0));
  REQUIRE(pVtx->SetFloat("brightness", 1));
  // Half of the vertex colour (1, 1, 0) times the white texel is (0.5, 0.5, 0), which reads back
  // as about 128, 128, 0.
  REQUIRE(pFrag->SetVec4f("tint", 0.5f, 0.5f, 0.5f, 1));
  iTexture* pWhite =
      rig.mRig->CreateTexture(cVector2l(2, 2), 32, cColor(1, 1, 1, 1), false, eTextureType_Normal, eTextureTarget_2D);
  REQUIRE(pWhite != nullptr);
  rig.mRig->SetTexture(0, pWhite);
  pVtx->Bind();
  pFrag->Bind();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_QUADS);
  // Set once before the vertices, so all four corners share it and the whole quad samples one
  // point of the texture.
  glTexCoord2f(0.5f, 0.5f);
  glVertex3f(-1, -1, 0);
  glVertex3f(1, -1, 0);
  glVertex3f(1, 1, 0);
  glVertex3f(-1, 1, 0);
  glEnd();
  const tRGBA color = rig.mRig.Pixel(400, 300);
  CHECK_MESSAGE(Near(color, tRGBA{128, 128, 0, 255}), Str(color));
  pVtx->UnBind();
  pFrag->UnBind();
  rig.mRig->SetTexture(0, nullptr);
  delete pWhite;

  // Each program has a single user here, so one Destroy brings its count to zero and deletes it.
  // Both were unbound above, before they go.
  rig.mpManager->Destroy(pVtx);
  rig.mpManager->Destroy(pFrag);
  CHECK(rig.mpManager->GetByName("color_vp.cg") == nullptr);
  CHECK(rig.Logged("  Destroyed resource 'color_vp.cg'\n"));
}

TEST_CASE("a program asked for twice is shared and deleted by its last user") {
  cProgramRig rig;
  iGpuProgram* pFirst = rig.mpManager->CreateProgram("Color_Vp.cg", "main", eGpuProgramType_Vertex);
  REQUIRE(pFirst != nullptr);
  // The entry and type asked for the second time are not compared with the loaded program's.
  iGpuProgram* pSecond = rig.mpManager->CreateProgram("color_VP.cg", "other", eGpuProgramType_Fragment);
  CHECK(pSecond == pFirst);
  CHECK(pFirst->GetUserCount() == 2);
  CHECK(pFirst->GetProgramType() == eGpuProgramType_Vertex);

  rig.mpManager->Destroy(pFirst);
  // Looking a program up by name does not add a user: the count checked next is 1, what the first
  // Destroy left of 2.
  CHECK(rig.mpManager->GetByName("color_vp.cg") == pFirst);
  CHECK(pFirst->GetUserCount() == 1);
  CHECK_FALSE(rig.Logged("Destroyed resource"));
  rig.mpManager->Destroy(pFirst);
  CHECK(rig.mpManager->GetByName("color_vp.cg") == nullptr);
  // The log keeps the spelling of the request that loaded the program, not that of the later one
  // that shared it.
  CHECK(rig.Logged("  Destroyed resource 'Color_Vp.cg'\n"));

  // Loaded again, it is a new program under a new handle.
  iGpuProgram* pAgain = rig.mpManager->CreateProgram("color_vp.cg", "main", eGpuProgramType_Vertex);
  REQUIRE(pAgain != nullptr);
  // The value is 1 and not 2 because the shared request used up no handle. This program is left
  // for the rig's destructor to delete with the module.
  CHECK(pAgain->GetHandle() == 1);
  CHECK(pAgain->GetUserCount() == 1);
}

TEST_CASE("a program that can't be made is reported and leaves nothing behind") {
  struct cCase {
    const char* msName;
    eGpuProgramType mType;
    const char* msForceFP;
    std::string msFirstLine;
    std::string msLastLine;
  };
  const std::string sFolder = kestest::DataPath("graphics/programs/");
  // The rows fail at successive stages: no file found, a file that does not compile, and a good
  // file with no usable profile. Only the first says "load"; once the file is found the manager's
  // message says "create".
  const cCase vCases[] = {
      {"nothere.cg", eGpuProgramType_Vertex, "AUTO", "", "ERROR: Couldn't load program 'nothere.cg'\n"},
      {"broken_fp.cg", eGpuProgramType_Fragment, "AUTO", "CG: Error loading: '" + sFolder + "Broken_fp.cg'!\n",
       "ERROR: Couldn't create program 'broken_fp.cg'\n"},
      {"units_fp.cg", eGpuProgramType_Fragment, "FP40",
       "Could not find a working profile for cg file '" + sFolder + "Units_fp.cg'!\n",
       "ERROR: Couldn't create program 'units_fp.cg'\n"},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msName);
    // A new rig for each case gives an empty manager and log, and its destructor undoes the
    // profile forced on the next line.
    cProgramRig rig;
    cCGProgram::msForceFP = c.msForceFP;
    CHECK(rig.mpManager->CreateProgram(c.msName, "main", c.mType) == nullptr);
    CHECK(rig.mpManager->GetByName(c.msName) == nullptr);
    // The count is static and shared by the managers, so a failed load that left it raised would
    // carry over into later loads.
    CHECK(iResourceManager::mlTabCount == 0);

    const std::string sText = rig.mLog.Text();
    const size_t lLast = sText.find(c.msLastLine);
    CHECK(lLast != std::string::npos);
    // If the first line is missing, find returns npos, the largest size_t, which is not below
    // lLast, so this check covers absence as well as order.
    if (!c.msFirstLine.empty()) CHECK(sText.find(c.msFirstLine) < lLast);
    CHECK(sText.find("Loaded resource") == std::string::npos);
  }
}

TEST_CASE("the resources module deletes the programs still in use when it goes") {
  cProgramRig rig;
  REQUIRE(rig.mpManager->CreateProgram("color_vp.cg", "main", eGpuProgramType_Vertex) != nullptr);
  // The second request makes two users of one program. Neither calls Destroy, so only the module's
  // own cleanup can delete it.
  REQUIRE(rig.mpManager->CreateProgram("color_vp.cg", "main", eGpuProgramType_Vertex) != nullptr);
  delete rig.mpResources;
  // Keeps the rig's destructor from deleting the module a second time. The manager pointer came
  // from the module and must not be used from here on.
  rig.mpResources = nullptr;

  const std::string sText = rig.mLog.Text();
  const size_t lDestroyed = sText.find("  Destroyed resource 'color_vp.cg'\n");
  const size_t lDone = sText.find(" Done with Gpu programs\n");
  const size_t lAll = sText.find(" All resources deleted\n");
  CHECK(lDestroyed != std::string::npos);
  CHECK(lDone > lDestroyed);
  // Nothing is greater than npos, so this also fails if the "Done" line is missing. A missing last
  // line would still pass here, which is why lAll gets its own check below.
  CHECK(lAll > lDone);
  CHECK(lAll != std::string::npos);
}
