#include "app/controls/chart_tip_frames.h"

#include <utility>

#include "base/log.h"
#include "base/not_available.h"

namespace app_controls {

namespace {

SeasonalFloatingFrameFactory& SeasonalFactory() {
  static SeasonalFloatingFrameFactory factory;
  return factory;
}

ValuationTipFrameFactory& ValuationFactory() {
  static ValuationTipFrameFactory factory;
  return factory;
}

}  // namespace

void SetSeasonalFloatingFrameFactory(SeasonalFloatingFrameFactory factory) {
  SeasonalFactory() = std::move(factory);
}

std::unique_ptr<ISeasonalFloatingFrame> MakeSeasonalFloatingFrame(HWND owner) {
  if (SeasonalFactory())
    return SeasonalFactory()(owner);
  static bool logged = false;
  if (!logged) {
    logged = true;
    fw::NotAvailable("the seasonality floating frame");
  }
  return nullptr;
}

void SetValuationTipFrameFactory(ValuationTipFrameFactory factory) {
  ValuationFactory() = std::move(factory);
}

std::unique_ptr<IValuationTipFrame> MakeValuationTipFrame(HWND owner,
                                                          DuiLib::CPaintManagerUI* chart_manager,
                                                          DuiLib::CControlUI* chart) {
  if (ValuationFactory())
    return ValuationFactory()(owner, chart_manager, chart);
  static bool logged = false;
  if (!logged) {
    logged = true;
    fw::NotAvailable("the valuation tip frame");
  }
  return nullptr;
}

}  // namespace app_controls
