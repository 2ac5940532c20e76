/*
 * Gathers the start values of the network runtime from ini files, an XML file and the registry,
 * then starts the runtime with them. Init connects the login slot and calls InitQnetFactory, which
 * passes the result of ReadValues to the config manager before it starts the factory. The parsing
 * helpers turn missing or malformed text into fixed defaults, so ReadValues has no failure result.
 * UnInit cuts the signal before it stops the factory. Between the two, login changes are logged
 * and some of them are passed on to MsgCenter.
 */
#include "app/main/qnet_adapter.h"

#include <cwctype>

#include "app/duilib_base/main_frame_state.h"
#include "app/login/user_data_mgr.h"
#include "app/main/services/msg_center.h"
#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "base/miscutil_system.h"
#include "edition/edition.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"
#include "platform/sysapi/paths.h"
#include "platform/sysapi/registry.h"
#include "platform/sysapi/shell_folders.h"
#include "qnet/i_config_manager.h"
#include "qnet/qnet_factory.h"
#include "qnet/signed_in_user.h"

namespace qnet {

namespace {

// The installer's uninstall key name: the edition's application tag.
std::wstring UninstallKey() {
  return sysapi::Utf8ToWide(edition::kNetworkTag);
}

std::wstring Trim(const std::wstring& text) {
  size_t b = 0, e = text.size();
  while (b < e && std::iswspace(text[b]))
    ++b;
  // Stops at b, so text of blanks alone gives an empty string and the length below cannot go
  // negative.
  while (e > b && std::iswspace(text[e - 1]))
    --e;
  return text.substr(b, e - b);
}

std::wstring ReadIni(const wchar_t* section,
                     const wchar_t* key,
                     const wchar_t* def,
                     const std::wstring& file) {
  // Zero-filled, so it reads as an empty string if nothing is written; there is room for 259
  // characters and the terminator.
  wchar_t buffer[260] = {};
  sysapi::GetPrivateProfileStringW(section, key, def, buffer, 260, file.c_str());
  return buffer;
}

// Returns 0 for "no channel recorded"; ReadValues then uses the current channel instead.
int32_t ReadOriginalChannel() {
  sysapi::RegistryStore* reg = sysapi::RegistryStore::GetInstance();
  const std::wstring keys[] = {
      std::wstring(
          L"HKEY_LOCAL_"
          L"MACHINE\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") +
          UninstallKey(),
      std::wstring(
          L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") +
          UninstallKey()};
  // The first key that exists decides. If it has no OriProductID the result is 0, and the second
  // key is not consulted.
  for (const std::wstring& key : keys) {
    if (!reg->KeyExists(key))
      continue;
    DWORD value = 0;
    if (reg->GetDword(key, L"OriProductID", &value))
      return static_cast<int32_t>(value);
    return 0;
  }
  return 0;
}

}  // namespace

QnetAdapter* QnetAdapter::GetInstance() {
  // Allocated once and never deleted, so no destructor of it runs at process exit.
  static QnetAdapter* instance = new QnetAdapter();
  return instance;
}

// Reading stops at the first character that is not a digit: L" -12.5" gives -12, L"v3" gives 0.
int64_t QnetAdapter::LeadingNumber(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && std::iswspace(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
    negative = text[i++] == L'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
    // Keeps the next step within int64_t whatever the digit is. Digits past this point are
    // dropped, so an overlong number yields its leading digits and no error.
    if (value > (INT64_MAX - 9) / 10)
      break;
    value = value * 10 + (text[i] - L'0');
  }
  return negative ? -value : value;
}

int32_t QnetAdapter::ParseCampaignId(const std::string& xml) {
  const std::string open = "<campaignId>";
  const size_t b = xml.find(open);
  if (b == std::string::npos)
    return 4001;
  // The search starts behind the opening tag, so an earlier closing tag is passed over and e is
  // never less than the start of the number.
  const size_t e = xml.find("</campaignId>", b + open.size());
  if (e == std::string::npos)
    return 4001;
  const std::wstring text =
      Trim(sysapi::Utf8ToWide(xml.substr(b + open.size(), e - b - open.size())));
  // LeadingNumber alone would read "12a" as 12; this check rejects such text. A lone sign passes,
  // reads as 0 and becomes 4001 below.
  if (text.empty() || text.find_first_not_of(L"0123456789+-") != std::wstring::npos)
    return 4001;
  const int64_t value = LeadingNumber(text);
  // The range is checked in 64 bits before narrowing: 4294967297 would turn into 1 if it were cast
  // first.
  return value >= 1 && value <= INT32_MAX ? static_cast<int32_t>(value) : 4001;
}

QnetAdapter::Values QnetAdapter::ReadValues(const std::wstring& root,
                                            const std::wstring& app_data) {
  Values v;
  const std::wstring version_ini = root + L"data\\update\\version.ini";
  v.version_code = LeadingNumber(ReadIni(L"VersionInfo", L"CurrentVersion", L"", version_ini));
  const std::wstring build_ini = root + L"data\\build_info.ini";
  const std::wstring ver_no = Trim(ReadIni(L"build", L"Ver_No", L"v0.0", build_ini));
  const std::wstring ver_sub = Trim(ReadIni(L"build", L"Ver_Sub_No", L"0", build_ini));
  // "v3.8" and "7" give "v3.8.7"; without build_info.ini the defaults give "v0.0.0".
  v.version_text = sysapi::WideToGbk(ver_no + L"." + ver_sub);
  v.build_no =
      static_cast<int32_t>(LeadingNumber(ReadIni(L"build", L"Build_Number", L"0", build_ini)));
  v.version_type = sysapi::WideToGbk(Trim(ReadIni(L"build", L"Ver_Type", L"DD", build_ini)));
  // "DD" is also the default type, so without build_info.ini the version code is 0 whatever
  // version.ini holds. This has to follow both reads.
  if (v.version_type == "DD")
    v.version_code = 0;
  std::string product_xml;  // Stays empty when the file is missing.
  miscutil::ReadFileBytes(app_data + L"update\\productid.xml", &product_xml);
  v.curr_channel = ParseCampaignId(product_xml);
  const int32_t orig = ReadOriginalChannel();
  // With neither a registry value nor productid.xml, both channels are 4001.
  v.orig_channel = orig != 0 ? orig : v.curr_channel;
  return v;
}

bool QnetAdapter::Init() {
  fw::log::LogInfo("qnet::QnetAdapter::Init|beg");
  // Connected before the runtime starts, and left connected if that start fails; UnInit
  // disconnects it.
  LoginStateSignal().connect(this, &QnetAdapter::OnUserLoginStatusChanged);
  const bool ok = InitQnetFactory();
  fw::log::LogInfo("qnet::QnetAdapter::Init|end. init_qnet_factory_suc=%d", ok ? 1 : 0);
  return ok;
}

bool QnetAdapter::InitQnetFactory() {
  fw::log::LogInfo("qnet::QnetAdapter::InitQnetFactory|beg");
  const std::wstring root = miscutil::GetModuleDir();
  const std::wstring app_data = miscutil::GetAppDataDir();
  QNETFactory* factory = GetQnetFactory();
  IConfigManager* config = factory->GetConfigManager();
  if (config == nullptr)
    return false;
  std::string roaming;
  if (!sysapi::GetSpecialFolderPath(sysapi::CSIDL_APPDATA, true, &roaming))
    roaming = sysapi::UserDataDir();
  const std::string ini = sysapi::NativePath(root) + "config/qnet.ini";
  (void)config->Init(roaming.c_str(), ini.c_str(), edition::kNetworkTag);
  // Version and channels go to the config manager before factory->Init, whose result is the result
  // of this method.
  const Values v = ReadValues(root, app_data);
  config->SetAppVersion(v.version_code, v.version_text.c_str(), v.build_no, v.version_type.c_str());
  config->SetChannelNum(v.orig_channel, v.curr_channel);
  const bool ok = factory->Init();
  fw::log::LogInfo(
      "qnet::QnetAdapter::InitQnetFactory|end. suc=%d, vercode=%I64d, verstr=%s, build_no=%I64d, "
      "vertype=%s, orig_channel_num=%d, curr_channel_num=%d",
      ok ? 1 : 0, static_cast<long long>(v.version_code), v.version_text.c_str(),
      static_cast<long long>(v.build_no), v.version_type.c_str(), v.orig_channel, v.curr_channel);
  return ok;
}

bool QnetAdapter::UnInit() {
  fw::log::LogInfo("qnet::QnetAdapter::UnInit|beg");
  // Comes first, so that a login change no longer reaches the slot while the runtime is stopped.
  LoginStateSignal().disconnect(this);
  const bool ok = GetQnetFactory()->UnInit();
  if (DataWapi::GetInstance()->workers_left()) {
    // Web-API workers still finishing a transfer close their clients
    // through the factory's HTTP manager: it stays for the rest of the
    // process.
    fw::log::LogError("qnet::QnetAdapter::UnInit|web-API workers still run: the factory stays");
  } else {
    DestoryFactory();
  }
  fw::log::LogInfo("qnet::QnetAdapter::UnInit|end. suc=%d", ok ? 1 : 0);
  return ok;
}

void QnetAdapter::OnUserLoginStatusChanged(int state) {
  // The user as every page reads it; a wide line, so a Chinese name reaches
  // the log as it is written.
  const SignedInUser::Account account = SignedInUser::GetInstance()->GetAccount();
  fw::log::LogInfo(
      L"qnet::QnetAdapter::OnUserLoginStatusChanged|login_state=%d, user_name=%s, up_id =%s, "
      L"is_guest=%d",
      state, account.accountText.c_str(), account.currentUserId.c_str(),
      account.currentUserId == UserDataMgr::kGuestName ? 1 : 0);
  // Other states are only logged. This set is not the one in MsgCenter::OnUserLoginStatusChanged,
  // which acts on 5 and 7.
  if (state == 2 || state == 3 || state == 5)
    MsgCenter::OnUserChanged();
}

}  // namespace qnet
