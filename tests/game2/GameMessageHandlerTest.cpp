// The on-screen message queue: showing, stepping through, ending a run, clearing and drawing.

#include "InventoryRig.h"

using invtest::cInventoryRig;

namespace {
constexpr float kStep = 1.0f / 60;

// The handler belongs to the rig and msg is a reference into it, so rig must stay declared before
// msg.
struct cMessageFixture {
  cInventoryRig rig{"messages"};
  cGameMessageHandler& msg = *rig.messages;

  // Counts time in steps of 1/60, so Run(1) makes 60 updates. The margin of 1e-4 absorbs the
  // rounding of the summed floats, which could otherwise add a 61st step.
  void Run(float afTime) {
    for (float t = 0; t < afTime - 1e-4f; t += kStep) msg.Update(kStep);
  }
  // Lists the active flags in queue order. The length of the result is the length of the queue, so
  // one comparison checks both.
  std::vector<bool> Active() {
    std::vector<bool> v;
    for (cGameMessage* pMessage : msg.GetMessages()) v.push_back(pMessage->mbActive);
    return v;
  }
};
}  // namespace

TEST_CASE("messages show one at a time and the last one gives the player back") {
  cMessageFixture fx;
  fx.rig.targets.mlState = 2;
  fx.rig.Inv().SetActive(true);
  fx.msg.SetOnMessagesOverCallback("OnDone");
  fx.msg.mbDepthOfField = true;

  fx.msg.Add(L"one");
  fx.msg.Add(L"two");
  fx.msg.Add(L"three");
  CHECK(fx.Active() == std::vector<bool>{true, false, false});
  CHECK(fx.rig.targets.mlState == 5);
  CHECK_FALSE(fx.rig.Inv().IsActive());

  // Too early: the first is still fading in below 0.2.
  fx.Run(0.15f - kStep);
  fx.msg.ShowNext();
  CHECK(fx.Active() == std::vector<bool>{true, false, false});

  fx.Run(1);
  // With more messages waiting, this turns the fade round and leaves the message at the front; the
  // updates that follow remove it and activate the next one.
  fx.msg.ShowNext();
  CHECK(fx.msg.GetMessages().front()->mfAlphaAdd < 0);
  fx.Run(1);
  CHECK(fx.Active() == std::vector<bool>{true, false});
  fx.msg.ShowNext();
  fx.Run(1);
  // Empties the record of calls, so that the comparison below sees what the last ShowNext causes
  // by itself.
  fx.rig.targets.Take();
  fx.msg.ShowNext();
  // Move (2) comes back as normal; the depth of field fades over 2 s; the callback runs once.
  CHECK(fx.rig.targets.Take() == std::vector<std::string>{"state 0", "dof off 2", "run OnDone()"});
  CHECK(fx.msg.GetOnMessagesOverCallback().empty());
  CHECK_FALSE(fx.msg.mbDepthOfField);
  // The run ended inside ShowNext, without an update, but the last message still needs time to
  // fade before it leaves the queue.
  fx.Run(1);
  CHECK(fx.msg.GetMessages().empty());

  // A second run: no callback, no depth of field.
  fx.rig.targets.mlState = 3;
  fx.msg.Add(L"again");
  fx.Run(1);
  fx.rig.targets.Take();
  fx.msg.ShowNext();
  CHECK(fx.rig.targets.Take() == std::vector<std::string>{"state 3"});
}

TEST_CASE("the restored player state drops the states that held something") {
  // State 5 has no row because it is the state the queue itself puts the player in.
  const struct {
    int mlBefore;
    int mlAfter;
  } kCases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 3}, {4, 0}, {6, 0}, {7, 7}, {8, 8}, {9, 9}};
  for (const auto& c : kCases) {
    CAPTURE(c.mlBefore);
    cMessageFixture fx;
    fx.rig.targets.mlState = c.mlBefore;
    fx.msg.Add(L"text");
    fx.Run(1);
    fx.msg.ShowNext();
    CHECK(fx.rig.targets.mlState == c.mlAfter);
  }
}

TEST_CASE("the queue empties on death, clearing, reset and map changes without ending the run") {
  cMessageFixture fx;
  fx.rig.targets.mfHealth = 0;
  fx.msg.Add(L"dropped");
  CHECK(fx.msg.GetMessages().empty());
  fx.rig.targets.mfHealth = 50;

  fx.msg.Add(L"a");
  fx.msg.Add(L"b");
  // Death empties the queue in Update but restores no state: the player stays in 5, which the
  // stray message below depends on.
  fx.rig.targets.mbDead = true;
  fx.msg.Update(kStep);
  CHECK(fx.msg.GetMessages().empty());
  CHECK(fx.rig.targets.mlState == 5);
  fx.rig.targets.mbDead = false;

  // Added while still in the message state with an empty queue: waits inactive and goes next step.
  fx.msg.Add(L"stray");
  CHECK(fx.Active() == std::vector<bool>{false});
  fx.msg.Update(kStep);
  CHECK(fx.msg.GetMessages().empty());

  fx.msg.mbDepthOfField = true;
  fx.msg.mbBlackText = true;
  fx.msg.Add(L"c");
  fx.rig.targets.Take();
  // Clearing leaves the depth of field flag set, whereas leaving the world also resets both flags.
  // Neither gives the player back a state, so the record at the end holds two fades and no "state"
  // entry.
  fx.msg.ClearMessages();
  CHECK(fx.msg.GetMessages().empty());
  CHECK(fx.msg.mbDepthOfField);
  fx.msg.Add(L"d");
  fx.msg.OnWorldExit();
  CHECK(fx.msg.GetMessages().empty());
  CHECK_FALSE(fx.msg.mbDepthOfField);
  CHECK_FALSE(fx.msg.mbBlackText);
  CHECK(fx.rig.targets.Take() == std::vector<std::string>{"dof off 1", "dof off 1"});
}

TEST_CASE("a message is drawn with a black outline, or once in black") {
  cMessageFixture fx;
  fx.msg.Add(L"hello");
  fx.Run(1);
  fx.rig.targets.mvDraws.clear();
  fx.msg.OnDraw();
  // Four black copies, each shifted by 1 along both axes, lie at depth 150 behind the white text
  // at 152. With black text the outline is left out and the single draw keeps depth 152.
  CHECK(fx.rig.targets.mvDraws ==
        std::vector<std::string>{"text hello 31,301,150 0,0,0,1", "text hello 29,299,150 0,0,0,1",
                                 "text hello 31,299,150 0,0,0,1", "text hello 29,301,150 0,0,0,1",
                                 "text hello 30,300,152 1,1,1,1"});
  fx.msg.mbBlackText = true;
  fx.rig.targets.mvDraws.clear();
  fx.msg.OnDraw();
  CHECK(fx.rig.targets.mvDraws == std::vector<std::string>{"text hello 30,300,152 0,0,0,1"});
}
