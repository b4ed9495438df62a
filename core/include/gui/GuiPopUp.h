#pragma once
// The base of pop-ups: short-lived groups of widgets on a GUI set that delete themselves by
// queueing at their set, so that one may end itself from inside its own callbacks.

namespace kes {

class cGuiSet;
class cGuiSkin;
class iWidget;

/// Made by its user on a set; the set deletes it at its next Update once it called
/// SelfDestruct, or with the set when it is still open then.
class iGuiPopUp {
 public:
  explicit iGuiPopUp(cGuiSet* apSet);
  virtual ~iGuiPopUp();

  iGuiPopUp(const iGuiPopUp&) = delete;
  iGuiPopUp& operator=(const iGuiPopUp&) = delete;

  /// Queues this pop-up for deletion at the set's next Update.
  void SelfDestruct();

  /// The set tells every open pop-up of a widget about to be deleted.
  virtual void OnWidgetDestroyed(iWidget* /*apWidget*/) {}

 protected:
  cGuiSet* mpSet;
  cGuiSkin* mpSkin;
};

}  // namespace kes
