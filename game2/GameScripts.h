#pragma once
// Stand-in for the game's script functions: registers the few the game's own maps call, on
// the shell's services.

class cGameScripts {
 public:
  static void Init();
};
