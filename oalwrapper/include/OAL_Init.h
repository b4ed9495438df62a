#pragma once
// Start-up, shutdown and information queries of the audio library. Every function that needs the
// device does nothing and returns 0, false or null while the library is not started.

#include <list>
#include <string>

#include "OAL_Types.h"

/// Creates and starts the device; false (with the device closed again) on failure. On success
/// OAL_Close is also registered to run at process exit. Called only while no device exists.
bool OAL_Init(cOAL_Init_Params& acParams);
/// Shuts the device down and deletes it; nothing without a device.
void OAL_Close();
/// Refills the streams once when the library runs without its updater thread.
void OAL_Update();
/// With the stepped output, mixes the next alFrames frames into apBuffer: interleaved stereo
/// 16-bit samples at the output frequency, 2 * alFrames values. Between two OAL_Update calls no
/// more may be rendered than a stream's ring holds, or the stream starves. False, with the buffer
/// untouched, without that output, without a buffer or for a count below 1.
bool OAL_RenderFrames(short* apBuffer, int alFrames);
void OAL_SetDistanceModel(eOAL_DistanceModel aModel);
/// Does nothing: no roll-off is applied by the library.
void OAL_SetRollOffFactor(float afFactor);
/// Does nothing.
void OAL_LogSourcePoolStatus();

const char* OAL_Info_GetDeviceName();
const char* OAL_Info_GetVendorName();
const char* OAL_Info_GetRendererName();
int OAL_Info_GetMajorVersion();
int OAL_Info_GetMinorVersion();
/// Sources in the pool.
int OAL_Info_GetNumSources();
bool OAL_Info_IsEFXActive();
/// Stream settings in effect; need no device.
int OAL_Info_GetStreamBufferCount();
int OAL_Info_GetStreamBufferSize();
std::string OAL_Info_GetDefaultOutputDevice();
std::list<std::string> OAL_Info_GetOutputDevices();
