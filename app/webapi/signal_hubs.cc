#include "app/webapi/signal_hubs.h"

namespace data_wapi_signal {

FilesDownloadedSignal& GetFilesDownloadedSignal() {
  static FilesDownloadedSignals hub;
  return hub.sig;
}

SimulatedTradeUserInfoSignal& GetSimulatedTradeUserInfoSignal() {
  static SimulatedTradeUserInfoSignals hub;
  return hub.sig;
}

BannerSignals& GetBannerSignals() {
  static BannerSignals hub;
  return hub;
}

LoginSignals& GetLoginSignals() {
  static LoginSignals hub;
  return hub;
}

ZxgSignals& GetZxgSignals() {
  static ZxgSignals hub;
  return hub;
}

LhbSignals& GetLhbSignals() {
  static LhbSignals hub;
  return hub;
}

JueceSignals& GetJueceSignals() {
  static JueceSignals hub;
  return hub;
}

CommonSignals& GetCommonSignals() {
  static CommonSignals hub;
  return hub;
}

}  // namespace data_wapi_signal

namespace data_wapi {
namespace {

// clang-format off
#define WAPI_INFO_OP(Op, Task, Record, Member, Pass, Loop, UrlKey, Method, Body, Variant, Token) \
  list.push_back({#Op, #Task, hub, #Member, UrlKeyText(#UrlKey), WAPI_LOOP_##Loop,             \
                  WAPI_METHOD_##Method, WAPI_BODY_##Body, WAPI_VARIANT_##Variant,              \
                  WAPI_TOKEN_##Token});
#define WAPI_INFO_SIG(Member, Record, Pass)
#define WAPI_INFO_UNSIGNALLED(Op, Task, UrlKey, Method, Body, Variant, Token)                 \
  list.push_back({#Op, #Task, "", "", UrlKeyText(#UrlKey), TargetLoop::kUi,                    \
                  WAPI_METHOD_##Method, WAPI_BODY_##Body, WAPI_VARIANT_##Variant,              \
                  WAPI_TOKEN_##Token});
#define WAPI_INFO_HUB(LIST, HubType, Accessor) \
  hub = #HubType;                              \
  LIST(WAPI_INFO_OP, WAPI_INFO_SIG)

#define WAPI_MEMBER_OP(Op, Task, Record, Member, ...) list.push_back({hub, #Member, #Record, true});
#define WAPI_MEMBER_SIG(Member, Record, Pass) list.push_back({hub, #Member, #Record, false});
#define WAPI_MEMBER_HUB(LIST, HubType, Accessor) \
  hub = #HubType;                                \
  LIST(WAPI_MEMBER_OP, WAPI_MEMBER_SIG)
// clang-format on

}  // namespace

const std::vector<OperationInfo>& Operations() {
  static const std::vector<OperationInfo> operations = [] {
    std::vector<OperationInfo> list;
    const char* hub = "";
    WAPI_HUBS(WAPI_INFO_HUB)
    WAPI_UNSIGNALLED_OPERATIONS(WAPI_INFO_UNSIGNALLED)
    return list;
  }();
  return operations;
}

const std::vector<HubMemberInfo>& HubMembers() {
  static const std::vector<HubMemberInfo> members = [] {
    std::vector<HubMemberInfo> list;
    const char* hub = "";
    WAPI_HUBS(WAPI_MEMBER_HUB)
    list.push_back({"CommonSignals", "sigTokenExpired", "none", true});
    return list;
  }();
  return members;
}

}  // namespace data_wapi
