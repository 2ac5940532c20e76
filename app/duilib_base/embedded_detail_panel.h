// A detail page (single stock, index or block) that a panel embeds in one of
// its own containers, and the maker the program installs to build them: the
// pages live in a module the panels do not link, so a panel asks the maker.
//
// The page control belongs to the container it was built into; the handle
// the maker returns belongs to the embedding panel and never touches the
// page after the panel's controls are gone (it is destroyed first).
//
// UI thread only.
#ifndef APP_DUILIB_BASE_EMBEDDED_DETAIL_PANEL_H_
#define APP_DUILIB_BASE_EMBEDDED_DETAIL_PANEL_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/duilib_base/single_detail_holder.h"
#include "platform/duikit/container_ui.h"

namespace duilib_base {

class PanelBase;

enum class EmbeddedDetailKind { kSingleStock = 0, kIndex = 1, kBlock = 2 };

class IEmbeddedDetailPanel {
 public:
  virtual ~IEmbeddedDetailPanel() = default;
  // The page's own control inside its container.
  virtual DuiLib::CControlUI* control() = 0;
  // Shows a security; |enter_id| keys the owner's entry of the list it
  // came from.
  virtual bool Bind(int16_t market, const std::wstring& code, int enter_id) = 0;
  // The page's view by index (2: the day K-line).
  virtual void SelectView(int view) = 0;
  // Puts the named indicator on the page's K-line chart.
  virtual void ShowIndicator(const std::wstring& name) = 0;
  // Replaces the days (yyyymmdd) marked on the K-line chart and their
  // colour (0xAARRGGBB).
  virtual void SetMarkedDays(uint32_t colour, const std::vector<int>& days) = 0;
  // The page's slot was shown or hidden.
  virtual void OnShown(bool shown) = 0;
  // The owner asks the page to bring its content up to date.
  virtual void Refresh() = 0;
};

// Builds a page of |kind| into |container| with |holder| as its detail
// holder; null when it cannot be built.
using EmbeddedDetailMaker = std::function<std::unique_ptr<IEmbeddedDetailPanel>(
    EmbeddedDetailKind kind,
    DuiLib::CContainerUI* container,
    PanelBase* owner,
    single_detail_interface::ISingleDetailHolder* holder)>;

// The program installs its maker once at start; an empty one removes it.
void SetEmbeddedDetailMaker(EmbeddedDetailMaker maker);
// Null when no maker is installed or the page could not be built.
std::unique_ptr<IEmbeddedDetailPanel> MakeEmbeddedDetail(
    EmbeddedDetailKind kind,
    DuiLib::CContainerUI* container,
    PanelBase* owner,
    single_detail_interface::ISingleDetailHolder* holder);

}  // namespace duilib_base

#endif  // APP_DUILIB_BASE_EMBEDDED_DETAIL_PANEL_H_
