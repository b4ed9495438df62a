// The updater's lists and the calling order of its hooks.
#include "game/Updater.h"

#include "game/Updateable.h"
#include "system/Log.h"

namespace kes {

// Passes the engine's hooks on to registered objects, first to the global list and then to named
// containers, in the order they were added. Per-frame and per-step hooks go through CallCurrent
// and reach one selected container, while OnStart, OnExit and Reset go through CallAll and reach
// every container. A container must be added before AddUpdate or SetContainer can find it.
cUpdater::cUpdater(iLowLevelSystem* apLowLevelSystem) : mpLowLevelSystem(apLowLevelSystem), mpCurrentUpdates(nullptr) {}

// The lists hold plain pointers and nothing is deleted here: the registered objects belong to
// others and must outlive their last hook call.
cUpdater::~cUpdater() = default;

bool cUpdater::AddGlobalUpdate(iUpdateable* apUpdate) {
  // A null entry would crash the first hook call, so it is refused like in AddUpdate.
  if (apUpdate == nullptr) {
    Error("Couldn't add NULL updatable!");
    return false;
  }
  mlstGlobalUpdateableList.push_back(apUpdate);
  return true;
}

bool cUpdater::AddContainer(const tString& asName) {
  // emplace keeps an existing container untouched.
  m_mapUpdateContainer.emplace(asName, tUpdateableList());
  // True is also returned for a name that already exists.
  return true;
}

bool cUpdater::AddUpdate(const tString& asContainer, iUpdateable* apUpdate) {
  if (apUpdate == nullptr) {
    Error("Couldn't add NULL updatable!");
    return false;
  }
  auto it = m_mapUpdateContainer.find(asContainer);
  if (it == m_mapUpdateContainer.end()) return false;
  it->second.push_back(apUpdate);
  return true;
}

bool cUpdater::SetContainer(const tString& asContainer) {
  auto it = m_mapUpdateContainer.find(asContainer);
  // An unknown name leaves the previous selection in force.
  if (it == m_mapUpdateContainer.end()) return false;

  msCurrentUpdates = asContainer;
  // Points at the list inside the map, so objects added to this container later are reached
  // without selecting it again.
  mpCurrentUpdates = &it->second;
  SetUpdateLogActive(msCurrentUpdates == "Default");
  return true;
}

tString cUpdater::GetCurrentContainerName() {
  if (mpCurrentUpdates == nullptr) return "";
  return msCurrentUpdates;
}

template <class tHook>
void cUpdater::CallCurrent(tHook aHook) {
  for (iUpdateable* pUpdate : mlstGlobalUpdateableList) aHook(pUpdate);
  // Before the first successful SetContainer, the global objects alone are called.
  if (mpCurrentUpdates == nullptr) return;
  for (iUpdateable* pUpdate : *mpCurrentUpdates) aHook(pUpdate);
}

// An object registered in two lists gets the hook twice, as no duplicates are filtered out.
template <class tHook>
void cUpdater::CallAll(tHook aHook) {
  for (iUpdateable* pUpdate : mlstGlobalUpdateableList) aHook(pUpdate);
  for (auto& container : m_mapUpdateContainer) {
    for (iUpdateable* pUpdate : container.second) aHook(pUpdate);
  }
}

void cUpdater::OnDraw() {
  CallCurrent([](iUpdateable* apUpdate) { apUpdate->OnDraw(); });
}

void cUpdater::OnPostSceneDraw() {
  CallCurrent([](iUpdateable* apUpdate) { apUpdate->OnPostSceneDraw(); });
}

void cUpdater::OnPostGUIDraw() {
  CallCurrent([](iUpdateable* apUpdate) { apUpdate->OnPostGUIDraw(); });
}

void cUpdater::OnPostBufferSwap() {
  CallCurrent([](iUpdateable* apUpdate) { apUpdate->OnPostBufferSwap(); });
}

void cUpdater::Update(float afTimeStep) {
  CallCurrent([afTimeStep](iUpdateable* apUpdate) { apUpdate->Update(afTimeStep); });
}

void cUpdater::OnStart() {
  CallAll([](iUpdateable* apUpdate) { apUpdate->OnStart(); });
}

void cUpdater::OnExit() {
  CallAll([](iUpdateable* apUpdate) { apUpdate->OnExit(); });
}

void cUpdater::Reset() {
  CallAll([](iUpdateable* apUpdate) { apUpdate->Reset(); });
}

}  // namespace kes
