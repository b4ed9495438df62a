#pragma once
// The audio library's whole interface: start-up and information, logging, playback and EFX.

#include "OAL_EFXInterface.h"
#include "OAL_Init.h"
#include "OAL_LoggerObject.h"
#include "OAL_Playback.h"
#include "OAL_Types.h"
