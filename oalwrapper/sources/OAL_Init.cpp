// Library start-up, shutdown and information queries.
#include "OAL_Init.h"

#include <cstdlib>

#include "OAL_Device.h"
#include "OAL_LoggerObject.h"
#include "OAL_SourceManager.h"
#include "OAL_Stream.h"

namespace {

// Starts and shuts down the one global device, marks both events in the log with a banner, and
// passes updates, rendering and queries on to it. gpDevice is the shared state: OAL_Init creates
// the device, OAL_Close deletes it and resets the pointer, and calls that go through the pointer
// do nothing or return an empty value while it is null. OAL_Close serves a direct call, a failed
// start and process exit alike.
void LogBanner(eOAL_LogVerbose aVerbose, const char* asMiddle) {
  OAL_Log(aVerbose, eOAL_LogMsg_Text, "-------------------------------------\n");
  OAL_Log(aVerbose, eOAL_LogMsg_Text, "%s\n", asMiddle);
  OAL_Log(aVerbose, eOAL_LogMsg_Text, "-------------------------------------\n");
}

}  // namespace

bool OAL_Init(cOAL_Init_Params& acParams) {
  // A second start while a device is open fails and leaves that device as it is.
  if (gpDevice) return false;
  LogBanner(eOAL_LogVerbose_None, "----- OpenAL Wrapper Log opened -----");
  // Stored before the start, so that code running during it already finds the device.
  gpDevice = new cOAL_Device();
  if (!gpDevice->Init(acParams)) {
    // Closing resets gpDevice to null, so OAL_Init can be tried again after a failure.
    OAL_Close();
    return false;
  }
  static bool sbExitHandlerRegistered = false;
  // Registered once however often the library restarts. If atexit fails, the flag stays false and
  // the next successful start tries again.
  if (!sbExitHandlerRegistered) sbExitHandlerRegistered = std::atexit(OAL_Close) == 0;
  return true;
}

void OAL_Close() {
  if (!gpDevice) return;
  gpDevice->SetListenerGain(0);
  gpDevice->Close();
  // The pointer is reset only after the delete, so code run by Close still finds the device.
  delete gpDevice;
  gpDevice = nullptr;
  LogBanner(eOAL_LogVerbose_Low, "----- OpenAL Wrapper Log closed -----");
}

void OAL_Update() {
  if (!gpDevice) return;
  cOAL_SourceManager* manager = gpDevice->GetSourceManager();
  // Streams are updated from here only when the manager has no thread for it.
  if (manager && !manager->UsesThread()) manager->UpdateStreaming();
}

bool OAL_RenderFrames(short* apBuffer, int alFrames) { return gpDevice && gpDevice->RenderFrames(apBuffer, alFrames); }

void OAL_SetDistanceModel(eOAL_DistanceModel aModel) {
  if (gpDevice) gpDevice->SetDistanceModel(aModel);
}

void OAL_SetRollOffFactor(float) {}

void OAL_LogSourcePoolStatus() {}

const char* OAL_Info_GetDeviceName() { return gpDevice ? gpDevice->GetDeviceName().c_str() : nullptr; }
const char* OAL_Info_GetVendorName() { return gpDevice ? gpDevice->GetVendorName().c_str() : nullptr; }
const char* OAL_Info_GetRendererName() { return gpDevice ? gpDevice->GetRendererName().c_str() : nullptr; }
int OAL_Info_GetMajorVersion() { return gpDevice ? gpDevice->GetMajorVersion() : 0; }
int OAL_Info_GetMinorVersion() { return gpDevice ? gpDevice->GetMinorVersion() : 0; }

int OAL_Info_GetNumSources() {
  if (!gpDevice || !gpDevice->GetSourceManager()) return 0;
  return gpDevice->GetSourceManager()->GetNumVoices();
}

bool OAL_Info_IsEFXActive() { return gpDevice && gpDevice->IsEFXUsable(); }
int OAL_Info_GetStreamBufferCount() { return cOAL_Stream::mlBufferCount; }
int OAL_Info_GetStreamBufferSize() { return cOAL_Stream::mlBufferSize; }
std::string OAL_Info_GetDefaultOutputDevice() { return cOAL_Device::GetDefaultDeviceName(); }
std::list<std::string> OAL_Info_GetOutputDevices() { return cOAL_Device::GetOutputDevices(); }
