// The GPU program interface's class-wide switch.
#include "graphics/GpuProgram.h"

namespace kes {

bool iGpuProgram::mbDebugInfo = false;

}  // namespace kes
