// Graphics module start-up and shut-down.
#include "graphics/Graphics.h"

#include "graphics/LowLevelGraphics.h"
#include "graphics/Renderer3D.h"
#include "system/Log.h"

namespace kes {

static const char* kSeparator = "--------------------------------------------------------\n";

cGraphics::cGraphics(iLowLevelGraphics* apLowLevelGraphics, iLowLevelResources* apLowLevelResources)
    : mpLowLevelGraphics(apLowLevelGraphics), mpLowLevelResources(apLowLevelResources), mpRenderer3D(nullptr) {}

cGraphics::~cGraphics() {
  Log("Exiting Graphics Module\n");
  Log("%s", kSeparator);
  delete mpRenderer3D;
  Log("%s\n", kSeparator);
}

bool cGraphics::Init(int alWidth, int alHeight, int alBpp, int abFullscreen, int alMultisampling,
                     const tString& asWindowCaption, cResources* apResources) {
  Log("Initializing Graphics Module\n");
  Log("%s", kSeparator);

  Log(" Init low level graphics\n");
  // A display that cannot be opened ends the process inside the back end.
  mpLowLevelGraphics->Init(alWidth, alHeight, alBpp, abFullscreen, alMultisampling, asWindowCaption);

  Log(" Creating graphic systems\n");
  mpRenderer3D = new cRenderer3D(mpLowLevelGraphics, apResources);

  Log(" Adding engine materials\n");

  Log("%s\n", kSeparator);
  return true;
}

}  // namespace kes
