#include "app/panels/longhubang/lhb_stat_files.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/sysapi/encoding.h"
#include "platform/sysapi/files.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"

namespace lhb {
namespace {

constexpr HeroPeriodFiles kFiles[] = {
    {L"HeroStockStat_One_Week.xml.gz", L"HeroStockStat_One_Week_Time.xml"},
    {L"HeroStockStat_One_Month.xml.gz", L"HeroStockStat_One_Month_Time.xml"},
    {L"HeroStockStat_Three_Month.xml.gz", L"HeroStockStat_Three_Month_Time.xml"},
    {L"HeroStockStat_One_Year.xml.gz", L"HeroStockStat_One_Year_Time.xml"},
};

bool ReadBounded(const std::wstring& path, std::string* bytes) {
  std::error_code ec;
  const std::string native = sysapi::NativePath(path);
  const auto size = std::filesystem::file_size(native, ec);
  if (ec || size > kMaxStatFileBytes)
    return false;
  return sysapi::ReadFileToString(native, bytes);
}

int32_t Int(const pugi::xml_node& n) {
  return static_cast<int32_t>(std::atoi(n.child_value()));
}
double Real(const pugi::xml_node& n) {
  return std::atof(n.child_value());
}

// The record field an element names; false for other elements.
bool Apply(const pugi::xml_node& n, HeroStockStat* r) {
  static constexpr const char* kRates[] = {"successRateNext", "successRateDay3", "successRateDay5",
                                           "successRateDay10", "successRateDay20"};
  static constexpr const char* kChanges[] = {"pricechgAvgNext", "pricechgAvgDay3",
                                             "pricechgAvgDay5", "pricechgAvgDay10",
                                             "pricechgAvgDay20"};
  const char* name = n.name();
  for (int i = 0; i < 5; ++i) {
    if (std::strcmp(name, kRates[i]) == 0)
      return r->successRate[i] = Real(n), true;
    if (std::strcmp(name, kChanges[i]) == 0)
      return r->pricechgAvg[i] = Real(n), true;
  }
  if (std::strcmp(name, "id") == 0)
    r->id = Int(n);
  else if (std::strcmp(name, "stockId") == 0)
    r->stockId = Int(n);
  else if (std::strcmp(name, "marketType") == 0)
    r->market = Int(n) == 2 ? 1 : 0;
  else if (std::strcmp(name, "stockCode") == 0)
    r->stockCode = sysapi::Utf8ToGbk(n.child_value());
  else if (std::strcmp(name, "stockName") == 0)
    r->stockName = sysapi::Utf8ToGbk(n.child_value());
  else if (std::strcmp(name, "bsRatio") == 0)
    r->bsRatio = Real(n);
  else if (std::strcmp(name, "tradingLimitUp2") == 0)
    r->tradingLimitUp2 = Real(n);
  else if (std::strcmp(name, "tradingLimitUp3") == 0)
    r->tradingLimitUp3 = Real(n);
  else if (std::strcmp(name, "onlistCountWeek") == 0)
    r->onlistCountWeek = Int(n);
  else if (std::strcmp(name, "onlistCountMonth") == 0)
    r->onlistCountMonth = Int(n);
  else if (std::strcmp(name, "onlistCountMonth3") == 0)
    r->onlistCountMonth3 = Int(n);
  else if (std::strcmp(name, "onlistCountYear") == 0)
    r->onlistCountYear = Int(n);
  else
    return false;
  return true;
}

}  // namespace

int32_t HeroStockStat::OnListCount(int period) const {
  switch (period) {
    case 1:
      return onlistCountWeek;
    case 2:
      return onlistCountMonth;
    case 3:
      return onlistCountMonth3;
    case 4:
      return onlistCountYear;
    default:
      return 0;
  }
}

const HeroPeriodFiles& PeriodFiles(int period) {
  if (period < kFirstPeriod || period > kLastPeriod)
    period = kFirstPeriod;
  return kFiles[period - 1];
}

std::wstring ParsedName(const std::wstring& data_name) {
  return data_name.size() < 3 ? data_name : data_name.substr(0, data_name.size() - 3);
}

bool ParseTimeFile(const std::wstring& path, std::string* trade_date, std::string* stamp) {
  trade_date->clear();
  stamp->clear();
  std::string bytes;
  if (!ReadBounded(path, &bytes))
    return false;
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.data(), bytes.size()))
    return false;
  const pugi::xml_node root = doc.child("HeroTradeDate");
  if (!root)
    return false;
  *trade_date = root.child_value("newTradeDate");
  *stamp = root.child_value("md5");
  return true;
}

bool ParseDataXml(std::string_view xml, std::vector<HeroStockStat>* rows) {
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size()))
    return false;
  const pugi::xml_node list = doc.child("list");
  if (!list)
    return false;
  std::vector<HeroStockStat> out;
  for (pugi::xml_node s = list.child("HeroStockStat"); s; s = s.next_sibling("HeroStockStat")) {
    HeroStockStat r;
    for (pugi::xml_node f = s.first_child(); f; f = f.next_sibling())
      Apply(f, &r);
    out.push_back(std::move(r));
  }
  *rows = std::move(out);
  return true;
}

bool ParseDataFile(const std::wstring& path, std::vector<HeroStockStat>* rows) {
  std::string bytes;
  return ReadBounded(path, &bytes) && ParseDataXml(bytes, rows);
}

std::string ReadStamp(const std::wstring& ini, const std::wstring& data_name) {
  wchar_t buffer[260] = {};
  sysapi::GetPrivateProfileStringW(data_name.c_str(), L"md5", L"", buffer, 260, ini.c_str());
  return sysapi::WideToGbk(buffer);
}

bool WriteStamp(const std::wstring& ini, const std::wstring& data_name, const std::string& stamp) {
  return sysapi::WritePrivateProfileStringW(data_name.c_str(), L"md5",
                                            sysapi::GbkToWide(stamp).c_str(), ini.c_str()) != 0;
}

}  // namespace lhb
