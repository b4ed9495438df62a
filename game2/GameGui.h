#pragma once
// A screen GUI that a map script opens from a GUI file: one engine GUI set with the file's
// fonts, images and widget tree, driven by the GUI's own script ("OnLoad()", "OnStart()",
// "OnUpdate()", "OnExit()" and the widget callbacks it binds), with message-box pop-ups and
// the text viewer. The game GUI handler owns the one that is open.

#include <map>
#include <vector>

#include "game/Updateable.h"
#include "gui/GuiTypes.h"
#include "system/String.h"

class cGameGuiFileData;
class cGameGuiFileWidget;

namespace kes {
class cGui;
class cGuiGfxElement;
class cGuiSet;
class cGuiSkin;
class cGuiSkinFont;
class iScript;
class iWidget;
}  // namespace kes

class cInit;
class cOverlayTargets;

/// The script functions bound to one widget, one per GUI message code; empty for none.
class cGameGuiCallback {
 public:
  kes::tString mvFunctions[kes::eGuiMessage_LastEnum];
};

class cGameGui final : public kes::iUpdateable {
 public:
  /// The set is made under asSetName when the file loads.
  cGameGui(cInit* apInit, const kes::tString& asSetName);
  /// Releases the script, the images, the fonts, the set and the callback records.
  ~cGameGui();

  cGameGui(const cGameGui&) = delete;
  cGameGui& operator=(const cGameGui&) = delete;

  /// Loads the GUI file (found by its bare name) and runs "OnLoad()". False, with an error
  /// naming the file, when the file, its main element, a section or the skin is missing; what
  /// was made until then goes with the object.
  bool LoadFromFile(const kes::tString& asFile);

  /// Runs "OnStart()".
  void Start();
  /// Runs "OnUpdate()" every step; the step is not used.
  void Update(float afTimeStep) override;
  /// Runs "OnExit()" and forgets every widget callback.
  void Exit();

  /// Null for an empty name (silently) or an unknown one (with an error).
  kes::cGuiGfxElement* GetImage(const kes::tString& asName);
  kes::cGuiSkinFont* GetFont(const kes::tString& asName);

  // Callbacks.
  /// The message code of a name in any case; 15 (no message) with a warning for others.
  static kes::eGuiMessage StringToGuiMessage(const kes::tString& asName);
  /// The name script functions are given for a code; empty for codes without one.
  static kes::tString GuiMessageToString(kes::eGuiMessage aMessage);
  /// Binds the script function to the named widget's message, replacing an earlier one.
  void AddCallback(const kes::tString& asWidget, kes::eGuiMessage aMessage, const kes::tString& asFunction);
  bool CallbackFunc(kes::iWidget* apWidget, kes::cGuiMessageData& aData);
  static bool CallbackFunc_static_gui(void* apObject, kes::iWidget* apWidget, kes::cGuiMessageData& aData);

  /// A message box whose answer (0 first button, 1 second) is passed to asFunction; a new box
  /// takes over the function of one not yet answered.
  void CreatePopUp(const kes::tWString& asCaption, const kes::tWString& asText, const kes::tWString& asButton1,
                   const kes::tWString& asButton2, const kes::tString& asFunction);
  bool PopUpCallback(kes::iWidget* apWidget, kes::cGuiMessageData& aData);
  static bool PopUpCallback_static_gui(void* apObject, kes::iWidget* apWidget, kes::cGuiMessageData& aData);

  /// Opens a text viewer over this GUI with the language file's text; the set owns it.
  void CreateTextViewer(const kes::tWString& asTitle, const kes::tString& asTextCat, const kes::tString& asTextEntry,
                        const kes::tString& asFunction, bool abNoteAdded);

  /// Runs a command in the GUI's script; a failing run is logged. Nothing without a script.
  void RunScriptCommand(const kes::tString& asCommand);

  kes::cGuiSet* GetSet() const { return mpSet; }
  kes::iScript* GetScript() const { return mpScript; }
  cInit* GetInit() const { return mpInit; }
  /// The targets the text viewer calls for its notice (not owned; null: the game's own).
  void SetTargets(cOverlayTargets* apTargets) { mpTargets = apTargets; }
  cOverlayTargets* GetTargets() const { return mpTargets; }
  bool IsFullScreen() const { return mbIsFullScreen; }
  const kes::tString& GetPopUpCallback() const { return msPopUpCallback; }

  /// Set by a deferred close; the handler closes the GUI in its next update.
  bool mbCloseAfterUpdate = false;
  /// The file's IsFullScreen.
  bool mbIsFullScreen = false;

 private:
  void LoadFonts(const cGameGuiFileData& aData);
  void LoadImages(const cGameGuiFileData& aData);
  void LoadWidgets(const std::vector<cGameGuiFileWidget>& avWidgets, kes::iWidget* apParent);

  cInit* mpInit;
  kes::cGui* mpGui;
  std::map<kes::iWidget*, cGameGuiCallback*> m_mapCallbacks;
  std::map<kes::tString, kes::cGuiGfxElement*> m_mapImages;
  std::map<kes::tString, kes::cGuiSkinFont*> m_mapFonts;
  /// Elements and fonts whose name was already taken: not found by name, released all the same.
  std::vector<kes::cGuiGfxElement*> mvUnnamedImages;
  std::vector<kes::cGuiSkinFont*> mvUnnamedFonts;
  kes::tString msSetName;
  kes::tString msPopUpCallback;
  kes::cGuiSkin* mpSkin = nullptr;
  kes::cGuiSet* mpSet = nullptr;
  kes::iScript* mpScript = nullptr;
  kes::tString msFile;
  cOverlayTargets* mpTargets = nullptr;
};
