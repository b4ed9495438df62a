// The mesh file: reading sub meshes with their arrays and indices, the format's edge cases,
// files refused as a whole, and writing a mesh back so that it reads the same.
#include <doctest/doctest.h>

#include <string>

#include "../scene/MeshRig.h"
#include "TestSupport.h"
#include "graphics/Mesh.h"
#include "graphics/SubMesh.h"
#include "graphics/VertexBuffer.h"
#include "resources/MeshLoaderMSH.h"

using namespace kes;
using meshrig::cHeadlessGfx;
using meshrig::cLogCapture;

namespace {

// Feeds the mesh loader small XML files built from strings and checks the vertex buffers, the
// refusals and a save followed by a reload. The rig writes a file into its own folder and loads it
// with a headless graphics back end, while its log capture collects the messages. Load returns
// null for a refused file; otherwise the mesh belongs to the test, which deletes it along with its
// sub meshes' buffers.
struct cMshRig {
  cLogCapture log{"msh"};
  std::string msDir = kestest::MakeTempDir("msh_files");
  cHeadlessGfx gfx;
  // Must follow gfx, whose address it takes.
  cMeshLoaderMSH loader{&gfx};

  std::string Write(const std::string& asName, const std::string& asText) {
    REQUIRE(kestest::WriteFile(msDir + "/" + asName, asText));
    return msDir + "/" + asName;
  }
  cMesh* Load(const std::string& asName, const std::string& asText) {
    return loader.LoadMesh(Write(asName, asText), 0);
  }
};

// asVertices starts inside the opening tag: it has to carry the attributes, the closing bracket
// and then the array elements. asIndices holds attributes only, since that element closes itself.
std::string SubMesh(const std::string& asAttrs, const std::string& asVertices, const std::string& asIndices) {
  return "<SubMesh " + asAttrs + "><Vertices " + asVertices + "</Vertices><Indices " + asIndices + "/></SubMesh>";
}

}  // namespace

TEST_CASE("a mesh file reads into sub meshes with their buffers") {
  cMshRig rig;
  const std::string sTri = SubMesh("name=\"Door\" material=\"door.mat\"",
                                   "size=\"3\"><Texture data=\"0 0 0  1 0 0 1 1 0\"/>"
                                   "<Normal data=\" 0 0 1 0 0 1 0 0 1\"/><Position data=\"0 0 0 1 1 0 0 1 1 1 0 1\"/>",
                                   "size=\"3\" data=\"0 1 2\"");
  // The root element's name doesn't matter, and the arrays may come in any order.
  cMesh* pMesh = rig.Load("door.msh", "<Anything><SubMeshes>" + sTri + "</SubMeshes></Anything>");
  REQUIRE(pMesh != nullptr);
  CHECK(pMesh->GetName() == "door.msh");
  REQUIRE(pMesh->GetSubMeshNum() == 1);
  cSubMesh* pSub = pMesh->GetSubMesh(0);
  CHECK(pSub->GetName() == "Door");
  iVertexBuffer* pVb = pSub->GetVertexBuffer();
  REQUIRE(pVb != nullptr);
  // The flags mirror the arrays present in the file; nothing is added for colours or tangents.
  CHECK(pVb->GetFlags() == (eVertexFlag_Normal | eVertexFlag_Position | eVertexFlag_Texture0));
  CHECK_FALSE(pVb->GetTangents());
  CHECK(pVb->GetVertexNum() == 3);
  meshrig::CheckVec(meshrig::Pos(pVb, 1), cVector3f(1, 0, 0));
  // Texture coordinates take three floats a vertex, so index 3 is the first value of vertex 1.
  CHECK(pVb->GetArray(eVertexFlag_Texture0)[3] == 1.0f);
  CHECK(pVb->GetIndexNum() == 3);
  CHECK(pVb->GetIndices()[2] == 2);
  delete pMesh;

  // An empty SubMeshes element gives a valid mesh with no parts, unlike a file that lacks the
  // element.
  cMesh* pEmpty = rig.Load("empty.msh", "<KES_Mesh><SubMeshes/></KES_Mesh>");
  REQUIRE(pEmpty != nullptr);
  CHECK(pEmpty->GetSubMeshNum() == 0);
  delete pEmpty;
}

TEST_CASE("number lists: blanks separate, tabs join, three-value positions, missing data") {
  cMshRig rig;
  const std::string sSub = SubMesh("name=\"A\" material=\"a.mat\"",
                                   "size=\"2\"><Position data=\"1 2 3   4 5 6\"/><Texture data=\"7\t8 9 1 2 3 4\"/>"
                                   "<Normal/>",
                                   "size=\"0\"");
  cMesh* pMesh = rig.Load("lists.msh", "<KES_Mesh><SubMeshes>" + sSub + "</SubMeshes></KES_Mesh>");
  REQUIRE(pMesh != nullptr);
  iVertexBuffer* pVb = pMesh->GetSubMesh(0)->GetVertexBuffer();
  meshrig::CheckVec(meshrig::Pos(pVb, 1), cVector3f(4, 5, 6));
  // Positions are stored as four floats, so a file with three values a vertex gets 1 as the
  // fourth.
  CHECK(pVb->GetArray(eVertexFlag_Position)[3] == 1.0f);
  // "7<tab>8" is one number, read as far as it forms one.
  CHECK(pVb->GetArray(eVertexFlag_Texture0)[0] == 7.0f);
  // The tab does not split, so the list holds six values, enough for two vertices, and 9 comes
  // second.
  CHECK(pVb->GetArray(eVertexFlag_Texture0)[1] == 9.0f);
  CHECK(rig.log.Has("ERROR: Data is NULL!\n"));
  // An array element without data is logged but not refused, and its flag is still set.
  CHECK((pVb->GetFlags() & eVertexFlag_Normal) != 0);
  delete pMesh;
}

TEST_CASE("files refused as a whole name the file") {
  cMshRig rig;
  const std::string sGood = SubMesh("name=\"A\" material=\"a.mat\"",
                                    "size=\"3\"><Position data=\"0 0 0 1 0 0 0 1 0\"/>", "size=\"3\" data=\"0 1 2\"");
  struct tCase {
    const char* msName;
    std::string msText;
    std::string msMessage;
  };
  // In nomat.msh the first sub mesh is good, yet the whole file is refused. short.msh gives 4
  // position values where 3 vertices need at least 9. With 3 vertices the highest valid index is
  // 2, so index 3 is the first bad one. huge.msh declares two billion indices but holds three: the
  // count has to be rejected as it stands.
  const tCase vCases[] = {
      {"nodata.msh", "<KES_Mesh/>", "ERROR: No mesh data in XML file '%s'!\n"},
      {"nomat.msh",
       "<KES_Mesh><SubMeshes>" + sGood +
           SubMesh("name=\"B\"", "size=\"3\"><Position data=\"0 0 0 1 0 0 0 1 0\"/>", "size=\"3\" data=\"0 1 2\"") +
           "</SubMeshes></KES_Mesh>",
       "ERROR: No material found for mesh '%s'\n"},
      {"short.msh",
       "<KES_Mesh><SubMeshes>" +
           SubMesh("name=\"A\" material=\"a.mat\"", "size=\"3\"><Position data=\"0 0 0 1\"/>", "size=\"0\"") +
           "</SubMeshes></KES_Mesh>",
       "Too few values in Position of sub mesh 'A' in mesh '%s'\n"},
      {"index.msh",
       "<KES_Mesh><SubMeshes>" +
           SubMesh("name=\"A\" material=\"a.mat\"", "size=\"3\"><Position data=\"0 0 0 1 0 0 0 1 0\"/>",
                   "size=\"3\" data=\"0 1 3\"") +
           "</SubMeshes></KES_Mesh>",
       "Index 3 names no vertex in sub mesh 'A' of mesh '%s'\n"},
      {"negative.msh",
       "<KES_Mesh><SubMeshes>" + SubMesh("name=\"A\" material=\"a.mat\"", "size=\"-2\">", "size=\"0\"") +
           "</SubMeshes></KES_Mesh>",
       "Bad vertex count in sub mesh 'A' of mesh '%s'\n"},
      {"huge.msh",
       "<KES_Mesh><SubMeshes>" +
           SubMesh("name=\"A\" material=\"a.mat\"", "size=\"3\"><Position data=\"0 0 0 1 0 0 0 1 0\"/>",
                   "size=\"2000000000\" data=\"0 1 2\"") +
           "</SubMeshes></KES_Mesh>",
       "Bad index count in sub mesh 'A' of mesh '%s'\n"},
      {"broken.msh", "<KES_Mesh><SubMeshes>", "ERROR: Couldn't load XML file '%s'!\n"},
  };
  for (const tCase& c : vCases) {
    INFO(c.msName);
    CHECK(rig.Load(c.msName, c.msText) == nullptr);
    std::string sMessage = c.msMessage;
    // The full path is known only at run time, so it is filled in here; each message in the table
    // must contain the placeholder, or replace would throw.
    sMessage.replace(sMessage.find("%s"), 2, rig.msDir + "/" + c.msName);
    CHECK(rig.log.Has(sMessage));
  }
}

TEST_CASE("a mesh written and read back has the same arrays; a sub mesh without material can't be read") {
  cMshRig rig;
  cMesh* pMesh = new cMesh("bar.msh", nullptr, nullptr);
  cSubMesh* pSub = pMesh->CreateSubMesh("Bar");
  // 0.1 has no exact binary form, so the exact comparison below also proves that enough digits are
  // written.
  iVertexBuffer* pVb = meshrig::MakeBuffer(&rig.gfx, {{0, 0, 0}, {1.5f, 0, 0}, {0, 0.1f, -2}}, {0, 1, 2});
  // Tangents are made before saving so that they are part of what the file must bring back.
  pVb->Compile(eVertexCompileFlag_CreateTangents);
  pSub->SetVertexBuffer(pVb);

  const std::string sPath = rig.msDir + "/bar.msh";
  REQUIRE(rig.loader.SaveMesh(pMesh, sPath));
  const std::string sText = kestest::ReadFile(sPath);
  CHECK(sText.find("<KES_Mesh>") != std::string::npos);
  CHECK(sText.find("material=") == std::string::npos);
  // Saving succeeds without a material and leaves the attribute out, but reading requires it.
  CHECK(rig.loader.LoadMesh(sPath, 0) == nullptr);
  CHECK(rig.log.Has("ERROR: No material found for mesh '" + sPath + "'\n"));

  // With a material name written in, the arrays come back as they were.
  std::string sWithMat = sText;
  // 10 is the length of the name attribute being replaced, quotes included.
  sWithMat.replace(sWithMat.find("name=\"Bar\""), 10, "name=\"Bar\" material=\"bar.mat\"");
  REQUIRE(kestest::WriteFile(sPath, sWithMat));
  cMesh* pRead = rig.loader.LoadMesh(sPath, 0);
  REQUIRE(pRead != nullptr);
  iVertexBuffer* pReadVb = pRead->GetSubMesh(0)->GetVertexBuffer();
  CHECK(pReadVb->GetFlags() == pVb->GetFlags());
  CHECK(pReadVb->GetTangents());
  CHECK(pReadVb->GetVertexNum() == 3);
  for (tVertexFlag flag :
       {eVertexFlag_Position, eVertexFlag_Normal, eVertexFlag_Color0, eVertexFlag_Texture0, eVertexFlag_Texture1}) {
    // Three vertices give 9 floats for normals and the first texture set, and 12 for the other
    // arrays.
    const int lCount = 3 * (flag == eVertexFlag_Normal || flag == eVertexFlag_Texture0 ? 3 : 4);
    for (int i = 0; i < lCount; ++i) CHECK(pReadVb->GetArray(flag)[i] == pVb->GetArray(flag)[i]);
  }
  CHECK(pReadVb->GetIndices()[1] == 1);
  delete pRead;
  // The written mesh is deleted last because the loop above still reads its buffer through pVb.
  delete pMesh;

  // A null mesh and a folder that does not exist must end in false and a message, not a crash.
  CHECK_FALSE(rig.loader.SaveMesh(nullptr, "/nonexistent/folder/x.msh"));
  CHECK(rig.log.Has("ERROR: Couldn't save mesh to '/nonexistent/folder/x.msh'"));
}
