// What the shipped entity kinds leave out on purpose loads without a line in the log, and what a
// modder left out by mistake is named: a lamp or a button without an off material, a still object
// without a body.
#include <doctest/doctest.h>

#include <string>

#include "EntityRig.h"
#include "GameButton.h"
#include "GameLamp.h"
#include "GameObject.h"

using kes::cMatrixf;

TEST_CASE("a lamp or a button asks for its off material only when its file names one") {
  entityrig::cEntityRig rig;
  const struct {
    const char* msOffMaterial;  // null: no attribute
    const char* msWarning;      // null: nothing logged
  } kCases[] = {
      {nullptr, nullptr},
      {"", nullptr},
      {"no_such_off.mat", "Could not load material 'no_such_off.mat'"},
  };
  int i = 0;
  for (const bool bButton : {false, true}) {
    for (const auto& c : kCases) {
      CAPTURE(bButton);
      CAPTURE(c.msOffMaterial ? c.msOffMaterial : "(none)");
      const std::string sAttr = c.msOffMaterial ? std::string(" OffMaterial=\"") + c.msOffMaterial + "\"" : "";
      const std::string sFile = "off_switch" + std::to_string(i) + ".ent";
      const std::string sGame = "<GAME OffSubMesh=\"bulb\"" + sAttr + "/>";
      const std::string sKind = bButton ? "<MAIN Type=\"Button\" Name=\"button\"/>" : "<MAIN Type=\"Lamp\" Name=\"lamp\"/>";
      const std::string sLight = bButton ? "" : "<LIGHT Name=\"Light\" Attenuation=\"5\" Color=\"1 1 1 1\"/>";
      rig.AddEntityFile(sFile, "<Entity>" + sKind + "<GRAPHICS ModelFile=\"lamp.dae\"/><PHYSICS HasPhysics=\"false\"/>" +
                                   sLight + sGame + "</Entity>");
      const std::string sBefore = rig.log.Text();
      iGameEntity* pEntity = rig.Create(sFile, "OffSwitch" + std::to_string(i++), cMatrixf::Identity);
      const std::string sLog = rig.log.Text().substr(sBefore.size());
      CHECK((sLog.find("Could not load material") != std::string::npos) == (c.msWarning != nullptr));
      if (c.msWarning) CHECK(sLog.find(c.msWarning) != std::string::npos);
      // Switching works either way; without an off material the bulb keeps its look.
      if (bButton) {
        auto* pButton = dynamic_cast<cGameButton*>(pEntity);
        REQUIRE(pButton != nullptr);
        pButton->SetOn(true, false);
        pButton->SetOn(false, false);
        CHECK_FALSE(pButton->IsOn());
      } else {
        auto* pLamp = dynamic_cast<cGameLamp*>(pEntity);
        REQUIRE(pLamp != nullptr);
        pLamp->SetLit(false, false, false);
        pLamp->SetLit(true, false, false);
        CHECK(pLamp->IsLit());
      }
    }
  }
}

TEST_CASE("an object needs a body only for what works through one") {
  entityrig::cEntityRig rig;
  const struct {
    const char* msGame;
    bool mbWarned;
  } kCases[] = {
      {"<GAME/>", false},  // a still decoration, as the warehouse's banner
      {"<GAME InteractMode=\"Static\"/>", false},
      {"<GAME InteractMode=\"Push\"/>", true},
      {"<GAME Breakable=\"true\"/>", true},
      {"<GAME Disappear=\"true\"/>", true},
      {"<GAME DamageCharacter=\"true\"/>", true},
      {"<GAME AttractEnemies=\"true\"/>", true},
  };
  int i = 0;
  for (const auto& c : kCases) {
    CAPTURE(c.msGame);
    const std::string sFile = "bodiless" + std::to_string(i) + ".ent";
    const std::string sName = "Bodiless" + std::to_string(i++);
    rig.AddEntityFile(sFile, "<Entity><MAIN Type=\"Object\" Name=\"x\"/><GRAPHICS ModelFile=\"banner.dae\"/>" +
                                 std::string(c.msGame) + "</Entity>");
    auto* pObject = dynamic_cast<cGameObject*>(rig.Create(sFile, sName, cMatrixf::Identity));
    REQUIRE(pObject != nullptr);
    CHECK(pObject->GetBodies().empty());
    CHECK(rig.log.Has("Object '" + sName + "' of entity file '" + sFile + "' has no body") == c.mbWarned);
  }
}
