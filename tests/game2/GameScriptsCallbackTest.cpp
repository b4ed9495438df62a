// Callbacks that scripts name by text, run in a game on the warehouse map: a callback naming a
// function the script lacks is told once per command, whichever kind of callback runs it; and
// the texts of a translated pop-up are looked up in the order they are shown.
#include <doctest/doctest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameGui.h"
#include "GameGuiHandler.h"
#include "Inventory.h"
#include "MapHandler.h"
#include "ScriptGameRig.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsWorld.h"
#include "scene/Scene.h"
#include "scene/World3D.h"

using scriptgame::cScriptGame;
using scriptgame::Count;

TEST_CASE("a callback naming a missing function is told once per command, in every kind of callback") {
  cScriptGame game;
  kes::iPhysicsWorld* pPhysics = game.init.mpGame->GetScene()->GetWorld3D()->GetPhysicsWorld();
  REQUIRE(pPhysics != nullptr);
  // A joint without a callback of the game's own, which a script callback would not replace.
  kes::iPhysicsJoint* pJoint = nullptr;
  for (kes::cPhysicsJointIterator joints = pPhysics->GetJointIterator(); joints.HasNext() && pJoint == nullptr;) {
    kes::iPhysicsJoint* pNext = joints.Next();
    if (pNext->GetCallback() == nullptr || pNext->GetCallback()->IsScript()) pJoint = pNext;
  }
  REQUIRE(pJoint != nullptr);
  REQUIRE(game.init.mpGlobalScript != nullptr);
  iGameEntity* pCrate1 = game.Entity("Crate1");
  iGameEntity* pCrate2 = game.Entity("Crate2");
  REQUIRE(pCrate1 != nullptr);
  REQUIRE(pCrate2 != nullptr);
  REQUIRE_FALSE(pCrate2->GetBodies().empty());

  struct cCase {
    std::string msKind;
    /// Sets the callback up in the map's script.
    std::string msSetUp;
    /// Makes the game run it.
    std::function<void()> mRun;
    /// The commands that name the missing function.
    std::vector<std::string> mvCommands;
    const char* msWhere = "in map script file";
  };
  const cCase vCases[] = {
      {"timer", "CreateTimer(\"Clock\", 0, \"NoTimer\", false);",
       [&] { game.init.mpMapHandler->Update(1.0f / 60.0f); }, {"NoTimer(\"Clock\")"}},
      {"interact", "AddEntityCallback(\"PlayerInteract\", \"Crate1\", \"NoInteract\");"
                   "SetGameEntityMaxInteractDist(\"Crate1\", 1000);",
       [&] { pCrate1->PlayerInteract(); }, {"NoInteract(\"Crate1\")"}},
      {"collide", "AddEntityCollideCallback(\"During\", \"Crate1\", \"Crate2\", \"NoCollide\");",
       [&] {
         pCrate2->GetBodies()[0]->SetPosition(pCrate1->GetBodies()[0]->GetWorldPosition());
         pCrate1->OnUpdate(1.0f / 60.0f);
       },
       {"NoCollide(\"Crate1\", \"Crate2\")"}},
      {"use", "AddUseCallback(\"Key\", \"Crate1\", \"NoUse\");",
       [&] { game.init.mpInventory->CheckUseCallback("Key", "Crate1"); }, {"NoUse(\"Key\", \"Crate1\")"}},
      {"pickup", "AddPickupCallback(\"Key\", \"NoPickup\");",
       [&] { game.init.mpInventory->CheckPickupCallback("Key"); }, {"NoPickup(\"Key\")"}},
      {"lamp", "SetLampLitChangeCallback(\"Lamp1\", \"NoLit\"); SetLampLit(\"Lamp1\", false, false);",
       // The new state is the callback's argument.
       [&] { game.Run("SetLampLit(\"Lamp1\", true, true); SetLampLit(\"Lamp1\", false, true);"); },
       {"NoLit(true)", "NoLit(false)"}},
      {"joint limit", "SetJointCallback(\"" + pJoint->GetName() + "\", \"OnMin\", \"NoLimit\");",
       [&] { pJoint->GetCallback()->OnMinLimit(pJoint); }, {"NoLimit(\"" + pJoint->GetName() + "\")"}},
      {"global", "", [&] { game.init.RunScriptCommand("@NoGlobal(\"Crate1\")"); }, {"NoGlobal(\"Crate1\")"},
       "from global script"},
  };
  for (const cCase& c : vCases) {
    CAPTURE(c.msKind);
    const std::string sBefore = game.mpLog->Text();
    // Set up and run three times: each command is told once.
    for (int i = 0; i < 3; ++i) {
      if (!c.msSetUp.empty()) game.Run(c.msSetUp);
      c.mRun();
    }
    const std::string sLog = game.mpLog->Text().substr(sBefore.size());
    for (const std::string& sCommand : c.mvCommands)
      CHECK(Count(sLog, "WARNING: Couldn't run command '" + sCommand + "' " + c.msWhere + "\n") == 1);
    CHECK(Count(sLog, "Couldn't run command") == static_cast<int>(c.mvCommands.size()));
  }
}

TEST_CASE("a translated pop-up looks its texts up caption first, then the text and the two buttons") {
  cScriptGame game;
  game.Write("popup_gui.ksc", "void OnStart() {}\n");
  game.Write("popup.gui",
             "<Gui><Main ScriptFile=\"popup_gui.ksc\" SkinFile=\"default_skin.xml\" IsFullScreen=\"true\" />"
             "<Fonts/><Images/><Widgets/></Gui>");
  game.Run("OpenScreenGui(\"popup.gui\");");
  REQUIRE(game.init.mpGameGuiHandler->HasOpenScreenGui());
  const std::string sLog = game.Run(
      "CreateGuiPopUpTrans(\"CaptionCat\", \"c\", \"TextCat\", \"t\", \"YesCat\", \"y\", \"NoCat\", \"n\", \"Answer\");");
  size_t lPos = 0;
  for (const std::string sCat : {"CaptionCat", "TextCat", "YesCat", "NoCat"}) {
    CAPTURE(sCat);
    const size_t lFound = sLog.find("Could not find language file category '" + sCat + "'");
    REQUIRE(lFound != std::string::npos);
    CHECK(lFound >= lPos);
    lPos = lFound;
  }
  CHECK(game.init.mpGameGuiHandler->GetScreenGui()->GetPopUpCallback() == "Answer");
}
