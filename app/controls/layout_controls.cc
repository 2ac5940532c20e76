#include "app/controls/layout_controls.h"

#include "app/controls/button_variants_ui.h"
#include "app/controls/date_time_ex_ui.h"
#include "app/controls/layouts_ui.h"
#include "app/controls/list_controls_ui.h"
#include "app/controls/list_fix_ui.h"
#include "app/controls/option_controls.h"
#include "app/controls/picture_controls_ui.h"
#include "app/controls/tag_tab_ui.h"
#include "app/controls/template_layouts.h"
#include "app/controls/tile_layouts_ui.h"
#include "app/controls/url_image_ui.h"

namespace app_controls {

namespace {

template <class T>
DuiLib::CControlUI* Make() {
  return new T;
}

}  // namespace

const std::vector<ControlClass>& LayoutControlClasses() {
  static const std::vector<ControlClass> classes = {
      {L"CHorizontalLayoutExUI", &Make<DuiLib::CHorizontalLayoutExUI>},
      {L"CVerticalLayoutExUI", &Make<DuiLib::CVerticalLayoutExUI>},
      {L"CCloseTabUI", &Make<DuiLib::CCloseTabUI>},
      {L"CTagTabLayoutUI", &Make<DuiLib::CTagTabLayoutUI>},
      {L"CContainerOptionUI", &Make<DuiLib::CContainerOptionUI>},
      {L"COptionSelectNoEventUI", &Make<DuiLib::COptionSelectNoEventUI>},
      {L"CDateTimeExUI", &Make<DuiLib::CDateTimeExUI>},
      {L"CWaterfallLayoutUI", &Make<DuiLib::CWaterfallLayoutUI>},
      {L"CVerticalLayoutScaleExUI", &Make<DuiLib::CVerticalLayoutScaleExUI>},
      {L"CHorizontalLayoutScaleExUI", &Make<DuiLib::CHorizontalLayoutScaleExUI>},
      {L"CRoundVerticalLayoutUI", &Make<DuiLib::CRoundVerticalLayoutUI>},
      {L"CRoundHorizontalLayoutUI", &Make<DuiLib::CRoundHorizontalLayoutUI>},
      {L"CHScrollLayoutUI", &Make<DuiLib::CHScrollLayoutUI>},
      {L"CSelfadaptTileLayoutUI", &Make<DuiLib::CSelfadaptTileLayoutUI>},
      {L"CPictureRotationUI", &Make<DuiLib::CPictureRotationUI>},
      {L"CHeadIconUI", &Make<DuiLib::CHeadIconUI>},
      {L"CUrlImageUI", &Make<DuiLib::CUrlImageUI>},
      {L"CTickListUI", &Make<DuiLib::CTickListUI>},
      {L"CTickListContainerElementUI", &Make<DuiLib::CTickListContainerElementUI>},
      {L"CMenuElementExUI", &Make<DuiLib::CMenuElementExUI>},
      {L"CListContainerElementExUI", &Make<DuiLib::CListContainerElementExUI>},
      {L"CButtonTipExUI", &Make<DuiLib::CButtonTipExUI>},
      {L"CButtonExUI", &Make<DuiLib::CButtonExUI>},
      {L"CContainerExUI", &Make<DuiLib::CContainerExUI>},
      {L"CAutoHeightLabelUI", &Make<DuiLib::CAutoHeightLabelUI>},
      {L"CListFixExUI", &Make<DuiLib::CListFixExUI>},
      {L"CListHeaderFixExUI", &Make<DuiLib::CListHeaderFixExUI>},
      {L"CListHeaderItemFixExUI", &Make<DuiLib::CListHeaderItemFixExUI>},
  };
  return classes;
}

}  // namespace app_controls
