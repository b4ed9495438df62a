// Pop-up base: registration with the set and deferred deletion.
#include "gui/GuiPopUp.h"

#include "gui/GuiSet.h"

namespace kes {

iGuiPopUp::iGuiPopUp(cGuiSet* apSet) : mpSet(apSet), mpSkin(apSet->GetSkin()) { mpSet->AddOpenPopUp(this); }

iGuiPopUp::~iGuiPopUp() { mpSet->RemoveOpenPopUp(this); }

void iGuiPopUp::SelfDestruct() { mpSet->DestroyPopUp(this); }

}  // namespace kes
