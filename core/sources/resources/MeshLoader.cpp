// The settings every model loader shares, apart from the registry so that the file readers
// can be built without it.
#include "resources/MeshLoader.h"

namespace kes {

tString iMeshLoader::msCacheDir = "core/cache/";
tString iMeshLoader::msFastMaterialFile = "";
bool iMeshLoader::mbUseFastMaterial = false;
bool iMeshLoader::mbRestricStaticLightToSector = false;

}  // namespace kes
