// The program's maker of the detail pages that panels embed: the
// single-stock, index and block pages, each built into the panel's
// container with the panel's detail holder.
//
// UI thread only.
#ifndef APP_MAIN_PANEL_EMBEDDED_DETAIL_PAGES_H_
#define APP_MAIN_PANEL_EMBEDDED_DETAIL_PAGES_H_

#include "app/duilib_base/embedded_detail_panel.h"

namespace mainpanel {

duilib_base::EmbeddedDetailMaker EmbeddedDetailPages();

}  // namespace mainpanel

#endif  // APP_MAIN_PANEL_EMBEDDED_DETAIL_PAGES_H_
