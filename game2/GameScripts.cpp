#include "GameScripts.h"

void cGameScripts::Init() {}
