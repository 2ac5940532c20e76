/*
 * Keeps the dated marks of four kinds, by stock number, in step with XML files published by a
 * server. RequestMd5 asks for a file's checksum; OnMd5 compares it with the one stored in an ini
 * file and either reads the local copy or starts a download. A finished download is checked,
 * parsed and written into place before Install swaps the table and signals the change. The
 * per-kind state links a download reply to its request, and the stored checksum is meant to stand
 * for a usable local file, so it is written last and dropped when that file fails.
 */
#include "app/charts/kline/kline_marks.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cwctype>

#include "app/store/cache_file.h"
#include "app/webapi/data_wapi.h"
#include "base/log.h"
#include "base/md5.h"
#include "base/miscutil_system.h"
#include "platform/sysapi/encoding.h"
#include "platform/sysapi/ini_profile.h"

namespace kline {
namespace {

// Indexed by MarkFileKind, so the rows must stay in the order of that enum.
constexpr MarkFileSpec kSpecs[kMarkFileKinds] = {
    {L"work/lhb/", L"Hero_Stock_Dates.xml.gz", L"IDR_URL_LHB_MD5OfDateFile",
     L"IDR_URL_LHB_DateFile", "StockHeroOnListDate", "CKLineChartPanelUI::ParseLhbDateFile"},
    {L"work/exec/", L"Manage_Stock_Dates.xml.gz", L"IDR_URL_MANAGER_MD5OFDATEFILE",
     L"IDR_URL_MANAGER_DATEFILE", "manageOnListDate", "CKLineChartPanelUI::ParseManagerDateFile"},
    {L"work/public_offering/", L"Public_Fund_Dates.xml.gz",
     L"IDR_URL_PUBLIC_OFFERING_MD5OfDateFile", L"IDR_URL_PUBLIC_OFFERING_DateFile",
     "publicFundOnListDateVO", "CKLineChartPanelUI::ParsePublicOfferingDateFile"},
    {L"work/BlockTtrade/", L"Block_Trade_Dates.xml.gz", L"IDR_URL_BLOCKTRADE_MD5OFDATEFILE",
     L"IDR_URL_BLOCKTRADE_DATEFILE", "BlockTradeOnListDate",
     "CKLineChartPanelUI::ParseBlockTradeDateFile"},
};

// Calls |fn| for each comma-separated token of |text|, empty ones too.
template <class Fn>
void ForEachToken(std::string_view text, Fn fn) {
  // "a,,b" yields "a", "" and "b", and an empty text still yields one empty token, so callers must
  // cope with empty input.
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    fn(text.substr(start,
                   comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos)
      return;
    start = comma + 1;
  }
}

// A value outside 32 bits becomes 0 instead of wrapping round to a plausible but wrong date.
int32_t Int32(int64_t v) {
  return v < INT32_MIN || v > INT32_MAX ? 0 : static_cast<int32_t>(v);
}

// The view points into the parsed document and is valid only as long as that lives. The present
// flag tells a missing child from an empty one, which both read as empty text.
std::string_view ChildText(const pugi::xml_node& node, const char* name, bool* present) {
  const pugi::xml_node child = node.child(name);
  if (present != nullptr)
    *present = static_cast<bool>(child);
  return child ? std::string_view(child.child_value()) : std::string_view();
}

// Walks all element siblings from the first match on, whatever their names. An element without a
// code is skipped, whereas one without a date list ends the reading.
void ReadLhb(pugi::xml_node element, LhbMarkMap* table) {
  for (; element; element = element.next_sibling()) {
    if (element.type() != pugi::node_element)
      continue;
    bool has_code = false, has_list = false;
    const std::string_view code = ChildText(element, "stockCode", &has_code);
    if (!has_code)
      continue;
    const std::string_view list = ChildText(element, "listDates", &has_list);
    if (!has_list)
      return;  // the reading ends here; what was read stays
    // A code that occurs twice reuses its entry and its marks are appended, in file order and
    // unsorted.
    std::vector<LhbMark>& marks = (*table)[ReadLeadingNumber(code)];
    ForEachToken(list, [&](std::string_view token) { marks.push_back(ReadLhbToken(token)); });
  }
}

void ReadExec(pugi::xml_node element, ExecMarkMap* table) {
  for (; element; element = element.next_sibling()) {
    if (element.type() != pugi::node_element)
      continue;
    // An element without a code reads as number 0 and is filed under that key.
    ExecMarkLists& lists = (*table)[ReadLeadingNumber(ChildText(element, "stockCode", nullptr))];
    // Both lists have the same form, so each name is paired with its target and one loop body
    // serves them. A missing list is passed over and the other is still read.
    for (const auto& [name, into] : {std::pair{"incrListDates", &lists.increases},
                                     std::pair{"decrListDates", &lists.decreases}}) {
      bool present = false;
      const std::string_view text = ChildText(element, name, &present);
      if (!present)
        continue;
      ForEachToken(text, [&](std::string_view token) {
        DateMark mark;
        mark.date = Int32(ReadLeadingNumber(token));
        into->push_back(mark);
      });
    }
  }
}

void ReadPairs(pugi::xml_node element, PairMarkMap* table) {
  for (; element; element = element.next_sibling()) {
    if (element.type() != pugi::node_element)
      continue;
    std::vector<PairMark>& marks =
        (*table)[ReadLeadingNumber(ChildText(element, "stockCode", nullptr))];
    // Tokens that are not a pair are dropped one by one, the empty token of an empty list among
    // them, but the stock's entry exists even if no mark is left.
    ForEachToken(ChildText(element, "listDates", nullptr), [&](std::string_view token) {
      PairMark mark;
      if (ReadPairToken(token, &mark))
        marks.push_back(mark);
    });
  }
}

// Hex digits of a checksum may come in either case, so an exact comparison could reject a good
// file.
bool SameIgnoringCase(const std::string& a, const std::wstring& b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != static_cast<int>(std::towlower(b[i])))
      return false;
  }
  return true;
}

}  // namespace

const MarkFileSpec& MarkFileSpecOf(MarkFileKind kind) {
  return kSpecs[kind];
}

// Reads optional blanks, a sign and digits up to the first other character: "600519.SH" gives
// 600519, and no digits give 0. Leading zeros are lost, "000001" becomes 1, so tables keyed this
// way must be searched by number.
int64_t ReadLeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() &&
         (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+'))
    negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Tested before multiplying, so that value * 10 + 9 still fits in 64 bits.
    if (value > (INT64_MAX - 9) / 10)
      return 0;  // out of range reads as no number
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// Eight characters are a bare date. From ten on, the ninth is skipped as a separator whatever it
// is: "20240315-2" gives date 20240315 and star 2. Other lengths leave the mark at its defaults.
LhbMark ReadLhbToken(std::string_view token) {
  LhbMark mark;
  if (token.size() == 8) {
    mark.date = Int32(ReadLeadingNumber(token));
  } else if (token.size() >= 10) {
    mark.date = Int32(ReadLeadingNumber(token.substr(0, 8)));
    mark.star = Int32(ReadLeadingNumber(token.substr(9)));
  }
  return mark;
}

// Needs exactly one dash: "20240315-3" gives 20240315 and 3, while no dash or two return false and
// leave the output untouched.
bool ReadPairToken(std::string_view token, PairMark* out) {
  const size_t dash = token.find('-');
  if (dash == std::string_view::npos || token.find('-', dash + 1) != std::string_view::npos)
    return false;
  out->first = Int32(ReadLeadingNumber(token.substr(0, dash)));
  out->second = Int32(ReadLeadingNumber(token.substr(dash + 1)));
  return true;
}

// The result is built in a local table and moved out at the end, so a failure leaves the caller's
// table as it was and sets only the error text.
bool ParseMarkFile(MarkFileKind kind, std::string_view xml, MarkTable* out, std::string* error) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed =
      doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
  if (!parsed) {
    *error = std::string(parsed.description()) + " at " + std::to_string(parsed.offset);
    return false;
  }
  const pugi::xml_node root = doc.child("list");
  if (!root) {
    *error = "no list element";
    return false;
  }
  MarkTable table;
  // With no matching element this is a null node and the readers do nothing: an empty list is a
  // valid file with an empty table.
  const pugi::xml_node first = root.child(kSpecs[kind].element);
  switch (kind) {
    case kMarkLhb:
      ReadLhb(first, &table.lhb);
      break;
    case kMarkExec:
      ReadExec(first, &table.exec);
      break;
    // The remaining two kinds share the pair format.
    default:
      ReadPairs(first, &table.pairs);
      break;
  }
  *out = std::move(table);
  return true;
}

// Cuts the 3 characters of ".gz", since the copy in place is kept unpacked.
std::wstring MarkFilePath(MarkFileKind kind) {
  const std::wstring gz = kSpecs[kind].file;
  return miscutil::GetAppDataDir() + kSpecs[kind].folder + gz.substr(0, gz.size() - 3);
}

std::wstring MarkMd5ConfigPath(MarkFileKind kind) {
  return miscutil::GetAppDataDir() + kSpecs[kind].folder + L"md5config.ini";
}

// The "~" keeps a download apart from the copy in use until it has passed its checks.
std::wstring MarkDownloadPath(MarkFileKind kind) {
  return miscutil::GetAppDataDir() + kSpecs[kind].folder + L"~" + kSpecs[kind].file;
}

// A missing file or entry gives an empty text, which cannot equal an announced checksum because
// OnMd5 rejects empty ones; such a file gets downloaded.
std::wstring StoredMarkMd5(MarkFileKind kind) {
  wchar_t buffer[260] = {};
  sysapi::GetPrivateProfileStringW(kSpecs[kind].file, L"md5", L"", buffer, 260,
                                   MarkMd5ConfigPath(kind).c_str());
  return buffer;
}

// --- The store ---------------------------------------------------------------

KLineMarkFiles& KLineMarkFiles::Instance() {
  // Deliberately not deleted, so the connected slots keep a live object even while the process
  // shuts down.
  static KLineMarkFiles* instance = new KLineMarkFiles();
  return *instance;
}

KLineMarkFiles::KLineMarkFiles() {
  // Starts with empty tables rather than null pointers, so there is a table to read before any
  // file has arrived.
  for (auto& table : tables_)
    table = std::make_shared<MarkTable>();
  data_wapi_signal::GetLhbSignals().sigGetLhbMd5OfDateFile.connect(
      this, &KLineMarkFiles::OnLhbMd5OfDateFileRsp);
  auto& common = data_wapi_signal::GetCommonSignals();
  common.sigGetMangerMd5OfDateFile.connect(this, &KLineMarkFiles::OnManagerMd5OfDateFileRsp);
  common.sigGetPublicOfferingMd5OfDateFile.connect(
      this, &KLineMarkFiles::OnPublicOfferingMd5OfDateFileRsp);
  common.sigGetBlockTradeMd5OfDateFile.connect(this, &KLineMarkFiles::OnBlockTradeMd5OfDateFileRsp);
  // This signal is not tied to a kind, so the slot has to find out by request id whether a reply
  // is its own.
  common.sigGetSingleFile.connect(this, &KLineMarkFiles::OnDateFileDownloaded);
}

void KLineMarkFiles::OnLhbMd5OfDateFileRsp(int ok,
                                           const data_wapi_signal::GetLhbMd5OfDateFileRsp& rsp) {
  if (TakeMd5Reply(rsp.request.requestId))
    OnMd5(kMarkLhb, ok, rsp.md5);
}
void KLineMarkFiles::OnManagerMd5OfDateFileRsp(
    int ok,
    const data_wapi_signal::GetManagerMd5OfDateFileRsp& rsp) {
  if (TakeMd5Reply(rsp.request.requestId))
    OnMd5(kMarkExec, ok, rsp.md5);
}
void KLineMarkFiles::OnPublicOfferingMd5OfDateFileRsp(
    int ok,
    const data_wapi_signal::GetPublicOfferingMd5OfDateFileRsp& rsp) {
  if (TakeMd5Reply(rsp.request.requestId))
    OnMd5(kMarkPublic, ok, rsp.md5);
}
void KLineMarkFiles::OnBlockTradeMd5OfDateFileRsp(
    int ok,
    const data_wapi_signal::GetBlockTradeMd5OfDateFileRsp& rsp) {
  if (TakeMd5Reply(rsp.request.requestId))
    OnMd5(kMarkBlock, ok, rsp.md5);
}

// Returns false only for queries that were pending at a reset. An id that is not known at all is
// accepted, so replies to requests made elsewhere are used too.
bool KLineMarkFiles::TakeMd5Reply(int64_t request_id) {
  md5_queries_.erase(request_id);
  return md5_queries_before_reset_.erase(request_id) == 0;
}

void KLineMarkFiles::RequestMd5(MarkFileKind kind) {
  DataWapi* wapi = DataWapi::GetInstance();
  const HttpRequestInfo request = wapi->NewRequest(kSpecs[kind].md5Key, nullptr, false);
  // Noted before the task is scheduled, so a quick reply cannot come in ahead of its entry.
  md5_queries_.insert(request.requestId);
  // The request is captured by value because the task may run after this function has returned.
  wapi->Schedule([wapi, request, kind] {
    switch (kind) {
      case kMarkLhb:
        wapi->DoGetLhbMd5OfDateFile(request);
        break;
      case kMarkExec:
        wapi->DoGetMangerMd5OfDateFile(request);
        break;
      case kMarkPublic:
        wapi->DoGetPublicOfferingMd5OfDateFile(request);
        break;
      default:
        wapi->DoGetBlockTradeMd5OfDateFile(request);
        break;
    }
  });
}

void KLineMarkFiles::OnMd5(MarkFileKind kind, int ok, const std::wstring& md5) {
  // Counted before the checks, so failed and empty replies are included.
  ++md5_replies_[kind];
  if (ok != 1 || md5.empty())
    return;
  KindState& state = state_[kind];
  // An equal checksum makes a download needless as long as the local copy is loaded or can be read
  // now. A different one goes straight on to the download check.
  if (md5 == StoredMarkMd5(kind)) {
    if (state.loaded)
      return;
    const LocalParse parsed = ParseLocalFile(kind);
    // A copy that cannot be read (missing, a folder, no access) lost its
    // md5 entry there and is fetched now; one that does not parse waits
    // for the next md5 reply.
    if (parsed != LocalParse::kUnreadable)
      return;
  }
  // Only the same checksum counts as under way. A newer one starts its own download and overwrites
  // the state, after which the older reply no longer matches.
  if (state.requestId != 0 && state.md5 == md5)
    return;  // that file is on its way
  StartDownload(kind, md5);
}

void KLineMarkFiles::StartDownload(MarkFileKind kind, const std::wstring& md5) {
  DataWapi* wapi = DataWapi::GetInstance();
  HttpRequestFileInfo request;
  request.requestId = wapi->AllocTaskId();
  request.url = wapi->UrlTemplate(kSpecs[kind].fileKey);
  request.fileName = kSpecs[kind].file;
  request.localPath = MarkDownloadPath(kind);
  data_center::MakeDirs(miscutil::GetAppDataDir() + kSpecs[kind].folder);
  // The state is set before the request goes out, so that the reply finds its kind however soon it
  // arrives.
  state_[kind].requestId = request.requestId;
  state_[kind].md5 = md5;
  ++downloads_[kind];
  fw::log::LogInfo(L"KLineMarkFiles | downloading %s for md5 %s (request %lld)",
                   request.fileName.c_str(), md5.c_str(),
                   static_cast<long long>(request.requestId));
  wapi->GetSingleFile(request);
}

void KLineMarkFiles::OnDateFileDownloaded(int ok, const data_wapi_signal::HttpRequestFileRsp& rsp) {
  // Request id 0 means no download is pending, so idle kinds are passed over explicitly and a
  // reply carrying 0 cannot match them.
  int kind = 0;
  while (kind < kMarkFileKinds &&
         (state_[kind].requestId == 0 || state_[kind].requestId != rsp.request.requestId))
    ++kind;
  if (kind == kMarkFileKinds)
    return;
  const MarkFileKind k = static_cast<MarkFileKind>(kind);
  // Copied out first, as the next step clears it. Clearing before the checks means that a failed
  // download can be tried again at the next checksum reply; the loaded flag is kept.
  const std::wstring md5 = state_[k].md5;
  state_[k] = KindState{0, L"", state_[k].loaded};
  const std::wstring gz = MarkDownloadPath(k);
  // The unpacked file is expected beside the archive under the same name without ".gz"; no step
  // here unpacks it.
  const std::wstring unpacked = gz.substr(0, gz.size() - 3);
  // Every failure below ends here: both temporary files go, while the copy in place and the
  // current table stay in use.
  const auto drop = [&](const wchar_t* why) {
    fw::log::LogError(L"KLineMarkFiles | %s not taken: %s", kSpecs[k].file, why);
    data_center::RemoveFile(gz);
    data_center::RemoveFile(unpacked);
  };
  if (ok != 1)
    return drop(L"download failed");
  // The announced checksum belongs to the packed archive, not to the XML inside it.
  if (!SameIgnoringCase(miscutil::FileMd5Hex(gz), md5))
    return drop(L"MD5 differs from the announced one");
  std::string bytes;
  if (!miscutil::ReadFileBytes(unpacked, &bytes))
    return drop(L"unpacked file unreadable");
  MarkTable table;
  std::string error;
  // Parsed before anything is replaced, so a bad file cannot displace a good local copy.
  if (!ParseMarkFile(k, bytes, &table, &error)) {
    fw::log::LogError(L"%S解析xml文件错误：%S", kSpecs[k].parseName, error.c_str());
    return drop(L"file does not parse");
  }
  if (!data_center::WriteRawFile(MarkFilePath(k), bytes.data(), bytes.size()))
    return drop(L"cannot be written in place");
  // Stored only once the file is in place. If the process stops in between, the old checksum
  // remains and the file is simply fetched again.
  sysapi::WritePrivateProfileStringW(kSpecs[k].file, L"md5", md5.c_str(),
                                     MarkMd5ConfigPath(k).c_str());
  data_center::RemoveFile(gz);
  data_center::RemoveFile(unpacked);
  Install(k, std::move(table));
}

bool KLineMarkFiles::ParseLocal(MarkFileKind kind) {
  return ParseLocalFile(kind) == LocalParse::kParsed;
}

// Tells a copy that cannot be read from one that does not parse, because OnMd5 downloads at once
// for the first and waits for the second. Success installs the table and thereby signals the
// change.
KLineMarkFiles::LocalParse KLineMarkFiles::ParseLocalFile(MarkFileKind kind) {
  std::string bytes;
  if (!miscutil::ReadFileBytes(MarkFilePath(kind), &bytes)) {
    // The md5 entry no longer stands for a file here: dropped, so that the
    // file is downloaded.
    if (!StoredMarkMd5(kind).empty()) {
      fw::log::LogWarning(L"KLineMarkFiles | %s cannot be read, its md5 entry is dropped",
                          MarkFilePath(kind).c_str());
      // A null value deletes the key.
      sysapi::WritePrivateProfileStringW(kSpecs[kind].file, L"md5", nullptr,
                                         MarkMd5ConfigPath(kind).c_str());
    }
    return LocalParse::kUnreadable;
  }
  MarkTable table;
  std::string error;
  if (!ParseMarkFile(kind, bytes, &table, &error)) {
    fw::log::LogError(L"%S解析xml文件错误：%S", kSpecs[kind].parseName, error.c_str());
    // A broken local copy is fetched again at the next md5 reply.
    sysapi::WritePrivateProfileStringW(kSpecs[kind].file, L"md5", nullptr,
                                       MarkMd5ConfigPath(kind).c_str());
    return LocalParse::kBroken;
  }
  Install(kind, std::move(table));
  return LocalParse::kParsed;
}

// A new table replaces the pointer instead of being edited in place, so a holder of the old one
// keeps a consistent set. The signal comes last, when table and loaded flag are already current.
void KLineMarkFiles::Install(MarkFileKind kind, MarkTable table) {
  tables_[kind] = std::make_shared<MarkTable>(std::move(table));
  state_[kind].loaded = true;
  sigTableChanged(static_cast<int>(kind));
}

void KLineMarkFiles::ResetForTesting() {
  for (int k = 0; k < kMarkFileKinds; ++k) {
    tables_[k] = std::make_shared<MarkTable>();
    state_[k] = KindState();
    downloads_[k] = 0;
    md5_replies_[k] = 0;
  }
  // Queries still under way are moved to the ignored set, so their late replies do not leak into
  // the next test. Pending downloads are disowned by the cleared request ids above.
  md5_queries_before_reset_.insert(md5_queries_.begin(), md5_queries_.end());
  md5_queries_.clear();
}

}  // namespace kline
