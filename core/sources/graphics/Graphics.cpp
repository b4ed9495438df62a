// Graphics module start-up and shut-down.
#include "graphics/Graphics.h"

#include "graphics/GraphicsDrawer.h"
#include "graphics/LowLevelGraphics.h"
#include "graphics/MaterialHandler.h"
#include "graphics/Material_Additive.h"
#include "graphics/Material_Alpha.h"
#include "graphics/Material_Bump.h"
#include "graphics/Material_BumpColorSpec.h"
#include "graphics/Material_BumpSpec.h"
#include "graphics/Material_BumpSpec2D.h"
#include "graphics/Material_Diffuse.h"
#include "graphics/Material_Diffuse2D.h"
#include "graphics/Material_DiffuseAdditive2D.h"
#include "graphics/Material_DiffuseAlpha2D.h"
#include "graphics/Material_DiffuseSpec.h"
#include "graphics/Material_EnvMap_Reflect.h"
#include "graphics/Material_Flat.h"
#include "graphics/Material_FontNormal.h"
#include "graphics/Material_Modulative.h"
#include "graphics/Material_ModulativeX2.h"
#include "graphics/Material_Smoke2D.h"
#include "graphics/Material_Water.h"
#include "graphics/Renderer2D.h"
#include "graphics/MeshCreator.h"
#include "graphics/RenderList.h"
#include "graphics/Renderer3D.h"
#include "graphics/RendererPostEffects.h"
#include "resources/Resources.h"
#include "system/Log.h"

namespace kes {

// Builds the graphics systems on top of a low-level back end and takes them down again. The
// constructor only stores the two low-level pointers; Init opens the display, creates the systems
// in order of dependence and registers the material types. The systems share the back end, the
// resources and one another through the pointers given to their constructors, so the order in both
// Init and the destructor matters.
static const char* kSeparator = "--------------------------------------------------------\n";

// The systems start as null so that the destructor also works when Init was never called: deleting
// a null pointer does nothing.
cGraphics::cGraphics(iLowLevelGraphics* apLowLevelGraphics, iLowLevelResources* apLowLevelResources)
    : mpLowLevelGraphics(apLowLevelGraphics),
      mpLowLevelResources(apLowLevelResources),
      mpDrawer(nullptr),
      mpMaterialHandler(nullptr),
      mpRenderer2D(nullptr),
      mpRenderer3D(nullptr),
      mpRendererPostEffects(nullptr),
      mpRenderList(nullptr),
      mpMeshCreator(nullptr) {}

// The renderers go before the drawer, mesh creator and render list they were given, and the drawer
// goes before its material handler. The low-level graphics and resources are not deleted here.
cGraphics::~cGraphics() {
  Log("Exiting Graphics Module\n");
  Log("%s", kSeparator);
  delete mpRenderer2D;
  delete mpRenderer3D;
  delete mpRendererPostEffects;
  delete mpDrawer;
  delete mpMeshCreator;
  delete mpMaterialHandler;
  delete mpRenderList;
  Log("%s\n", kSeparator);
}

// Call it once: the system pointers are assigned without deleting earlier objects. The result is
// true whenever the call returns.
bool cGraphics::Init(int alWidth, int alHeight, int alBpp, int abFullscreen, int alMultisampling,
                     const tString& asWindowCaption, cResources* apResources) {
  Log("Initializing Graphics Module\n");
  Log("%s", kSeparator);

  // GPU programs and the engine's own textures are then found by bare name.
  if (apResources) {
    // The folders are added before any system is built, because the constructors below receive the
    // same resources.
    apResources->AddResourceDir("core/programs", "*.*");
    apResources->AddResourceDir("core/textures", "*.*");
  }

  Log(" Init low level graphics\n");
  // A display that cannot be opened ends the process inside the back end.
  mpLowLevelGraphics->Init(alWidth, alHeight, alBpp, abFullscreen, alMultisampling, asWindowCaption);

  Log(" Creating graphic systems\n");
  // The handler comes first because the drawer takes it, and the drawer precedes the 2D renderer
  // for the same reason.
  mpMaterialHandler = new cMaterialHandler(this, apResources);
  mpDrawer = new cGraphicsDrawer(mpLowLevelGraphics, mpMaterialHandler, apResources);
  mpRenderer2D = new cRenderer2D(mpLowLevelGraphics, apResources, mpDrawer);
  // Both the 3D renderer and the post effects take this list, so it has to exist before either.
  mpRenderList = new cRenderList(this);
  mpMeshCreator = new cMeshCreator(mpLowLevelGraphics, apResources);
  mpRenderer3D = new cRenderer3D(mpLowLevelGraphics, apResources, mpMeshCreator, mpRenderList);
  mpRendererPostEffects = new cRendererPostEffects(mpLowLevelGraphics, apResources, mpRenderList, mpRenderer3D);
  // The two need each other: the post effects take the 3D renderer in their constructor, so the
  // renderer gets its pointer back only now.
  mpRenderer3D->SetPostEffects(mpRendererPostEffects);

  // Registration order fixes each material's id; a keyword two types accept goes to the
  // earlier one.
  Log(" Adding engine materials\n");
  // A type inserted in the middle shifts the place of those after it: Diffuse2D is added fourth,
  // and one more type ahead of it would make it fifth. Adding at the end leaves the existing
  // places alone.
  mpMaterialHandler->Add(new cMaterialType_BumpSpec2D());
  mpMaterialHandler->Add(new cMaterialType_DiffuseAdditive2D());
  mpMaterialHandler->Add(new cMaterialType_DiffuseAlpha2D());
  mpMaterialHandler->Add(new cMaterialType_Diffuse2D());
  mpMaterialHandler->Add(new cMaterialType_Smoke2D());
  mpMaterialHandler->Add(new cMaterialType_FontNormal());
  mpMaterialHandler->Add(new cMaterialType_Diffuse());
  mpMaterialHandler->Add(new cMaterialType_Bump());
  mpMaterialHandler->Add(new cMaterialType_DiffuseSpec());
  mpMaterialHandler->Add(new cMaterialType_BumpSpec());
  mpMaterialHandler->Add(new cMaterialType_BumpColorSpec());
  mpMaterialHandler->Add(new cMaterialType_Additive());
  mpMaterialHandler->Add(new cMaterialType_Alpha());
  mpMaterialHandler->Add(new cMaterialType_Flat());
  mpMaterialHandler->Add(new cMaterialType_Modulative());
  mpMaterialHandler->Add(new cMaterialType_ModulativeX2());
  mpMaterialHandler->Add(new cMaterialType_EnvMap_Reflect());
  // Being last, this type gets a keyword only if none of the types above accepts it.
  mpMaterialHandler->Add(new cMaterialType_Water());

  Log("%s\n", kSeparator);
  return true;
}

}  // namespace kes
