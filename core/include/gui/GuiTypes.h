#pragma once
// Types shared by the GUI module's classes: the material, skin-entry, message, widget and
// mouse-button kinds, the message record every handler and callback receives, and the
// callback record.

#include "input/InputTypes.h"
#include "math/MathTypes.h"

namespace kes {

class iWidget;

/// The GUI module's five blend materials, by slot. Passed to a set's gfx drawing,
/// eGuiMaterial_LastEnum means the element's own material.
enum eGuiMaterial : int {
  eGuiMaterial_Diffuse = 0,
  eGuiMaterial_Alpha = 1,
  eGuiMaterial_FontNormal = 2,
  eGuiMaterial_Additive = 3,
  eGuiMaterial_Modulative = 4,
  eGuiMaterial_LastEnum
};

/// The graphics elements of a skin. Skin files name them by the enumerator without its prefix
/// (cGui::GetSkinGfxFromString).
enum eGuiSkinGfx : int {
  eGuiSkinGfx_PointerNormal,
  eGuiSkinGfx_PointerText,

  eGuiSkinGfx_WindowBorderRight,
  eGuiSkinGfx_WindowBorderLeft,
  eGuiSkinGfx_WindowBorderUp,
  eGuiSkinGfx_WindowBorderDown,
  eGuiSkinGfx_WindowCornerLU,
  eGuiSkinGfx_WindowCornerRU,
  eGuiSkinGfx_WindowCornerRD,
  eGuiSkinGfx_WindowCornerLD,
  eGuiSkinGfx_WindowLabel,
  eGuiSkinGfx_WindowBackground,

  eGuiSkinGfx_FrameBorderRight,
  eGuiSkinGfx_FrameBorderLeft,
  eGuiSkinGfx_FrameBorderUp,
  eGuiSkinGfx_FrameBorderDown,
  eGuiSkinGfx_FrameCornerLU,
  eGuiSkinGfx_FrameCornerRU,
  eGuiSkinGfx_FrameCornerRD,
  eGuiSkinGfx_FrameCornerLD,
  eGuiSkinGfx_FrameBackground,

  eGuiSkinGfx_CheckBoxEnabledUnchecked,
  eGuiSkinGfx_CheckBoxEnabledChecked,
  eGuiSkinGfx_CheckBoxDisabledUnchecked,
  eGuiSkinGfx_CheckBoxDisabledChecked,

  eGuiSkinGfx_TextBoxBackground,
  eGuiSkinGfx_TextBoxSelectedTextBack,
  eGuiSkinGfx_TextBoxMarker,

  eGuiSkinGfx_ListBoxBackground,

  eGuiSkinGfx_ComboBoxButtonIcon,
  eGuiSkinGfx_ComboBoxBorderRight,
  eGuiSkinGfx_ComboBoxBorderLeft,
  eGuiSkinGfx_ComboBoxBorderUp,
  eGuiSkinGfx_ComboBoxBorderDown,
  eGuiSkinGfx_ComboBoxCornerLU,
  eGuiSkinGfx_ComboBoxCornerRU,
  eGuiSkinGfx_ComboBoxCornerRD,
  eGuiSkinGfx_ComboBoxCornerLD,
  eGuiSkinGfx_ComboBoxBackground,

  eGuiSkinGfx_SliderVertArrowUp,
  eGuiSkinGfx_SliderVertArrowDown,
  eGuiSkinGfx_SliderVertBackground,
  eGuiSkinGfx_SliderHoriArrowUp,
  eGuiSkinGfx_SliderHoriArrowDown,
  eGuiSkinGfx_SliderHoriBackground,

  eGuiSkinGfx_ButtonUpBorderRight,
  eGuiSkinGfx_ButtonUpBorderLeft,
  eGuiSkinGfx_ButtonUpBorderUp,
  eGuiSkinGfx_ButtonUpBorderDown,
  eGuiSkinGfx_ButtonUpCornerLU,
  eGuiSkinGfx_ButtonUpCornerRU,
  eGuiSkinGfx_ButtonUpCornerRD,
  eGuiSkinGfx_ButtonUpCornerLD,
  eGuiSkinGfx_ButtonUpBackground,

  eGuiSkinGfx_ButtonDownBorderRight,
  eGuiSkinGfx_ButtonDownBorderLeft,
  eGuiSkinGfx_ButtonDownBorderUp,
  eGuiSkinGfx_ButtonDownBorderDown,
  eGuiSkinGfx_ButtonDownCornerLU,
  eGuiSkinGfx_ButtonDownCornerRU,
  eGuiSkinGfx_ButtonDownCornerRD,
  eGuiSkinGfx_ButtonDownCornerLD,
  eGuiSkinGfx_ButtonDownBackground,

  eGuiSkinGfx_LastEnum
};
static_assert(eGuiSkinGfx_LastEnum == 63, "skin gfx kinds are counted by skin files and widgets");

/// The fonts of a skin.
enum eGuiSkinFont : int {
  eGuiSkinFont_Default,
  eGuiSkinFont_Disabled,
  eGuiSkinFont_WindowLabel,
  eGuiSkinFont_LastEnum
};

/// The numeric attributes of a skin; each is a vector of three floats.
enum eGuiSkinAttribute : int {
  eGuiSkinAttribute_WindowLabelTextOffset,
  eGuiSkinAttribute_ButtonPressedContentOffset,
  eGuiSkinAttribute_SliderButtonSize,
  eGuiSkinAttribute_ListBoxSliderWidth,
  eGuiSkinAttribute_ComboBoxButtonWidth,
  eGuiSkinAttribute_ComboBoxSliderWidth,
  eGuiSkinAttribute_LastEnum
};

/// How an element's animation goes on at the end of its images.
enum eGuiGfxAnimationType : int {
  eGuiGfxAnimationType_Loop = 0,
  eGuiGfxAnimationType_StopAtEnd = 1,
  eGuiGfxAnimationType_Oscillate = 2,
  eGuiGfxAnimationType_Random = 3,
  eGuiGfxAnimationType_LastEnum
};

/// The kinds of message a widget receives. The values are named by the game's GUI files.
enum eGuiMessage : int {
  eGuiMessage_MouseMove = 0,
  eGuiMessage_MouseDown = 1,
  eGuiMessage_MouseUp = 2,
  eGuiMessage_MouseDoubleClick = 3,
  eGuiMessage_MouseEnter = 4,
  eGuiMessage_MouseLeave = 5,
  eGuiMessage_GotFocus = 6,
  eGuiMessage_LostFocus = 7,
  eGuiMessage_OnDraw = 8,
  eGuiMessage_ButtonPressed = 9,
  eGuiMessage_TextChange = 10,
  eGuiMessage_CheckChange = 11,
  eGuiMessage_KeyPress = 12,
  eGuiMessage_SliderMove = 13,
  eGuiMessage_SelectionChange = 14,
  eGuiMessage_LastEnum = 15
};

/// Mouse buttons as single-bit flags; a move carries the held ones or-ed together.
enum eGuiMouseButton : int { eGuiMouseButton_Left = 1, eGuiMouseButton_Middle = 2, eGuiMouseButton_Right = 4 };

/// The widget kinds.
enum eWidgetType : int {
  eWidgetType_Root = 0,
  eWidgetType_Window = 1,
  eWidgetType_Button = 2,
  eWidgetType_Frame = 3,
  eWidgetType_Label = 4,
  eWidgetType_Slider = 5,
  eWidgetType_TextBox = 6,
  eWidgetType_CheckBox = 7,
  eWidgetType_Image = 8,
  eWidgetType_ListBox = 9,
  eWidgetType_ComboBox = 10,
  eWidgetType_LastEnum
};

enum eWidgetSliderOrientation : int {
  eWidgetSliderOrientation_Horizontal = 0,
  eWidgetSliderOrientation_Vertical = 1,
  eWidgetSliderOrientation_LastEnum
};

/// The record every widget handler and callback receives. Which fields mean something
/// depends on the message kind (see eGuiMessage's users); handlers may change it.
class cGuiMessageData {
 public:
  cGuiMessageData() = default;
  cGuiMessageData(const cVector2f& avPos, const cVector2f& avRel) : mvPos(avPos), mvRel(avRel) {}
  explicit cGuiMessageData(int alVal) : mlVal(alVal) {}

  /// Mouse position in the set's virtual-screen units.
  cVector2f mvPos;
  /// Relative mouse movement (mouse moves).
  cVector2f mvRel;
  /// Mouse button flag, held buttons, check state, slider value, selected index or button index.
  int mlVal = 0;
  cKeyPress mKeyPress;
  /// Frame time in seconds for the draw message.
  float mfVal = 0;
  /// The clip region for the draw message.
  void* mpData = nullptr;
  eGuiMessage mMessage = eGuiMessage_LastEnum;
};

/// A callback: the object it was registered with, the widget and the message data; true
/// means the message was handled.
typedef bool (*tGuiCallbackFunc)(void*, iWidget*, cGuiMessageData&);

/// One registered callback. A class whose member Foo(iWidget*, cGuiMessageData&) shall be
/// called registers a static Foo_static_gui(void*, iWidget*, cGuiMessageData&) that casts the
/// object back to the class.
class cWidgetCallback {
 public:
  cWidgetCallback(void* apObject, tGuiCallbackFunc apFunc) : mpObject(apObject), mpFunc(apFunc) {}

  void* mpObject;
  tGuiCallbackFunc mpFunc;
};

}  // namespace kes
