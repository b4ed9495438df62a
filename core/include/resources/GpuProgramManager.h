#pragma once
// The resource manager of vertex and fragment programs: loads a program file found by its
// bare name in the resource folders once, and shares it among its users.

#include "graphics/GraphicsTypes.h"
#include "resources/ResourceManager.h"

namespace kes {

class iGpuProgram;
class iLowLevelGraphics;

/// One program per lower-case name: whoever asks for a loaded name gets the same program with
/// one more user, whatever entry and type it names. Main thread, with the OpenGL context.
class cGpuProgramManager : public iResourceManager {
 public:
  /// None of the four is owned; the graphics back end makes the programs.
  cGpuProgramManager(cFileSearcher* apFileSearcher, iLowLevelGraphics* apLowLevelGraphics,
                     iLowLevelResources* apLowLevelResources, iLowLevelSystem* apLowLevelSystem);
  /// Deletes every program, whatever its users, and logs " Done with Gpu programs\n".
  ~cGpuProgramManager() override;

  /// Always null: a program needs an entry and a type (CreateProgram).
  iResourceBase* Create(const tString& asName) override;
  /// The program of the file asName (bare name with extension) with one more user, compiled
  /// for the stage aType starting at asEntry on first use. Null, with an error line naming
  /// it, when no resource folder holds the file or it can't be compiled or loaded.
  iGpuProgram* CreateProgram(const tString& asName, const tString& asEntry, eGpuProgramType aType);

  /// Takes one user from the program; the last user's destroy (or one on a program without
  /// users) removes and deletes it. Null is ignored.
  void Destroy(iResourceBase* apResource) override;
  /// Does nothing.
  void Unload(iResourceBase* apResource) override;

 private:
  iLowLevelGraphics* mpLowLevelGraphics;
};

}  // namespace kes
