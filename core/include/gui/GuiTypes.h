#pragma once
// Types shared by the GUI module's classes.
// Stand-in until the GUI module is built: the GUI material kinds only.

namespace kes {

/// The GUI module's five blend materials, by slot.
enum eGuiMaterial : int {
  eGuiMaterial_Diffuse = 0,
  eGuiMaterial_Alpha = 1,
  eGuiMaterial_FontNormal = 2,
  eGuiMaterial_Additive = 3,
  eGuiMaterial_Modulative = 4,
  eGuiMaterial_LastEnum
};

}  // namespace kes
