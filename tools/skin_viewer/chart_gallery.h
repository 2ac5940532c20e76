// Sample data for the chart gallery layout (skin test/chart_gallery.xml):
// a trading day of an index, seasonal curves, a valuation channel, block
// heat, money flows, a return distribution, theme bubbles, holder shares and
// the market's rise and fall counts. Every value is made up and fixed, so
// the pictures are the same on every run.
//
// UI thread of the manager.
#ifndef TOOLS_SKIN_VIEWER_CHART_GALLERY_H_
#define TOOLS_SKIN_VIEWER_CHART_GALLERY_H_

#include "platform/duikit/paint_manager_ui.h"

namespace skin_viewer {

// Fills every chart of the gallery (controls named "gallery_...") found in
// |pm|'s tree; returns how many were filled. Layouts without them are left
// as they are.
int FillChartGallery(DuiLib::CPaintManagerUI* pm);

// Opens the crosshair tips of the gallery's line and bar charts, as a double
// click and a move over their plots would. REQUIRES: the tree is laid out.
void OpenGalleryTips(DuiLib::CPaintManagerUI* pm);

}  // namespace skin_viewer

#endif  // TOOLS_SKIN_VIEWER_CHART_GALLERY_H_
