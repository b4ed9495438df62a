// The COLLADA records and the visual scene, light and animation readers: axes, node scale
// kept apart, instances, transforms, the tree, lights of each layout and merged animations.
#include "ColladaTestSupport.h"
#include "math/Math.h"

using namespace kes;
using namespace kestest;

// Covers who owns what in the records: a copied geometry shares no list with its source, and the
// scene frees the nodes that both its tree and its flat list point to.
TEST_CASE("records: geometry copies are deep; scenes own their nodes; ResetNodes empties the tree") {
  cColladaGeometry geom;
  geom.mlstExtraVertexVec.resize(2);
  geom.mlstExtraVertexVec[0].push_back(cColladaExtraVtx(0, 1, 2, 0));
  cColladaGeometry copy = geom;
  // Both kinds of change are tried on the copy, an edit of an existing entry and a new entry in an
  // empty list. A shallow copy would show them in geom, where mlNorm must stay 1, the second
  // constructor argument.
  copy.mlstExtraVertexVec[0].front().mlNorm = 7;
  copy.mlstExtraVertexVec[1].push_back(cColladaExtraVtx());
  CHECK(geom.mlstExtraVertexVec[0].front().mlNorm == 1);
  CHECK(geom.mlstExtraVertexVec[1].empty());
  // The default is -1 because 0 would already be the index of a first array.
  CHECK(cColladaGeometry().mlPosArrayIdx == -1);

  cColladaScene scene;
  // Resetting a scene that never had nodes must work as well.
  scene.ResetNodes();
  CHECK(scene.mlstNodes.empty());
  // A deep chain: every node is deleted exactly once (the sanitizer sees leaks or double frees).
  cColladaNode* pParent = &scene.mRoot;
  // Each node goes into the tree through CreateChild and into the list by hand, so every pointer
  // is held twice but may be freed through one of them only.
  for (int i = 0; i < 300; ++i) {
    pParent = pParent->CreateChild();
    scene.mlstNodes.push_back(pParent);
  }
  CHECK(scene.mRoot.mlstChildren.front()->pParent == &scene.mRoot);
  CHECK(scene.mRoot.pParent == nullptr);
  // After this call pParent points to a deleted node and must not be used again.
  scene.ResetNodes();
  CHECK(scene.mRoot.mlstChildren.empty());
  CHECK(scene.mlstNodes.empty());
  // The scene can be filled again after a reset. This node is left for the scene's own clean-up,
  // so the test must not delete it.
  scene.mlstNodes.push_back(scene.mRoot.CreateChild());
  CHECK(scene.mRoot.mlstChildren.size() == 1);
}

TEST_CASE("scene reader: Z-up conversion, instances and their priority, scale kept out of special nodes") {
  std::string sLights =
      "<library_lights><light id=\"lamp\"><technique_common><point><color>1 1 1</color></point>"
      "</technique_common></light></library_lights>";
  // Each node tries one rule: A the axes, _ColliderBox and L the scale, Both the choice between
  // two instances, File a url to another document, and Mtx a written matrix.
  std::string sNodes =
      "<node id=\"a\" name=\"A\"><translate>1 2 3</translate><scale>1 2 3</scale></node>"
      "<node id=\"c\" name=\"_ColliderBox\"><scale>2 2 2</scale><instance_geometry url=\"#g\"/></node>"
      "<node id=\"l\" name=\"L\"><scale>2 2 2</scale><instance_light url=\"#lamp\"/></node>"
      "<node id=\"both\" name=\"Both\"><instance_light url=\"#lamp\"/><instance_geometry url=\"#g\"/></node>"
      "<node id=\"file\" name=\"File\"><instance url=\"door.dae#x\"/></node>"
      "<node id=\"mtx\" name=\"Mtx\"><matrix sid=\"m\">1 0 0 5 0 1 0 0 0 0 1 0 0 0 0 1</matrix></node>";

  SUBCASE("Z up, with the light list") {
    cColladaRecords rec;
    REQUIRE(rec.Parse(ColladaDoc(sLights + SceneBody(sNodes), "Z_UP")));
    CHECK(rec.mReader.mbZUpAxis);
    cColladaNode* pA = rec.Node("A");
    // Z up turns (x, y, z) into (-x, z, y), so 1 2 3 becomes -1 3 2. The scale on the next line
    // swaps y and z in the same way but takes no minus sign.
    CheckVec3(pA->m_mtxTransform.GetTranslation(), cVector3f(-1, 3, 2));
    CheckVec3(pA->mvScale, cVector3f(1, 3, 2));
    CHECK(pA->mlstTransforms.size() == 2);
    // The recorded transform keeps the numbers as written; only the matrix and the scale are
    // converted.
    CHECK(pA->mlstTransforms.front().mvValues == tFloatVec{1, 2, 3});

    cColladaNode* pC = rec.Node("_ColliderBox");
    CheckVec3(pC->mvScale, cVector3f(2, 2, 2));
    // The scale is held in mvScale alone. Were it in the matrix too, code that uses both would
    // apply it twice.
    CheckMtx(pC->m_mtxTransform, cMatrixf::Identity);
    CHECK(pC->msSource == "g");
    CHECK_FALSE(pC->mbSourceIsFile);
    CheckMtx(rec.Node("L")->m_mtxTransform, cMatrixf::Identity);
    // The geometry wins although the light is written first, so document order does not decide.
    CHECK(rec.Node("Both")->msSource == "g");
    CHECK(rec.Node("File")->mbSourceIsFile);
    // A file url is kept whole, fragment included, while a url within the document loses its
    // leading #.
    CHECK(rec.Node("File")->msSource == "door.dae#x");
    cColladaNode* pMtx = rec.Node("Mtx");
    CHECK(pMtx->mlstTransforms.front().msType == "matrix");
    CHECK(pMtx->mlstTransforms.front().mvValues.size() == 16);
    // The matrix element is recorded with its 16 numbers but not applied: its x translation of 5
    // does not show in the transform.
    CheckMtx(pMtx->m_mtxTransform, cMatrixf::Identity);
  }
  SUBCASE("Y up, without the light list: a light keeps its scale in its matrix") {
    cColladaRecords rec;
    cColladaReader reader;
    // The null arguments are the lists not asked for, the lights among them. Without that list the
    // reader does not treat L as a light, and its scale goes into the matrix as for an ordinary
    // node.
    REQUIRE(reader.ParseDocument(ColladaDoc(sLights + SceneBody(sNodes)), "t.dae", nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, &rec.mScene));
    CheckVec3(rec.Node("A")->m_mtxTransform.GetTranslation(), cVector3f(1, 2, 3));
    CheckVec3(rec.Node("A")->mvScale, cVector3f(1, 2, 3));
    CheckMtx(rec.Node("L")->m_mtxTransform, cMath::MatrixScale(cVector3f(2, 2, 2)));
  }
}

TEST_CASE("scene reader: pre-order node list, world transforms, rotation in degrees, short transforms") {
  cColladaLog log("collada_scene");
  cColladaRecords rec;
  REQUIRE(rec.Parse(ColladaDoc(SceneBody(
      "<node name=\"Top\"><translate>1 0 0</translate>"
      "  <node name=\"Child1\"><rotate>0 1 0 90</rotate><node name=\"Grand\"><translate>0 0 1</translate></node>"
      "  </node><node name=\"Child2\"><translate>0 2</translate></node></node>"
      "<node name=\"Second\"/>"))));
  std::vector<std::string> vOrder;
  for (cColladaNode* pNode : rec.mScene.mlstNodes) vOrder.push_back(pNode->msName);
  // A parent comes before its children, and a whole branch before the next sibling: level by
  // level, Child2 would stand ahead of Grand. The root is not in the list.
  CHECK(vOrder == std::vector<std::string>{"Top", "Child1", "Grand", "Child2", "Second"});
  // The rotation of Child1 turns Grand's +z offset into +x.
  CheckVec3(rec.Node("Grand")->m_mtxWorldTransform.GetTranslation(), cVector3f(2, 0, 0));
  // Top-level nodes hang from the scene's root, so a null parent marks the root alone.
  CHECK(rec.Node("Second")->pParent == &rec.mScene.mRoot);
  // A translate with two numbers is reported and not applied.
  CheckMtx(rec.Node("Child2")->m_mtxTransform, cMatrixf::Identity);
  CHECK(log.Has("translate of node 'Child2' has 2 numbers"));
  // The missing extra element is only reported; Parse has succeeded all the same.
  CHECK(log.Has("No 'extra scene' element found!"));
  // The result is what follows the last dash, and it is empty when there is no dash.
  CHECK(cColladaReader::GetTopString("a-b-c") == "c");
  CHECK(cColladaReader::GetTopString("abc").empty());
}

TEST_CASE("scene reader: the MAYA technique gives the time range by element or by name attribute") {
  // The second form mixes START_TIME and End_Time, so the name attribute has to match whatever its
  // case.
  for (const char* sTech : {"<start_time>0.5</start_time><end_time>2.5</end_time>",
                            "<param name=\"START_TIME\">0.5</param><param name=\"End_Time\">2.5</param>"}) {
    cColladaRecords rec;
    REQUIRE(rec.Parse(ColladaDoc("<library_visual_scenes><visual_scene id=\"s\"><extra><technique profile=\"MAYA\">" +
                                 std::string(sTech) + "</technique></extra></visual_scene></library_visual_scenes>")));
    CHECK(rec.mScene.mfStartTime == doctest::Approx(0.5));
    CHECK(rec.mScene.mfEndTime == doctest::Approx(2.5));
    // The delta is the length of the range, 2.5 - 0.5 = 2, not a step between frames.
    CHECK(rec.mScene.mfDeltaTime == doctest::Approx(2.0));
  }
}

TEST_CASE("light reader: both layouts, kinds, colours and falloff angles") {
  cColladaLog log("collada_lights");
  cColladaRecords rec;
  REQUIRE(rec.Parse(ColladaDoc(
      "<library type=\"LIGHT\"><light id=\"old\" type=\"POINT\"><param name=\"COLOR\">0.5 0.25 1</param></light>"
      "</library>"
      "<library_lights>"
      "<light id=\"spot\" name=\"S\"><technique_common><spot><color>1 0 0</color>"
      "<falloff_angle>45</falloff_angle></spot></technique_common></light>"
      "<light id=\"white\"><technique_common><point/></technique_common></light>"
      "<light id=\"none\"><technique_common/></light>"
      "<light id=\"short\"><technique_common><point><color>1</color></point></technique_common></light>"
      "</library_lights>")));
  // Five light elements are written and four leave a record. The old-layout light stands first, as
  // in the document.
  REQUIRE(rec.mvLights.size() == 4);
  // The old layout writes POINT, which is stored in lower case so that both layouts compare alike.
  CHECK(rec.mvLights[0].msType == "point");
  // Three colour numbers are enough; alpha is filled in as 1.
  CHECK(rec.mvLights[0].mDiffuseColor == cColor(0.5f, 0.25f, 1, 1));
  CHECK(rec.mvLights[1].msType == "spot");
  CHECK(rec.mvLights[1].mfAngle == 45);
  CHECK(rec.mvLights[1].mDiffuseColor == cColor(1, 0, 0, 1));
  // A light without a colour element is white.
  CHECK(rec.mvLights[2].mDiffuseColor == cColor(1, 1, 1, 1));
  CHECK(log.Has("No Type element found!"));
  CHECK(log.Has("colour of light 'short' has fewer than 3 numbers"));
}

TEST_CASE("animation reader: one record per node, sampler targets, channels without a node") {
  cColladaLog log("collada_anims");
  // Builds an animation with a time source, a source of names, a sampler and a channel. INPUT and
  // OUTPUT share the time source, since the values do not matter here.
  auto Anim = [](const char* asId, const char* asTarget, const char* asSampler) {
    // The std::string must come first, as two plain character pointers cannot be added.
    return std::string("<animation id=\"") + asId + "\"><source id=\"" + asId + "-t\"><float_array>0 1</float_array>" +
           "</source><source id=\"" + asId + "-i\"><Name_array>LINEAR LINEAR</Name_array></source><sampler id=\"" +
           asSampler + "\"><input semantic=\"INPUT\" source=\"#" + asId + "-t\"/><input semantic=\"OUTPUT\" " +
           "source=\"#" + asId + "-t\"/></sampler><channel source=\"#" + asSampler + "\" target=\"" + asTarget +
           "\"/></animation>";
  };
  cColladaRecords rec;
  REQUIRE(rec.Parse(
      ColladaDoc("<library_animations>" + Anim("a1", "Box/translate", "s1") + Anim("a2", "Box/rotateX.ANGLE", "s2") +
                 Anim("a3", "Box/scale", "s3") + Anim("b", "Bare", "sb") +
                 "<animation id=\"outer\"><animation id=\"inner\"/></animation>"
                 "<animation id=\"twice\"><sampler id=\"shared\"/><sampler id=\"lonely\"/>"
                 "<channel source=\"#shared\" target=\"T/first\"/><channel source=\"#shared\" target=\"T/second\"/>"
                 "</animation></library_animations>" +
                 SceneBody(""))));
  // The part of a target before the slash names the node, and animations with the same node are
  // merged: a1, a2 and a3 give Box, b gives Bare, and twice gives T.
  REQUIRE(rec.mvAnimations.size() == 3);
  const cColladaAnimation& box = rec.mvAnimations[0];
  CHECK(box.msTargetNode == "Box");
  // The merged record carries the id of the last animation added to it.
  CHECK(box.msId == "a3");
  CHECK(box.mvChannels.size() == 3);
  CHECK(box.mvSamplers.size() == 3);
  // Three animations bring two sources each. They are appended in order, so the times of a1, a2
  // and a3 stand at 0, 2 and 4.
  CHECK(box.mvSources.size() == 6);
  CHECK(box.mvSamplers[1].msTarget == "Box/rotateX.ANGLE");
  CHECK(box.mvSamplers[1].msTimeArray == "a2-t");
  CHECK(box.mvSources[0].mvValues == tFloatVec{0, 1});
  // A source of names has no numbers but still takes its place in the list.
  CHECK(box.mvSources[1].mvValues.empty());
  // A target without a slash is the node name as a whole.
  CHECK(rec.mvAnimations[1].msTargetNode == "Bare");
  // Two channels use the same sampler, and the later target replaces the earlier one.
  CHECK(rec.mvAnimations[2].mvSamplers[0].msTarget == "T/second");
  // A sampler that no channel names is kept with an empty target.
  CHECK(rec.mvAnimations[2].mvSamplers[1].msTarget.empty());
  // The nested pair outer and inner has no channel at all, yet it is reported once and leaves no
  // record.
  CHECK(log.Count("Animation missing channel!") == 1);
}
