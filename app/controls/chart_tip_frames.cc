#include "app/controls/chart_tip_frames.h"

#include <utility>

#include "base/log.h"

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
  // The program installs the seasonality chart's month pop-up at start-up;
  // only a test that installs none gets here.
  static bool logged = false;
  if (!logged) {
    logged = true;
    fw::log::LogWarning(L"[LineChartEx] no seasonality pop-up is installed; the chart shows none.");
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
  // The program installs the pop-up frames' tip at start-up; only a test
  // that installs none gets here.
  static bool logged = false;
  if (!logged) {
    logged = true;
    fw::log::LogWarning(L"[LineChartValSEx] no valuation tip is installed; the chart shows none.");
  }
  return nullptr;
}

}  // namespace app_controls
