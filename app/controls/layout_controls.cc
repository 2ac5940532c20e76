/*
 * Builds one constant table that maps the class names used in layouts to the functions that create
 * the controls. The table is made inside LayoutControlClasses on its first call; the language
 * makes that initialisation thread-safe, and later calls return the same vector. Building it
 * creates no control, since a row holds just a name and a function address.
 */
#include "app/controls/layout_controls.h"

#include "app/controls/button_variants_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/controls/layouts_ui.h"
#include "app/controls/list_controls_ui.h"
#include "app/controls/list_fix_ui.h"
#include "app/controls/option_controls.h"
#include "app/controls/picture_controls_ui.h"
#include "app/controls/search_edit_ui.h"
#include "app/controls/tag_tab_ui.h"
#include "app/controls/template_layouts.h"
#include "app/controls/tile_layouts_ui.h"
#include "app/controls/url_image_ui.h"

namespace app_controls {

const std::vector<ControlClass>& LayoutControlClasses() {
  // A row's text is the class identifier with its leading C, which can differ from what GetClass
  // reports: the waterfall control is listed as "CWaterfallLayoutUI" but calls itself
  // "WaterfallLayoutUI". To add a control, include its header above and give it a row.
  // CSearchEditUI is the one class here outside the DuiLib namespace, so its row has no prefix.
  static const std::vector<ControlClass> classes = {
      {L"CHorizontalLayoutExUI", &MakeControl<DuiLib::CHorizontalLayoutExUI>},
      {L"CVerticalLayoutExUI", &MakeControl<DuiLib::CVerticalLayoutExUI>},
      {L"CCloseTabUI", &MakeControl<DuiLib::CCloseTabUI>},
      {L"CTagTabLayoutUI", &MakeControl<DuiLib::CTagTabLayoutUI>},
      {L"CContainerOptionUI", &MakeControl<DuiLib::CContainerOptionUI>},
      {L"COptionSelectNoEventUI", &MakeControl<DuiLib::COptionSelectNoEventUI>},
      {L"CDateTimeExUI", &MakeControl<DuiLib::CDateTimeExUI>},
      {L"CWaterfallLayoutUI", &MakeControl<DuiLib::CWaterfallLayoutUI>},
      {L"CVerticalLayoutScaleExUI", &MakeControl<DuiLib::CVerticalLayoutScaleExUI>},
      {L"CHorizontalLayoutScaleExUI", &MakeControl<DuiLib::CHorizontalLayoutScaleExUI>},
      {L"CRoundVerticalLayoutUI", &MakeControl<DuiLib::CRoundVerticalLayoutUI>},
      {L"CRoundHorizontalLayoutUI", &MakeControl<DuiLib::CRoundHorizontalLayoutUI>},
      {L"CHScrollLayoutUI", &MakeControl<DuiLib::CHScrollLayoutUI>},
      {L"CSelfadaptTileLayoutUI", &MakeControl<DuiLib::CSelfadaptTileLayoutUI>},
      {L"CPictureRotationUI", &MakeControl<DuiLib::CPictureRotationUI>},
      {L"CHeadIconUI", &MakeControl<DuiLib::CHeadIconUI>},
      {L"CUrlImageUI", &MakeControl<DuiLib::CUrlImageUI>},
      {L"CTickListUI", &MakeControl<DuiLib::CTickListUI>},
      {L"CTickListContainerElementUI", &MakeControl<DuiLib::CTickListContainerElementUI>},
      {L"CMenuElementExUI", &MakeControl<DuiLib::CMenuElementExUI>},
      {L"CListContainerElementExUI", &MakeControl<DuiLib::CListContainerElementExUI>},
      {L"CButtonTipExUI", &MakeControl<DuiLib::CButtonTipExUI>},
      {L"CButtonExUI", &MakeControl<DuiLib::CButtonExUI>},
      {L"CContainerExUI", &MakeControl<DuiLib::CContainerExUI>},
      {L"CAutoHeightLabelUI", &MakeControl<DuiLib::CAutoHeightLabelUI>},
      {L"CListFixExUI", &MakeControl<DuiLib::CListFixExUI>},
      {L"CListHeaderFixExUI", &MakeControl<DuiLib::CListHeaderFixExUI>},
      {L"CListHeaderItemFixExUI", &MakeControl<DuiLib::CListHeaderItemFixExUI>},
      {L"CSearchEditUI", &MakeControl<CSearchEditUI>},
  };
  // The vector is static, so callers may keep the reference.
  return classes;
}

}  // namespace app_controls
