#ifndef APP_MAIN_STANDINS_DATA_WAPI_TYPES_H_
#define APP_MAIN_STANDINS_DATA_WAPI_TYPES_H_

// Stand-in of the web API client's response records and signal hubs, with
// the surface the application backbone uses until the web API client lands
// (it replaces this file). Header-only so that the market-store layer can
// connect to the hubs without linking the program's shell.
//
// Threads: the hubs are emitted, connected and disconnected on the UI thread;
// each signal carries its own lock (multi_threaded_local).
// Ownership: every hub is a function-local static that lives to process exit.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/sigslot.h"

namespace data_wapi {

// The request a response answers; its first two numbers identify it to its
// sender.
struct HttpRequestInfo {
  int32_t iReqType = 0;
  int32_t iReqId = 0;
  std::wstring url;
  std::map<std::wstring, std::wstring> params;
  std::wstring body;
};

struct GetLoginBannerRsp {
  HttpRequestInfo req;
  std::wstring imageUrl;
  std::wstring linkUrl;
  bool hasBannerImage = false;
  bool isTimeout = false;
};

struct BannerItem {
  std::wstring imageUrl;
  std::wstring linkUrl;
};

struct GetBannerRsp {
  HttpRequestInfo req;
  std::vector<BannerItem> banners;
  bool isTimeout = false;
  bool isSuccess = false;
};

struct PwdLoginRsp {
  HttpRequestInfo req;
  std::wstring token;
  std::wstring userId;
  std::wstring userName;
  bool isTimeout = false;
  bool isSuccess = false;
};

struct SendPhoneAuthCodeRsp {
  HttpRequestInfo req;
  std::wstring text;
  bool isTimeout = false;
  bool isSuccess = false;
};

struct PhoneAuthCodeLoginRsp {
  HttpRequestInfo req;
  std::wstring token;
  std::wstring userId;
  std::wstring userName;
  bool isTimeout = false;
  bool isSuccess = false;
};

struct GetSimulatedTradeUserInfoRsp {
  HttpRequestInfo req;
  bool isTimeout = false;
  std::wstring account;
  std::wstring password;
  std::wstring server;
};

// One data file of a download batch: {Name, ID (MD5), URL}.
struct DataFileItem {
  std::wstring Name;
  std::wstring ID;
  std::wstring URL;
};
using DataFileList = std::map<std::wstring, DataFileItem>;

}  // namespace data_wapi

namespace data_wapi_signal {

template <class Rsp>
using RspSignal = sigslot::signal2<int, const Rsp&, sigslot::multi_threaded_local>;

struct BannerSignals {
  RspSignal<data_wapi::GetLoginBannerRsp> loginBanner;
  RspSignal<data_wapi::GetBannerRsp> banner;
  RspSignal<data_wapi::GetBannerRsp> exitBanner;
};

struct LoginSignals {
  RspSignal<data_wapi::PwdLoginRsp> pwdLogin;
  RspSignal<data_wapi::SendPhoneAuthCodeRsp> sendPhoneAuthCode;
  RspSignal<data_wapi::PhoneAuthCodeLoginRsp> phoneAuthCodeLogin;
};

inline BannerSignals& GetBannerSignals() {
  static BannerSignals signals;
  return signals;
}

inline LoginSignals& GetLoginSignals() {
  static LoginSignals signals;
  return signals;
}

inline RspSignal<data_wapi::GetSimulatedTradeUserInfoRsp>& GetSimulatedTradeUserInfoSignal() {
  static RspSignal<data_wapi::GetSimulatedTradeUserInfoRsp> signal;
  return signal;
}

// (1 when every listed file arrived, file name -> MD5 of the files that
// arrived and were imported).
using FilesDownloadedSignal = sigslot::
    signal2<int, const std::map<std::wstring, std::wstring>&, sigslot::multi_threaded_local>;
inline FilesDownloadedSignal& GetFilesDownloadedSignal() {
  static FilesDownloadedSignal signal;
  return signal;
}

}  // namespace data_wapi_signal

#endif  // APP_MAIN_STANDINS_DATA_WAPI_TYPES_H_
