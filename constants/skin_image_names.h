// Skin image references shared by several panels, as window-kit image
// attribute texts or skin-package paths.
#ifndef CONSTANTS_SKIN_IMAGE_NAMES_H_
#define CONSTANTS_SKIN_IMAGE_NAMES_H_

namespace SkinImageNames {

// Left and right halves (7 x 9 pixels each) of the grid sort arrow.
inline constexpr wchar_t kGridArrowLeft[] = L"file = 'common\\grid_arrow.png' source='0,0,7,9'";
inline constexpr wchar_t kGridArrowRight[] = L"file = 'common\\grid_arrow.png' source='7,0,14,9'";

// Downstream and upstream buttons of the industrial-chain map.
inline constexpr wchar_t kChainDownNormal[] = L"panel_layout/industrial_chain_map/res/xia_nor.png";
inline constexpr wchar_t kChainDownHover[] = L"panel_layout/industrial_chain_map/res/xia_hover.png";
inline constexpr wchar_t kChainDownSelected[] =
    L"panel_layout/industrial_chain_map/res/xia_sel.png";
inline constexpr wchar_t kChainUpNormal[] = L"panel_layout/industrial_chain_map/res/shang_nor.png";
inline constexpr wchar_t kChainUpHover[] = L"panel_layout/industrial_chain_map/res/shang_hover.png";
inline constexpr wchar_t kChainUpSelected[] =
    L"panel_layout/industrial_chain_map/res/shang_sel.png";

// First and second halves of the panel switch image.
inline constexpr wchar_t kPanelSwitchFirst[] =
    L"res='panel_layout\\res\\panel_switch.png' source='0,0,52,14'";
inline constexpr wchar_t kPanelSwitchSecond[] =
    L"res='panel_layout\\res\\panel_switch.png' source='53,0,104,14'";

}  // namespace SkinImageNames

#endif  // CONSTANTS_SKIN_IMAGE_NAMES_H_
