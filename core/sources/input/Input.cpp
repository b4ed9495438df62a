// The input module: devices per step and the named actions.

#include "input/Input.h"

#include "input/ActionKeyboard.h"
#include "input/ActionMouseButton.h"
#include "input/Keyboard.h"
#include "input/LowLevelInput.h"
#include "input/Mouse.h"
#include "system/Log.h"

namespace kes {

// Owns the keyboard, the mouse and a map of named actions, and answers trigger queries by name,
// with false for an unknown name. Update refreshes the devices first and then steps the actions,
// so their latches see the current state. Actions handed to AddAction belong to the map, while the
// low-level input is borrowed and not deleted here.
cInput::cInput(iLowLevelInput* apLowLevelInput) : iUpdateable("KES_Input"), mpLowLevelInput(apLowLevelInput) {
  mpKeyboard = mpLowLevelInput->CreateKeyboard();
  mpMouse = mpLowLevelInput->CreateMouse();
  mlstInputDevices.push_back(mpMouse);
  mlstInputDevices.push_back(mpKeyboard);
}

cInput::~cInput() {
  Log("Exiting Input Module\n");
  Log("--------------------------------------------------------\n");
  for (auto& entry : m_mapActions) delete entry.second;
  m_mapActions.clear();
  // mlstInputDevices holds these same two pointers, so deleting through the list as well would
  // free them twice.
  delete mpKeyboard;
  delete mpMouse;
  Log("--------------------------------------------------------\n\n");
}

void cInput::Update(float afTimeStep) {
  mpLowLevelInput->BeginInputUpdate();
  for (iInputDevice* pDevice : mlstInputDevices) pDevice->Update();
  mpLowLevelInput->EndInputUpdate();

  for (auto& entry : m_mapActions) entry.second->Update(afTimeStep);
}

// The first action under a name keeps it. After a refused add the caller's pointer is dead, so
// fetch the stored action with GetAction.
void cInput::AddAction(iAction* apAction) {
  if (!apAction) return;
  auto result = m_mapActions.insert({apAction->GetName(), apAction});
  // A refused action would otherwise leak; an action added twice is the stored one.
  if (!result.second && result.first->second != apAction) delete apAction;
}

iAction* cInput::GetAction(const std::string& asName) {
  auto it = m_mapActions.find(asName);
  return it == m_mapActions.end() ? nullptr : it->second;
}

void cInput::DestroyAction(const std::string& asName) {
  auto it = m_mapActions.find(asName);
  if (it == m_mapActions.end()) return;
  delete it->second;
  m_mapActions.erase(it);
}

bool cInput::IsTriggerd(const std::string& asName) {
  iAction* pAction = GetAction(asName);
  return pAction && pAction->IsTriggerd();
}

// Asking uses up the latch: after a release the first caller gets true, and later callers get
// false until another press has been seen by Update.
bool cInput::WasTriggerd(const std::string& asName) {
  iAction* pAction = GetAction(asName);
  return pAction && pAction->WasTriggerd();
}

bool cInput::BecameTriggerd(const std::string& asName) {
  iAction* pAction = GetAction(asName);
  return pAction && pAction->BecameTriggerd();
}

bool cInput::DoubleTriggerd(const std::string& asName, float afWindow) {
  iAction* pAction = GetAction(asName);
  return pAction && pAction->DoubleTriggerd(afWindow);
}

bool cInput::CheckForInput() {
  for (int i = 0; i < eKey_LastEnum; ++i) {
    if (mpKeyboard->KeyIsDown(static_cast<eKey>(i))) return true;
  }
  for (int i = 0; i < eMButton_LastEnum; ++i) {
    if (mpMouse->ButtonIsDown(static_cast<eMButton>(i))) return true;
  }
  return false;
}

// Keys are scanned before buttons, lowest code first, so key 5 beats button 0 when both are down.
// With nothing down, the existing binding stays untouched.
iAction* cInput::InputToAction(const std::string& asName) {
  iAction* pAction = nullptr;
  for (int i = 0; i < eKey_LastEnum && !pAction; ++i) {
    // Modifier keys are keys of their own; the binding carries no modifier bits.
    if (mpKeyboard->KeyIsDown(static_cast<eKey>(i))) pAction = new cActionKeyboard(asName, this, i);
  }
  for (int i = 0; i < eMButton_LastEnum && !pAction; ++i) {
    if (mpMouse->ButtonIsDown(static_cast<eMButton>(i))) pAction = new cActionMouseButton(asName, this, i);
  }
  if (!pAction) return nullptr;

  // The old action has to go first, otherwise AddAction would refuse the new one and delete it,
  // and the returned pointer would dangle.
  DestroyAction(asName);
  AddAction(pAction);
  return pAction;
}

bool cInput::isQuitMessagePosted() { return mpLowLevelInput->isQuitMessagePosted(); }

void cInput::resetQuitMessagePosted() { mpLowLevelInput->resetQuitMessagePosted(); }

}  // namespace kes
