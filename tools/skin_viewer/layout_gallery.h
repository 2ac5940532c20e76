// Sample content for the layout gallery (skin test/layout_gallery.xml): the
// carousel's pictures, the tile layout's themes and the date edit's trading
// days. Fixed values, the same on every run.
//
// UI thread of the manager.
#ifndef TOOLS_SKIN_VIEWER_LAYOUT_GALLERY_H_
#define TOOLS_SKIN_VIEWER_LAYOUT_GALLERY_H_

#include "platform/duikit/paint_manager_ui.h"

namespace skin_viewer {

// Fills the layout gallery's controls found in |pm|'s tree; returns how
// many were filled (0 for other layouts).
int FillLayoutGallery(DuiLib::CPaintManagerUI* pm);

}  // namespace skin_viewer

#endif  // TOOLS_SKIN_VIEWER_LAYOUT_GALLERY_H_
