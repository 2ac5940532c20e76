#include "app/panels/decision/block_sentiment_panel.h"

#include <json/reader.h>
#include <json/writer.h>

#include <cstdio>
#include <memory>

#include "base/base64.h"
#include "base/log.h"
#include "datacenter/data_center_signals.h"

namespace decision {
namespace {

constexpr int64_t kIdUnit = 100000000;

std::string Code6(int64_t remainder) {
  char code[24];
  std::snprintf(code, sizeof(code), "%06lld", static_cast<long long>(remainder));
  return code;
}

}  // namespace

DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolBlockSentimentPanel, duilib_base::PanelBase)
DUI_ON_MSGTYPE(L"visibleseted", MarketHuShenToolBlockSentimentPanel::OnVisibleSet)
DUI_END_MESSAGE_MAP()

MarketHuShenToolBlockSentimentPanel::MarketHuShenToolBlockSentimentPanel(
    DuiLib::CPaintManagerUI* pm,
    IWebPanelServices* services)
    : WebPagePanel(pm, *WebPanelSpecOf(51), services) {
  data_center::DataCenterSignals::GetInstance()->netStatus.connect(
      this, &MarketHuShenToolBlockSentimentPanel::OnNetStatusChangedCallback);
}

MarketHuShenToolBlockSentimentPanel::~MarketHuShenToolBlockSentimentPanel() {
  Unsubscribe();
}

void MarketHuShenToolBlockSentimentPanel::SubscribeMarketLists() {
  if (subscribed_)
    return;
  kinds_.clear();
  for (int32_t kind : {30, 0, 2})
    kinds_[kind] = true;
  for (const auto& [kind, on] : kinds_)
    services()->RegisterList(kind, 1);
  subscribed_ = true;
}

void MarketHuShenToolBlockSentimentPanel::Unsubscribe() {
  if (!subscribed_)
    return;
  for (const auto& [kind, on] : kinds_) {
    if (on)
      services()->RegisterList(kind, 2);
  }
  kinds_.clear();
  subscribed_ = false;
}

void MarketHuShenToolBlockSentimentPanel::OnVisibleSet(DuiLib::TNotifyUI& msg) {
  if (msg.pSender != this)
    return;
  if (msg.wParam != 0)
    SubscribeMarketLists();
  else
    Unsubscribe();
}

void MarketHuShenToolBlockSentimentPanel::OnNetStatusChangedCallback(
    const data_center::structs::NetStatus& status) {
  fw::log::LogInfo(
      L"[MarketHuShenToolBlockSentimentPanel] OnNetStatusChangedCallback 网络状态改变[%d]，%s",
      status.state, status.state != 0 ? L"网络断了？？？" : L"长连接正常");
  if (status.state != 0)
    return;
  // A new connection holds none of the old registrations: a shown panel
  // registers its lists again; a hidden one does when it is shown.
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!IsVisible() || !pm || !pm->GetPaintWindow())
    return;
  subscribed_ = false;
  SubscribeMarketLists();
}

bool MarketHuShenToolBlockSentimentPanel::BuildAnswer(const std::string& reqid,
                                                      const Json::Value& blocks,
                                                      std::string* document) {
  document->clear();
  if (!blocks.isArray() && !blocks.isNull())
    return false;
  Json::Value answered(Json::arrayValue);
  for (const Json::Value& element : blocks) {
    if (!element.isObject() || !element.isMember("blockId"))
      continue;
    const int64_t block_id = element["blockId"].asInt64();
    if (block_id / kIdUnit != 8)
      continue;
    const std::string code = Code6(block_id % kIdUnit);
    Json::Value record(Json::objectValue);
    record["blockId"] = static_cast<Json::Int>(block_id);
    double ratio = 7654321.0;
    int up = 0;
    int down = 0;
    data_center::StockHqRecord q;
    if (services()->Snapshot(8, code, &q)) {
      ratio = PageChangeRatio(q);
      up = q.stat.riseCount == data_center::kNoValueInt ? 0 : q.stat.riseCount;
      down = q.stat.fallCount == data_center::kNoValueInt ? 0 : q.stat.fallCount;
    }
    record["chgRatio"] = ratio;
    record["upNum"] = up;
    record["downNum"] = down;
    record["constituentStockNum"] = static_cast<Json::UInt>(services()->BlockStockCount(code));
    Json::Value stocks(Json::arrayValue);
    if (element.isMember("stock") && element["stock"].isArray()) {
      for (const Json::Value& s : element["stock"]) {
        const int64_t stock_id = s.asInt64();
        const int64_t prefix = stock_id / kIdUnit;
        if (prefix != 1 && prefix != 2)
          continue;
        data_center::StockHqRecord sq;
        if (!services()->Snapshot(prefix == 1 ? 1 : 0, Code6(stock_id % kIdUnit), &sq))
          continue;
        Json::Value one(Json::objectValue);
        one["stockId"] = static_cast<Json::Int>(stock_id);
        one["chgRatio"] = PageChangeRatio(sq);
        stocks.append(one);
      }
    }
    record["stock"] = stocks;
    answered.append(record);
  }
  if (answered.empty())
    return true;
  Json::Value root(Json::objectValue);
  root["reqid"] = reqid;
  root["block"] = answered;
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  *document = Json::writeString(builder, root) + "\n";
  return true;
}

void MarketHuShenToolBlockSentimentPanel::OnjsCallback(const cefrel::JsonInfo& info,
                                                       CCefWebUI* owner) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  if (!pm || !pm->GetPaintWindow())
    return;
  if (info.name != "user.info") {
    PassOn(info, owner);
    return;
  }
  Json::Value root;
  Json::CharReaderBuilder reader_builder;
  std::unique_ptr<Json::CharReader> reader(reader_builder.newCharReader());
  if (!reader->parse(info.json.data(), info.json.data() + info.json.size(), &root, nullptr) ||
      !root.isObject())
    return;
  try {
    if (!root.isMember("type") || root["type"].asString() != "get_data")
      return;
    const Json::Value& data = root["data"];
    if (!data.isObject() || !data.isMember("block") || !data.isMember("callback"))
      return;
    const std::string callback = data["callback"].asString();
    const std::string reqid = data.isMember("reqid") ? data["reqid"].asString() : std::string();
    std::string document;
    if (!BuildAnswer(reqid, data["block"], &document) || document.empty())
      return;
    if (!IsCallbackPath(callback)) {
      fw::log::LogWarning(
          L"[MarketHuShenToolBlockSentimentPanel] get_data with a callback that is no name path");
      return;
    }
    fw::log::LogInfo("[MarketHuShenToolBlockSentimentPanel] get_data reqid[%s] answer[%u bytes]",
                     reqid.c_str(), static_cast<unsigned>(document.size()));
    std::string encoded;
    miscutil::Base64EncodeString(document, &encoded);
    if (CCefWebUI* page = owner ? owner : web())
      page->ExecuteJavaScript(CallbackScript(callback, encoded));
  } catch (const Json::Exception&) {
    PassOn(info, owner);
  }
}

}  // namespace decision
