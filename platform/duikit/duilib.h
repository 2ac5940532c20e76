// The window kit in one include.
#ifndef PLATFORM_DUIKIT_DUILIB_H_
#define PLATFORM_DUIKIT_DUILIB_H_

#include "platform/duikit/button_ui.h"
#include "platform/duikit/combo_ui.h"
#include "platform/duikit/container_ui.h"
#include "platform/duikit/control_factory.h"
#include "platform/duikit/control_ui.h"
#include "platform/duikit/delegate.h"
#include "platform/duikit/dialog_builder.h"
#include "platform/duikit/edit_ui.h"
#include "platform/duikit/horizontal_layout_ui.h"
#include "platform/duikit/label_ui.h"
#include "platform/duikit/list_ui.h"
#include "platform/duikit/menu_ui.h"
#include "platform/duikit/notify_pump.h"
#include "platform/duikit/option_ui.h"
#include "platform/duikit/paint_manager_ui.h"
#include "platform/duikit/progress_ui.h"
#include "platform/duikit/render_engine.h"
#include "platform/duikit/resource_manager.h"
#include "platform/duikit/rich_edit_ui.h"
#include "platform/duikit/scroll_bar_ui.h"
#include "platform/duikit/tab_layout_ui.h"
#include "platform/duikit/text_ui.h"
#include "platform/duikit/tile_layout_ui.h"
#include "platform/duikit/tooltip_window.h"
#include "platform/duikit/vertical_layout_ui.h"
#include "platform/duikit/window_impl_base.h"
#include "platform/duikit/window_wnd.h"

#endif  // PLATFORM_DUIKIT_DUILIB_H_
