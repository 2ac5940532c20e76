// KLineFsEmbed: the K-line chart's embedded time-sharing chart: a floating
// child control of the K-line chart, shown instead of the bars for the
// periods 100 and 101 only. The K-line chart hands it its window messages,
// stock and connection there and owns its period; the container deletes
// it.
//
// UI thread only.
#ifndef APP_CHARTS_KLINE_KLINE_FS_EMBED_H_
#define APP_CHARTS_KLINE_KLINE_FS_EMBED_H_

#include "platform/winc/types.h"

class IChartInfoChangedInterface;
namespace DuiLib {
class CContainerUI;
class CPaintManagerUI;
}  // namespace DuiLib
namespace fsline {
class CFSLineChartPanelUI;
class IFsOwnerKLine;
}  // namespace fsline

namespace kline {

class KLineFsEmbed {
 public:
  KLineFsEmbed() = default;
  KLineFsEmbed(const KLineFsEmbed&) = delete;
  KLineFsEmbed& operator=(const KLineFsEmbed&) = delete;

  // The first time: makes the chart, added to |parent| (input reaches it
  // through |owner|, hit tests pass over it) with |listener|, visible when
  // |period| is a time-sharing one. Later: joins it to |pm| when it has no
  // manager yet.
  void Create(DuiLib::CContainerUI* parent,
              fsline::IFsOwnerKLine* owner,
              IChartInfoChangedInterface* listener,
              int period,
              DuiLib::CPaintManagerUI* pm);
  void SetListener(IChartInfoChangedInterface* listener);
  // The chart mode and, in the full chart (|chart_mode| 0), its
  // call-auction strip and one indicator pane under the volume.
  void InitPanes(int chart_mode);
  // Places it on |rc| (window coordinates, never upside down).
  void Place(const RECT& rc);
  // Shown for the time-sharing periods only, switched to |period| then.
  void UpdateVisibility(int period);
  // The owner is going: the chart no longer reaches it.
  void ForgetOwner();
  // Null before Create.
  fsline::CFSLineChartPanelUI* Chart() const { return chart_; }

 private:
  fsline::CFSLineChartPanelUI* chart_ = nullptr;  // the container's
};

}  // namespace kline

#endif  // APP_CHARTS_KLINE_KLINE_FS_EMBED_H_
