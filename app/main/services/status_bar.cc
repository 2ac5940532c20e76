#include "app/main/services/status_bar.h"

#include <cmath>

#include "base/log.h"
#include "platform/sysapi/format.h"

namespace statusbar {
namespace {

constexpr ZhishuInfo kTable[kZhishuTypeCount] = {
    {1, L"000001", L"IDR_TEXT_BIZ_ZHISHU_SZZS"},  {0, L"399001", L"IDR_TEXT_BIZ_ZHISHU_SZCZ"},
    {0, L"399006", L"IDR_TEXT_BIZ_ZHISHU_CYBZ"},  {0, L"399005", L"IDR_TEXT_BIZ_ZHISHU_ZXBZ"},
    {1, L"000300", L"IDR_TEXT_BIZ_ZHISHU_HS300"}, {1, L"000688", L"IDR_TEXT_BIZ_ZHISHU_KC50"},
};

constexpr wchar_t kNameColor[] = L"#F0F888";
constexpr wchar_t kAmountColor[] = L"#02E2F4";

std::wstring Fixed2(double value) {
  return sysapi::FormatW(L"%.2f", value);
}

}  // namespace

bool GetZhishuInfo(int type, ZhishuInfo* info) {
  if (type < 0 || type >= kZhishuTypeCount) {
    fw::log::LogError(
        L"[MainPanelStatusModel] SwitchToZhishuPanel type <= ZHISHU_TYPE_UNKNOWN || type >= "
        L"ZHISHU_TYPE_CONUT type[%d]",
        type);
    return false;
  }
  *info = kTable[type];
  return true;
}

std::wstring FormatAmountText(double amount) {
  const double a = std::fabs(amount);
  if (a >= 1e12)
    return Fixed2(amount / 1e12) + L"万亿";
  if (a >= 1e8)
    return Fixed2(amount / 1e8) + L"亿";
  if (a >= 1e4)
    return Fixed2(amount / 1e4) + L"万";
  return Fixed2(amount);
}

std::wstring TickerText(const std::wstring& name, const std::optional<ZhishuQuote>& quote) {
  std::wstring price = L"--", change = L"--", percent = L"--", amount = L"--";
  std::wstring color = kNameColor;
  if (quote) {
    price = Fixed2(quote->price);
    change = Fixed2(quote->change);
    percent = Fixed2(quote->change_percent) + L"%";
    amount = FormatAmountText(quote->amount);
    if (quote->change > 0)
      color = L"#EA2827";
    else if (quote->change < 0)
      color = L"#0FBA0F";
  }
  return L"{f 1400}{c " + std::wstring(kNameColor) + L"}" + name + L":{/c}{/f} {f 1400}{c " +
         color + L"}" + price + L"  " + change + L"  " + percent + L"{/c}{/f}  {f 1400}{c " +
         kAmountColor + L"}" + amount + L"{/c}{/f}";
}

std::wstring ApplyTradingState(const std::wstring& text, int old_state, int new_state) {
  if (old_state != 2 || new_state != 3)
    return text;
  std::wstring out = text;
  const std::wstring dashes = L"--  --";
  const size_t at = out.find(dashes);
  if (at != std::wstring::npos)
    out.replace(at, dashes.size(), L"0.00  0.00%");
  return out;
}

std::vector<int> PageSizes(int dpi_percent) {
  if (dpi_percent != 100)
    return {2, 2, 1};
  return {3, 2};
}

void ZhishuRoller::SetPages(int page_count, int height) {
  pages_ = page_count;
  height_ = height;
  current_ = 0;
  next_ = page_count > 1 ? 1 : 0;
  offset_ = 0;
  Place();
  if (enabled_ && !active_ && pages_ >= 2) {
    host_->StartTimer(kSwitchTimer, kSwitchIntervalMs);
    active_ = true;
  } else if (pages_ < 2 && active_) {
    host_->StopTimer(kSwitchTimer);
    host_->StopTimer(kMoveTimer);
    active_ = false;
  }
}

void ZhishuRoller::SwitchAnimation(bool enable) {
  if (pages_ == 0 || enable == enabled_)
    return;
  fw::log::LogDebug(L"[MainPanelStatusController] begin SwitchAnimation");
  enabled_ = enable;
  host_->StopTimer(kSwitchTimer);
  active_ = false;
  if (enable && pages_ >= 2) {
    host_->StartTimer(kSwitchTimer, kSwitchIntervalMs);
    active_ = true;
  }
}

void ZhishuRoller::OnTimer(int id) {
  fw::log::LogDebug(L"[MainPanelStatusController] OnLayoutTimer");
  if (id == kSwitchTimer) {
    host_->StartTimer(kMoveTimer, kMoveIntervalMs);
    return;
  }
  if (id != kMoveTimer || pages_ < 2)
    return;
  if (offset_ + kStep < height_) {
    offset_ += kStep;
    Place();
    return;
  }
  host_->StopTimer(kMoveTimer);
  offset_ = 0;
  current_ = next_;
  next_ = (current_ + 1) % pages_;
  Place();
}

void ZhishuRoller::OnSize(int height) {
  height_ = height;
  Place();
}

void ZhishuRoller::Place() {
  for (int page = 0; page < pages_; ++page) {
    if (page == current_)
      host_->PlacePage(page, -offset_, true);
    else if (page == next_)
      host_->PlacePage(page, height_ - offset_, offset_ > 0);
    else
      host_->PlacePage(page, height_, false);
  }
}

}  // namespace statusbar
